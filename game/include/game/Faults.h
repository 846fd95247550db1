#pragma once
// Failures the tests can make the game and its host produce, where the
// plug-in must cope with them.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <set>

namespace game
{
	struct Faults
	{
		// Ids left out of the address library the game writes.
		std::set<std::uint64_t> missingIds;
		// The messaging interface refuses every listener.
		bool refuseListener{ false };
		// The host offers no messaging or no trampoline interface.
		bool noMessagingInterface{ false };
		bool noTrampolineInterface{ false };
		// No free memory near the game's image: allocations at a fixed address
		// fail (the host's own branch pool is made before this applies).
		bool noFreeMemoryNearImage{ false };
		// The interfaces report a version older than the kit expects.
		bool outdatedInterfaces{ false };
		// The game heap returns null once this many allocations have succeeded.
		std::size_t heapFailsAfter{ std::numeric_limits<std::size_t>::max() };
		// GetGameHeap returns null.
		bool noGameHeap{ false };
		// The loader leaves the game's import of D3D11CreateDeviceAndSwapChain
		// unbound (null).
		bool unboundD3D11Import{ false };
		// The game asks for its device with arguments the creation refuses.
		bool deviceCreationFails{ false };
		// The game creates its device without a swap chain.
		bool noSwapChain{ false };
		// The game has no input-control object (its global holds null).
		bool noInputControl{ false };
	};
}
