#pragma once
// A texture component of a form or an extra-data entry: its own virtual
// table, then its path.

#include <cstddef>

#include "RE/BSFixedString.h"
#include "RE/VCall.h"

namespace RE
{
	struct TESTexture
	{
		VTable vtbl;                  // 00
		BSFixedString textureName;    // 08
	};
	static_assert(offsetof(TESTexture, textureName) == 0x08);
	static_assert(sizeof(TESTexture) == 0x10);
}
