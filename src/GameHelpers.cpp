/*
 * Builds labels for forms and scene objects, and acts on the running game to set the hour, find
 * the camera node and rebuild water. The form overload of GetFormLabel passes through GetEditorID
 * to the text overload, and SetTimeOfDay works out an hour that SetGameHour writes.
 * ReloadWaterObjects depends on its order: disable the water references, refresh the grid's cells,
 * then enable.
 */
#include "GameHelpers.h"

#include <atomic>

#include "Format.h"

namespace VTL
{
	// The id is not padded: "Lake" with 0x1A2B gives "Lake [1A2B]".
	std::string GetFormLabel(std::string_view editorID, std::uint32_t formID) { return Format("{} [{:X}]", editorID, formID); }

	std::string GetFormLabel(const RE::TESForm* form) { return GetFormLabel(GetEditorID(form), form->formID); }

	std::string_view GetEditorID(const RE::TESForm* form)
	{
		// The game's own getters return null for forms without an id.
		const char* editorID = form->GetFormEditorID();
		// The view points at the getter's own text, not at a copy.
		return editorID != nullptr ? editorID : "";
	}

	void SetGameHour(float hour)
	{
		RE::TESDataHandler* store = RE::TESDataHandler::GetSingleton();
		if (store == nullptr) {
			return;
		}
		// The game's thread moves the hour on as it is set.
		if (RE::TESGlobal* global = store->LookupGlobal("GameHour")) {
			// Relaxed order is enough, as no other data is published along with the hour.
			std::atomic_ref(global->value).store(hour, std::memory_order_relaxed);
		}
	}

	void SetTimeOfDay(RE::Sky* sky, std::int32_t period)
	{
		// Tested before the sky, so an unknown period sets hour 0 even when the sky is null.
		if (period < 0 || period > 3) {
			SetGameHour(0.0f);
			return;
		}
		if (sky == nullptr) {
			return;
		}
		const float dawn = RE::SkyState_GetDawnHour(sky);
		const float sunriseEnd = RE::SkyState_GetSunriseEndHour(sky);
		const float sunsetBegin = RE::SkyState_GetSunsetBeginHour(sky);
		const float dusk = RE::SkyState_GetDuskHour(sky);
		const float windows[4][2] = { { dawn, sunriseEnd }, { sunriseEnd, sunsetBegin }, { sunsetBegin, dusk }, { dusk, dawn } };
		const float start = windows[period][0];
		float end = windows[period][1];
		// Night ends on the next day. Without the added 24, 20.5 and 5.5 would average to 13, the
		// middle of the day.
		if (end < start) {
			end += 24.0f;
		}
		// Not reduced modulo 24: a night from 20.5 to 5.5 sets 25.
		SetGameHour((start + end) / 2.0f);
	}

	void ReloadWaterObjects()
	{
		RE::TES* tes = RE::TES::GetSingleton();
		RE::PlayerCharacter* player = RE::PlayerCharacter::GetSingleton();
		if (tes == nullptr) {
			return;
		}

		tes->ForEachReference([](RE::TESObjectREFR& reference) {
			if (reference.IsWater()) {
				reference.Disable();
			}
			return RE::BSContainer_ForEachResult::kContinue;
		});

		// In an interior, or without a loaded grid, only the disabling and enabling passes run.
		const RE::TESObjectCELL* cell = player != nullptr ? player->parentCell : nullptr;
		if (cell != nullptr && !cell->IsInterior() && cell->HasWater() && tes->gridCells != nullptr &&
			tes->gridCells->cells != nullptr) {
			RE::WaterCellManager* manager = RE::WaterCellManager::GetSingleton();
			const RE::GridCellArray& grid = *tes->gridCells;
			const std::uint32_t side = grid.length;
			for (std::uint32_t row = 0; row < side; ++row) {
				for (std::uint32_t column = 0; column < side; ++column) {
					// Cells lie row by row: with a side of 5, row 2 and column 3 give index 13.
					// Slots can be null.
					RE::TESObjectCELL* loaded = grid.cells[column + row * side];
					if (loaded == nullptr) {
						continue;
					}
					RE::CellWaterData* water = loaded->loadedData != nullptr ? loaded->loadedData->water : nullptr;
					if (water != nullptr && water->objectCount > 2 && water->objects != nullptr && water->objects->object != nullptr) {
						// Bound by reference, so that the null below lands in the game's field and
						// no pointer remains to the reference given up.
						RE::NiRefObject*& shape = water->objects->object->shape;
						if (shape != nullptr) {
							shape->DecRefCount();
							shape = nullptr;
						}
					}
					loaded->waterStateE0 = 0;
					loaded->waterStateF8 = 0;
					loaded->waterState110 = 0;
					RE::WaterCell_Refresh(manager, loaded, false);
				}
			}
		}

		tes->ForEachReference([](RE::TESObjectREFR& reference) {
			if (reference.IsWater() && !reference.IsTemporary()) {
				reference.Enable();
			}
			return RE::BSContainer_ForEachResult::kContinue;
		});
	}

	RE::NiCamera* GetCameraNode(RE::PlayerCamera* camera)
	{
		RE::NiNode* root = camera != nullptr ? camera->cameraRoot : nullptr;
		RE::NiAVObject* first = root != nullptr ? root->GetFirstChild() : nullptr;
		const RE::NiRTTI* rtti = first != nullptr ? first->GetRTTI() : nullptr;
		// The exact class name is compared, so a derived camera class is refused too; the cast
		// below relies on this match.
		if (rtti == nullptr || rtti->name == nullptr || std::string_view(rtti->name) != "NiCamera") {
			return nullptr;
		}
		return static_cast<RE::NiCamera*>(first);
	}

	std::string GetNiObjectLabel(const RE::NiObject* object)
	{
		static const RE::NiRTTI* const objectNET = REL::Relocation<const RE::NiRTTI*>(REL::ID(RE::ID::NiRTTI_NiObjectNET)).get();
		static const RE::NiRTTI* const extraData = REL::Relocation<const RE::NiRTTI*>(REL::ID(RE::ID::NiRTTI_NiExtraData)).get();
		const RE::NiRTTI* own = object->GetRTTI();
		bool named = false;
		// Walks from the object's own class up through its bases, comparing descriptor addresses,
		// so classes derived from either one count as named.
		for (const RE::NiRTTI* r = own; r != nullptr && !named; r = r->baseRTTI) {
			named = r == objectNET || r == extraData;
		}
		const char* className = own != nullptr && own->name != nullptr ? own->name : "";
		if (!named) {
			return Format("<{}>", className);
		}
		// Both named classes keep their name at 0x10.
		return Format("<{}> {}", className, static_cast<const RE::NiObjectNET*>(object)->name.c_str());
	}
}
