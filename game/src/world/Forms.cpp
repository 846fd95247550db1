// Forms: the virtual tables of every form type, the game's own editor-id
// getter and setter, the lookup by form id, and the form store.
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

#include "world/FormClasses.h"
#include "world/WorldParts.h"
#include "game/ActorData.h"
#include "image/Traps.h"
#include "game/World.h"

namespace game
{
	namespace
	{
		// The game's own editor-id store, for the types that keep theirs. A text
		// once handed out stays valid: a replaced one is kept, not freed.
		std::mutex g_editorIdLock;
		// Keyed by form id, not by form pointer, with values pointing into g_editorIdTexts.
		std::unordered_map<std::uint32_t, const std::string*> g_editorIds;
		// A deque, because appending to it leaves references to existing elements valid; the map's
		// pointers and the texts handed out depend on that.
		std::deque<std::string> g_editorIdTexts;

		// Gives "" and not null for a form without a stored id. The pointer stays usable after the
		// lock is released because stored texts are neither changed nor removed.
		const char* KeptEditorID(RE::TESForm* form)
		{
			std::lock_guard guard(g_editorIdLock);
			const auto it = g_editorIds.find(form->formID);
			return it != g_editorIds.end() ? it->second->c_str() : "";
		}

		// A null text is stored as "". Setting "A" and then "B" leaves both in the deque, with the
		// map pointing at "B".
		bool KeepEditorID(RE::TESForm* form, const char* text)
		{
			std::lock_guard guard(g_editorIdLock);
			g_editorIds[form->formID] = &g_editorIdTexts.emplace_back(text != nullptr ? text : "");
			return true;
		}

		const char* DroppedEditorID(RE::TESForm*) { return ""; }
		bool DropEditorID(RE::TESForm*, const char*) { return true; }
		bool IsNotWater(RE::TESForm*) { return false; }
		bool IsWaterForm(RE::TESForm*) { return true; }
		bool LoadForm(RE::TESForm*, void*) { return true; }

		// A water type's record in one data file: its texture paths and
		// specular values, as that file gives them.
		bool LoadWater(RE::TESForm* form, RE::TESFile* file)
		{
			// The cast holds because RegisterForms installs this function in the Water table
			// alone.
			auto* water = static_cast<RE::TESWaterForm*>(form);
			const std::string name = file != nullptr ? file->fileName : "";
			for (int n = 0; n < 3; ++n) {
				// For n = 0 and a file named "A.esp" the path is "Water\Noise01_A.esp.dds". A null
				// file leaves the name part empty.
				SetGameString(water->noiseTextures[n].path, ("Water\\Noise0" + std::to_string(n + 1) + "_" + name + ".dds").c_str());
			}
			SetGameString(water->flowNormalsTexture, ("Water\\FlowNormals_" + name + ".dds").c_str());
			// The file's index makes the value differ by file: index 3 gives 53. Loading from
			// another file overwrites it.
			water->sunSpecularPower = 50.0f + (file != nullptr ? file->compileIndex : 0);
			water->reflectivityAmount = 0.5f;
			water->sunSpecularMagnitude = 5.0f;
			return true;
		}

		RE::TESForm* LookupByFormID(std::uint32_t formID) { return TheWorld().LookupForm(formID); }

		// The flag tells the caller which pair of editor-id functions to install; the returned id
		// is 0 for types that keep their ids.
		std::uint64_t DroppedClassTable(RE::FormType type, bool* dropped)
		{
			for (const auto& entry : kDroppedEditorIDClasses) {
				if (entry.type == type) {
					*dropped = true;
					return entry.vtableId;
				}
			}
			*dropped = false;
			return 0;
		}
	}

	void RegisterForms(Image& image, World& world)
	{
		// Each form type gets a table of its own, even where the functions are the same.
		for (std::size_t t = 0; t < RE::kFormTypeCount; ++t) {
			const auto type = static_cast<RE::FormType>(t);
			auto slots = detail::Traps<kFormVTableSlots>();
			bool dropped = false;
			const std::uint64_t id = DroppedClassTable(type, &dropped);
			slots[RE::TESForm::kLoadForm] =
				type == RE::FormType::Water ? reinterpret_cast<const void*>(&LoadWater) : reinterpret_cast<const void*>(&LoadForm);
			slots[RE::TESForm::kIsWater] = reinterpret_cast<const void*>(type == RE::FormType::Water ? &IsWaterForm : &IsNotWater);
			// Has to follow the general assignment above, which would otherwise overwrite this
			// slot.
			if (type == RE::FormType::Activator) {
				slots[RE::TESForm::kIsWater] = reinterpret_cast<const void*>(&ActivatorIsWater);
			}
			if (type == RE::FormType::Tree) {
				slots[RE::TESObjectTREE::kUpdateSlot] = reinterpret_cast<const void*>(&TreeUpdate);
			}
			// Getter and setter are chosen by the same flag, so a type either stores and returns
			// its id or does neither.
			slots[RE::TESForm::kGetFormEditorID] = reinterpret_cast<const void*>(dropped ? &DroppedEditorID : &KeptEditorID);
			slots[RE::TESForm::kSetFormEditorID] = reinterpret_cast<const void*>(dropped ? &DropEditorID : &KeepEditorID);
			world.SetFormVTable(type, image.AddVTable(id, slots));
		}

		image.AddFunction(RE::ID::GameForm_LookupByFormID, reinterpret_cast<const void*>(&LookupByFormID));
		world.formMapLock = image.AddGlobal<RE::BSReadWriteLock>(RE::ID::GameForm_LookupByFormIDLock);

		// The world and the global hold the same pointer, so both routes reach one data handler.
		world.dataHandler = world.Create<RE::TESDataHandler>();
		*image.AddGlobal<RE::TESDataHandler*>(RE::ID::g_FormDataStore) = world.dataHandler;
	}
}
