#pragma once
// The sky: current climate and weather with the weather's record, the sky's
// objects, the climate's timing hours, and the game's calendar.

#include <cstddef>
#include <cstdint>

#include "RE/BSList.h"
#include "RE/BSTArray.h"
#include "RE/Color.h"
#include "RE/DirectionalAmbient.h"
#include "RE/NiAVObject.h"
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

		enum TimeOfDay : std::uint32_t
		{
			kSunrise = 0,
			kDay = 1,
			kSunset = 2,
			kNight = 3,
			kTimeOfDayCount = 4,
		};

		// The colour types, in index order.
		enum ColorType : std::uint32_t
		{
			kSkyUpper = 0,
			kFogNear = 1,
			kCloudLayer = 2,
			kAmbient = 3,
			kSunlight = 4,
			kSun = 5,
			kStars = 6,
			kSkyLower = 7,
			kHorizon = 8,
			kEffectLighting = 9,
			kCloudLODDiffuse = 10,
			kCloudLODAmbient = 11,
			kFogFar = 12,
			kSkyStatics = 13,
			kWaterMultiplier = 14,
			kSunGlare = 15,
			kMoonGlare = 16,
			kColorTypeCount = 17,
		};

		static constexpr std::uint32_t kCloudLayerCount = 32;

		enum Flags : std::uint8_t
		{
			kClassificationMask = 0x0F,  // 0 none, 1 pleasant, 2 cloudy, 4 rainy, 8 snow
			kAlwaysVisible = 0x10,
			kFollowsSunPosition = 0x20,
		};

		// The weather's byte settings.
		struct Data
		{
			std::uint8_t windSpeed;                    // 00
			std::uint8_t pad01[2];                     // 01
			std::uint8_t transDelta;                   // 03
			std::uint8_t sunGlare;                     // 04
			std::uint8_t sunDamage;                    // 05
			std::uint8_t precipitationBeginFadeIn;     // 06
			std::uint8_t precipitationEndFadeOut;      // 07
			std::uint8_t thunderLightningBeginFadeIn;  // 08
			std::uint8_t thunderLightningEndFadeOut;   // 09
			std::uint8_t thunderLightningFrequency;    // 0A
			std::uint8_t flags;                        // 0B
			std::uint8_t lightningRed;                 // 0C
			std::uint8_t lightningGreen;               // 0D
			std::uint8_t lightningBlue;                // 0E
			std::uint8_t visualEffectBegin;            // 0F
			std::uint8_t visualEffectEnd;              // 10
			std::uint8_t windDirection;                // 11
			std::uint8_t windDirectionRange;           // 12
			std::uint8_t pad13;                        // 13
		};
		static_assert(offsetof(Data, flags) == 0x0B);
		static_assert(offsetof(Data, lightningRed) == 0x0C);
		static_assert(offsetof(Data, windDirectionRange) == 0x12);
		static_assert(sizeof(Data) == 0x14);

		struct FogData
		{
			float dayNear;     // 00
			float dayFar;      // 04
			float nightNear;   // 08
			float nightFar;    // 0C
			float dayPower;    // 10
			float nightPower;  // 14
			float dayMax;      // 18
			float nightMax;    // 1C
		};
		static_assert(sizeof(FogData) == 0x20);

		BSFixedString cloudTextures[kCloudLayerCount];                           // 020
		std::uint8_t cloudLayerSpeedY[kCloudLayerCount];                         // 120
		std::uint8_t cloudLayerSpeedX[kCloudLayerCount];                         // 140
		Color cloudColors[kCloudLayerCount][kTimeOfDayCount];                    // 160
		float cloudAlphas[kCloudLayerCount][kTimeOfDayCount];                    // 360
		std::uint32_t cloudLayerDisabledBits;                                    // 560  bit n: layer n disabled
		Data data;                                                               // 564
		DirectionalAmbientBlock directionalAmbient[kTimeOfDayCount];             // 578
		std::uint8_t pad5F8[0x678 - 0x5F8];                                      // 5F8
		FogData fogData;                                                         // 678  day near at 678, day far at 67C
		Color colorData[kColorTypeCount][kTimeOfDayCount];                       // 698
		std::uint8_t pad7A8[0x7D8 - 0x7A8];                                      // 7A8
		TESForm* imageSpaces[kTimeOfDayCount];                                   // 7D8
		TESForm* volumetricLighting[kTimeOfDayCount];                            // 7F8
		TESForm* precipitation;                                                  // 818  shader particle geometry
		BSTArray<TESForm*> skyStatics;                                           // 820
		BSSimpleList<WeatherSound*> sounds;                                      // 838
		TESForm* visualEffect;                                                   // 848  a reference effect
		BSFixedString auroraModel;                                               // 850  the aurora's model path
		std::uint8_t pad858[0x900 - 0x858];                                      // 858
	};
	static_assert(offsetof(TESWeather, cloudTextures) == 0x020);
	static_assert(offsetof(TESWeather, cloudLayerSpeedY) == 0x120);
	static_assert(offsetof(TESWeather, cloudLayerSpeedX) == 0x140);
	static_assert(offsetof(TESWeather, cloudColors) == 0x160);
	static_assert(offsetof(TESWeather, cloudAlphas) == 0x360);
	static_assert(offsetof(TESWeather, cloudLayerDisabledBits) == 0x560);
	static_assert(offsetof(TESWeather, data) == 0x564);
	static_assert(offsetof(TESWeather, directionalAmbient) == 0x578);
	static_assert(offsetof(TESWeather, fogData) == 0x678);
	static_assert(offsetof(TESWeather, fogData) + offsetof(TESWeather::FogData, dayFar) == 0x67C);
	static_assert(offsetof(TESWeather, colorData) == 0x698);
	static_assert(offsetof(TESWeather, imageSpaces) == 0x7D8);
	static_assert(offsetof(TESWeather, volumetricLighting) == 0x7F8);
	static_assert(offsetof(TESWeather, precipitation) == 0x818);
	static_assert(offsetof(TESWeather, skyStatics) == 0x820);
	static_assert(offsetof(TESWeather, sounds) == 0x838);
	static_assert(offsetof(TESWeather, visualEffect) == 0x848);
	static_assert(offsetof(TESWeather, auroraModel) == 0x850);
	static_assert(sizeof(TESWeather::WeatherSound) == 0x8);
	static_assert(sizeof(TESWeather) == 0x900);

	// One of the sky's objects: its 3D root (counted), null when it has none.
	struct SkyObject
	{
		VTable vtbl;   // 00
		NiNode* root;  // 08
	};
	static_assert(offsetof(SkyObject, root) == 0x08);
	static_assert(sizeof(SkyObject) == 0x10);

	struct Atmosphere : SkyObject
	{
	};
	struct Stars : SkyObject
	{
	};
	struct Sun : SkyObject
	{
	};
	// The root's children are the cloud layers' nodes, slot n holding layer n.
	struct Clouds : SkyObject
	{
	};
	struct Moon : SkyObject
	{
	};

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
		std::uint8_t pad068[0x10];         // 068
		Atmosphere* atmosphere;            // 078
		Stars* stars;                      // 080
		Sun* sun;                          // 088
		Clouds* clouds;                    // 090
		Moon* masser;                      // 098
		Moon* secunda;                     // 0A0
		std::uint8_t pad0A8[0x1B0 - 0xA8]; // 0A8
		float currentGameHour;             // 1B0
		std::uint32_t updateFlags;         // 1B4
		std::uint8_t pad1B8[0x48];         // 1B8
	};
	static_assert(offsetof(Sky, currentClimate) == 0x40);
	static_assert(offsetof(Sky, currentWeather) == 0x48);
	static_assert(offsetof(Sky, atmosphere) == 0x78);
	static_assert(offsetof(Sky, clouds) == 0x90);
	static_assert(offsetof(Sky, secunda) == 0xA0);
	static_assert(offsetof(Sky, currentGameHour) == 0x1B0);

	// The game's time keeping: the globals of its calendar, null when absent.
	struct Calendar
	{
		std::uint8_t pad00[0x20];   // 00
		TESGlobal* gameHour;        // 20
		TESGlobal* gameDaysPassed;  // 28
		TESGlobal* timeScale;       // 30
		std::uint8_t pad38[0x28];   // 38

		static Calendar* GetSingleton();
	};
	static_assert(offsetof(Calendar, gameHour) == 0x20);
	static_assert(sizeof(Calendar) == 0x60);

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
