#pragma once
// A reference's or cell's extra data: a chain of entries, a presence bitmap
// (type t is bit t % 8 of byte t / 8) and the list's reader/writer lock.

#include <cstddef>
#include <cstdint>

#include "RE/BSLock.h"
#include "RE/TESTexture.h"
#include "RE/VCall.h"

namespace RE
{
	struct BSExtraData
	{
		enum VSlot : std::size_t
		{
			kGetType = 1,
		};

		VTable vtbl;        // 00  slot 1 returns the entry's type number
		BSExtraData* next;  // 08

		std::uint32_t GetType() const { return VCall<std::uint32_t>(this, kGetType); }

		// Entry storage comes from the game heap; fatal when it has none.
		static void* operator new(std::size_t size);
		static void operator delete(void* block);
	};
	static_assert(sizeof(BSExtraData) == 0x10);

	// Type numbers of the extra data the editors reach.
	enum class ExtraDataType : std::uint32_t
	{
		kCellWaterType = 3,
		kCellSkyRegion = 8,
		kCellImageSpace = 86,
		kCellWaterEnvMap = 166,
	};

	struct TESForm;

	// A cell's image space.
	struct ExtraCellImageSpace : BSExtraData
	{
		TESForm* imageSpace;  // 10
	};
	static_assert(offsetof(ExtraCellImageSpace, imageSpace) == 0x10);

	// A cell's sky region.
	struct ExtraCellSkyRegion : BSExtraData
	{
		TESForm* skyRegion;  // 10
	};
	static_assert(offsetof(ExtraCellSkyRegion, skyRegion) == 0x10);

	// A cell's water type.
	struct ExtraCellWaterType : BSExtraData
	{
		TESForm* water;  // 10
	};
	static_assert(offsetof(ExtraCellWaterType, water) == 0x10);

	// A cell's water environment map: an embedded texture, its path at 0x18.
	struct ExtraCellWaterEnvMap : BSExtraData
	{
		TESTexture waterEnvMap;  // 10
	};
	static_assert(offsetof(ExtraCellWaterEnvMap, waterEnvMap) == 0x10);
	static_assert(offsetof(ExtraCellWaterEnvMap, waterEnvMap.textureName) == 0x18);

	struct PresenceBitfield
	{
		std::uint8_t bits[0x18];

		bool HasType(std::uint32_t type) const { return (bits[type / 8] & (1u << (type % 8))) != 0; }
		void ClearType(std::uint32_t type) { bits[type / 8] &= static_cast<std::uint8_t>(~(1u << (type % 8))); }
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

	// Links a new entry into the list (under its write lock) and marks its
	// type present; returns the entry.
	BSExtraData* ExtraDataList_Add(ExtraDataList* list, BSExtraData* entry);
}
