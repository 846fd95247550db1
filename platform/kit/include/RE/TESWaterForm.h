#pragma once
// The water type (form type 84): the fields reached so far. Its other fields
// belong to the water panel.

#include <cstddef>
#include <cstdint>

#include "RE/BSFixedString.h"
#include "RE/TESForm.h"

namespace RE
{
	struct TESWaterForm : TESForm
	{
		// One noise layer's texture: its path and the game's own data.
		struct NoiseTexture
		{
			BSFixedString path;   // 00
			std::uint64_t pad08;  // 08
		};
		static_assert(sizeof(NoiseTexture) == 0x10);

		std::uint8_t pad020[0x60];           // 020
		NoiseTexture noiseTextures[3];       // 080  noise layers one to three
		BSFixedString flowNormalsTexture;    // 0B0
		std::uint8_t pad0B8[0x08];           // 0B8
		TESForm* materialType;               // 0C0
		TESForm* openSound;                  // 0C8  the open-water sound
		std::uint8_t pad0D0[0x10];           // 0D0
		float sunSpecularPower;              // 0E0
		float reflectivityAmount;            // 0E4
		std::uint8_t pad0E8[0xB4];           // 0E8
		float sunSpecularMagnitude;          // 19C
		std::uint8_t pad1A0[0x58];           // 1A0
		TESForm* contactSpell;               // 1F8  the spell applied in the water
		std::uint8_t pad200[0x40];           // 200
		TESForm* imageSpace;                 // 240
		std::uint8_t pad248[0x18];           // 248
	};
	static_assert(offsetof(TESWaterForm, noiseTextures) == 0x80);
	static_assert(offsetof(TESWaterForm, flowNormalsTexture) == 0xB0);
	static_assert(offsetof(TESWaterForm, materialType) == 0xC0);
	static_assert(offsetof(TESWaterForm, openSound) == 0xC8);
	static_assert(offsetof(TESWaterForm, sunSpecularPower) == 0xE0);
	static_assert(offsetof(TESWaterForm, reflectivityAmount) == 0xE4);
	static_assert(offsetof(TESWaterForm, sunSpecularMagnitude) == 0x19C);
	static_assert(offsetof(TESWaterForm, contactSpell) == 0x1F8);
	static_assert(offsetof(TESWaterForm, imageSpace) == 0x240);
	static_assert(sizeof(TESWaterForm) == 0x260);
}
