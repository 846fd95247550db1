#pragma once
// The game's main-loop object.

#include <cstddef>
#include <cstdint>

namespace RE
{
	struct Main
	{
		std::uint8_t pad00[0x16];   // 00
		bool freezeTime;            // 16  game time stands still while set
		std::uint8_t pad17[0x29];   // 17

		static Main* GetSingleton();
	};
	static_assert(offsetof(Main, freezeTime) == 0x16);
}
