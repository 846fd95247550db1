#pragma once
// Small widgets of the weather panel: the fog's "Reset Time", two read-outs
// of where the game hour lies in the climate's day, and the editors of a
// weather's sound list and sky statics, which change the game's own
// containers in place.

#include <RE/Skyrim.h>

#include <array>
#include <cstdint>

namespace VTL
{
	// The sound types, in value order: the "Type" combo's items.
	inline constexpr std::array<const char*, 4> kWeatherSoundTypeNames{ "kDefault", "kPrecip", "kWind", "kThunder" };

	// "Reset Time": the middle of the day (sunrise end to sunset begin) or,
	// for the night, dawn + dusk. True when pressed.
	bool ResetTimeButton(RE::Sky* sky, bool day);

	// Store the calendar's hour (12 without one) into the sky, then show
	// the time of day or the day fraction it gives. A null sky shows nothing.
	void ShowTimeOfDay(RE::Sky* sky);
	void ShowDayFraction(RE::Sky* sky);

	// True when the weather's sound list was changed this frame.
	bool WeatherSoundsEditor(RE::TESWeather* weather);
	// True when the array was changed this frame.
	bool SkyStaticsEditor(RE::BSTArray<RE::TESForm*>* statics);
}
