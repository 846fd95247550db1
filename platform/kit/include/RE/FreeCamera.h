#pragma once
// The game's free camera: its camera state (table 267814) and its input
// handler (table 267815), both reached only through their virtual slots.

#include <cstddef>
#include <cstdint>

#include "RE/InputEvent.h"
#include "RE/NiMath.h"
#include "RE/TESObjectREFR.h"
#include "RE/VCall.h"

namespace RE
{
	// What the game's controls have gathered this frame, handed to the
	// handler with each event.
	struct PlayerControlsData
	{
		float moveX;               // 00
		float moveY;               // 04
		float lookX;               // 08
		float lookY;               // 0C
		bool running;              // 10
		std::uint8_t pad11[0x7];   // 11
	};
	static_assert(sizeof(PlayerControlsData) == 0x18);

	struct FreeCameraState
	{
		enum VSlot : std::size_t
		{
			kUpdate = 3,
			kGetRotation = 4,  // (state, quaternion out)
		};

		VTable vtbl;               // 00
		std::uint8_t pad08[0x18];  // 08
		NiPoint3 translation;      // 20
		float speed;               // 2C  units a second
		std::uint8_t pad30[0xC];   // 30
		float pitch;               // 3C  radians
		float yaw;                 // 40  radians
		std::uint8_t pad44[0x1C];  // 44
	};
	static_assert(offsetof(FreeCameraState, translation) == 0x20);
	static_assert(offsetof(FreeCameraState, pitch) == 0x3C);
	static_assert(offsetof(FreeCameraState, yaw) == 0x40);

	struct FreeCameraInputHandler
	{
		enum VSlot : std::size_t
		{
			kCanProcess = 1,        // (handler, event) -> bool
			kProcessThumbstick = 2,
			kProcessMouseMove = 3,  // (handler, mouse move event, controls data)
			kProcessButton = 4,     // (handler, button event, controls data)
		};

		VTable vtbl;               // 00
		bool enabled;              // 08
		std::uint8_t pad09[0x7];   // 09
	};
	static_assert(sizeof(FreeCameraInputHandler) == 0x10);
}
