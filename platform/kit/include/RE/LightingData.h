#pragma once
// The lighting data block that cells and lighting templates share, and the
// lighting template form. A cell points to its own block; a template holds
// one inside it, plus a directional ambient block of its own.

#include <cstddef>
#include <cstdint>

#include "RE/Color.h"
#include "RE/DirectionalAmbient.h"
#include "RE/TESForm.h"

namespace RE
{
	struct LightingDataBlock
	{
		Color ambient;                             // 00
		Color directional;                         // 04
		Color fogColorNear;                        // 08
		float fogNear;                             // 0C
		float fogFar;                              // 10
		std::uint32_t directionalXY;               // 14  rotation
		std::uint32_t directionalZ;                // 18  rotation
		float directionalFade;                     // 1C
		float clipDistance;                        // 20  fog clip distance
		float fogPower;                            // 24
		DirectionalAmbientBlock directionalAmbient;  // 28
		Color fogColorFar;                         // 48
		float fogMax;                              // 4C
		float lightFadeStart;                      // 50
		float lightFadeEnd;                        // 54
		std::int32_t inherits;                     // 58  inherit flags (cells only)
	};
	static_assert(offsetof(LightingDataBlock, ambient) == 0x00);
	static_assert(offsetof(LightingDataBlock, directional) == 0x04);
	static_assert(offsetof(LightingDataBlock, fogColorNear) == 0x08);
	static_assert(offsetof(LightingDataBlock, fogNear) == 0x0C);
	static_assert(offsetof(LightingDataBlock, fogFar) == 0x10);
	static_assert(offsetof(LightingDataBlock, directionalXY) == 0x14);
	static_assert(offsetof(LightingDataBlock, directionalZ) == 0x18);
	static_assert(offsetof(LightingDataBlock, directionalFade) == 0x1C);
	static_assert(offsetof(LightingDataBlock, clipDistance) == 0x20);
	static_assert(offsetof(LightingDataBlock, fogPower) == 0x24);
	static_assert(offsetof(LightingDataBlock, directionalAmbient) == 0x28);
	static_assert(offsetof(LightingDataBlock, fogColorFar) == 0x48);
	static_assert(offsetof(LightingDataBlock, fogMax) == 0x4C);
	static_assert(offsetof(LightingDataBlock, lightFadeStart) == 0x50);
	static_assert(offsetof(LightingDataBlock, lightFadeEnd) == 0x54);
	static_assert(offsetof(LightingDataBlock, inherits) == 0x58);
	static_assert(sizeof(LightingDataBlock) == 0x5C);

	// Form type 108.
	struct BGSLightingTemplate : TESForm
	{
		LightingDataBlock data;                      // 20
		std::uint32_t pad7C;                         // 7C
		DirectionalAmbientBlock directionalAmbient;  // 80  the template's own, apart from the one in `data`
	};
	static_assert(offsetof(BGSLightingTemplate, data) == 0x20);
	static_assert(offsetof(BGSLightingTemplate, directionalAmbient) == 0x80);
	static_assert(sizeof(BGSLightingTemplate) == 0xA0);
}
