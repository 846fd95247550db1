#pragma once
// The game's free camera: a camera state and an input handler whose
// operations the game calls only through their virtual tables (267814 and
// 267815), so that whatever those tables hold runs. While the camera is on,
// the game hands every input event to the handler, its filter (slot 1) first
// and then its button (slot 4) or mouse-move (slot 3) processing, and each
// frame updates the state (slot 3) and takes its rotation (slot 4).
//
// The game's own operations: its filter takes the movement events of its
// controls ("Forward", "Back", "Strafe Left", "Strafe Right", "Look", "Run",
// "WorldZUp", "WorldZDown", "Zoom In", "Zoom Out"); its buttons move the
// camera up and down and change its speed; its rotation has no roll.

#include <RE/Skyrim.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game
{
	struct FreeCamera
	{
		RE::FreeCameraState* state{ nullptr };
		RE::FreeCameraInputHandler* handler{ nullptr };
		RE::PlayerControlsData controls{};
		bool active{ false };
		// The rotation the state gave at the last frame.
		RE::NiQuaternion rotation{ 1.0f, 0.0f, 0.0f, 0.0f };

		// What the game's own operations did.
		std::uint32_t ownFilterCalls{ 0 };
		std::uint32_t ownRotationCalls{ 0 };
		std::vector<std::string> ownButtons;  // the user event of each button processed
	};
	FreeCamera& TheFreeCamera();

	// Turns the free camera on or off (the game's console does).
	void SetFreeCameraActive(bool active);

	// The game's handling of one input event by the free camera: what it does
	// for each event of a chain while the camera is on.
	void HandleFreeCameraEvent(RE::InputEvent* event);

	// A button event as the game's controls make it, with any user event.
	struct GameButtonEvent
	{
		explicit GameButtonEvent(std::string_view userEvent, float value, float heldDownSecs = 0.0f);
		RE::ButtonEvent event{};
	};

	// The game's control map: the user event a key or mouse button stands for
	// ("" when none).
	const RE::BSFixedString& UserEventOf(RE::INPUT_DEVICE device, std::uint32_t idCode);
	// The game's table of input events.
	const std::uintptr_t* InputEventTable();
}
