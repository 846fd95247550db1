#include "Serialization/References.h"

#include "CellExtraData.h"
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
		Collect(names, GetCellImageSpace(cell));
		Collect(names, GetCellSkyRegion(cell));
		Collect(names, GetCellWater(cell));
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
