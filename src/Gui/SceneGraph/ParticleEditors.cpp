// Particle modifiers, emitters, colliders and the modifier controller: most
// are lists of controls on fields at fixed offsets; the rest follow the
// game's rules for targets, counted meshes, setters and the collider list.
#include "Gui/SceneGraph/ParticleEditors.h"

#include <imgui.h>

#include <cmath>
#include <span>

#include "Format.h"
#include "Gui/SceneGraph/EditorForms.h"
#include "Gui/SceneGraph/TargetSelectors.h"
#include "Gui/Widgets/PanelControls.h"
#include "Gui/Widgets/TextFields.h"

namespace VTL::SNiObjectEditor
{
	namespace
	{
		// The game's enumerations as their reflected names.
		constexpr NameRow kModifierOrder[] = { { 0, "kKillOldParticles" }, { 1, "kBSLOD" } };
		// The first column is the value stored in the field, the second the name shown. These
		// tables reach EnumCombo through Control::table.
		constexpr NameRow kForceTypes[] = { { 0, "kPlanar" }, { 1, "kSpherical" } };
		constexpr NameRow kVelocityTypes[] = { { 0, "Normals" }, { 1, "Random" }, { 2, "Direction" } };
		constexpr NameRow kEmissionTypes[] = { { 0, "Vertices" }, { 1, "FaceCenter" }, { 2, "EdgeCenter" }, { 3, "FaceSurface" },
			{ 4, "EdgeSurface" } };
		constexpr NameRow kDecayTypes[] = { { 0, "None" }, { 1, "Linear" }, { 2, "Exponential" } };
		constexpr NameRow kSymmetryTypes[] = { { 0, "Spherical" }, { 1, "Cylindrical" }, { 2, "Planar" } };

		// Picks the widget and with it the type read and written at the offset. A wrong kind
		// touches the wrong number of bytes: Colour covers 16, U16 two and Checkbox one.
		enum class Kind
		{
			Float,      // speed 0.1
			FastFloat,  // speed 1.0
			Vector,
			Vector4,
			U16,
			// Two adjacent values: at offset 0x38 they lie at 0x38 and 0x3A.
			U16Pair,
			Slider,
			Colour,
			Checkbox,
			Enum,
			SceneChooser,  // RE::NiAVObject
			NodeChooser,   // RE::NiNode
			SpawnChooser,  // RE::NiPSysSpawnModifier
		};

		// One row of an editor's table. The offset counts bytes from the start of the whole
		// object, not from the part that a derived class adds.
		struct Control
		{
			const char* label;
			Kind kind;
			std::uint32_t offset;
			// Read by Slider alone. The drags pass 0 for both limits, which ImGui takes as no
			// limit.
			float min{ 0.0f };
			float max{ 0.0f };
			// Read by Enum alone.
			std::span<const NameRow> table{};
		};

		// A full turn in radians, the upper end of the declination sliders.
		constexpr float kTwoPi = 6.2831855f;

		// Edits the field in place, through a reference into the object. Nothing here checks that
		// the object has the class the offset was written for, so an editor must be bound only to
		// the class its table describes.
		bool Draw(const Control& c, void* object, void* context)
		{
			switch (c.kind) {
			case Kind::Float:
				return ImGui::DragFloat(c.label, &At<float>(object, c.offset), 0.1f, 0.0f, 0.0f, "%.3f");
			case Kind::FastFloat:
				return ImGui::DragFloat(c.label, &At<float>(object, c.offset), 1.0f, 0.0f, 0.0f, "%.3f");
			case Kind::Vector:
				return ImGui::DragFloat3(c.label, &At<float>(object, c.offset), 0.1f, 0.0f, 0.0f, "%.3f");
			case Kind::Vector4:
				return ImGui::DragFloat4(c.label, &At<float>(object, c.offset), 0.1f, 0.0f, 0.0f, "%.3f");
			case Kind::U16:
				return ImGui::DragScalar(c.label, ImGuiDataType_U16, &At<std::uint16_t>(object, c.offset), 1.0f);
			case Kind::U16Pair:
				return ImGui::DragScalarN(c.label, ImGuiDataType_U16, &At<std::uint16_t>(object, c.offset), 2, 1.0f);
			case Kind::Slider:
				return ImGui::SliderFloat(c.label, &At<float>(object, c.offset), c.min, c.max, "%.3f");
			case Kind::Colour:
				return FloatColorEdit(c.label, &At<RE::NiColorA>(object, c.offset));
			case Kind::Checkbox:
				return ByteCheckbox(c.label, At<std::uint8_t>(object, c.offset));
			case Kind::Enum:
				return EnumCombo(c.label, At<std::int32_t>(object, c.offset), c.table);
			case Kind::SceneChooser:
				// The choosers hand over the pointer field itself, not a copy. A pointer whose
				// change must go through a game call needs an editor of its own, as the target in
				// ParticleModifierEditor has.
				return NiObjectNETTargetSelector<RE::NiAVObject>(c.label, context, At<RE::NiAVObject*>(object, c.offset));
			case Kind::NodeChooser:
				return NiObjectNETTargetSelector<RE::NiNode>(c.label, context, At<RE::NiNode*>(object, c.offset));
			case Kind::SpawnChooser:
				return NiPSysModifierTargetSelector<RE::NiPSysSpawnModifier>(c.label, context, At<RE::NiPSysSpawnModifier*>(object, c.offset),
					{});
			}
			// Reached only by a value outside the enumeration, as each kind returns above.
			return false;
		}

		// Every control is drawn, whatever an earlier one did.
		bool DrawAll(std::span<const Control> controls, void* object, void* context)
		{
			bool changed = false;
			for (const Control& c : controls) {
				changed |= Draw(c, object, context);
			}
			return changed;
		}

		// An Enum row spells out its unused min and max as zeros only to reach the table, the last
		// member of Control.
		constexpr Control kGravity[] = { { "Gravity Object", Kind::SceneChooser, 0x30 }, { "Decay", Kind::Float, 0x44 },
			{ "Strength", Kind::Float, 0x48 }, { "Force Type", Kind::Enum, 0x4C, 0, 0, kForceTypes }, { "Turbulence", Kind::Float, 0x50 },
			{ "Scale", Kind::Float, 0x54 }, { "World Aligned", Kind::Checkbox, 0x58 } };
		// Initial Color is four floats, 0x4C to 0x5B, so the radius follows at 0x5C.
		constexpr Control kEmitter[] = { { "Speed", Kind::Float, 0x34 }, { "Speed Variation", Kind::Float, 0x38 },
			{ "Declination", Kind::Slider, 0x3C, 0.0f, kTwoPi }, { "Declination Variation", Kind::Slider, 0x40, 0.0f, kTwoPi },
			{ "Planar Angle", Kind::Float, 0x44 }, { "Planar Angle Variation", Kind::Float, 0x48 }, { "Initial Color", Kind::Colour, 0x4C },
			{ "Initial Radius", Kind::Float, 0x5C }, { "Radius Variation", Kind::Float, 0x60 }, { "Life Span", Kind::Float, 0x64 },
			{ "Life Span Variation", Kind::Float, 0x68 } };
		// The pointer takes eight bytes and ends at 0x78, where the cylinder, box and sphere
		// tables begin.
		constexpr Control kVolumeEmitter[] = { { "Emitter Object", Kind::NodeChooser, 0x70 } };
		constexpr Control kCylinderEmitter[] = { { "Radius", Kind::Float, 0x78 }, { "Height", Kind::Float, 0x7C } };
		// 0x78 is a width here but a radius in the cylinder and sphere tables, so the tables
		// cannot be swapped between classes.
		constexpr Control kBoxEmitter[] = { { "Width", Kind::Float, 0x78 }, { "Height", Kind::Float, 0x7C }, { "Depth", Kind::Float, 0x80 } };
		constexpr Control kSphereEmitter[] = { { "Radius", Kind::Float, 0x78 } };
		// The meshes are not in this table, as their number varies; MeshEmitterEditor lists them
		// above these controls.
		constexpr Control kMeshEmitter[] = { { "Velocity Type", Kind::Enum, 0xA0, 0, 0, kVelocityTypes },
			{ "Emission Type", Kind::Enum, 0xA4, 0, 0, kEmissionTypes }, { "Emission Axis", Kind::Vector, 0xA8 } };
		constexpr Control kSpawnOnDeath[] = { { "Spawn On Death", Kind::Checkbox, 0x30 }, { "Spawn Modifier", Kind::SpawnChooser, 0x38 } };
		// The range pair fills 0x38 to 0x3B, right up to the speed variation at 0x3C. The
		// probability is a fraction, so 0.25 means one in four.
		constexpr Control kSpawn[] = { { "Spawn Generations", Kind::U16, 0x30 }, { "Spawn Probability", Kind::Slider, 0x34, 0.0f, 1.0f },
			{ "Spawn Number Range", Kind::U16Pair, 0x38 }, { "Spawn Speed Variation", Kind::Float, 0x3C },
			{ "Spawn Direction Variation", Kind::Float, 0x40 }, { "Life Span", Kind::Float, 0x44 }, { "Life Span Variation", Kind::Float, 0x48 } };
		constexpr Control kBomb[] = { { "Bomb Object", Kind::NodeChooser, 0x30 }, { "Bomb Axis", Kind::Vector, 0x38 },
			{ "Decay", Kind::Float, 0x44 }, { "Acceleration", Kind::Float, 0x48 }, { "Decay Type", Kind::Enum, 0x4C, 0, 0, kDecayTypes },
			{ "Symmetry Type", Kind::Enum, 0x50, 0, 0, kSymmetryTypes } };
		// The axis is three floats, 0x38 to 0x43, so Percentage starts at 0x44. It is held as a
		// fraction from 0 to 1, not as 0 to 100.
		constexpr Control kDrag[] = { { "Drag Object", Kind::SceneChooser, 0x30 }, { "Drag Axis", Kind::Vector, 0x38 },
			{ "Percentage", Kind::Slider, 0x44, 0.0f, 1.0f }, { "Range", Kind::Float, 0x48 }, { "Range Falloff", Kind::Float, 0x4C } };
		// The two checkboxes are neighbouring bytes, 0x4C and 0x4D. Writing either one as anything
		// wider than a byte would overwrite the other.
		constexpr Control kRotation[] = { { "Angular Speed", Kind::Float, 0x30 }, { "Angular Speed Variation", Kind::Float, 0x34 },
			{ "Initial Angle", Kind::Float, 0x38 }, { "Initial Angle Variation", Kind::Float, 0x3C }, { "Rotation Axis", Kind::Vector, 0x40 },
			{ "Random Rotation Axis", Kind::Checkbox, 0x4C }, { "Random Angular Speed Sign", Kind::Checkbox, 0x4D } };
		// Begins where the three colours drawn by ColorModifierEditor end: 0x30 + 3 * 0x10 = 0x60.
		constexpr Control kColorTail[] = { { "Fade In Percent", Kind::Float, 0x60 }, { "Fade Out Percent", Kind::Float, 0x64 },
			{ "Color Percents", Kind::Vector4, 0x68 } };
		constexpr Control kGrowFade[] = { { "Grow Time", Kind::Float, 0x30 }, { "Grow Generation", Kind::U16, 0x34 },
			{ "Fade Time", Kind::Float, 0x38 }, { "Fade Generation", Kind::U16, 0x3C }, { "Base Scale", Kind::Float, 0x40 } };
		// These drag at ten times the speed of Float, so that one pixel of mouse movement is worth
		// one frame.
		constexpr Control kFrameAnimation[] = { { "Start Frame", Kind::FastFloat, 0x30 }, { "Start Frame Fudge", Kind::FastFloat, 0x34 },
			{ "End Frame", Kind::FastFloat, 0x38 }, { "Loop Start Frame", Kind::FastFloat, 0x3C },
			{ "Loop Start Frame Fudge", Kind::FastFloat, 0x40 }, { "Frame Count", Kind::FastFloat, 0x44 },
			{ "Frame Count Fudge", Kind::FastFloat, 0x48 } };
		constexpr Control kUpdateDeltaTime[] = { { "Update Delta Time", Kind::Float, 0x30 } };
		// The distance that Use Max Distance switches on is left out, because a second field must
		// be kept in step with it; FieldModifierEditor draws it.
		constexpr Control kFieldHead[] = { { "Field Object", Kind::SceneChooser, 0x30 }, { "Magnitude", Kind::Float, 0x38 },
			{ "Attenuation", Kind::Float, 0x3C }, { "Use Max Distance", Kind::Checkbox, 0x40 } };
		constexpr Control kDirection[] = { { "Direction", Kind::Vector, 0x50 } };
		constexpr Control kRadialType[] = { { "Radial Type", Kind::Float, 0x50 } };
		// The direction at 0x60 and the spread at 0x84 are left to AirFrictionEditor: the first
		// goes through a game setter, the second is drawn only while Enable Spread is on.
		constexpr Control kAirFrictionHead[] = { { "Air Friction", Kind::Float, 0x78 }, { "Inherit Velocity", Kind::Float, 0x7C },
			{ "Inherit Rotation", Kind::Checkbox, 0x80 }, { "Component Only", Kind::Checkbox, 0x81 }, { "Enable Spread", Kind::Checkbox, 0x82 } };
		constexpr Control kSphereCollider[] = { { "Radius", Kind::Float, 0x48 } };
		// Each axis is three floats: X fills 0x50 to 0x5B and Y starts at 0x5C.
		constexpr Control kPlaneCollider[] = { { "Width", Kind::Float, 0x48 }, { "Height", Kind::Float, 0x4C }, { "X Axis", Kind::Vector, 0x50 },
			{ "Y Axis", Kind::Vector, 0x5C } };

		// A vector edited on a copy and handed to the game's setter.
		bool DirectionThroughGame(void* object, std::uint32_t offset, void (*set)(void*, const float*))
		{
			// Because the drag works on this copy, the field still holds the old direction when
			// the setter is called, and an untouched control never calls it.
			float direction[3] = { At<float>(object, offset), At<float>(object, offset + 4), At<float>(object, offset + 8) };
			if (!ImGui::DragFloat3("Direction", direction, 0.1f, 0.0f, 0.0f, "%.3f")) {
				return false;
			}
			set(object, direction);
			return true;
		}
	}

	// The name, order and active flag are edited in place. The target is not: the choice goes to
	// the modifier's own virtual function.
	bool ParticleModifierEditor(void* object, void* context)
	{
		auto* modifier = static_cast<RE::NiPSysModifier*>(object);
		bool changed = InputBSFixedString("Name", &modifier->name);
		// A local copy, so the selector cannot overwrite modifier->target before the virtual call
		// has been given the new system.
		RE::NiParticleSystem* target = modifier->target;
		if (NiObjectNETTargetSelector<RE::NiParticleSystem>("Target", context, target)) {
			RE::VCall<void>(modifier, RE::NiPSysModifier::kSetSystemPointer, target);
			changed = true;
		}
		changed |= EnumCombo("Order", modifier->order, kModifierOrder);
		// The flag is viewed as a byte, since reading a bool that holds anything but 0 or 1 is
		// undefined.
		changed |= ByteCheckbox("Active", reinterpret_cast<std::uint8_t&>(modifier->active));
		return changed;
	}

	// The one-line editors have no logic beyond their table; a plain field is added to one of them
	// by adding a row.
	bool GravityModifierEditor(void* object, void* context) { return DrawAll(kGravity, object, context); }
	bool EmitterEditor(void* object, void* context) { return DrawAll(kEmitter, object, context); }
	bool VolumeEmitterEditor(void* object, void* context) { return DrawAll(kVolumeEmitter, object, context); }
	bool CylinderEmitterEditor(void* object, void* context) { return DrawAll(kCylinderEmitter, object, context); }
	bool BoxEmitterEditor(void* object, void* context) { return DrawAll(kBoxEmitter, object, context); }
	bool SphereEmitterEditor(void* object, void* context) { return DrawAll(kSphereEmitter, object, context); }

	// Draws one selector for each mesh, then the table. The array holds plain pointers, so a new
	// choice is counted and stored by hand here, while the selector only sees a local copy.
	bool MeshEmitterEditor(void* object, void* context)
	{
		auto* emitter = static_cast<RE::NiPSysMeshEmitter*>(object);
		bool changed = false;
		// A count without an array draws nothing, as the pointer is tested before it is indexed.
		for (std::uint16_t i = 0; i < emitter->meshCount && emitter->meshes != nullptr; ++i) {
			RE::BSTriShape* mesh = emitter->meshes[i];
			// The index after ## stays in the ImGui id, which keeps the rows apart although their
			// visible labels are the same.
			if (!NiObjectNETTargetSelector<RE::BSTriShape>(Format("Emitter Mesh##{}", i).c_str(), context, mesh)) {
				continue;
			}
			// The new count first: picking the shape the element holds keeps it.
			if (mesh != nullptr) {
				mesh->IncRefCount();
			}
			// The element may be empty and the choice may be null, so each is tested before its
			// count is touched.
			if (RE::BSTriShape* old = emitter->meshes[i]) {
				old->DecRefCount();
			}
			emitter->meshes[i] = mesh;
			changed = true;
		}
		// DrawAll stands on the left on purpose: with the operands swapped, || would skip the
		// table in a frame where a mesh changed.
		return DrawAll(kMeshEmitter, object, context) || changed;
	}

	bool SpawnOnDeathModifierEditor(void* object, void* context) { return DrawAll(kSpawnOnDeath, object, context); }
	bool SpawnModifierEditor(void* object, void* context) { return DrawAll(kSpawn, object, context); }
	bool BombModifierEditor(void* object, void* context) { return DrawAll(kBomb, object, context); }
	bool DragModifierEditor(void* object, void* context) { return DrawAll(kDrag, object, context); }
	bool RotationModifierEditor(void* object, void* context) { return DrawAll(kRotation, object, context); }

	// Reads the value at 0x30 but leaves the writing to the game's setter, which is called only
	// after an edit.
	bool UpdateSkipEditor(void* object, void*)
	{
		std::uint16_t skip = At<std::uint16_t>(object, 0x30);
		if (!ImGui::DragScalar("Update Skip", ImGuiDataType_U16, &skip, 1.0f)) {
			return false;
		}
		RE::UpdateSkip_Set(object, skip);
		return true;
	}

	bool ColorModifierEditor(void* object, void* context)
	{
		bool changed = false;
		for (std::uint32_t i = 0; i < 3; ++i) {
			// The offsets come to 0x30, 0x40 and 0x50, a colour being four floats or 0x10 bytes.
			changed |= FloatColorEdit(Format("Colors[{0}]", i).c_str(), &At<RE::NiColorA>(object, 0x30 + 0x10 * i));
		}
		// The table is drawn before `changed` is looked at, so an edited colour does not hide it
		// for a frame.
		return DrawAll(kColorTail, object, context) || changed;
	}

	bool GrowFadeModifierEditor(void* object, void* context) { return DrawAll(kGrowFade, object, context); }
	bool FrameAnimationEditor(void* object, void* context) { return DrawAll(kFrameAnimation, object, context); }
	bool UpdateDeltaTimeEditor(void* object, void* context) { return DrawAll(kUpdateDeltaTime, object, context); }

	bool FieldModifierEditor(void* object, void* context)
	{
		bool changed = DrawAll(kFieldHead, object, context);
		// Read after the table is drawn, so ticking Use Max Distance brings up the drag in the
		// same frame.
		if (At<std::uint8_t>(object, 0x40) != 0) {
			float distance = At<float>(object, 0x44);
			if (ImGui::DragFloat("Max Distance", &distance, 0.1f, 0.0f, 0.0f, "%.3f")) {
				At<float>(object, 0x44) = distance;
				// The square is stored beside the distance and has to change with it: a distance
				// of 5 stores 25 here. Setting 0x44 alone would leave this field stale.
				At<float>(object, 0x48) = distance * distance;
				changed = true;
			}
		}
		return changed;
	}

	// Keeps two fields in step, the frequency at 0x50 and its reciprocal at 0x54. A frequency of 4
	// stores 0.25. Zero, negative values and anything below 0.0001 store 10000, which is also the
	// reciprocal at that threshold, so the division never meets zero and the result does not jump
	// there.
	bool FrequencyEditor(void* object, void*)
	{
		float frequency = At<float>(object, 0x50);
		if (!ImGui::DragFloat("Frequency", &frequency, 0.1f, 0.0f, 0.0f, "%.3f")) {
			return false;
		}
		At<float>(object, 0x50) = frequency;
		// Not a number fails the test too.
		At<float>(object, 0x54) = frequency >= 0.0001f ? 1.0f / frequency : 10000.0f;
		return true;
	}

	bool DirectionEditor(void* object, void* context) { return DrawAll(kDirection, object, context); }
	bool RadialTypeEditor(void* object, void* context) { return DrawAll(kRadialType, object, context); }

	// The vector is drawn only while the flag is on. It is written straight into the three floats
	// from 0x54, with no game setter involved.
	bool UseDirectionEditor(void* object, void*)
	{
		bool changed = ByteCheckbox("Use Direction", At<std::uint8_t>(object, 0x50));
		if (At<std::uint8_t>(object, 0x50) != 0) {
			changed |= ImGui::DragFloat3("Direction", &At<float>(object, 0x54), 0.1f, 0.0f, 0.0f, "%.3f");
		}
		return changed;
	}

	// The direction comes first and goes through the setter, then the plain fields, then the
	// spread that depends on one of them.
	bool AirFrictionEditor(void* object, void* context)
	{
		bool changed = DirectionThroughGame(object, 0x60, &RE::AirFrictionDirection_Set);
		changed |= DrawAll(kAirFrictionHead, object, context);
		// Tests the byte that the Enable Spread checkbox has just drawn, so the drag follows it at
		// once.
		if (At<std::uint8_t>(object, 0x82) != 0) {
			changed |= ImGui::DragFloat("Spread", &At<float>(object, 0x84), 0.1f, 0.0f, 0.0f, "%.3f");
		}
		return changed;
	}

	// Edits the same offset as kDirection, but hands the vector to the game's setter instead of
	// writing it in place.
	bool DirectionSetterEditor(void* object, void*) { return DirectionThroughGame(object, 0x50, &RE::FieldDirection_Set); }

	bool NiPSysModifierCtlrEditor(void* object, void* context)
	{
		auto* controller = static_cast<RE::NiPSysModifierCtlr*>(object);
		// The controller itself decides which modifiers suit it, through its virtual function. The
		// filter captures a plain pointer, so it must not outlive the controller.
		const TargetFilter<RE::NiPSysModifier> accepts = [controller](RE::NiPSysModifier* modifier) {
			return RE::VCall<bool>(controller, RE::NiPSysModifierCtlr::kAcceptsModifier, modifier);
		};
		return NiPSysModifierTargetSelector<RE::NiPSysModifier>("Modifier", context, controller->modifier, accepts);
	}

	// Walks a singly linked list by the address of each link, so that removing an entry needs no
	// special case for the first one. In A, B, C, removing B finds `link` at A's next field,
	// stores C there and leaves `link` where it is, so the following pass visits C.
	bool ColliderManagerEditor(void* object, void* context)
	{
		auto* manager = static_cast<RE::NiPSysColliderManager*>(object);
		bool changed = false;
		RE::NiPSysCollider** link = &manager->colliders;
		int index = 0;
		while (RE::NiPSysCollider* collider = *link) {
			// The label's number keeps colliders of one class apart. A closed entry must not reach
			// TreePop, which is due only when TreeNode returned true.
			if (!ImGui::TreeNode(Format("[Collider] <{}>##{}", ClassNameOf(collider), index++).c_str())) {
				link = &collider->next;
				continue;
			}
			if (ImGui::Button("Remove")) {
				// The link takes the successor's count before it lets the collider go.
				RE::NiPSysCollider* next = collider->next;
				if (next != nullptr) {
					next->IncRefCount();
				}
				*link = next;
				// This may free the collider, which is why its successor was read beforehand.
				// `link` lies in the previous collider or in the manager, so it stays valid.
				collider->DecRefCount();
				changed = true;
				ImGui::TreePop();
				continue;
			}
			changed |= ClassRegistry::GetSingleton().InvokeEditors(collider, context);
			ImGui::TreePop();
			// Moves on only when the entry stays; after a removal the link already leads to the
			// next one.
			link = &collider->next;
		}
		// Being static, the choice lasts between frames and is shared by all managers that are
		// shown.
		static const ClassInfo* colliderChoice = nullptr;
		// The loop has ended, so `link` is the address of the null at the end of the list, or of
		// manager->colliders when the list is empty. The new collider therefore goes last.
		if (const auto created = AddRow("##NewCollider", "Add Collider", 690639, colliderChoice)) {
			auto* collider = static_cast<RE::NiPSysCollider*>(created.get());
			collider->manager = manager;
			// This count is the list's own, as storing a plain pointer takes none.
			collider->IncRefCount();
			*link = collider;
		}
		return changed;
	}

	// The spawn modifier is offered only while Spawn On Collider is set. Clearing the flag hides
	// the selector but leaves the stored pointer alone.
	bool ColliderEditor(void* object, void* context)
	{
		auto* collider = static_cast<RE::NiPSysCollider*>(object);
		bool changed = ImGui::DragFloat("Bounce", &collider->bounce, 0.1f, 0.0f, 0.0f, "%.3f");
		changed |= ByteCheckbox("Spawn On Collider", reinterpret_cast<std::uint8_t&>(collider->spawnOnCollide));
		// Read as a byte, like the checkbox above, and after it, so a click takes effect in this
		// frame.
		if (reinterpret_cast<const std::uint8_t&>(collider->spawnOnCollide) != 0) {
			changed |= NiPSysModifierTargetSelector<RE::NiPSysSpawnModifier>("Spawn Modifier", context, collider->spawnModifier, {});
		}
		changed |= ByteCheckbox("Die On Collider", reinterpret_cast<std::uint8_t&>(collider->dieOnCollide));
		return changed;
	}

	bool SphereColliderEditor(void* object, void* context) { return DrawAll(kSphereCollider, object, context); }
	bool PlaneColliderEditor(void* object, void* context) { return DrawAll(kPlaneCollider, object, context); }

	// Uses the members of a declared class instead of raw offsets, so the layout lives in that
	// declaration.
	bool LinearMotionEditor(void* object, void*)
	{
		auto* motion = static_cast<RE::BSPSysLinearMotion*>(object);
		bool changed = ImGui::DragFloat("Linear Velocity", &motion->linearVelocity, 1.0f, 0.0f, 0.0f, "%.3f");
		changed |= ImGui::DragFloat("Linear Rotation", &motion->linearRotation, 1.0f, 0.0f, 0.0f, "%.3f");
		changed |= ImGui::DragFloat("Maximum Distance", &motion->maximumDistance, 1.0f, 0.0f, 0.0f, "%.3f");
		return changed;
	}

	bool ParticleLODModifierEditor(void* object, void*)
	{
		auto* lod = static_cast<RE::BSPSysLODModifier*>(object);
		// An array of two floats, which decays to the pointer that DragFloat2 needs.
		bool changed = ImGui::DragFloat2("LOD Distance Range", lod->lodDistanceRange, 0.1f, 0.0f, 0.0f, "%.3f");
		changed |= ImGui::DragFloat("End Emit Scale", &lod->endEmitScale, 0.1f, 0.0f, 0.0f, "%.3f");
		changed |= ImGui::DragFloat("Soft Falloff Depth", &lod->softFalloffDepth, 0.1f, 0.0f, 0.0f, "%.3f");
		return changed;
	}
}
