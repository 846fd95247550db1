#pragma once
// The water type (form type 84): the fields reached so far.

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

		std::uint8_t pad020[0x60];          // 020
		NoiseTexture noiseTextures[3];      // 080  noise layers one to three
		BSFixedString flowNormalsTexture;   // 0B0
		std::uint8_t pad0B8[0x28];          // 0B8
		float sunSpecularPower;             // 0E0
		float reflectivityAmount;           // 0E4
		std::uint8_t pad0E8[0xB4];          // 0E8
		float sunSpecularMagnitude;         // 19C
		std::uint8_t pad1A0[0xB0];          // 1A0
	};
	static_assert(offsetof(TESWaterForm, noiseTextures) == 0x80);
	static_assert(offsetof(TESWaterForm, flowNormalsTexture) == 0xB0);
	static_assert(offsetof(TESWaterForm, sunSpecularPower) == 0xE0);
	static_assert(offsetof(TESWaterForm, reflectivityAmount) == 0xE4);
	static_assert(offsetof(TESWaterForm, sunSpecularMagnitude) == 0x19C);
	static_assert(sizeof(TESWaterForm) == 0x250);
}
