#pragma once
// The game heap. Storage for game arrays and extra data comes from it; when it
// has none left, that is a fatal report ("out of memory").

#include <cstddef>
#include <cstdint>

namespace RE
{
	struct MemoryManager;  // the game's heap object; its insides are the game's

	MemoryManager* GetGameHeap();
	void* GameHeap_Allocate(MemoryManager* heap, std::size_t size, std::uint32_t alignment, bool aligned);
	void GameHeap_Free(MemoryManager* heap, void* block, bool aligned);

	// Allocation for game-owned storage: never returns null.
	void* malloc(std::size_t size);
	void free(void* block);
}
