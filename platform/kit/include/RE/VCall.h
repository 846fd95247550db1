#pragma once
// Game virtual operations are explicit tables of function pointers at offset 0
// of the object, called by slot number: the game's compiler numbers slots in a
// way g++ does not, so C++ virtual functions are never used for game classes.

#include <cstddef>
#include <cstdint>

namespace RE
{
	using VTable = const std::uintptr_t*;

	inline VTable GetVTable(const void* object) { return *static_cast<const VTable*>(object); }

	template <class R, class T, class... Args>
	R VCall(T* object, std::size_t slot, Args... args)
	{
		using Fn = R (*)(T*, Args...);
		// A plug-in may replace an entry while another thread calls through
		// it: the processor loads the aligned word whole, and the acquire
		// pairs with the replacement's release store.
		return reinterpret_cast<Fn>(__atomic_load_n(&GetVTable(object)[slot], __ATOMIC_ACQUIRE))(object, args...);
	}
}
