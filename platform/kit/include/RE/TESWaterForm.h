/*
 * Describes the memory of the game's water form field by field, so that a pointer to such a form
 * gives named access to its settings. The type adds no functions of its own and relies on the
 * header, form id and virtual slots it inherits from TESForm. Settings that exist once per noise
 * layer are spread over parallel arrays that share one index. Compile-time checks at the end tie
 * the named fields and the total size to fixed offsets, so an edit that shifts the layout stops
 * the build.
 */
#pragma once
// The water type (form type 84): every field the water panel edits and the
// water record writes.

#include <cstddef>
#include <cstdint>

#include "RE/BSFixedString.h"
#include "RE/Color.h"
#include "RE/NiMath.h"
#include "RE/TESForm.h"

namespace RE
{
	// Declare no C++ virtual function here: g++ would put its own table pointer at offset 0 and
	// push the inherited vtbl to 08.
	struct TESWaterForm : TESForm
	{
		// Only three of the eight bits have names here, so change one with OR or AND-NOT and keep
		// the rest: 0x19 with kEnableFlowmap cleared becomes 0x11.
		enum Flags : std::uint8_t
		{
			kCausesDamage = 0x01,
			kEnableFlowmap = 0x08,
			kBlendNormals = 0x10,
		};
		// Sizes all five per-layer arrays, so layer two is index 1 in each of them; another value
		// would move the fields behind noiseTextures.
		static constexpr std::size_t kNoiseLayers = 3;

		// One noise layer's texture: its path and the game's own data.
		struct NoiseTexture
		{
			BSFixedString path;   // 00
			std::uint64_t pad08;  // 08
		};
		static_assert(sizeof(NoiseTexture) == 0x10);

		// TESForm ends at 0x20, and these 0x18 bytes bring the next field to 0x38. The other pads
		// hold their places in the same way.
		std::uint8_t pad020[0x18];              // 020
		std::uint16_t damagePerSecond;          // 038
		std::uint8_t pad03A[0x46];              // 03A
		// Each entry takes 0x10 bytes, so the path of index i lies at 0x80 + 0x10 * i, and the
		// third entry ends at 0xB0, where the next field starts.
		NoiseTexture noiseTextures[kNoiseLayers];  // 080  noise layers one to three
		BSFixedString flowNormalsTexture;       // 0B0
		// Signed, so it holds -128 to 127; storing 200 would read back as -56.
		std::int8_t opacity;                    // 0B8
		std::uint8_t flags;                     // 0B9
		std::uint8_t pad0BA[0x06];              // 0BA
		// Typed as the base form, like the other form pointers here, so check GetFormType before
		// casting to a more specific type.
		TESForm* materialType;                  // 0C0
		TESForm* openSound;                     // 0C8  the open-water sound
		std::uint8_t pad0D0[0x10];              // 0D0
		float sunSpecularPower;                 // 0E0
		float reflectivityAmount;               // 0E4
		float fresnelAmount;                    // 0E8
		// A float needs only 4-byte alignment, so the compiler would leave no gap here by itself;
		// without this word fogNearAbove would slide to 0xEC.
		std::uint32_t pad0EC;                   // 0EC
		float fogNearAbove;                     // 0F0  fog near plane above water
		float fogFarAbove;                      // 0F4
		Color shallowColor;                     // 0F8
		Color deepColor;                        // 0FC
		Color reflectionColor;                  // 100
		std::uint8_t pad104[0x14];              // 104
		float displacementStartingSize;         // 118
		float displacementForce;                // 11C
		float displacementVelocity;             // 120
		float displacementFalloff;              // 124
		float displacementDampener;             // 128
		std::uint32_t pad12C;                   // 12C
		float noiseFalloff;                     // 130
		float windDirection[kNoiseLayers];      // 134  degrees
		float windSpeed[kNoiseLayers];          // 140
		std::uint8_t pad14C[0x08];              // 14C
		// The above-water fog is split: its distances are at F0 and F4, its amount here. The
		// under-water three lie together from 15C to 164.
		float fogAmountAbove;                   // 154
		std::uint32_t pad158;                   // 158
		float fogAmountUnder;                   // 15C
		float fogNearUnder;                     // 160
		float fogFarUnder;                      // 164
		float refractionMagnitude;              // 168
		// A separate value from sunSpecularPower at 0E0.
		float specularPower;                    // 16C
		std::uint32_t pad170;                   // 170
		float specularRadius;                   // 174
		float specularBrightness;               // 178
		float uvScale[kNoiseLayers];            // 17C
		float amplitudeScale[kNoiseLayers];     // 188
		float reflectionMagnitude;              // 194
		float sunSparkleMagnitude;              // 198
		float sunSpecularMagnitude;             // 19C
		float depthReflections;                 // 1A0
		float depthRefraction;                  // 1A4
		float depthNormals;                     // 1A8
		float depthSpecularLighting;            // 1AC
		float sunSparklePower;                  // 1B0
		float flowmapScale;                     // 1B4
		std::uint8_t pad1B8[0x40];              // 1B8
		TESForm* contactSpell;                  // 1F8  the spell applied in the water
		std::uint8_t pad200[0x40];              // 200
		TESForm* imageSpace;                    // 240
		// Three floats take 0x0C bytes, so this ends at 0x254 and angularVelocity ends at 0x260,
		// the size of the form.
		NiPoint3 linearVelocity;                // 248  displacement
		NiPoint3 angularVelocity;               // 254  displacement
	};
	static_assert(offsetof(TESWaterForm, damagePerSecond) == 0x38);
	static_assert(offsetof(TESWaterForm, noiseTextures) == 0x80);
	// Checks the stride as well as the start: 0x80 + 2 * 0x10 = 0xA0.
	static_assert(offsetof(TESWaterForm, noiseTextures[2].path) == 0xA0);
	static_assert(offsetof(TESWaterForm, flowNormalsTexture) == 0xB0);
	static_assert(offsetof(TESWaterForm, opacity) == 0xB8);
	static_assert(offsetof(TESWaterForm, flags) == 0xB9);
	static_assert(offsetof(TESWaterForm, materialType) == 0xC0);
	static_assert(offsetof(TESWaterForm, openSound) == 0xC8);
	static_assert(offsetof(TESWaterForm, sunSpecularPower) == 0xE0);
	static_assert(offsetof(TESWaterForm, reflectivityAmount) == 0xE4);
	static_assert(offsetof(TESWaterForm, fresnelAmount) == 0xE8);
	static_assert(offsetof(TESWaterForm, fogNearAbove) == 0xF0);
	static_assert(offsetof(TESWaterForm, fogFarAbove) == 0xF4);
	static_assert(offsetof(TESWaterForm, shallowColor) == 0xF8);
	static_assert(offsetof(TESWaterForm, deepColor) == 0xFC);
	static_assert(offsetof(TESWaterForm, reflectionColor) == 0x100);
	static_assert(offsetof(TESWaterForm, displacementStartingSize) == 0x118);
	static_assert(offsetof(TESWaterForm, displacementForce) == 0x11C);
	static_assert(offsetof(TESWaterForm, displacementVelocity) == 0x120);
	static_assert(offsetof(TESWaterForm, displacementFalloff) == 0x124);
	static_assert(offsetof(TESWaterForm, displacementDampener) == 0x128);
	static_assert(offsetof(TESWaterForm, noiseFalloff) == 0x130);
	static_assert(offsetof(TESWaterForm, windDirection) == 0x134);
	static_assert(offsetof(TESWaterForm, windSpeed) == 0x140);
	static_assert(offsetof(TESWaterForm, fogAmountAbove) == 0x154);
	static_assert(offsetof(TESWaterForm, fogAmountUnder) == 0x15C);
	static_assert(offsetof(TESWaterForm, fogNearUnder) == 0x160);
	static_assert(offsetof(TESWaterForm, fogFarUnder) == 0x164);
	static_assert(offsetof(TESWaterForm, refractionMagnitude) == 0x168);
	static_assert(offsetof(TESWaterForm, specularPower) == 0x16C);
	static_assert(offsetof(TESWaterForm, specularRadius) == 0x174);
	static_assert(offsetof(TESWaterForm, specularBrightness) == 0x178);
	static_assert(offsetof(TESWaterForm, uvScale) == 0x17C);
	static_assert(offsetof(TESWaterForm, amplitudeScale) == 0x188);
	static_assert(offsetof(TESWaterForm, reflectionMagnitude) == 0x194);
	static_assert(offsetof(TESWaterForm, sunSparkleMagnitude) == 0x198);
	static_assert(offsetof(TESWaterForm, sunSpecularMagnitude) == 0x19C);
	static_assert(offsetof(TESWaterForm, depthReflections) == 0x1A0);
	static_assert(offsetof(TESWaterForm, depthRefraction) == 0x1A4);
	static_assert(offsetof(TESWaterForm, depthNormals) == 0x1A8);
	static_assert(offsetof(TESWaterForm, depthSpecularLighting) == 0x1AC);
	static_assert(offsetof(TESWaterForm, sunSparklePower) == 0x1B0);
	static_assert(offsetof(TESWaterForm, flowmapScale) == 0x1B4);
	static_assert(offsetof(TESWaterForm, contactSpell) == 0x1F8);
	static_assert(offsetof(TESWaterForm, imageSpace) == 0x240);
	static_assert(offsetof(TESWaterForm, linearVelocity) == 0x248);
	static_assert(offsetof(TESWaterForm, angularVelocity) == 0x254);
	// Catches a field added after angularVelocity, which the offset checks above would not notice.
	static_assert(sizeof(TESWaterForm) == 0x260);
}
