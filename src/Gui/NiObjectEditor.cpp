/*
 * Draws a game object as a tree node and runs the editors registered for its class, one of which
 * saves the object to a .nif file. In each frame in which the node is open, Edit builds a
 * temporary game stream and hands it to the editors in their context; the save makes a stream of
 * its own. Both keep it in a scope guard, so it is destroyed on whatever path they leave by.
 * RegisterEditors must run before Edit can reach the editors bound here.
 */
#include "Gui/NiObjectEditor.h"

#include <SKSE/Logger.h>
#include <imgui.h>

#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "GameHelpers.h"
#include "Gui/TextFields.h"

namespace VTL::SNiObjectEditor
{
	namespace
	{
		// Destroys its stream however the scope is left.
		class StreamHolder
		{
		public:
			// Takes ownership. Null is allowed, since DestroyStream ignores it; copies are deleted
			// because two holders would destroy one stream twice.
			explicit StreamHolder(RE::NiStream* stream) : _stream(stream) {}
			~StreamHolder() { DestroyStream(_stream); }
			StreamHolder(const StreamHolder&) = delete;
			StreamHolder& operator=(const StreamHolder&) = delete;
			RE::NiStream* get() const { return _stream; }

		private:
			RE::NiStream* _stream;
		};

		const RE::RTTI::TypeDescriptor* Descriptor(std::uint64_t id)
		{
			return reinterpret_cast<const RE::RTTI::TypeDescriptor*>(REL::ID(id).address());
		}

		constexpr RE::NiTransform kIdentity{ { { { 1.0f, 0.0f, 0.0f }, { 0.0f, 1.0f, 0.0f }, { 0.0f, 0.0f, 1.0f } } },
			{ 0.0f, 0.0f, 0.0f }, 1.0f };
	}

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
		std::memset(block, 0, RE::NiStream::kSize);
		auto* stream = static_cast<RE::NiStream*>(block);
		RE::NiStream_Construct(stream);
		// Written after the constructor has run, so this table replaces whichever one it left; the
		// destroy and save calls go through it.
		stream->vtbl = reinterpret_cast<RE::VTable>(REL::ID(RE::ID::NiStream_VTable).address());
		return stream;
	}

	void DestroyStream(RE::NiStream* stream)
	{
		if (stream == nullptr) {
			return;
		}
		// Passing false leaves the memory to the free below, which returns the block to the heap
		// CreateStream took it from.
		RE::VCall<void>(stream, RE::NiStream::kDestroy, false);
		if (RE::MemoryManager* heap = RE::GetGameHeap()) {
			RE::GameHeap_Free(heap, stream, false);
		}
	}

	bool Edit(RE::NiObject* object)
	{
		ImGui::PushID("");
		const std::string label = GetNiObjectLabel(object);
		if (!ImGui::TreeNode(label.c_str())) {
			ImGui::PopID();
			return false;
		}
		bool changed = false;
		{
			StreamHolder stream(CreateStream());
			NiObjectContext context{ object, stream.get() };
			// The stream's registered objects are then the whole tree, which
			// the object choosers search.
			if (stream.get() != nullptr) {
				RE::RegisterStreamables(object, stream.get());
			}
			// Runs even when no stream could be made; the editors then get a context whose stream
			// is null.
			changed = ClassRegistry::GetSingleton().InvokeEditors(object, &context);
			ImGui::TreePop();
		}
		ImGui::PopID();
		return changed;
	}

	void RegisterEditors()
	{
		struct Binding
		{
			std::uint64_t id;
			EditorFunction editor;
		};
		static constexpr Binding kBindings[] = {
			{ 684825, &NiObjectSaveEditor },
			{ 685162, &EmptyEditor },
		};
		auto& registry = ClassRegistry::GetSingleton();
		for (const Binding& binding : kBindings) {
			registry.SetEditor(Descriptor(binding.id), binding.editor);
		}
	}

	bool NewObjectCombo(const char* label, const RE::RTTI::TypeDescriptor* base, const ClassInfo*& choice)
	{
		// Each base's list is made once, at its first use.
		static std::unordered_map<const RE::RTTI::TypeDescriptor*, std::vector<const ClassInfo*>> cache;
		auto it = cache.find(base);
		if (it == cache.end()) {
			it = cache.emplace(base, ClassRegistry::GetSingleton().CreatableUnder(base)).first;
		}
		const char* preview = choice != nullptr ? choice->name.c_str() : "None";
		bool picked = false;
		if (ImGui::BeginCombo(label, preview, ImGuiComboFlags_None)) {
			for (const ClassInfo* info : it->second) {
				if (ImGui::Selectable(info->name.c_str(), info == choice)) {
					// Clicking the entry already chosen also counts as a pick. "None" is only the
					// preview text, so nothing here sets the choice back to null.
					choice = info;
					picked = true;
				}
			}
			ImGui::EndCombo();
		}
		return picked;
	}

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
		// Between here and the restore there must be no early return, or the live node would stay
		// at the identity. A node of scale 2 is written with scale 1 and has 2 again afterwards;
		// an object that is no fade node is saved with its transform untouched.
		if (auto* fade = RE::VCall<RE::BSFadeNode*>(target, RE::NiObject::kAsFadeNode)) {
			kept = fade->local;
			fade->local = kIdentity;
		}
		RE::NiObjectArray_Add(&stream.get()->topObjects, held.get());
		RE::VCall<bool>(stream.get(), RE::NiStream::kSave, savePath.c_str());
		if (auto* fade = RE::VCall<RE::BSFadeNode*>(target, RE::NiObject::kAsFadeNode); fade != nullptr && kept) {
			fade->local = *kept;
		}
		return false;
	}

	bool EmptyEditor(void*, void*) { return false; }
}
