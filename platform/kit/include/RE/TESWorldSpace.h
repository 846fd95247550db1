#pragma once
// Worldspaces and their map from cell coordinates to cells, and the game's
// map from editor ids to forms. Both maps are chained hash tables whose
// layout is the kit's: an array of bucket heads (a power of two of them),
// each a chain of entries.

#include <cstddef>
#include <cstdint>

#include "RE/BSFixedString.h"
#include "RE/TESForm.h"

namespace RE
{
	struct TESObjectCELL;

	// The key of a cell: x in the high 16 bits, y in the low 16 bits.
	constexpr std::uint32_t CellCoordKey(std::int16_t x, std::int16_t y)
	{
		return static_cast<std::uint32_t>(static_cast<std::uint16_t>(x)) << 16 | static_cast<std::uint16_t>(y);
	}

	// The bucket of a key among `capacity` (a power of two).
	constexpr std::uint32_t HashBucket(std::uint64_t key, std::uint32_t capacity)
	{
		std::uint64_t h = key * 0x9E3779B97F4A7C15ull;
		h ^= h >> 29;
		return static_cast<std::uint32_t>(h) & (capacity - 1);
	}

	struct CellCoordMap
	{
		struct Entry
		{
			std::uint32_t key;     // 00
			std::uint32_t pad04;   // 04
			TESObjectCELL* cell;   // 08
			Entry* next;           // 10
		};

		Entry** buckets;          // 00  null when the map is empty
		std::uint32_t capacity;   // 08
		std::uint32_t size;       // 0C
	};
	static_assert(sizeof(CellCoordMap) == 0x10);

	// The cell under a key, or null when the map has no entry for it.
	TESObjectCELL* CellCoordMap_find(const CellCoordMap* map, std::uint32_t key);

	struct TESWorldSpace : TESForm
	{
		std::uint8_t pad20[0x38];  // 20
		CellCoordMap cellMap;      // 58  the cells loaded so far
		std::uint8_t pad68[0x98];  // 68
	};
	static_assert(offsetof(TESWorldSpace, cellMap) == 0x58);

	// The game's own lookup of an exterior cell, which loads the cell when
	// the worldspace has one there; null when it has none.
	TESObjectCELL* WorldSpace_LookupCell(TESWorldSpace* worldSpace, std::int16_t x, std::int16_t y);

	struct TESObjectREFR;
	// The game's move of a reference into a cell (the second argument is 0);
	// moving the player into an exterior cell loads the cells around it.
	void MoveReferenceToCell(TESObjectREFR* reference, void* unused, TESObjectCELL* cell);

	// Editor id -> form, keyed by the pooled game string (one pool entry per
	// text, so keys compare by their text's address).
	struct EditorIDFormMap
	{
		struct Entry
		{
			const char* key;  // 00  a pooled text
			TESForm* form;    // 08
			Entry* next;      // 10
		};

		Entry** buckets;          // 00
		std::uint32_t capacity;   // 08
		std::uint32_t size;       // 0C
	};
	static_assert(sizeof(EditorIDFormMap) == 0x10);

	// The game's map (null until the game has made it).
	EditorIDFormMap* GetEditorIDFormMap();
	// The form under a key, or null.
	TESForm* EditorIDMap_find(const EditorIDFormMap* map, const BSFixedString& key);
}
