// Input devices, the input-event source and the input-control state.
#include "game/Input.h"

#include <Windows.h>

#include <cmath>
#include <cstring>
#include <string>

#include "input/InputParts.h"
#include "game/FreeCamera.h"
#include "game/Renderer.h"
#include "game/World.h"

namespace game
{
	namespace
	{
		// Set by RegisterInput; until then Dispatch drops the chains it is given.
		RE::BSInputDeviceManager* g_source = nullptr;

		struct KeyName
		{
			const char* name;
			std::uint32_t scan;
		};

		// The game's scan codes: set 1, with 0x80 added for the extended keys.
		constexpr KeyName kKeyNames[] = {
			{ "Escape", 0x01 }, { "1", 0x02 }, { "2", 0x03 }, { "3", 0x04 }, { "4", 0x05 }, { "5", 0x06 }, { "6", 0x07 },
			{ "7", 0x08 }, { "8", 0x09 }, { "9", 0x0A }, { "0", 0x0B }, { "Minus", 0x0C }, { "Equals", 0x0D },
			{ "Backspace", 0x0E }, { "Tab", 0x0F }, { "Q", 0x10 }, { "W", 0x11 }, { "E", 0x12 }, { "R", 0x13 }, { "T", 0x14 },
			{ "Y", 0x15 }, { "U", 0x16 }, { "I", 0x17 }, { "O", 0x18 }, { "P", 0x19 }, { "LeftBracket", 0x1A },
			{ "RightBracket", 0x1B }, { "Enter", 0x1C }, { "LeftCtrl", 0x1D }, { "A", 0x1E }, { "S", 0x1F }, { "D", 0x20 },
			{ "F", 0x21 }, { "G", 0x22 }, { "H", 0x23 }, { "J", 0x24 }, { "K", 0x25 }, { "L", 0x26 }, { "Semicolon", 0x27 },
			{ "Apostrophe", 0x28 }, { "Grave", 0x29 }, { "LeftShift", 0x2A }, { "Backslash", 0x2B }, { "Z", 0x2C },
			{ "X", 0x2D }, { "C", 0x2E }, { "V", 0x2F }, { "B", 0x30 }, { "N", 0x31 }, { "M", 0x32 }, { "Comma", 0x33 },
			{ "Period", 0x34 }, { "Slash", 0x35 }, { "RightShift", 0x36 }, { "KeypadMultiply", 0x37 }, { "LeftAlt", 0x38 },
			{ "Space", 0x39 }, { "CapsLock", 0x3A }, { "F1", 0x3B }, { "F2", 0x3C }, { "F3", 0x3D }, { "F4", 0x3E },
			{ "F5", 0x3F }, { "F6", 0x40 }, { "F7", 0x41 }, { "F8", 0x42 }, { "F9", 0x43 }, { "F10", 0x44 },
			{ "NumLock", 0x45 }, { "ScrollLock", 0x46 }, { "Keypad7", 0x47 }, { "Keypad8", 0x48 }, { "Keypad9", 0x49 },
			{ "KeypadMinus", 0x4A }, { "Keypad4", 0x4B }, { "Keypad5", 0x4C }, { "Keypad6", 0x4D }, { "KeypadPlus", 0x4E },
			{ "Keypad1", 0x4F }, { "Keypad2", 0x50 }, { "Keypad3", 0x51 }, { "Keypad0", 0x52 }, { "KeypadPeriod", 0x53 },
			{ "F11", 0x57 }, { "F12", 0x58 }, { "KeypadEnter", 0x9C }, { "RightCtrl", 0x9D }, { "KeypadDivide", 0xB5 },
			{ "PrintScreen", 0xB7 }, { "RightAlt", 0xB8 }, { "Pause", 0xC5 }, { "Home", 0xC7 }, { "Up", 0xC8 },
			{ "PageUp", 0xC9 }, { "Left", 0xCB }, { "Right", 0xCD }, { "End", 0xCF }, { "Down", 0xD0 }, { "PageDown", 0xD1 },
			{ "Insert", 0xD2 }, { "Delete", 0xD3 }, { "LeftWindows", 0xDB }, { "RightWindows", 0xDC }, { "Menu", 0xDD },
		};

		// One event's storage; every kind fits in 0x30 bytes.
		struct alignas(8) EventBlock
		{
			// Aligned to 8 so that an event, which holds pointers, can be laid over the bytes.
			std::uint8_t bytes[0x30];
		};
		static_assert(sizeof(RE::ButtonEvent) <= sizeof(EventBlock) && sizeof(RE::MouseMoveEvent) <= sizeof(EventBlock));
	}

	// Matches the whole name with its case: "LeftShift" gives 0x2A, "leftshift" gives nothing.
	std::optional<std::uint32_t> ScanCode(std::string_view keyName)
	{
		for (const auto& key : kKeyNames) {
			if (keyName == key.name) {
				return key.scan;
			}
		}
		return std::nullopt;
	}

	void RegisterInput(Image& image, World& world)
	{
		g_source = world.Create<RE::BSInputDeviceManager>();
		*image.AddGlobal<RE::BSInputDeviceManager*>(RE::ID::g_InputEventSource) = g_source;
		// Created even when the fault is set; the fault only makes the published pointer null, as
		// a plug-in would see it.
		auto* control = world.Create<RE::InputControlState>();
		*image.AddGlobal<RE::InputControlState*>(RE::ID::g_InputControlState) = world.faults().noInputControl ? nullptr : control;
	}

	Input::Input(World& world) : _world(world) {}

	// Only queues the change. Poll turns it into an event, or drops it if the key is already in
	// that state.
	void Input::SetKey(std::uint32_t scanCode, bool down)
	{
		std::lock_guard guard(_lock);
		_changes.push_back({ { RE::INPUT_DEVICE::kKeyboard, scanCode }, down });
	}

	void Input::SetMouseButton(std::uint32_t button, bool down)
	{
		std::lock_guard guard(_lock);
		_changes.push_back({ { RE::INPUT_DEVICE::kMouse, button }, down });
	}

	void Input::Wheel(int steps)
	{
		std::lock_guard guard(_lock);
		// Steps add up until the next poll, so 3 and then -1 leave two steps up.
		_wheel += steps;
	}

	void Input::Type(std::uint32_t character)
	{
		std::lock_guard guard(_lock);
		_characters.push_back(character);
	}

	// Moves the real cursor and queues nothing: Poll notices the new position by itself. Gives
	// false without a window or when Windows refuses either call.
	bool Input::MoveCursor(int clientX, int clientY)
	{
		POINT point{ clientX, clientY };
		HWND window = _world.renderer().window();
		if (window == nullptr || !ClientToScreen(window, &point)) {
			return false;
		}
		return SetCursorPos(point.x, point.y) != FALSE;
	}

	void Input::Send(std::vector<RawEvent> chain)
	{
		std::lock_guard guard(_lock);
		// Goes out at the next poll as its own chain, ahead of the one Poll builds, and leaves the
		// tracked button states alone.
		_raw.push_back(std::move(chain));
	}

	std::uint64_t Input::chainsDispatched() const
	{
		std::lock_guard guard(_lock);
		return _dispatched;
	}

	void Input::Poll(double seconds)
	{
		std::deque<std::vector<RawEvent>> raw;
		std::vector<RawEvent> chain;
		{
			std::lock_guard guard(_lock);
			// Takes the queued chains in one step; any sent while these are being dispatched wait
			// for the next poll.
			raw.swap(_raw);
			// Hold times grow before the changes are applied, so a release counts the time since
			// the last poll: held for 0.5 s, then released in a poll of 0.1 s, it reports 0.6.
			for (auto& [key, button] : _buttons) {
				if (button.down) {
					button.heldFor += seconds;
				}
			}
			// Presses and releases in order; a button pressed and released
			// before this poll gives both.
			std::map<Key, bool> changed;
			for (const auto& [key, down] : _changes) {
				Button& button = _buttons[key];
				if (button.down == down) {
					continue;
				}
				// A press carries value 1 and no hold time, a release value 0 and the time it was
				// held. This must read heldFor before it is reset below.
				chain.push_back({ key.first, RE::INPUT_EVENT_TYPE::kButton, key.second, down ? 1.0f : 0.0f,
					down ? 0.0f : static_cast<float>(button.heldFor) });
				button.down = down;
				button.heldFor = 0.0;
				// Keeps a button pressed in this poll from also repeating in it.
				changed[key] = true;
			}
			_changes.clear();
			// Every button held since an earlier poll repeats.
			for (const auto& [key, button] : _buttons) {
				if (button.down && !changed.contains(key)) {
					chain.push_back({ key.first, RE::INPUT_EVENT_TYPE::kButton, key.second, 1.0f, static_cast<float>(button.heldFor) });
				}
			}
			for (std::uint32_t c : _characters) {
				chain.push_back({ RE::INPUT_DEVICE::kKeyboard, RE::INPUT_EVENT_TYPE::kChar, 0, 0.0f, 0.0f, c });
			}
			_characters.clear();
			// One event for each step, counting toward zero: -2 gives two wheel-down events. The
			// wheel is not kept among the buttons, so it neither repeats nor sends a release.
			for (; _wheel != 0; _wheel += _wheel > 0 ? -1 : 1) {
				chain.push_back({ RE::INPUT_DEVICE::kMouse, RE::INPUT_EVENT_TYPE::kButton, _wheel > 0 ? mouse::kWheelUp : mouse::kWheelDown,
					1.0f, 0.0f });
			}
		}
		POINT cursor{};
		if (GetCursorPos(&cursor) && (cursor.x != _lastCursor.x || cursor.y != _lastCursor.y)) {
			// 0x0A is the code the control map names "Look".
			chain.push_back({ RE::INPUT_DEVICE::kMouse, RE::INPUT_EVENT_TYPE::kMouseMove, 0x0A, 0.0f, 0.0f });
			_lastCursor = cursor;
		}
		// Dispatch happens after the block above has let go of the lock, because Dispatch takes it
		// again for its count and the sinks it runs may queue more input.
		for (const auto& r : raw) {
			Dispatch(r);
		}
		Dispatch(chain);
		std::lock_guard guard(_lock);
		// Raised after the dispatching, so a caller that sees the count grow knows that poll's
		// events have been delivered.
		++_polls;
	}

	std::uint64_t Input::polls() const
	{
		std::lock_guard guard(_lock);
		return _polls;
	}

	void Input::Dispatch(const std::vector<RawEvent>& chain)
	{
		// An empty chain reaches no sink and is not counted, so there can be more polls than
		// dispatched chains.
		if (chain.empty() || g_source == nullptr) {
			return;
		}
		// Sized once, so the next pointers between the blocks stay valid. The events end with this
		// call; a sink must not keep a pointer to one.
		std::vector<EventBlock> blocks(chain.size());
		RE::InputEvent* previous = nullptr;
		RE::InputEvent* head = nullptr;
		for (std::size_t i = 0; i < chain.size(); ++i) {
			const RawEvent& e = chain[i];
			auto* event = reinterpret_cast<RE::InputEvent*>(blocks[i].bytes);
			// Zeroing also leaves the last event's next pointer null, which ends the chain.
			std::memset(blocks[i].bytes, 0, sizeof(EventBlock));
			event->vtbl = InputEventTable();
			event->device = e.device;
			event->eventType = e.type;
			if (e.type == RE::INPUT_EVENT_TYPE::kChar) {
				static_cast<RE::CharEvent*>(event)->character = e.character;
			} else {
				auto* button = static_cast<RE::ButtonEvent*>(event);
				button->userEvent = UserEventOf(e.device, e.idCode);
				button->idCode = e.idCode;
				button->value = e.value;
				button->heldDownSecs = e.heldDownSecs;
			}
			(previous != nullptr ? previous->next : head) = event;
			previous = event;
		}

		// Sinks run under the source's lock; one added meanwhile waits.
		RE::BSInputDeviceManager& source = *g_source;
		source.lock.Lock();
		source.notifying = true;
		RE::InputEvent* const first = head;
		for (std::uint32_t i = 0; i < source.sinks.size; ++i) {
			// A stop keeps the chain from the remaining sinks only; the free camera below still
			// gets it.
			if (source.sinks.data[i]->ProcessEvent(&first, &source) == RE::BSEventNotifyControl::kStop) {
				break;
			}
		}
		source.notifying = false;
		// Sinks that registered during the loop join here, still under the lock, and see their
		// first event with the next chain.
		for (auto* sink : source.pendingRegisters) {
			_world.Append(source.sinks, sink);
		}
		source.pendingRegisters.size = 0;
		source.lock.Unlock();

		// The free camera takes the game's input while it is on.
		if (TheFreeCamera().active) {
			// Runs after the source's lock is released and hands over the events one by one, in
			// chain order.
			for (RE::InputEvent* event = head; event != nullptr; event = event->next) {
				HandleFreeCameraEvent(event);
			}
		}

		std::lock_guard guard(_lock);
		++_dispatched;
	}
}
