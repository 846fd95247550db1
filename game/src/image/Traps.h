#pragma once
// Virtual-table slots the simulated game does not implement: calling one is a
// bug in the simulation or the plug-in, reported with its slot number.

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace game::detail
{
	template <std::size_t Slot>
	void TrapSlot()
	{
		std::fprintf(stderr, "[game] unimplemented virtual slot %zu called\n", Slot);
		std::abort();
	}

	template <std::size_t... Slots>
	constexpr std::array<const void*, sizeof...(Slots)> MakeTraps(std::index_sequence<Slots...>)
	{
		return { reinterpret_cast<const void*>(&TrapSlot<Slots>)... };
	}

	template <std::size_t Count>
	const std::array<const void*, Count>& Traps()
	{
		static const auto traps = MakeTraps(std::make_index_sequence<Count>{});
		return traps;
	}
}
