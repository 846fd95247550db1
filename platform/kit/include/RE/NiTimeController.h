#pragma once
// Time controllers: a counted chain from a named object's first controller,
// their timing, the interpolator controller and the controller manager.

#include <cstddef>
#include <cstdint>

#include "RE/NiObject.h"

namespace RE
{
	struct NiTimeController : NiObject
	{
		NiTimeController* next;  // 10  counted
		std::uint16_t flags;     // 18  bit 0 animation type, bits 1-2 cycle type, 0x8.. switches
		std::uint16_t pad1A;     // 1A
		float frequency;         // 1C
		float phase;             // 20
		float startTime;         // 24
		float endTime;           // 28
		std::uint8_t pad2C[0x40 - 0x2C];  // 2C
		NiObjectNET* target;     // 40  not counted
	};
	static_assert(offsetof(NiTimeController, next) == 0x10);
	static_assert(offsetof(NiTimeController, flags) == 0x18);
	static_assert(offsetof(NiTimeController, frequency) == 0x1C);
	static_assert(offsetof(NiTimeController, endTime) == 0x28);
	static_assert(offsetof(NiTimeController, target) == 0x40);
	static_assert(sizeof(NiTimeController) == 0x48);

	struct NiInterpController : NiTimeController
	{
		NiObject* interpolator;  // 48  counted
	};
	static_assert(offsetof(NiInterpController, interpolator) == 0x48);
	static_assert(sizeof(NiInterpController) == 0x50);
}
