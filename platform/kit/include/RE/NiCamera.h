/*
 * Lays the game's camera over NiAVObject so its matrix and frustum can be read in place. There is
 * no code here, and the static_asserts stop the build if a checked field leaves its offset.
 */
#pragma once
// The camera scene object and its viewing frustum.

#include <cstddef>
#include <cstdint>

#include "RE/NiAVObject.h"

namespace RE
{
	struct NiFrustum
	{
		float left;         // 00
		float right;        // 04
		float top;          // 08
		float bottom;       // 0C
		float nearPlane;    // 10
		float farPlane;     // 14
		bool orthographic;  // 18
		std::uint8_t pad19[3];
	};
	static_assert(sizeof(NiFrustum) == 0x1C);

	struct NiCamera : NiAVObject
	{
		// Each row is a dot product with (x, y, z, 1), so clip x = [0][0]x + [0][1]y + [0][2]z +
		// [0][3], and the last column holds the constant terms.
		float worldToClip[4][4];    // 110  rows: clip = worldToClip x (world point, 1)
		NiFrustum viewFrustum;      // 150
		std::uint8_t pad16C[0x14];  // 16C
	};
	static_assert(offsetof(NiCamera, worldToClip) == 0x110);
	static_assert(offsetof(NiCamera, viewFrustum) + offsetof(NiFrustum, left) == 0x150);
	static_assert(offsetof(NiCamera, viewFrustum) + offsetof(NiFrustum, right) == 0x154);
	static_assert(offsetof(NiCamera, viewFrustum) + offsetof(NiFrustum, top) == 0x158);
	static_assert(offsetof(NiCamera, viewFrustum) + offsetof(NiFrustum, bottom) == 0x15C);
	static_assert(offsetof(NiCamera, viewFrustum) + offsetof(NiFrustum, nearPlane) == 0x160);
	static_assert(offsetof(NiCamera, viewFrustum) + offsetof(NiFrustum, farPlane) == 0x164);
	static_assert(offsetof(NiCamera, viewFrustum) + offsetof(NiFrustum, orthographic) == 0x168);
}
