#pragma once
// The record of a placed reference (actors have none).

#include <RE/Skyrim.h>
#include <nlohmann/json.hpp>

namespace RE
{
	// "Placement" {"Position", "Rotation" (radians)}, "Scale" (the stored
	// hundredths over 100 in single precision) and "Cell" (its form key, or
	// "null").
	void to_json(nlohmann::json& json, const TESObjectREFR& reference);
}
