#include "Serialization/CellWriter.h"

#include <SKSE/Logger.h>

#include <optional>
#include <string>

#include "CellExtraData.h"
#include "GameHelpers.h"
#include "Serialization/Encodings.h"
#include "Serialization/LightingWriter.h"

namespace RE
{
	void to_json(nlohmann::json& json, const LightingDataBlock& lighting)
	{
		nlohmann::json object = VTL::SSerializer::LightingDataKeys(lighting);
		object["AmbientColors"] = lighting.directionalAmbient;
		object["Inherits"] = lighting.inherits;
		json = std::move(object);
	}

	void to_json(nlohmann::json& json, const TESObjectCELL& cell)
	{
		using VTL::SSerializer::GetFormKey;
		// The four lookups, in this order, each under the list's read lock;
		// what a found entry holds is read before the lock is let go.
		const std::string imageSpace = GetFormKey(VTL::GetCellImageSpace(cell));
		const std::string region = GetFormKey(VTL::GetCellSkyRegion(cell));
		const std::string water = GetFormKey(VTL::GetCellWater(cell));
		const std::optional<nlohmann::json> environmentMap = VTL::ReadExtraData<ExtraCellWaterEnvMap>(cell.extraList,
			ExtraDataType::kCellWaterEnvMap,
			[](const ExtraCellWaterEnvMap& entry) { return std::optional<nlohmann::json>(entry.waterEnvMap.textureName); },
			std::optional<nlohmann::json>());

		nlohmann::json object = {
			{ "Flags", cell.cellFlags },
			{ "ImageSpace", imageSpace },
			{ "LightingTemplate", GetFormKey(cell.lightingTemplate) },
			{ "SkyAndWeatherFromRegion", region },
			{ "Water", water },
			{ "Name", cell.fullName },
		};
		if (cell.IsInterior()) {
			// An interior cell without its lighting block (not loaded yet) has
			// no lighting to write.
			if (cell.lighting != nullptr) {
				object["Lighting"] = *cell.lighting;
			} else {
				SKSE::log::warn("{} is an interior cell without lighting data; its record has no \"Lighting\"",
					VTL::GetFormLabel(&cell));
			}
			if (environmentMap) {
				object["WaterEnvironmentMap"] = *environmentMap;
			}
		}
		json = std::move(object);
	}
}
