#pragma once
// The record of a cell, with the lighting object of an interior cell.

#include <RE/Skyrim.h>
#include <nlohmann/json.hpp>

namespace RE
{
	// "Flags", "ImageSpace", "LightingTemplate", "SkyAndWeatherFromRegion",
	// "Water", "Name"; an interior cell adds "Lighting" and, with a water
	// environment map, "WaterEnvironmentMap".
	void to_json(nlohmann::json& json, const TESObjectCELL& cell);
	// The cell lighting object: the fourteen lighting keys, "AmbientColors"
	// from the block's own directional ambient block and "Inherits".
	void to_json(nlohmann::json& json, const LightingDataBlock& lighting);
}
