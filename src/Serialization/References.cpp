#include "Serialization/References.h"

#include "Serialization/Encodings.h"

namespace VTL::SSerializer
{
	namespace
	{
		// Absent forms, and forms that no file defines (made while the game
		// runs), name no file.
		void Collect(FileNames& names, const RE::TESForm* form)
		{
			if (form != nullptr && form->GetFile() != nullptr) {
				names.insert(GetOverrideName(*form));
			}
		}

		// The form an extra-data entry of the cell holds, looked up by type
		// under the list's read lock and read before the lock is let go.
		template <class Entry, RE::TESForm* Entry::*Field>
		const RE::TESForm* ExtraForm(RE::ExtraDataList& list, RE::ExtraDataType type)
		{
			const auto number = static_cast<std::uint32_t>(type);
			RE::BSReadLockGuard guard(list.lock);
			if (list.presence == nullptr || !list.presence->HasType(number)) {
				return nullptr;
			}
			for (const RE::BSExtraData* entry = list.data; entry != nullptr; entry = entry->next) {
				if (entry->GetType() == number) {
					return static_cast<const Entry*>(entry)->*Field;
				}
			}
			return nullptr;
		}
	}

	FileNames GetReferences(const RE::TESWeather& weather)
	{
		FileNames names;
		for (const RE::TESForm* imageSpace : weather.imageSpaces) {
			Collect(names, imageSpace);
		}
		Collect(names, weather.precipitation);
		for (const RE::TESForm* lighting : weather.volumetricLighting) {
			Collect(names, lighting);
		}
		for (const RE::TESForm* skyStatic : weather.skyStatics) {
			Collect(names, skyStatic);
		}
		// A sound entry names its descriptor by id; an id that finds no sound
		// descriptor (any more) names no file.
		weather.sounds.ForEach([&](const RE::TESWeather::WeatherSound* sound) {
			if (sound == nullptr) {
				return;
			}
			const RE::TESForm* form = RE::GameForm_LookupByFormID(sound->soundFormID);
			if (form != nullptr && form->GetFormType() == RE::FormType::SoundRecord) {
				Collect(names, form);
			}
		});
		return names;
	}

	FileNames GetReferences(RE::TESObjectCELL& cell)
	{
		FileNames names;
		Collect(names, ExtraForm<RE::ExtraCellImageSpace, &RE::ExtraCellImageSpace::imageSpace>(cell.extraList,
			RE::ExtraDataType::kCellImageSpace));
		Collect(names, ExtraForm<RE::ExtraCellSkyRegion, &RE::ExtraCellSkyRegion::skyRegion>(cell.extraList,
			RE::ExtraDataType::kCellSkyRegion));
		Collect(names, ExtraForm<RE::ExtraCellWaterType, &RE::ExtraCellWaterType::water>(cell.extraList,
			RE::ExtraDataType::kCellWaterType));
		Collect(names, cell.lightingTemplate);
		return names;
	}

	FileNames GetReferences(const RE::TESWaterForm& water)
	{
		FileNames names;
		Collect(names, water.imageSpace);
		Collect(names, water.materialType);
		Collect(names, water.openSound);
		Collect(names, water.contactSpell);
		return names;
	}
}
