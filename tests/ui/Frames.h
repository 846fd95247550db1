#pragma once
// Where the UI driver's frames come from: the one seam between the driver and
// whatever runs ImGui. Input given here is applied before the next frame.
//
// The frames run on the overlay's own back ends: a 1280 x 720 window of the
// simulated desktop, a Direct3D 11 device and swap chain of the stand-in, the
// Win32 back end (display size, time step, mouse position from the cursor)
// and the Direct3D 11 back end, whose rasteriser draws each frame into the
// back buffer. Keys, buttons, wheel and characters go through the queued
// input layer, as the overlay's input sink sends them; the mouse moves the
// desktop's cursor. ImGui draws its own cursor and keeps no settings file.

#include <imgui.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace vtlui
{
	class Frames
	{
	public:
		Frames();
		~Frames();
		Frames(const Frames&) = delete;
		Frames& operator=(const Frames&) = delete;

		// Input for the next frame.
		void MouseMove(ImVec2 position);
		void MouseButton(ImGuiMouseButton button, bool down);
		void MouseWheel(float steps);   // positive: away from the user (scrolls up)
		void MouseWheelH(float steps);  // positive: scrolls left
		void Key(ImGuiKey key, bool down);
		// A modifier key with the modifier state beside it, as newer back ends
		// send them: Ctrl, Shift or Alt as seen by ImGui.
		void Ctrl(bool down);
		void Shift(bool down);
		void Alt(bool down);
		void Character(unsigned int codepoint);

		// One frame of `seconds`: `draw` runs between the frame's start and its
		// rendering.
		void Run(const std::function<void()>& draw, float seconds);

		ImVec2 DisplaySize() const;

		// With rasterising off, a frame is ImGui's work alone (input, NewFrame,
		// the draw, Render) and the back buffer keeps the last picture drawn;
		// benchmarks time ImGui so.
		void SetRasterising(bool on) { _rasterising = on; }
		// A picture the frames draw over instead of their plain background
		// (RGBA, red first, 1280 x 720, rows top down), such as the game's;
		// empty for the background.
		void SetBackdrop(std::vector<std::uint32_t> pixels) { _backdrop = std::move(pixels); }

		// Writes the last frame's picture as a PNG.
		bool Screenshot(const std::filesystem::path& file);

	private:
		struct Backend;
		std::unique_ptr<Backend> _backend;
		bool _rasterising{ true };
		std::vector<std::uint32_t> _backdrop;
	};
}
