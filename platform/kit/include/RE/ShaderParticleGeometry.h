#pragma once
// The shader particle geometry form (type 56): a game array of 4-byte
// settings, each a float or an unsigned integer by its position, and the
// particle texture.

#include <cstddef>
#include <cstdint>

#include "RE/BSFixedString.h"
#include "RE/BSTArray.h"
#include "RE/TESForm.h"
#include "RE/TESTexture.h"
#include "RE/VCall.h"

namespace RE
{
	struct BGSShaderParticleGeometryData : TESForm
	{
		// The settings by index.
		enum Setting : std::uint32_t
		{
			kGravityVelocity = 0,
			kRotationVelocity = 1,
			kParticleSizeX = 2,
			kParticleSizeY = 3,
			kCenterOffsetMin = 4,
			kCenterOffsetMax = 5,
			kInitialRotationRange = 6,  // degrees
			kNumSubtexturesX = 7,
			kNumSubtexturesY = 8,
			kParticleType = 9,
			kBoxSize = 10,
			kParticleDensity = 11,
			kSettingCount = 12,
		};
		enum ParticleType : std::uint32_t
		{
			kRain = 0,
			kSnow = 1,
		};

		union SettingValue
		{
			float f;
			std::uint32_t u;
		};
		static_assert(sizeof(SettingValue) == 4);

		BSTArray<SettingValue> data;  // 20  its count at 30
		TESTexture particleTexture;   // 38  its path at 40
	};
	static_assert(offsetof(BGSShaderParticleGeometryData, data) == 0x20);
	static_assert(offsetof(BGSShaderParticleGeometryData, data) + offsetof(BSTArray<BGSShaderParticleGeometryData::SettingValue>, size) == 0x30);
	static_assert(offsetof(BGSShaderParticleGeometryData, particleTexture.textureName) == 0x40);
	static_assert(sizeof(BGSShaderParticleGeometryData) == 0x48);
}
