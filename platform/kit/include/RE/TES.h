#pragma once
// The world manager: the loaded grid of exterior cells or the interior cell.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "RE/TESObjectREFR.h"

namespace RE
{
	enum class BSContainer_ForEachResult : std::uint32_t
	{
		kStop = 0,
		kContinue = 1,
	};

	struct GridCellArray
	{
		VTable vtbl;                // 00
		std::uint64_t pad08;        // 08
		std::uint32_t length;       // 10  side of the square grid
		std::uint32_t pad14;        // 14
		TESObjectCELL** cells;      // 18  (row, column) at column + row * length
	};
	static_assert(offsetof(GridCellArray, length) == 0x10);
	static_assert(offsetof(GridCellArray, cells) == 0x18);

	struct TES
	{
		VTable vtbl;                        // 000
		std::uint8_t pad008[0x70];          // 008
		GridCellArray* gridCells;           // 078
		std::uint8_t pad080[0x30];          // 080
		TESObjectCELL* interiorCell;        // 0B0
		std::uint8_t pad0B8[0x140 - 0xB8];  // 0B8
		TESForm* worldSpace;                // 140
		std::uint8_t pad148[0x38];          // 148

		static TES* GetSingleton();

		// Calls `callback` for each reference of the loaded cells (the interior
		// cell, or every grid cell in row-major order) until it asks to stop.
		void ForEachReference(const std::function<BSContainer_ForEachResult(TESObjectREFR&)>& callback);
	};
	static_assert(offsetof(TES, gridCells) == 0x78);
	static_assert(offsetof(TES, worldSpace) == 0x140);
}
