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

	namespace detail
	{
		// A hook's previous target: a plain pointer, or an atomic one for hooks
		// whose thunks may run on game threads while the hooks go in.
		template <class F>
		void StoreFunc(F*& func, std::uintptr_t value)
		{
			func = reinterpret_cast<F*>(value);
		}
		template <class F>
		void StoreFunc(std::atomic<F*>& func, std::uintptr_t value)
		{
			func.store(reinterpret_cast<F*>(value), std::memory_order_release);
		}

		// The target of the call or jump at `site`; fatal when the instruction
		// there is not of that kind.
		std::uintptr_t BranchTarget(std::uintptr_t site, std::uint8_t opcode);
		// Writes the stub to `target` and turns the site into a branch to it.
		// Game threads may be running the site: once the stub is complete,
		// the five bytes change in one aligned 8-byte store, or, where they
		// cross an 8-byte boundary, the site first becomes a 2-byte jump to
		// itself, then gets its last three bytes, then its first two.
		void WriteBranch(std::uintptr_t site, std::uintptr_t target, std::uint8_t opcode);
	}

	// Redirects the call or jump at `site` to T::thunk; T::func becomes the
	// target it had (the address behind it plus its displacement), stored
	// before the site changes.
	template <class T>
	void write_thunk_call(std::uintptr_t site, Branch branch = Branch::Call)
	{
		SKSE::AllocateTrampoline(SKSE::Trampoline::kStubSize);
		const auto opcode = static_cast<std::uint8_t>(branch);
		detail::StoreFunc(T::func, detail::BranchTarget(site, opcode));
		detail::WriteBranch(site, reinterpret_cast<std::uintptr_t>(&T::thunk), opcode);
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
		detail::StoreFunc(T::func, std::atomic_ref(*entry).load(std::memory_order_acquire));
		DWORD previous = 0;
		if (!VirtualProtect(entry, sizeof(*entry), PAGE_EXECUTE_READWRITE, &previous)) {
			return;
		}
		std::atomic_ref(*entry).store(reinterpret_cast<std::uintptr_t>(&T::thunk), std::memory_order_release);
		DWORD ignored = 0;
		VirtualProtect(entry, sizeof(*entry), previous, &ignored);
	}
}
