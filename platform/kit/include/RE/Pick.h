#pragma once
// Picking references under the game's cursor, and reference handles.

#include <cstddef>
#include <cstdint>

#include "RE/BSTArray.h"
#include "RE/NiObject.h"
#include "RE/TESObjectREFR.h"

namespace RE
{
	using RefHandle = std::uint32_t;

	// The record the game's pick fills: the handles of the references under
	// the cursor in game-heap storage, and the index of the picked one.
	struct PickResult
	{
		std::uint8_t gameData[0x38];  // 00  the game's own part (ray, distances)
		BSTArray<RefHandle> handles;  // 38  data 38, capacity 40, size 48
		std::int32_t pickedIndex;     // 50  -1 for none
		std::uint32_t pad54;          // 54
	};
	static_assert(offsetof(PickResult, handles) == 0x38);
	static_assert(offsetof(PickResult, handles) + offsetof(BSTArray<RefHandle>, capacity) == 0x40);
	static_assert(offsetof(PickResult, handles) + offsetof(BSTArray<RefHandle>, size) == 0x48);
	static_assert(offsetof(PickResult, pickedIndex) == 0x50);

	// The game's cursor object; the pick reads its point in client pixels.
	struct PickCursor
	{
		std::uint32_t pad00;  // 00
		float x;              // 04
		float y;              // 08
		std::uint32_t pad0C;  // 0C
	};
	static_assert(offsetof(PickCursor, x) == 0x4);
	static_assert(offsetof(PickCursor, y) == 0x8);

	using PickReferencesAtCursor_t = void(PickResult* result);

	// The reference a handle names, with a count of its own, or null when the
	// handle no longer names one.
	bool LookupReferenceByHandle(const RefHandle& handle, NiPointer<TESObjectREFR>& reference);
}
