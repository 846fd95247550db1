#pragma once
// The water type (form type 84): the forms it points to. Its other fields
// belong to the water panel.

#include <cstddef>
#include <cstdint>

#include "RE/TESForm.h"

namespace RE
{
	struct TESWaterForm : TESForm
	{
		std::uint8_t pad020[0xC0 - 0x20];    // 020
		TESForm* materialType;               // 0C0
		TESForm* openSound;                  // 0C8  the open-water sound
		std::uint8_t pad0D0[0x1F8 - 0xD0];   // 0D0
		TESForm* contactSpell;               // 1F8  the spell applied in the water
		std::uint8_t pad200[0x240 - 0x200];  // 200
		TESForm* imageSpace;                 // 240
		std::uint8_t pad248[0x260 - 0x248];  // 248
	};
	static_assert(offsetof(TESWaterForm, materialType) == 0xC0);
	static_assert(offsetof(TESWaterForm, openSound) == 0xC8);
	static_assert(offsetof(TESWaterForm, contactSpell) == 0x1F8);
	static_assert(offsetof(TESWaterForm, imageSpace) == 0x240);
	static_assert(sizeof(TESWaterForm) == 0x260);
}
