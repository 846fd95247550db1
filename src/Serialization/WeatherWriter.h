#pragma once
// The record of a weather: fog, colours, byte settings, forms, cloud layers,
// aurora, sky statics and sounds, 50 members in all. Several byte settings
// are written by other rules than the weather panel shows them: the outside
// writer reads them so.

#include <RE/Skyrim.h>
#include <nlohmann/json.hpp>

#include <array>

namespace RE
{
	void to_json(nlohmann::json& json, const TESWeather& weather);
}

namespace VTL::SSerializer
{
	// The keys of the 17 colour types, in index order.
	inline constexpr std::array<const char*, RE::TESWeather::kColorTypeCount> kWeatherColorKeys{ "SkyUpperColor",
		"FogNearColor", "CloudLayerColor", "AmbientColor", "SunlightColor", "SunColor", "StarsColor", "SkyLowerColor",
		"HorizonColor", "EffectLightingColor", "CloudLodDiffuseColor", "CloudLodAmbientColor", "FogFarColor",
		"SkyStaticsColor", "WaterMultiplierColor", "SunGlareColor", "MoonGlareColor" };

	// A cloud layer's speed byte as the writer and the panel show it:
	// b / 1270 - 0.1, in float arithmetic.
	float CloudSpeed(std::uint8_t speed);
}
