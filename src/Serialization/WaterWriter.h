#pragma once
// The record of a water type: its 55 keys, as the outside writer reads them
// (its two misspellings included).

#include <RE/Skyrim.h>
#include <nlohmann/json.hpp>

namespace RE
{
	void to_json(nlohmann::json& json, const TESWaterForm& water);
}
