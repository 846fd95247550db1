#pragma once
// The count of the game's objects outside the scene graph: animation graph
// managers, movement controllers, shader materials.

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "RE/VCall.h"

namespace RE
{
	// An object the game counts at 0x08 and deletes through slot 0 (with 1)
	// when the last count goes.
	struct BSIntrusiveRefCounted
	{
		VTable vtbl;                 // 00
		std::uint32_t refCount;      // 08  changed atomically
		std::uint32_t pad0C;         // 0C

		std::uint32_t IncRefCount() { return std::atomic_ref(refCount).fetch_add(1) + 1; }
		std::uint32_t DecRefCount()
		{
			const auto left = std::atomic_ref(refCount).fetch_sub(1) - 1;
			if (left == 0) {
				VCall<void>(this, 0, true);
			}
			return left;
		}
	};
	static_assert(offsetof(BSIntrusiveRefCounted, refCount) == 0x08);
}
