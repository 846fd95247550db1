#pragma once
// Hook installation, and the two ways a hook gets into the game: a 5-byte call
// or jump in game code redirected through a 14-byte branch trampoline, and one
// entry of a game virtual table overwritten. A hook is a structure named after
// the game class and method, with a static `thunk` (the replacement) and a
// static `func` (the previous target, which the thunk may call).

#include <REL/Relocation.h>
#include <SKSE/Trampoline.h>
#include <Windows.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace VTL::Hooks
{
	// Puts every hook into the game, once, before the game loads its data.
	void Install();

	enum class Branch : std::uint8_t
	{
		Call = 0xE8,
		Jump = 0xE9,
	};

	// Redirects the call or jump at `site` to T::thunk; T::func becomes the
	// target it had (the address behind it plus its displacement).
	template <class T>
	void write_thunk_call(std::uintptr_t site, Branch branch = Branch::Call)
	{
		SKSE::AllocateTrampoline(SKSE::Trampoline::kStubSize);
		std::int32_t displacement = 0;
		std::memcpy(&displacement, reinterpret_cast<const void*>(site + 1), sizeof(displacement));
		T::func = reinterpret_cast<decltype(T::func)>(site + 5 + static_cast<std::intptr_t>(displacement));
		SKSE::GetTrampoline().write_5branch(site, reinterpret_cast<std::uintptr_t>(&T::thunk), static_cast<std::uint8_t>(branch));
	}

	// Writes T::thunk into entry `slot` of the virtual table `table`; T::func
	// becomes the entry's value. An entry that cannot be made writable keeps
	// its value, and the hook is absent.
	//
	// The game's threads may call through the table meanwhile: T::func is set
	// first, and the entry then changes in one release store of the aligned
	// word, so a caller sees the old entry or the thunk with its func.
	template <class T>
	void WriteVTableEntry(REL::ID table, std::size_t slot)
	{
		auto* entry = reinterpret_cast<std::uintptr_t*>(table.address() + sizeof(std::uintptr_t) * slot);
		T::func = reinterpret_cast<decltype(T::func)>(std::atomic_ref(*entry).load(std::memory_order_acquire));
		DWORD previous = 0;
		if (!VirtualProtect(entry, sizeof(*entry), PAGE_EXECUTE_READWRITE, &previous)) {
			return;
		}
		std::atomic_ref(*entry).store(reinterpret_cast<std::uintptr_t>(&T::thunk), std::memory_order_release);
		DWORD ignored = 0;
		VirtualProtect(entry, sizeof(*entry), previous, &ignored);
	}
}
