#pragma once
// What the game heap and its string pool saw go wrong, for tests that work
// the plug-in for long and check after each step that nothing did.
//
// The heap keeps the blocks it took back for a while (the latest few
// thousand) before it gives their memory up, filled with a pattern (or, under
// AddressSanitizer, poisoned): a second free of one is seen, and so is a
// count released again after its object was destroyed, which writes into
// the kept block. A count that went below zero shows in a live object of
// the game's classes as a count past 2^31; a string released with no count
// left is seen by the pool.

#include <cstddef>
#include <cstdint>
#include <string>

// Defined where the heap poisons the blocks it keeps (AddressSanitizer).
#if defined(__SANITIZE_ADDRESS__)
#	define VTL_HEAP_POISONS 1
#elif defined(__has_feature)
#	if __has_feature(address_sanitizer)
#		define VTL_HEAP_POISONS 1
#	endif
#endif

namespace game
{
	struct HeapReport
	{
		// Frees of a block the heap did not hand out or had taken back.
		std::uint64_t badFrees{ 0 };
		// Kept blocks written after they were freed (found by this check or
		// an earlier one; each block counts once).
		std::uint64_t writesAfterFree{ 0 };
		// Live objects of the game's classes whose count is below zero now.
		std::uint64_t negativeCounts{ 0 };
		// Releases of a string whose count was 0 already.
		std::uint64_t overReleasedStrings{ 0 };
		// The first fault seen, of whatever kind, for the message.
		std::string first;

		bool clean() const { return badFrees == 0 && writesAfterFree == 0 && negativeCounts == 0 && overReleasedStrings == 0; }
	};

	// Checks the kept blocks and the live objects now, from any thread.
	HeapReport CheckHeap();

	// A block for an object of the game's classes, its count at +8: the
	// check reads that count.
	void* HeapAllocateCounted(std::size_t size);
}
