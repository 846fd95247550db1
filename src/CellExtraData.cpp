/*
 * Finds, adds and removes entries in an extra data list, a singly linked chain with its own lock
 * and a set of presence bits. Lookups take the read lock and go through FindLocked, which consults
 * the bits before it walks the chain. Additions build an entry with NewEntry, fill it and only
 * then pass it to the game. Removal unlinks under the write lock and leaves the entry's storage
 * alone.
 */
#include "CellExtraData.h"

namespace VTL
{
	namespace
	{
		template <RE::ExtraDataType Type>
		std::uint32_t EntryType(const RE::BSExtraData*)
		{
			// The type is fixed at compile time, so the answer needs nothing from the entry
			// itself.
			return static_cast<std::uint32_t>(Type);
		}

		// The entries' destructor slot: entries the plug-in makes are never
		// destroyed by it, and the game's own release leaves their storage be.
		void KeepEntry(RE::BSExtraData*) {}
		void KeepTexture(RE::TESTexture*) {}

		// The plug-in's own virtual tables of the entry classes it makes.
		template <RE::ExtraDataType Type>
		const std::uintptr_t kEntryTable[2] = { reinterpret_cast<std::uintptr_t>(&KeepEntry),
			reinterpret_cast<std::uintptr_t>(&EntryType<Type>) };
		// Only slot 0 exists here, so the texture must not be used through a later virtual
		// function.
		const std::uintptr_t kTextureTable[1] = { reinterpret_cast<std::uintptr_t>(&KeepTexture) };

		template <class Entry, RE::ExtraDataType Type>
		Entry* NewEntry()
		{
			// Calling operator new directly yields raw storage and runs no constructor. Only the
			// table and the link are set below, so the caller must fill the entry's own fields
			// before sharing it.
			auto* entry = static_cast<Entry*>(RE::BSExtraData::operator new(sizeof(Entry)));
			entry->vtbl = kEntryTable<Type>;
			entry->next = nullptr;
			return entry;
		}
	}

	namespace detail
	{
		RE::BSReadWriteLock& LockOf(const RE::ExtraDataList& list) { return const_cast<RE::ExtraDataList&>(list).lock; }

		RE::BSExtraData* FindLocked(const RE::ExtraDataList& list, std::uint32_t type)
		{
			// A clear bit ends the search even if such an entry is linked, so the bits and the
			// chain have to agree.
			if (list.presence == nullptr || !list.presence->HasType(type)) {
				return nullptr;
			}
			for (RE::BSExtraData* entry = list.data; entry != nullptr; entry = entry->next) {
				if (entry->GetType() == type) {
					return entry;
				}
			}
			return nullptr;
		}
	}

	RE::BSExtraData* FindExtraData(const RE::ExtraDataList& list, RE::ExtraDataType type)
	{
		// The lock is let go on return, so the result tells only what the list held at that
		// moment. ReadExtraData keeps the lock while the entry is read.
		RE::BSReadLockGuard guard(detail::LockOf(list));
		return detail::FindLocked(list, static_cast<std::uint32_t>(type));
	}

	RE::TESForm* GetCellImageSpace(const RE::TESObjectCELL& cell)
	{
		return ExtraForm<RE::ExtraCellImageSpace, &RE::ExtraCellImageSpace::imageSpace>(cell.extraList,
			RE::ExtraDataType::kCellImageSpace);
	}

	RE::TESForm* GetCellSkyRegion(const RE::TESObjectCELL& cell)
	{
		return ExtraForm<RE::ExtraCellSkyRegion, &RE::ExtraCellSkyRegion::skyRegion>(cell.extraList,
			RE::ExtraDataType::kCellSkyRegion);
	}

	RE::TESForm* GetCellWater(const RE::TESObjectCELL& cell)
	{
		return ExtraForm<RE::ExtraCellWaterType, &RE::ExtraCellWaterType::water>(cell.extraList, RE::ExtraDataType::kCellWaterType);
	}

	RE::ExtraCellImageSpace* AddCellImageSpace(RE::TESObjectCELL& cell, RE::TESForm* imageSpace)
	{
		auto* entry = NewEntry<RE::ExtraCellImageSpace, RE::ExtraDataType::kCellImageSpace>();
		entry->imageSpace = imageSpace;
		// The form is stored first, because other threads can reach the entry once it is in the
		// list.
		RE::ExtraDataList_Add(&cell.extraList, entry);
		return entry;
	}

	RE::ExtraCellSkyRegion* AddCellSkyRegion(RE::TESObjectCELL& cell, RE::TESForm* region)
	{
		auto* entry = NewEntry<RE::ExtraCellSkyRegion, RE::ExtraDataType::kCellSkyRegion>();
		entry->skyRegion = region;
		RE::ExtraDataList_Add(&cell.extraList, entry);
		return entry;
	}

	RE::ExtraCellWaterEnvMap* AddCellWaterEnvMap(RE::TESObjectCELL& cell)
	{
		auto* entry = NewEntry<RE::ExtraCellWaterEnvMap, RE::ExtraDataType::kCellWaterEnvMap>();
		// The embedded texture had no constructor run either, so it needs its table set by hand.
		entry->waterEnvMap.vtbl = kTextureTable;
		entry->waterEnvMap.textureName = {};
		RE::ExtraDataList_Add(&cell.extraList, entry);
		return entry;
	}

	bool RemoveExtraData(RE::ExtraDataList& list, RE::BSExtraData* entry)
	{
		if (entry == nullptr) {
			return false;
		}
		RE::BSWriteLockGuard guard(list.lock);
		// Looked up again: another thread may have unlinked it since it was found.
		RE::BSExtraData** link = &list.data;
		// Walking the links rather than the entries treats the head like the rest: link is either
		// list.data or the predecessor's next. Until it is found, the entry is only compared, not
		// read.
		while (*link != nullptr && *link != entry) {
			link = &(*link)->next;
		}
		if (*link == nullptr) {
			return false;
		}
		*link = entry->next;
		const std::uint32_t type = entry->GetType();
		// Each byte holds eight types, so type 20 lies in byte 2. The bound keeps a type beyond
		// the bit array from writing past it.
		if (list.presence != nullptr && type / 8 < sizeof(list.presence->bits)) {
			list.presence->ClearType(type);
		}
		return true;
	}
}
