#pragma once
// The game's colours: four bytes red, green, blue and a fourth byte (alpha)
// that the editors leave alone.

#include <cstddef>
#include <cstdint>

namespace RE
{
	struct Color
	{
		std::uint8_t red;    // 0
		std::uint8_t green;  // 1
		std::uint8_t blue;   // 2
		std::uint8_t alpha;  // 3
	};
	static_assert(offsetof(Color, alpha) == 3);
	static_assert(sizeof(Color) == 4);
}
