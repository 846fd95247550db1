#pragma once
// Input events as the game delivers them: a singly linked chain of button,
// character and other events, and the game's input-event source.

#include <cstddef>
#include <cstdint>

#include "RE/BSFixedString.h"
#include "RE/BSTEvent.h"
#include "RE/VCall.h"

namespace RE
{
	enum class INPUT_DEVICE : std::uint32_t
	{
		kKeyboard = 0,
		kMouse = 1,
		kGamepad = 2,
		kVirtualKeyboard = 3,
	};

	enum class INPUT_EVENT_TYPE : std::uint32_t
	{
		kButton = 0,
		kMouseMove = 1,
		kChar = 2,
		kThumbstick = 3,
		kDeviceConnect = 4,
		kKinect = 5,
	};

	struct InputEvent
	{
		enum VSlot : std::size_t
		{
			kHasIDCode = 1,
			kQUserEvent = 2,  // -> the user event the game's controls map the event to ("" when none)
		};

		VTable vtbl;                  // 00
		INPUT_DEVICE device;          // 08
		INPUT_EVENT_TYPE eventType;   // 0C
		InputEvent* next;             // 10

		const BSFixedString* QUserEvent() const { return VCall<const BSFixedString*>(const_cast<InputEvent*>(this), kQUserEvent); }
	};
	static_assert(offsetof(InputEvent, device) == 0x08);
	static_assert(offsetof(InputEvent, eventType) == 0x0C);
	static_assert(offsetof(InputEvent, next) == 0x10);
	static_assert(sizeof(InputEvent) == 0x18);

	struct CharEvent : InputEvent
	{
		std::uint32_t character;  // 18
		std::uint32_t pad1C;      // 1C
	};
	static_assert(offsetof(CharEvent, character) == 0x18);

	struct IDEvent : InputEvent
	{
		BSFixedString userEvent;  // 18
		std::uint32_t idCode;     // 20  keyboard: scan code; mouse: button 0-7, 8 wheel up, 9 wheel down
		std::uint32_t pad24;      // 24
	};
	static_assert(offsetof(IDEvent, idCode) == 0x20);

	struct ButtonEvent : IDEvent
	{
		float value;         // 28  above 0 while down
		float heldDownSecs;  // 2C  0 on the first press

		bool IsDown() const { return value > 0.0f; }
		bool IsPressed() const { return IsDown() && heldDownSecs == 0.0f; }
	};
	static_assert(offsetof(ButtonEvent, value) == 0x28);
	static_assert(offsetof(ButtonEvent, heldDownSecs) == 0x2C);
	static_assert(sizeof(ButtonEvent) == 0x30);

	struct MouseMoveEvent : IDEvent
	{
		std::int32_t mouseInputX;  // 28
		std::int32_t mouseInputY;  // 2C
	};
	static_assert(sizeof(MouseMoveEvent) == 0x30);

	// The input device manager is the source of the game's input events.
	struct BSInputDeviceManager : BSTEventSource<InputEvent*>
	{
		static BSInputDeviceManager* GetSingleton();
	};

	// The game's input-control state: while the byte at 0x121 is 1 the game
	// ignores keyboard and mouse.
	struct InputControlState
	{
		std::uint8_t pad000[0x121];         // 000
		std::uint8_t ignoreKeyboardMouse;   // 121
		std::uint8_t pad122[0x1E];          // 122

		static InputControlState* GetSingleton();
	};
	static_assert(offsetof(InputControlState, ignoreKeyboardMouse) == 0x121);
}
