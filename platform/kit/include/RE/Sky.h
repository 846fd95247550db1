#pragma once
// The sky: current climate and weather, the climate's timing hours.

#include <cstddef>
#include <cstdint>

#include "RE/BSList.h"
#include "RE/BSTArray.h"
#include "RE/TESForm.h"
#include "RE/VCall.h"

namespace RE
{
	struct TESClimate : TESForm
	{
		// Timing bytes, each in units of 10 minutes (1/6 hour).
		struct Timing
		{
			std::uint8_t sunriseBegin;    // 0
			std::uint8_t sunriseEnd;      // 1
			std::uint8_t sunsetBegin;     // 2
			std::uint8_t sunsetEnd;       // 3
			std::uint8_t volatility;      // 4
			std::uint8_t moonPhaseLength; // 5
		};

		std::uint8_t pad20[0x40];  // 20
		Timing timing;             // 60
		std::uint8_t pad66[0x0A];  // 66
	};
	static_assert(offsetof(TESClimate, timing) == 0x60);

	struct TESWeather : TESForm
	{
		// One entry of the weather's sound list.
		struct WeatherSound
		{
			std::uint32_t soundFormID;  // 0  a sound descriptor's form id
			std::uint32_t type;         // 4  0 default, 1 precipitation, 2 wind, 3 thunder
		};

		// The record's other fields belong to the weather panel.
		std::uint8_t body[0x678 - 0x20];          // 020
		float fogDayNear;                         // 678  fog "Day" near
		float fogDayFar;                          // 67C  fog "Day" far
		std::uint8_t body680[0x7D8 - 0x680];      // 680
		TESForm* imageSpaces[4];                  // 7D8  one per time of day
		TESForm* volumetricLighting[4];           // 7F8  one per time of day
		TESForm* precipitation;                   // 818  shader particle geometry
		BSTArray<TESForm*> skyStatics;            // 820
		BSSimpleList<WeatherSound*> sounds;       // 838
		std::uint8_t pad848[0x900 - 0x848];       // 848
	};
	static_assert(offsetof(TESWeather, fogDayNear) == 0x678);
	static_assert(offsetof(TESWeather, fogDayFar) == 0x67C);
	static_assert(offsetof(TESWeather, imageSpaces) == 0x7D8);
	static_assert(offsetof(TESWeather, volumetricLighting) == 0x7F8);
	static_assert(offsetof(TESWeather, precipitation) == 0x818);
	static_assert(offsetof(TESWeather, skyStatics) == 0x820);
	static_assert(offsetof(TESWeather, sounds) == 0x838);
	static_assert(sizeof(TESWeather::WeatherSound) == 0x8);
	static_assert(sizeof(TESWeather) == 0x900);

	struct Sky
	{
		enum UpdateFlags : std::uint32_t
		{
			kSunriseEndChanged = 0x400,
			kSunsetBeginChanged = 0x800,
		};

		VTable vtbl;                       // 000
		std::uint8_t pad008[0x38];         // 008
		TESClimate* currentClimate;        // 040
		TESWeather* currentWeather;        // 048
		TESWeather* lastWeather;           // 050
		TESWeather* defaultWeather;        // 058
		TESWeather* overrideWeather;       // 060
		std::uint8_t pad068[0x1B0 - 0x68]; // 068
		float currentGameHour;             // 1B0
		std::uint32_t updateFlags;         // 1B4
		std::uint8_t pad1B8[0x48];         // 1B8
	};
	static_assert(offsetof(Sky, currentClimate) == 0x40);
	static_assert(offsetof(Sky, currentWeather) == 0x48);
	static_assert(offsetof(Sky, currentGameHour) == 0x1B0);

	Sky* GetSkyState();
	void SkyState_ForceWeather(Sky* sky, TESWeather* weather, bool override);
	void SkyState_Refresh(Sky* sky);

	// The climate's hours. Sunrise end and sunset begin are cached by the game
	// and refreshed when the sky marks them changed.
	float SkyState_GetSunriseBeginHour(Sky* sky);
	float SkyState_GetSunriseEndHour(Sky* sky);
	float SkyState_GetSunsetBeginHour(Sky* sky);
	float SkyState_GetSunsetEndHour(Sky* sky);
	float SkyState_GetDawnHour(Sky* sky);
	float SkyState_GetDuskHour(Sky* sky);
}
