#pragma once
// The weather panel: every editable part of one weather as tree nodes,
// written straight into the live record. A change records the weather; a
// change to what the sky reads only when it applies a weather (cloud layers'
// switches, textures and speeds, precipitation, sound, effects) forces the
// weather on the sky again at the end of the panel, so it shows at once.

#include <RE/Skyrim.h>

#include <cstdint>
#include <unordered_map>

namespace VTL
{
	// The classification of the flags' low nibble: 0 "None", 1 "Pleasant",
	// 2 "Cloudy", 4 "Rainy", 8 "Snow".
	extern const std::unordered_map<std::uint8_t, const char*> WeatherClassificationNames;

	// Draws the panel of a weather (non-null); called while the sky exists.
	void WeatherEditor(RE::TESWeather* weather);
}
