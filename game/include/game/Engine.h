#pragma once
// Game code paths whose bodies hold calls that plug-ins patch, as the host and
// the tests drive them: the quit, giving a reference its 3D, moving a
// reference to a cell, and a call that carries a flag.

#include <RE/Skyrim.h>

#include <cstddef>
#include <cstdint>

namespace game
{
	// The game's quit (function 35545); its quit-time save is the call at +0x35.
	bool RunQuit();

	// Gives a reference its 3D (function 12880); the call at +0x1F6 sets up the
	// root's fade node: the game's own set-up writes 1 to the field at 0x144.
	void Set3D(RE::TESObjectREFR* reference, RE::NiAVObject* root);

	// Moves a reference into a cell (function 39365, arguments reference, 0,
	// cell); the move itself is the call at +0x26A, which reads the
	// reference's float at 0x658.
	bool MoveReferenceToCell(RE::TESObjectREFR* reference, RE::TESObjectCELL* cell);
	inline constexpr std::size_t kCellMoveFloatOffset = 0x658;

	// An object whose update (function 18368) makes a call at +0x2D8 with a
	// flag: the game computes it from the first of six floats of the object it
	// points to at 0x78, and the call stores it at 0x80.
	struct FlagValues
	{
		std::uint8_t pad000[0x118];  // 000
		float values[6];             // 118
	};
	static_assert(offsetof(FlagValues, values) == 0x118);

	struct FlagHolder
	{
		std::uint8_t pad00[0x78];  // 00
		FlagValues* values;        // 78
		bool flag;                 // 80
		std::uint8_t pad81[3];     // 81
		std::uint32_t applied;     // 84
	};
	static_assert(offsetof(FlagHolder, values) == 0x78);
	// Runs the update; its result is the call's: true when `second` is set.
	bool ApplyCallFlag(FlagHolder* holder, void* second);
}
