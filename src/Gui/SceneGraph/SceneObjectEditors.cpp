// Named objects, scene objects, nodes, geometry, the particle system and
// physics bodies.
#include "Gui/SceneGraph/SceneObjectEditors.h"

#include <imgui.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string_view>

#include "Format.h"
#include "Gui/SceneGraph/EditorForms.h"
#include "Gui/SceneGraph/NiObjectEditor.h"
#include "Gui/Widgets/TextFields.h"
#include "Gui/Widgets/TransformEditors.h"

namespace VTL::SNiObjectEditor
{
	namespace
	{
		// Each value is a single bit of the flags. The rows pass from 0x80 to 0x200, so bit 0x100
		// has no name here.
		constexpr NameRow kSceneObjectFlags[] = { { 0x1, "kHidden" }, { 0x2, "kSelectiveUpdate" },
			{ 0x4, "kSelectiveUpdateTransforms" }, { 0x8, "kSelectiveUpdateController" }, { 0x10, "kSelectiveUpdateRigid" },
			{ 0x20, "kDisplayObject" }, { 0x40, "kDisableSorting" }, { 0x80, "kSelectiveUpdateTransformsOverride" },
			{ 0x200, "kSaveExternalGeometryData" }, { 0x400, "kNoDecals" }, { 0x800, "kAlwaysDraw" }, { 0x1000, "kMeshLOD" },
			{ 0x2000, "kFixedBound" }, { 0x4000, "kTopFadeNode" }, { 0x8000, "kIgnoreFade" }, { 0x10000, "kNoAnimSyncX" },
			{ 0x20000, "kNoAnimSyncY" }, { 0x40000, "kNoAnimSyncZ" }, { 0x80000, "kNoAnimSyncS" }, { 0x100000, "kNoDismember" },
			{ 0x200000, "kNoDismemberValidity" }, { 0x400000, "kRenderUse" }, { 0x800000, "kMaterialsApplied" },
			{ 0x1000000, "kHighDetail" }, { 0x2000000, "kForceUpdate" }, { 0x4000000, "kPreProcessedNode" } };
		// Fails the build when a row is lost or added without this count being changed too.
		static_assert(std::size(kSceneObjectFlags) == 26);

		// The bits as they stand after GeometryEditor has shifted the descriptor down by 44.
		constexpr NameRow kVertexAttributes[] = { { 0x1, "VF_VERTEX" }, { 0x2, "VF_UV" }, { 0x4, "VF_UV_2" }, { 0x8, "VF_NORMAL" },
			{ 0x10, "VF_TANGENT" }, { 0x20, "VF_COLORS" }, { 0x40, "VF_SKINNED" }, { 0x80, "VF_LANDDATA" }, { 0x100, "VF_EYEDATA" },
			{ 0x200, "VF_INSTANCEDATA" }, { 0x400, "VF_FULLPREC" } };

		// The modes jump from 5 to 9, so a row's place in the table is not its value.
		constexpr NameRow kBillboardModes[] = { { 0, "AlwaysFaceCamera" }, { 1, "RotateAboutUp" }, { 2, "RigidFaceCamera" },
			{ 3, "AlwaysFaceCenter" }, { 4, "RigidFaceCenter" }, { 5, "BSRotateAboutUp" }, { 9, "RotateAboutUp2" } };

		// An entry of a named list as its node: open, a "Remove" button above
		// the object's editors. A press has `remove` take the entry out and
		// give the end of the positions it moved; their nodes are closed, and
		// true ends the caller's list for this frame.
		template <class Remove>
		bool RemovableEntry(std::string_view kind, RE::NiObject* object, int position, void* context, bool& changed, Remove&& remove)
		{
			if (!ImGui::TreeNode(NamedEntryLabel(kind, object, position).c_str())) {
				return false;
			}
			if (ImGui::Button("Remove")) {
				// The callback may free the object, so nothing below touches it.
				const int end = remove();
				ImGui::TreePop();
				// Comes after TreePop, so the entries are looked up at the list's level of the
				// ImGui id stack, not inside the removed one.
				CloseNamedEntries(kind, position, end);
				return true;
			}
			changed |= ClassRegistry::GetSingleton().InvokeEditors(object, context);
			ImGui::TreePop();
			return false;
		}
	}

	// Draws the name, then the extra data with removal and adding, then the chain of controllers,
	// which can be edited but not removed here.
	bool NiObjectNETEditor(void* object, void* context)
	{
		auto* named = static_cast<RE::NiObjectNET*>(object);
		bool changed = InputBSFixedString("Name", &named->name);

		// A count without storage (a corrupt object) lists nothing.
		for (std::uint16_t i = 0; i < named->extraCount && named->extra != nullptr; ++i) {
			RE::NiExtraData* extra = named->extra[i];
			if (extra == nullptr) {
				continue;
			}
			// The later entries move down; unlike a child's, this removal does
			// not count as a change.
			const bool removed = RemovableEntry("Extra Data", extra, i, context, changed, [&] {
				// With three entries and i = 0, entries 1 and 2 move to 0 and 1, the count drops
				// to 2, slot 2 is cleared and 3 is returned: the old count, one past the last
				// position that changed.
				for (std::uint16_t j = i; j + 1 < named->extraCount; ++j) {
					named->extra[j] = named->extra[j + 1];
				}
				--named->extraCount;
				named->extra[named->extraCount] = nullptr;
				// The array's count is given back last, once no slot refers to the entry any more.
				extra->DecRefCount();
				return named->extraCount + 1;
			});
			if (removed) {
				break;
			}
		}

		static const ClassInfo* extraChoice = nullptr;
		// The list above is already drawn, so the new entry first shows in the next frame.
		if (const auto created = AddRow("##NewExtraData", "Add Extra Data", 684976, extraChoice)) {
			RE::NiNamedObject_AddExtraData(named, static_cast<RE::NiExtraData*>(created.get()));
		}

		int position = 0;
		// The next pointer is read after the nested editors have run, so they must leave the
		// controller alive.
		for (auto* controller = static_cast<RE::NiTimeController*>(named->controllers); controller != nullptr;
			 controller = controller->next) {
			changed |= NestedObject(Format("[Contoller] <{}>##{}", ClassNameOf(controller), position++), controller, context);
		}
		return changed;
	}

	bool NiAVObjectEditor(void* object, void* context)
	{
		auto* scene = static_cast<RE::NiAVObject*>(object);
		bool changed = HeldObject("Collision", scene->collisionObject, context);
		// An object without a parent is placed against the identity, so its local transform serves
		// as its world transform.
		const RE::NiTransform& parentWorld = scene->parent != nullptr ? scene->parent->world : kIdentity;
		changed |= NiTransformEditor(&scene->local, parentWorld);
		changed |= FlagsTree(scene->flags, kSceneObjectFlags);
		changed |= ImGui::SliderFloat("Fade Amount", &scene->fadeAmount, 0.0f, 1.0f, "%.3f");
		return changed;
	}

	// Lists the children by walking the whole capacity, as slots may be empty. `shown` numbers
	// only the filled ones: child, null, child gives positions 0 and 1.
	bool NiNodeEditor(void* object, void* context)
	{
		auto* node = static_cast<RE::NiNode*>(object);
		bool changed = false;
		int shown = 0;
		for (std::uint16_t i = 0; i < node->children.capacity && node->children.data != nullptr; ++i) {
			RE::NiAVObject* child = node->children.data[i];
			if (child == nullptr) {
				continue;
			}
			const bool removed = RemovableEntry("Child", child, shown++, context, changed, [&] {
				node->DetachChild(child);
				// An upper bound is enough here: `shown` never exceeds the capacity, so each entry
				// that could have moved is covered.
				return static_cast<int>(node->children.capacity);
			});
			if (removed) {
				changed = true;
				// The array may have changed under the loop, so the rest of the children wait for
				// the next frame.
				break;
			}
		}
		static const ClassInfo* childChoice = nullptr;
		if (const auto created = AddRow("##NewChild", "Add Child", 684827, childChoice)) {
			node->AttachChild(static_cast<RE::NiAVObject*>(created.get()), false);
		}
		return changed;
	}

	// The mode is a 16-bit field, hence the explicit type; a wider one would write over its
	// neighbour.
	bool BillboardNodeEditor(void* object, void*)
	{
		return EnumCombo<std::uint16_t>("Billboard Mode", At<std::uint16_t>(object, 0x128), kBillboardModes);
	}

	bool GeometryEditor(void* object, void* context)
	{
		auto* geometry = static_cast<RE::BSGeometry*>(object);
		if (ImGui::TreeNode("Vertex Descriptor")) {
			// Shown only: the descriptor says what the vertices hold.
			const std::uint64_t attributes = geometry->vertexDesc >> 44;
			for (const NameRow& row : kVertexAttributes) {
				// A click changes only this local, which is set again from the descriptor in each
				// frame. VF_NORMAL, 0x8, is bit 47 of the descriptor: 44 + 3.
				bool set = (attributes & row.value) != 0;
				ImGui::Checkbox(row.name, &set);
			}
			ImGui::TreePop();
		}
		bool changed = false;
		int shown = 0;
		// Null entries are skipped and take no number.
		for (RE::NiObject* property : geometry->properties) {
			if (property != nullptr) {
				changed |= NestedObject(Format("[Property] <{}>##{}", ClassNameOf(property), shown++), property, context);
			}
		}
		changed |= HeldObject("Skin", geometry->skinInstance, context);
		return changed;
	}

	// Only displays the counts, so it never reports a change.
	bool BSTriShapeEditor(void* object, void*)
	{
		const auto* shape = static_cast<const RE::BSTriShape*>(object);
		ImGui::Text("%d triangles", static_cast<int>(shape->triangleCount));
		ImGui::Text("%d vertices", static_cast<int>(shape->vertexCount));
		return false;
	}

	bool ParticlesGeometryEditor(void* object, void* context)
	{
		auto* particles = static_cast<RE::NiParticles*>(object);
		return HeldObject("Particles Data", particles->particleData, context);
	}

	bool NiParticleSystemEditor(void* object, void* context)
	{
		auto* system = static_cast<RE::NiParticleSystem*>(object);
		bool changed = ByteCheckbox("World Space", reinterpret_cast<std::uint8_t&>(system->worldSpace));
		int shown = 0;
		for (RE::NiPSysModifier* modifier : Stored(system->modifiers)) {
			if (modifier != nullptr) {
				// The running number keeps two modifiers of the same class and name from sharing
				// an ImGui id.
				changed |= NestedObject(Format("[Modifier] <{}> {}##{}", ClassNameOf(modifier), ListNameOf(modifier), shown++), modifier,
					context);
			}
		}
		static const ClassInfo* modifierChoice = nullptr;
		if (const auto created = AddRow("##NewModifier", "Add Modifier", 690586, modifierChoice)) {
			RE::NiParticleSystem_AddModifier(system, static_cast<RE::NiPSysModifier*>(created.get()));
		}
		return changed;
	}

	// Edits the physics body behind the wrapper and draws nothing when there is none.
	bool RigidBodyEditor(void* object, void*)
	{
		RE::hkpRigidBody* body = static_cast<RE::bhkWorldObject*>(object)->body;
		if (body == nullptr) {
			return false;
		}
		RE::hkpMotion& motion = body->motion;
		// The motion stores the inverse, so 0.25 shows as 4. Zero means an infinite mass and is
		// handled apart to avoid dividing by it.
		float mass = motion.inverseMass == 0.0f ? std::numeric_limits<float>::infinity() : 1.0f / motion.inverseMass;
		if (ImGui::DragFloat("Mass", &mass, 0.1f, 0.0f, 0.0f, "%.3f")) {
			// The motion keeps what it derives from the mass; the game's own.
			motion.SetMass(mass);
		}
		ImGui::DragFloat3("Inertia", motion.inertia, 0.1f, 0.0f, 0.0f, "%.3f");
		ImGui::DragFloat("Friction", &body->friction, 0.01f, 0.0f, 0.0f, "%.3f");
		ImGui::DragFloat("Restitution", &body->restitution, 0.01f, 0.0f, 0.0f, "%.3f");
		// The body keeps only a float's upper half: what lies below its
		// precision is lost.
		float rolling = std::bit_cast<float>(std::uint32_t{ body->rollingFrictionMultiplier } << 16);
		if (ImGui::DragFloat("Rolling Friction Multiplier", &rolling, 0.01f, 0.0f, 0.0f, "%.3f")) {
			// The shift drops the lower 16 bits: 0.3 is 0x3E99999A, is kept as 0x3E99 and reads
			// back as 0.298828125.
			body->rollingFrictionMultiplier = static_cast<std::uint16_t>(std::bit_cast<std::uint32_t>(rolling) >> 16);
		}
		// The body's values take effect in the physics world, not the scene graph.
		return false;
	}

	// The shape needs both a body and its collidable, but the constraints belong to the wrapper
	// and are listed even without a body.
	bool WorldObjectEditor(void* object, void* context)
	{
		auto* wrapper = static_cast<RE::bhkWorldObject*>(object);
		bool changed = false;
		if (wrapper->body != nullptr && wrapper->body->collidable != nullptr) {
			changed |= HeldObject("Shape", wrapper->body->collidable->shape, context);
		}
		int shown = 0;
		for (RE::NiObject* constraint : Stored(wrapper->constraints)) {
			if (constraint != nullptr) {
				changed |= NestedObject(Format("[Constraint] <{}>##{}", ClassNameOf(constraint), shown++), constraint, context);
			}
		}
		return changed;
	}
}
