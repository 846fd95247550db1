#pragma once
// Newer Dear ImGui's queued input on ImGui 1.86.
//
// 1.86 reads its input from io.KeysDown[], io.MouseDown[] and io.MouseWheel
// at NewFrame, so a key pressed and released between two frames is never
// seen, and it names only 22 keys. This layer offers the queued calls of
// newer ImGui on an io: events go into a queue under a lock and are applied
// just before NewFrame (the Win32 back end's NewFrame does it), at most one
// change per key or mouse button a frame; later events wait for the next
// frame, so a press and its release in one frame are both seen.
//
// Keys: the 22 names of 1.86 keep their values; the other named keys follow
// them. A key's value is also its index in io.KeysDown[] and io.KeyMap[] maps
// each of the 22 to itself, so 1.86's own key handling (text editing,
// navigation, IsKeyPressed) works on these keys. 1.86 takes Ctrl, Shift, Alt
// and Super from io.KeyCtrl and the like, which only the modifier-state keys
// change; a left or right Ctrl alone is a key, not the modifier.

#include <imgui.h>

#include <vector>

enum ImGuiNamedKey_ : int
{
	ImGuiKey_None = -1,
	ImGuiKey_KeypadEnter = ImGuiKey_KeyPadEnter,
	ImGuiKey_0 = ImGuiKey_COUNT,
	ImGuiKey_1, ImGuiKey_2, ImGuiKey_3, ImGuiKey_4, ImGuiKey_5, ImGuiKey_6, ImGuiKey_7, ImGuiKey_8, ImGuiKey_9,
	ImGuiKey_B, ImGuiKey_D, ImGuiKey_E, ImGuiKey_F, ImGuiKey_G, ImGuiKey_H, ImGuiKey_I, ImGuiKey_J, ImGuiKey_K,
	ImGuiKey_L, ImGuiKey_M, ImGuiKey_N, ImGuiKey_O, ImGuiKey_P, ImGuiKey_Q, ImGuiKey_R, ImGuiKey_S, ImGuiKey_T,
	ImGuiKey_U, ImGuiKey_W,
	ImGuiKey_F1, ImGuiKey_F2, ImGuiKey_F3, ImGuiKey_F4, ImGuiKey_F5, ImGuiKey_F6, ImGuiKey_F7, ImGuiKey_F8,
	ImGuiKey_F9, ImGuiKey_F10, ImGuiKey_F11, ImGuiKey_F12,
	ImGuiKey_Keypad0, ImGuiKey_Keypad1, ImGuiKey_Keypad2, ImGuiKey_Keypad3, ImGuiKey_Keypad4, ImGuiKey_Keypad5,
	ImGuiKey_Keypad6, ImGuiKey_Keypad7, ImGuiKey_Keypad8, ImGuiKey_Keypad9,
	ImGuiKey_KeypadDecimal, ImGuiKey_KeypadDivide, ImGuiKey_KeypadMultiply, ImGuiKey_KeypadSubtract,
	ImGuiKey_KeypadAdd, ImGuiKey_KeypadEqual,
	ImGuiKey_Apostrophe, ImGuiKey_Comma, ImGuiKey_Minus, ImGuiKey_Period, ImGuiKey_Slash, ImGuiKey_Semicolon,
	ImGuiKey_Equal, ImGuiKey_LeftBracket, ImGuiKey_Backslash, ImGuiKey_RightBracket, ImGuiKey_GraveAccent,
	ImGuiKey_CapsLock, ImGuiKey_ScrollLock, ImGuiKey_NumLock, ImGuiKey_PrintScreen, ImGuiKey_Pause,
	ImGuiKey_LeftShift, ImGuiKey_LeftCtrl, ImGuiKey_LeftAlt, ImGuiKey_LeftSuper,
	ImGuiKey_RightShift, ImGuiKey_RightCtrl, ImGuiKey_RightAlt, ImGuiKey_RightSuper,
	ImGuiKey_Menu,
	// The modifier state, as newer back ends send it beside the keys: down
	// sets io.KeyCtrl (KeyShift, KeyAlt, KeySuper), up clears it.
	ImGuiKey_ModCtrl, ImGuiKey_ModShift, ImGuiKey_ModAlt, ImGuiKey_ModSuper,
	ImGuiKey_NamedKey_END,
};
static_assert(ImGuiKey_NamedKey_END <= 512, "every key has its place in io.KeysDown");

namespace ImGuiInputQueue
{
	struct Event
	{
		enum class Kind
		{
			Key,
			MouseButton,
			MouseWheel,
			Character,
		};
		Kind kind;
		int index{ 0 };        // the key or the mouse button
		bool down{ false };
		float wheelX{ 0.0f };
		float wheelY{ 0.0f };
		unsigned int character{ 0 };
	};

	// Queued for the io's next frame. A key outside the named keys (such as
	// ImGuiKey_None) and a mouse button outside 0-4 are dropped.
	IMGUI_API void AddKeyEvent(ImGuiIO& io, ImGuiKey key, bool down);
	IMGUI_API void AddMouseButtonEvent(ImGuiIO& io, int button, bool down);
	IMGUI_API void AddMouseWheelEvent(ImGuiIO& io, float wheelX, float wheelY);
	IMGUI_API void AddInputCharacter(ImGuiIO& io, unsigned int character);

	// Applies what the next frame takes of the io's queue. Call it just
	// before NewFrame.
	IMGUI_API void ApplyQueuedEvents(ImGuiIO& io);

	// The events still waiting for a frame, oldest first.
	IMGUI_API std::vector<Event> Pending(const ImGuiIO& io);
}
