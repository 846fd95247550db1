#pragma once
// A cell's extra data as the cell panel, the reference collector and the
// cell writer reach it: entries found by type under the list's read lock,
// new entries of the classes the plug-in makes itself (with its own virtual
// tables) handed to the game's ExtraDataList_Add, and entries unlinked under
// the write lock.

#include <RE/Skyrim.h>

#include <cstdint>
#include <utility>

namespace VTL
{
	namespace detail
	{
		// The first entry of the type, or null; the caller holds the read lock.
		RE::BSExtraData* FindLocked(const RE::ExtraDataList& list, std::uint32_t type);
		RE::BSReadWriteLock& LockOf(const RE::ExtraDataList& list);
	}

	// The first entry of `type`, looked up under the list's read lock (none
	// while the type's presence bit is clear).
	RE::BSExtraData* FindExtraData(const RE::ExtraDataList& list, RE::ExtraDataType type);

	// `read(entry)` on the first entry of `type` while the read lock is held;
	// `fallback` when there is none.
	template <class Entry, class Read, class Result>
	Result ReadExtraData(const RE::ExtraDataList& list, RE::ExtraDataType type, Read&& read, Result fallback)
	{
		RE::BSReadLockGuard guard(detail::LockOf(list));
		if (RE::BSExtraData* entry = detail::FindLocked(list, static_cast<std::uint32_t>(type))) {
			return std::forward<Read>(read)(*static_cast<const Entry*>(entry));
		}
		return fallback;
	}

	// The form an entry that holds one keeps, read under the read lock; null
	// without an entry.
	template <class Entry, RE::TESForm* Entry::*Field>
	RE::TESForm* ExtraForm(const RE::ExtraDataList& list, RE::ExtraDataType type)
	{
		return ReadExtraData<Entry>(list, type, [](const Entry& entry) { return entry.*Field; }, static_cast<RE::TESForm*>(nullptr));
	}

	RE::TESForm* GetCellImageSpace(const RE::TESObjectCELL& cell);
	RE::TESForm* GetCellSkyRegion(const RE::TESObjectCELL& cell);
	RE::TESForm* GetCellWater(const RE::TESObjectCELL& cell);

	// New entries from the game heap (exhaustion is fatal), linked into the
	// cell's list by the game, which marks their type present.
	RE::ExtraCellImageSpace* AddCellImageSpace(RE::TESObjectCELL& cell, RE::TESForm* imageSpace);
	RE::ExtraCellSkyRegion* AddCellSkyRegion(RE::TESObjectCELL& cell, RE::TESForm* region);
	// Its texture path starts empty.
	RE::ExtraCellWaterEnvMap* AddCellWaterEnvMap(RE::TESObjectCELL& cell);

	// Unlinks the entry and clears its type's presence bit, under the write
	// lock; nothing when the list no longer holds it. The entry is not
	// destroyed: a game thread may still hold it.
	bool RemoveExtraData(RE::ExtraDataList& list, RE::BSExtraData* entry);
}
