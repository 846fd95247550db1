/*
 * Drives the editing of a scene-graph object: RegisterEditors binds editor functions to type
 * descriptors, and Edit then draws an object's tree node and lets the registry run the editors for
 * it. While the node is open, each frame builds a temporary game stream that gathers the tree's
 * objects for the editors to search through the context. Saving builds a stream of its own and
 * writes the object to a file. The bindings must be in place before Edit has anything of theirs to
 * run.
 */
#include "Gui/SceneGraph/NiObjectEditor.h"

#include <SKSE/Logger.h>
#include <imgui.h>

#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "GameHelpers.h"
#include "Gui/SceneGraph/ParticleEditors.h"
#include "Gui/SceneGraph/EditorForms.h"
#include "Gui/SceneGraph/ExtraDataEditors.h"
#include "Gui/SceneGraph/SceneObjectEditors.h"
#include "Gui/SceneGraph/ShaderEditors.h"
#include "Gui/Widgets/TextFields.h"

namespace VTL::SNiObjectEditor
{
	// Builds the stream by hand in a block from the game's heap. The caller owns the result and
	// must give it to DestroyStream; null means there was no heap or no memory.
	RE::NiStream* CreateStream()
	{
		RE::MemoryManager* heap = RE::GetGameHeap();
		if (heap == nullptr) {
			return nullptr;
		}
		void* block = RE::GameHeap_Allocate(heap, RE::NiStream::kSize, 0, false);
		if (block == nullptr) {
			return nullptr;
		}
		// Heap memory arrives with arbitrary contents, so it is cleared before the constructor
		// runs on it.
		std::memset(block, 0, RE::NiStream::kSize);
		auto* stream = static_cast<RE::NiStream*>(block);
		RE::NiStream_Construct(stream);
		// Written after the constructor, so that this table stands whatever the constructor stored
		// there; the later destroy and save calls go through it.
		stream->vtbl = reinterpret_cast<RE::VTable>(REL::ID(RE::ID::NiStream_VTable).address());
		return stream;
	}

	void DestroyStream(RE::NiStream* stream)
	{
		if (stream == nullptr) {
			return;
		}
		// The stream is torn down first, while its memory is still valid. The block is then
		// returned separately to the heap it was allocated from.
		RE::VCall<void>(stream, RE::NiStream::kDestroy, false);
		if (RE::MemoryManager* heap = RE::GetGameHeap()) {
			RE::GameHeap_Free(heap, stream, false);
		}
	}

	// Returns whether an editor changed the object this frame; a closed node costs no stream and
	// runs no editors. The pushed id must be popped on both ways out.
	bool Edit(RE::NiObject* object)
	{
		ImGui::PushID("");
		// The label shows the object's name; the id is the object's address,
		// so renaming it leaves the node open.
		const std::string label = GetNiObjectLabel(object);
		// The label goes through "%s", so a percent sign in an object's name is not read as a
		// format.
		if (!ImGui::TreeNode(object, "%s", label.c_str())) {
			ImGui::PopID();
			return false;
		}
		bool changed = false;
		{
			StreamHolder stream(CreateStream());
			// Lives on the stack for this one call, so an editor must not keep the pointer. The
			// stream in it is null when none could be made, and the editors still run.
			NiObjectContext context{ object, stream.get() };
			// The stream's registered objects are then the whole tree, which
			// the object choosers search.
			if (stream.get() != nullptr) {
				RE::RegisterStreamables(object, stream.get());
			}
			changed = ClassRegistry::GetSingleton().InvokeEditors(object, &context);
			ImGui::TreePop();
		}
		ImGui::PopID();
		return changed;
	}

	void RegisterEditors()
	{
		// One row pairs the address-library id of a class's type descriptor with the editor for
		// objects of that class. The editors cast from void* without a check, so a wrong pairing
		// would read one class's memory as another's.
		struct Binding
		{
			std::uint64_t id;
			EditorFunction editor;
		};
		// The binding table's order.
		static constexpr Binding kBindings[] = {
			{ 684825, &NiObjectSaveEditor },
			{ 684826, &NiObjectNETEditor },
			{ 684827, &NiAVObjectEditor },
			{ 684841, &NiNodeEditor },
			{ 685540, &BillboardNodeEditor },
			{ 685043, &GeometryEditor },
			{ 685042, &BSTriShapeEditor },
			{ 690440, &ParticlesGeometryEditor },
			{ 690582, &NiParticleSystemEditor },
			{ 684913, &AlphaPropertyEditor },
			{ 691873, &ShaderPropertyEditor },
			{ 692006, &LightingShaderPropertyEditor },
			{ 686056, &ShaderMaterialEditor },
			{ 686055, &BSLightingShaderMaterialBaseEditor },
			{ 692012, &EnvmapMaterialEditor },
			{ 692013, &EyeMaterialEditor },
			{ 692018, &TintColorMaterialEditor },
			{ 692019, &TintColorMaterialEditor },
			{ 692023, &MultilayerParallaxMaterialEditor },
			{ 692016, &ParallaxOcclusionMaterialEditor },
			{ 692022, &SparkleMaterialEditor },
			{ 692055, &EffectShaderMaterialEditor },
			{ 690676, &ObjectFlagsExtraDataEditor },
			{ 690457, &IntegerExtraDataEditor },
			{ 690431, &StringExtraDataEditor },
			{ 690723, &FurnitureMarkerEditor },
			{ 685303, &BSShaderTextureSetEditor },
			{ 685162, &EmptyEditor },
			{ 513966, &CollisionObjectEditor },
			{ 685173, &RigidBodyEditor },
			{ 513967, &WorldObjectEditor },
			{ 685207, &TimeControllerEditor },
			{ 690513, &InterpolatorControllerEditor },
			{ 690501, &ControllerManagerEditor },
			{ 690745, &LinearMotionEditor },
			{ 690584, &NiPSysModifierCtlrEditor },
			{ 692097, &ParticleLODModifierEditor },
			{ 692096, &ColorModifierEditor },
			{ 690742, &UpdateDeltaTimeEditor },
			{ 690743, &FrameAnimationEditor },
			{ 690605, &SpawnOnDeathModifierEditor },
			{ 690602, &AirFrictionEditor },
			{ 690606, &BombModifierEditor },
			{ 690607, &UpdateSkipEditor },
			{ 690608, &BoxEmitterEditor },
			{ 690609, &ColliderManagerEditor },
			{ 690590, &CylinderEmitterEditor },
			{ 690612, &DragModifierEditor },
			{ 690611, &UseDirectionEditor },
			{ 690592, &EmitterEditor },
			{ 690603, &FieldModifierEditor },
			{ 690585, &GravityModifierEditor },
			{ 690624, &DirectionSetterEditor },
			{ 690626, &GrowFadeModifierEditor },
			{ 690631, &MeshEmitterEditor },
			{ 690586, &ParticleModifierEditor },
			{ 690641, &RadialTypeEditor },
			{ 690643, &RotationModifierEditor },
			{ 690644, &SpawnModifierEditor },
			{ 690645, &SphereEmitterEditor },
			{ 690647, &FrequencyEditor },
			{ 690591, &VolumeEmitterEditor },
			{ 690648, &DirectionEditor },
			{ 690639, &ColliderEditor },
			{ 690646, &SphereColliderEditor },
			{ 690638, &PlaneColliderEditor },
		};
		auto& registry = ClassRegistry::GetSingleton();
		// Ids become addresses only here, at run time, which is why the table itself can be
		// constexpr. One editor may serve several classes, as TintColorMaterialEditor does.
		for (const Binding& binding : kBindings) {
			registry.SetEditor(DescriptorOf(binding.id), binding.editor);
		}
	}

	// True on a pick, even of the class already chosen. The combo offers no way back to "None":
	// once set, the choice changes only to another class.
	bool NewObjectCombo(const char* label, const RE::RTTI::TypeDescriptor* base, const ClassInfo*& choice)
	{
		// Each base's list is made once, at its first use.
		static std::unordered_map<const RE::RTTI::TypeDescriptor*, std::vector<const ClassInfo*>> cache;
		auto it = cache.find(base);
		if (it == cache.end()) {
			// The lists are kept for the rest of the run and hold plain pointers, so the
			// registry's ClassInfo entries must stay at their addresses.
			it = cache.emplace(base, ClassRegistry::GetSingleton().CreatableUnder(base)).first;
		}
		const char* preview = choice != nullptr ? choice->name.c_str() : "None";
		bool picked = false;
		if (ImGui::BeginCombo(label, preview, ImGuiComboFlags_None)) {
			for (const ClassInfo* info : it->second) {
				if (ImGui::Selectable(info->name.c_str(), info == choice)) {
					choice = info;
					picked = true;
				}
			}
			ImGui::EndCombo();
		}
		return picked;
	}

	// Returns false on every path: a save leaves the object as it was, so there is no change to
	// report. The path is static and so shared by the objects drawn with this editor.
	bool NiObjectSaveEditor(void* object, void*)
	{
		static RE::BSFixedString savePath;
		InputFilePath("SavePath", "", &savePath, ".nif", "");
		ImGui::SameLine();
		if (!ImGui::Button("Save")) {
			return false;
		}
		auto* target = static_cast<RE::NiObject*>(object);
		// Declared first: the reference is dropped after the stream is destroyed.
		const RE::NiPointer<RE::NiObject> held(target);
		StreamHolder stream(CreateStream());
		if (stream.get() == nullptr) {
			SKSE::log::error("No game stream for the save to {}", savePath.c_str());
			return false;
		}
		// The file holds a fade node at the identity; the live one keeps its place.
		std::optional<RE::NiTransform> kept;
		// The optional stays empty for an object that is not a fade node, and so records whether
		// there is a transform to put back.
		if (auto* fade = RE::VCall<RE::BSFadeNode*>(target, RE::NiObject::kAsFadeNode)) {
			kept = fade->local;
			fade->local = kIdentity;
		}
		// The stream takes the object as its top object, which must happen before the save call
		// for the file to contain it.
		RE::NiObjectArray_Add(&stream.get()->topObjects, held.get());
		RE::VCall<bool>(stream.get(), RE::NiStream::kSave, savePath.c_str());
		// Put back straight after the save, before the stream is destroyed.
		if (auto* fade = RE::VCall<RE::BSFadeNode*>(target, RE::NiObject::kAsFadeNode); fade != nullptr && kept) {
			fade->local = *kept;
		}
		return false;
	}

	// For a class that is bound but has no fields to draw; it reports no change.
	bool EmptyEditor(void*, void*) { return false; }
}
