#pragma once
// Each object kind fills its own virtual table.

#include "Objects.h"

namespace vtld3d
{
	// Puts `fn` into `slot`; Fn is the slot's function type, so a function
	// of another type does not compile.
	template <class Fn>
	void Set(const void** table, std::size_t slot, Fn* fn)
	{
		table[slot] = reinterpret_cast<const void*>(fn);
	}

	vtlcom::VTable FillDevice(const void** table);
	vtlcom::VTable FillContext(const void** table);
	vtlcom::VTable FillSwapChain(const void** table);
	vtlcom::VTable FillBuffer(const void** table);
	vtlcom::VTable FillTexture2D(const void** table);
	vtlcom::VTable FillView(const void** table, bool renderTarget);
	vtlcom::VTable FillShader(const void** table);
}
