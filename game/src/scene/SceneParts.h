#pragma once
// What the scene folder registers beyond its class rows (Objects.h), and a
// helper of its game arrays.

#include "game/Image.h"
#include "game/World.h"

namespace game
{
	void RegisterNif(Image& image, World& world);

	// Makes room for one more pointer in a game array of game-heap storage:
	// full, it doubles (from `first`).
	template <class T, class N>
	void GrowForOne(T**& data, N size, N& capacity, N first)
	{
		if (size < capacity) {
			return;
		}
		const N grown = capacity == 0 ? first : static_cast<N>(capacity * 2);
		auto* bigger = static_cast<T**>(HeapAllocate(sizeof(T*) * grown));
		for (N i = 0; i < size; ++i) {
			bigger[i] = data[i];
		}
		HeapFree(data);
		data = bigger;
		capacity = grown;
	}
}
