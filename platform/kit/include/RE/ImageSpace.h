#pragma once
// The image space form (type 89) and its data: HDR, cinematic, tint and
// depth-of-field blocks, one after the other.

#include <cstddef>
#include <cstdint>

#include "RE/TESForm.h"

namespace RE
{
	struct ImageSpaceData
	{
		struct HDR
		{
			float eyeAdaptSpeed;          // 00
			float bloomBlurRadius;        // 04
			float bloomThreshold;         // 08
			float bloomScale;             // 0C
			float receiveBloomThreshold;  // 10
			float white;                  // 14
			float sunlightScale;          // 18
			float skyScale;               // 1C
			float eyeAdaptStrength;       // 20
		};
		struct Cinematic
		{
			float saturation;  // 00
			float brightness;  // 04
			float contrast;    // 08
		};
		struct Tint
		{
			float amount;  // 00
			float red;     // 04
			float green;   // 08
			float blue;    // 0C
		};
		struct DepthOfField
		{
			float strength;  // 00
			float distance;  // 04
			float range;     // 08
			// Its upper 16 bits are the blur code (blur radius and sky switch);
			// the lower 16 are left as they are.
			float blurRadius;  // 0C
		};

		HDR hdr;                    // 00
		Cinematic cinematic;        // 24
		Tint tint;                  // 30
		DepthOfField depthOfField;  // 40
	};
	static_assert(sizeof(ImageSpaceData::HDR) == 0x24);
	static_assert(offsetof(ImageSpaceData::HDR, eyeAdaptStrength) == 0x20);
	static_assert(offsetof(ImageSpaceData, cinematic) == 0x24);
	static_assert(offsetof(ImageSpaceData, tint) == 0x30);
	static_assert(offsetof(ImageSpaceData, depthOfField) == 0x40);
	static_assert(offsetof(ImageSpaceData::DepthOfField, blurRadius) == 0x0C);
	static_assert(sizeof(ImageSpaceData) == 0x50);

	struct TESImageSpace : TESForm
	{
		ImageSpaceData data;  // 20
	};
	static_assert(offsetof(TESImageSpace, data) == 0x20);
	static_assert(offsetof(TESImageSpace, data.cinematic) == 0x44);
	static_assert(offsetof(TESImageSpace, data.tint) == 0x50);
	static_assert(offsetof(TESImageSpace, data.depthOfField) == 0x60);
	static_assert(offsetof(TESImageSpace, data.depthOfField.blurRadius) == 0x6C);
	static_assert(sizeof(TESImageSpace) == 0x70);
}
