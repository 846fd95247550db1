#pragma once
// A reference's or cell's extra data: a chain of entries, a presence bitmap
// (type t is bit t % 8 of byte t / 8) and the list's reader/writer lock.

#include <cstddef>
#include <cstdint>

#include "RE/BSLock.h"
#include "RE/VCall.h"

namespace RE
{
	struct BSExtraData
	{
		VTable vtbl;        // 00  slot 1 returns the entry's type number
		BSExtraData* next;  // 08

		// Entry storage comes from the game heap; fatal when it has none.
		static void* operator new(std::size_t size);
		static void operator delete(void* block);
	};
	static_assert(sizeof(BSExtraData) == 0x10);

	struct PresenceBitfield
	{
		std::uint8_t bits[0x18];

		bool HasType(std::uint32_t type) const { return (bits[type / 8] & (1u << (type % 8))) != 0; }
	};

	struct ExtraDataList
	{
		BSExtraData* data;           // 00
		PresenceBitfield* presence;  // 08
		BSReadWriteLock lock;        // 10
	};
	static_assert(offsetof(ExtraDataList, presence) == 0x08);
	static_assert(offsetof(ExtraDataList, lock) == 0x10);
	static_assert(sizeof(ExtraDataList) == 0x18);
}
