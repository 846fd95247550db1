#pragma once
// How the kit's sources reach the running game: a function or a global
// through its address-library id.

#include <REL/Relocation.h>

#include <cstdint>

namespace RE::detail
{
	// The game's function named by `id`.
	template <class F>
	F GameFunction(std::uint64_t id)
	{
		return REL::Relocation<F>(REL::ID(id)).get();
	}

	// A game global of type T.
	template <class T>
	T* Global(std::uint64_t id)
	{
		return REL::Relocation<T*>(REL::ID(id)).get();
	}

	// A game global that holds a pointer to a singleton (null until the game
	// has made it).
	template <class T>
	T* Singleton(std::uint64_t id)
	{
		return *Global<T*>(id);
	}
}
