#pragma once
// The game's image-space state (g_ImageSpaceState): the fields reached so far.

#include <cstddef>
#include <cstdint>

#include "RE/ImageSpace.h"

namespace RE
{
	struct ImageSpaceState
	{
		// The object behind the pointer at 0x188; its byte at 0x40 is a switch.
		struct Effect
		{
			std::uint8_t pad00[0x40];  // 00
			std::uint8_t enabled;      // 40
			std::uint8_t pad41[0x0F];  // 41
		};
		static_assert(offsetof(Effect, enabled) == 0x40);

		std::uint8_t pad000[0xA8];          // 000
		// The data of the image space in effect, which the game sets when the
		// cell or the weather changes.
		ImageSpaceData* data;               // 0A8
		std::uint8_t pad0B0[0x188 - 0xB0];  // 0B0
		Effect* effect;                     // 188
	};
	static_assert(offsetof(ImageSpaceState, data) == 0xA8);
	static_assert(offsetof(ImageSpaceState, effect) == 0x188);
}
