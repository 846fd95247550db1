#pragma once
// The game's class-factory map: the create function of every scene-graph
// class the game can make by name (the names its NIF files use).

#include <cstddef>
#include <cstdint>

#include "RE/VCall.h"

namespace RE
{
	struct NiObject;
	// A new, counted scene object whose count is 0.
	using NiObjectCreateFn = NiObject* (*)();

	struct ClassFactoryItem
	{
		ClassFactoryItem* next;   // 00
		const char* name;         // 08
		NiObjectCreateFn create;  // 10
	};
	static_assert(sizeof(ClassFactoryItem) == 0x18);

	struct ClassFactoryMap
	{
		enum VSlot : std::size_t
		{
			kKeyToHash = 1,    // (key) -> bucket index below the capacity
			kIsKeysEqual = 2,  // (key, key) -> bool
		};

		VTable vtbl;                  // 00
		std::uint32_t capacity;       // 08  bucket count
		std::uint32_t pad0C;          // 0C
		ClassFactoryItem** buckets;   // 10
		std::uint32_t count;          // 18  items
		std::uint32_t pad1C;          // 1C

		std::uint32_t KeyToHash(const char* key) { return VCall<std::uint32_t>(this, kKeyToHash, key); }
		bool IsKeysEqual(const char* a, const char* b) { return VCall<bool>(this, kIsKeysEqual, a, b); }

		// The create function filed under the name, or null: the bucket by the
		// map's own hash, then the first item its own compare accepts.
		NiObjectCreateFn Find(const char* name)
		{
			for (const ClassFactoryItem* item = buckets[KeyToHash(name)]; item != nullptr; item = item->next) {
				if (IsKeysEqual(name, item->name)) {
					return item->create;
				}
			}
			return nullptr;
		}
	};
	static_assert(offsetof(ClassFactoryMap, buckets) == 0x10);
}
