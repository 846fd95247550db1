// The overlay host as the sink of the game's input events: F7 shows and
// hides the editor; while it is shown, characters, keys, mouse buttons and
// the wheel go to ImGui, and a left release that ImGui does not want picks
// the reference under the cursor.
#include <imgui.h>
#include <imgui_input_queue.h>

#include <array>
#include <unordered_map>
#include <utility>

#include "Gui.h"
#include "Target.h"

namespace VTL
{
	namespace
	{
		// Scan codes whose virtual key the layout gets wrong for the game:
		// the keypad without Num Lock, and the keys with the extended prefix
		// (0x80 added), which the layout does not know. 269 keeps keypad
		// Enter apart from the main Enter (13 + 256).
		constexpr std::array<std::pair<std::uint32_t, std::uint32_t>, 27> kScanCodeOverrides{ {
			{ 71, 103 }, { 72, 104 }, { 73, 105 }, { 75, 100 }, { 76, 101 }, { 77, 102 }, { 79, 97 }, { 80, 98 }, { 81, 99 },
			{ 82, 96 }, { 83, 110 }, { 156, 269 }, { 157, 163 }, { 184, 165 }, { 199, 36 }, { 200, 38 }, { 201, 33 },
			{ 203, 37 }, { 205, 39 }, { 207, 35 }, { 208, 40 }, { 209, 34 }, { 210, 45 }, { 211, 46 }, { 219, 91 },
			{ 220, 92 }, { 221, 93 },
		} };

		std::unordered_map<std::uint32_t, int> MakeVirtualKeyTable()
		{
			std::unordered_map<std::uint32_t, int> table;
			constexpr int digits[] = { ImGuiKey_0, ImGuiKey_1, ImGuiKey_2, ImGuiKey_3, ImGuiKey_4, ImGuiKey_5, ImGuiKey_6,
				ImGuiKey_7, ImGuiKey_8, ImGuiKey_9 };
			constexpr int letters[] = { ImGuiKey_A, ImGuiKey_B, ImGuiKey_C, ImGuiKey_D, ImGuiKey_E, ImGuiKey_F, ImGuiKey_G,
				ImGuiKey_H, ImGuiKey_I, ImGuiKey_J, ImGuiKey_K, ImGuiKey_L, ImGuiKey_M, ImGuiKey_N, ImGuiKey_O, ImGuiKey_P,
				ImGuiKey_Q, ImGuiKey_R, ImGuiKey_S, ImGuiKey_T, ImGuiKey_U, ImGuiKey_V, ImGuiKey_W, ImGuiKey_X, ImGuiKey_Y,
				ImGuiKey_Z };
			constexpr int functionKeys[] = { ImGuiKey_F1, ImGuiKey_F2, ImGuiKey_F3, ImGuiKey_F4, ImGuiKey_F5, ImGuiKey_F6,
				ImGuiKey_F7, ImGuiKey_F8, ImGuiKey_F9, ImGuiKey_F10, ImGuiKey_F11, ImGuiKey_F12 };
			constexpr int keypad[] = { ImGuiKey_Keypad0, ImGuiKey_Keypad1, ImGuiKey_Keypad2, ImGuiKey_Keypad3, ImGuiKey_Keypad4,
				ImGuiKey_Keypad5, ImGuiKey_Keypad6, ImGuiKey_Keypad7, ImGuiKey_Keypad8, ImGuiKey_Keypad9 };
			for (std::uint32_t i = 0; i < 10; ++i) {
				table[48 + i] = digits[i];
				table[96 + i] = keypad[i];
			}
			for (std::uint32_t i = 0; i < 26; ++i) {
				table[65 + i] = letters[i];
			}
			for (std::uint32_t i = 0; i < 12; ++i) {
				table[112 + i] = functionKeys[i];
			}
			const std::pair<std::uint32_t, int> named[] = {
				{ 9, ImGuiKey_Tab },
				{ 37, ImGuiKey_LeftArrow }, { 39, ImGuiKey_RightArrow }, { 38, ImGuiKey_UpArrow }, { 40, ImGuiKey_DownArrow },
				{ 33, ImGuiKey_PageUp }, { 34, ImGuiKey_PageDown },
				{ 36, ImGuiKey_Home }, { 35, ImGuiKey_End }, { 45, ImGuiKey_Insert }, { 46, ImGuiKey_Delete },
				{ 8, ImGuiKey_Backspace }, { 32, ImGuiKey_Space }, { 13, ImGuiKey_Enter }, { 27, ImGuiKey_Escape },
				{ 222, ImGuiKey_Apostrophe }, { 188, ImGuiKey_Comma }, { 189, ImGuiKey_Minus }, { 190, ImGuiKey_Period },
				{ 191, ImGuiKey_Slash },
				{ 186, ImGuiKey_Semicolon }, { 187, ImGuiKey_Equal }, { 219, ImGuiKey_LeftBracket }, { 220, ImGuiKey_Backslash },
				{ 221, ImGuiKey_RightBracket }, { 192, ImGuiKey_GraveAccent },
				{ 20, ImGuiKey_CapsLock }, { 145, ImGuiKey_ScrollLock }, { 144, ImGuiKey_NumLock },
				{ 44, ImGuiKey_PrintScreen }, { 19, ImGuiKey_Pause },
				{ 110, ImGuiKey_KeypadDecimal }, { 111, ImGuiKey_KeypadDivide }, { 106, ImGuiKey_KeypadMultiply },
				{ 109, ImGuiKey_KeypadSubtract }, { 107, ImGuiKey_KeypadAdd },
				{ 269, ImGuiKey_KeypadEnter },
				{ 160, ImGuiKey_LeftShift }, { 162, ImGuiKey_LeftCtrl }, { 164, ImGuiKey_LeftAlt }, { 91, ImGuiKey_LeftSuper },
				{ 161, ImGuiKey_RightShift }, { 163, ImGuiKey_RightCtrl }, { 165, ImGuiKey_RightAlt }, { 92, ImGuiKey_RightSuper },
				{ 93, ImGuiKey_Menu },
			};
			for (const auto& [vk, key] : named) {
				table[vk] = key;
			}
			return table;
		}

		// Built when the library is loaded; never changed.
		const std::unordered_map<std::uint32_t, int> kVirtualKeyToImGuiKey = MakeVirtualKeyTable();
	}

	std::uint32_t ScanCodeToVirtualKey(std::uint32_t scanCode)
	{
		const UINT translated = MapVirtualKeyExA(scanCode, MAPVK_VSC_TO_VK_EX, GetKeyboardLayout(0));
		for (const auto& [scan, vk] : kScanCodeOverrides) {
			if (scan == scanCode) {
				return vk;
			}
		}
		return translated;
	}

	int VirtualKeyToImGuiKey(std::uint32_t virtualKey)
	{
		const auto it = kVirtualKeyToImGuiKey.find(virtualKey);
		return it != kVirtualKeyToImGuiKey.end() ? it->second : ImGuiKey_None;
	}

	RE::BSEventNotifyControl Gui::ProcessEvent(Gui*, RE::InputEvent* const* events, RE::BSTEventSource<RE::InputEvent*>* source)
	{
		if (events == nullptr || source == nullptr) {
			return RE::BSEventNotifyControl::kContinue;
		}
		for (const RE::InputEvent* event = *events; event != nullptr; event = event->next) {
			// Before ImGui exists there is nothing to feed; F7 still toggles.
			const bool feed = isShown.load() && imguiReady.load();
			if (event->eventType == RE::INPUT_EVENT_TYPE::kChar) {
				if (feed) {
					std::lock_guard guard(inputLock);
					ImGuiInputQueue::AddInputCharacter(ImGui::GetIO(), static_cast<const RE::CharEvent*>(event)->character);
				}
				continue;
			}
			if (event->eventType != RE::INPUT_EVENT_TYPE::kButton) {
				continue;
			}
			const auto* button = static_cast<const RE::ButtonEvent*>(event);
			const bool down = button->value > 0.0f;
			// Held repeats are not events for ImGui.
			if (down && button->heldDownSecs != 0.0f) {
				continue;
			}

			if (button->device == RE::INPUT_DEVICE::kKeyboard) {
				const std::uint32_t virtualKey = ScanCodeToVirtualKey(button->idCode);
				if (virtualKey == VK_F7 && !down) {
					Toggle();
					continue;
				}
				if (feed) {
					const int key = VirtualKeyToImGuiKey(virtualKey);
					std::lock_guard guard(inputLock);
					ImGuiInputQueue::AddKeyEvent(ImGui::GetIO(), key, down);
					if (key != ImGuiKey_None) {
						down ? (void)heldKeys.insert(key) : (void)heldKeys.erase(key);
					}
				}
			} else if (button->device == RE::INPUT_DEVICE::kMouse && feed) {
				const std::uint32_t code = button->idCode;
				if (code <= 4) {
					bool pick = false;
					{
						std::lock_guard guard(inputLock);
						ImGuiInputQueue::AddMouseButtonEvent(ImGui::GetIO(), static_cast<int>(code), down);
						down ? (void)heldButtons.insert(static_cast<int>(code)) : (void)heldButtons.erase(static_cast<int>(code));
						pick = code == 0 && !down && !releaseWanted;
					}
					if (pick) {
						PickUnderCursor();
					}
				} else if (code >= 8) {
					std::lock_guard guard(inputLock);
					ImGuiInputQueue::AddMouseWheelEvent(ImGui::GetIO(), 0.0f, code == 8 ? button->value : -button->value);
				}
				// Codes 5-7: ImGui has five mouse buttons; the others are dropped.
			}
		}
		return RE::BSEventNotifyControl::kContinue;
	}

	void Gui::Toggle()
	{
		const bool shown = isShown.load();
		// The first toggle only shows: no cursor has been saved yet.
		if (toggledOnce) {
			if (shown) {
				POINT cursor{};
				if (GetCursorPos(&cursor)) {
					savedCursor = cursor;
				}
			} else {
				SetCursorPos(savedCursor.x, savedCursor.y);
			}
		}
		isShown.store(!shown);
		if (RE::InputControlState* control = RE::InputControlState::GetSingleton()) {
			control->ignoreKeyboardMouse = shown ? 0 : 1;
		}
		toggledOnce = true;
		ReleaseHeldInput();
	}

	void Gui::Hide()
	{
		isShown.store(false);
		ReleaseHeldInput();
	}

	void Gui::ReleaseHeldInput()
	{
		// Nothing stays down in ImGui across a toggle: a key released while
		// the editor is hidden never reaches it.
		if (!imguiReady.load()) {
			return;
		}
		std::lock_guard guard(inputLock);
		ReleaseHeldInput(ImGui::GetIO());
		// What the last shown frame wanted is stale once the editor is away:
		// until a new frame is drawn, no window claims a release.
		releaseWanted = false;
	}

	void Gui::ReleaseHeldInput(ImGuiIO& io)
	{
		for (int key : heldKeys) {
			ImGuiInputQueue::AddKeyEvent(io, key, false);
		}
		for (int button : heldButtons) {
			ImGuiInputQueue::AddMouseButtonEvent(io, button, false);
		}
		heldKeys.clear();
		heldButtons.clear();
	}

	void Gui::PickUnderCursor()
	{
		POINT point{};
		if (!GetCursorPos(&point) || !ScreenToClient(gameWindow.load(), &point)) {
			return;
		}
		Target::GetSingleton()->PickAt(point.x, point.y);
	}
}
