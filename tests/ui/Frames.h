#pragma once
// Where the UI driver's frames come from: the one seam between the driver and
// whatever runs ImGui. Input given here is applied before the next frame.
// `Frames` runs ImGui itself; another source (a game whose overlay runs
// ImGui) implements `FrameSource`.
//
// Frames run on the overlay's own back ends: a 1280 x 720 window of the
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
	// What the driver acts through: input for the next frame, and frames. When
	// Run returns, ImGui's state is that of a frame drawn and rendered, before
	// the next one starts.
	class FrameSource
	{
	public:
		virtual ~FrameSource() = default;

		// Input for the next frame.
		virtual void MouseMove(ImVec2 position) = 0;
		virtual void MouseButton(ImGuiMouseButton button, bool down) = 0;
		virtual void MouseWheel(float steps) = 0;   // positive: away from the user (scrolls up)
		virtual void MouseWheelH(float steps) = 0;  // positive: scrolls left
		virtual void Key(ImGuiKey key, bool down) = 0;
		// A modifier key with the modifier state beside it, as newer back ends
		// send them: Ctrl, Shift or Alt as seen by ImGui.
		virtual void Ctrl(bool down) = 0;
		virtual void Shift(bool down) = 0;
		virtual void Alt(bool down) = 0;
		virtual void Character(unsigned int codepoint) = 0;

		// One frame of `seconds`: `draw` runs between the frame's start and its
		// rendering.
		virtual void Run(const std::function<void()>& draw, float seconds) = 0;

		virtual ImVec2 DisplaySize() const = 0;

		// With rasterising off, a frame is ImGui's work alone (input, NewFrame,
		// the draw, Render) and the back buffer keeps the last picture drawn;
		// benchmarks time ImGui so. Frames that another program draws ignore it.
		virtual void SetRasterising(bool) {}
	};

	class Frames : public FrameSource
	{
	public:
		Frames();
		~Frames() override;
		Frames(const Frames&) = delete;
		Frames& operator=(const Frames&) = delete;

		void MouseMove(ImVec2 position) override;
		void MouseButton(ImGuiMouseButton button, bool down) override;
		void MouseWheel(float steps) override;
		void MouseWheelH(float steps) override;
		void Key(ImGuiKey key, bool down) override;
		void Ctrl(bool down) override;
		void Shift(bool down) override;
		void Alt(bool down) override;
		void Character(unsigned int codepoint) override;

		void Run(const std::function<void()>& draw, float seconds) override;

		ImVec2 DisplaySize() const override;

		void SetRasterising(bool on) override { _rasterising = on; }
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
