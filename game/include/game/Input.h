#pragma once
// The game's input devices. Tests and scripts change the devices' state from
// any thread; each poll turns what changed into one chain of RE::InputEvent
// (presses and releases in the order they happened, a repeat for every
// button still held, characters, the wheel, a mouse move) and dispatches it
// to the sinks of the game's input-event source on the polling thread.

#include <RE/Skyrim.h>
#include <Windows.h>

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace game
{
	class World;

	// The game's scan code of a key by its name ("F7", "A", "Enter",
	// "KeypadEnter", "Left", ...), as the session scripts name keys.
	std::optional<std::uint32_t> ScanCode(std::string_view keyName);

	namespace scan
	{
		inline constexpr std::uint32_t kEscape = 0x01;
		inline constexpr std::uint32_t kEnter = 0x1C;
		inline constexpr std::uint32_t kA = 0x1E;
		inline constexpr std::uint32_t kF7 = 0x41;
		inline constexpr std::uint32_t kKeypad7 = 0x47;
		inline constexpr std::uint32_t kKeypadMinus = 0x4A;
		inline constexpr std::uint32_t kKeypadPlus = 0x4E;
		inline constexpr std::uint32_t kKeypadEnter = 0x9C;
		inline constexpr std::uint32_t kHome = 0xC7;
	}

	namespace mouse
	{
		inline constexpr std::uint32_t kLeft = 0;
		inline constexpr std::uint32_t kRight = 1;
		inline constexpr std::uint32_t kMiddle = 2;
		inline constexpr std::uint32_t kWheelUp = 8;
		inline constexpr std::uint32_t kWheelDown = 9;
	}

	class Input
	{
	public:
		explicit Input(World& world);

		// Device state.
		void SetKey(std::uint32_t scanCode, bool down);
		void SetMouseButton(std::uint32_t button, bool down);  // 0-7
		void Wheel(int steps);                                  // positive: up
		void Type(std::uint32_t character);
		// Moves the desktop's cursor to a point of the game window's client
		// area; false without a game window.
		bool MoveCursor(int clientX, int clientY);

		// A chain sent as given at the next poll, before the devices' chain.
		struct RawEvent
		{
			RE::INPUT_DEVICE device{ RE::INPUT_DEVICE::kKeyboard };
			RE::INPUT_EVENT_TYPE type{ RE::INPUT_EVENT_TYPE::kButton };
			std::uint32_t idCode{ 0 };
			float value{ 0.0f };
			float heldDownSecs{ 0.0f };
			std::uint32_t character{ 0 };
		};
		void Send(std::vector<RawEvent> chain);

		// One poll, `seconds` after the previous one.
		void Poll(double seconds);

		std::uint64_t chainsDispatched() const;
		// Polls finished: a change made before a poll began has been
		// dispatched once this passes the count read after the change by 2.
		std::uint64_t polls() const;

	private:
		struct Button
		{
			bool down{ false };
			double heldFor{ 0.0 };
		};
		using Key = std::pair<RE::INPUT_DEVICE, std::uint32_t>;

		void Dispatch(const std::vector<RawEvent>& chain);

		World& _world;
		mutable std::mutex _lock;
		std::map<Key, Button> _buttons;
		std::vector<std::pair<Key, bool>> _changes;  // since the last poll, in order
		std::vector<std::uint32_t> _characters;
		int _wheel{ 0 };
		std::deque<std::vector<RawEvent>> _raw;
		POINT _lastCursor{ -1, -1 };
		std::uint64_t _dispatched{ 0 };
		std::uint64_t _polls{ 0 };
	};
}
