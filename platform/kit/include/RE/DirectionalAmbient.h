#pragma once
// The directional ambient colour block of weathers, lighting templates and
// cell lighting: six colours, one per axis direction, a specular colour and
// the Fresnel power.

#include <cstddef>

#include "RE/Color.h"

namespace RE
{
	struct DirectionalAmbientBlock
	{
		Color xPlus;         // 00
		Color xMinus;        // 04
		Color yPlus;         // 08
		Color yMinus;        // 0C
		Color zPlus;         // 10
		Color zMinus;        // 14
		Color specular;      // 18
		float fresnelPower;  // 1C
	};
	static_assert(offsetof(DirectionalAmbientBlock, specular) == 0x18);
	static_assert(offsetof(DirectionalAmbientBlock, fresnelPower) == 0x1C);
	static_assert(sizeof(DirectionalAmbientBlock) == 0x20);
}
