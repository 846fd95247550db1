#pragma once
// Where the UI driver's frames come from: the one seam between the driver and
// whatever runs ImGui. Input given here is applied before the next frame.
//
// Today the frames are headless: the driver owns an ImGui context (display
// 1280 x 720, fonts built, ImGui's own mouse cursor drawn, no settings file)
// and feeds input through ImGui 1.86's io fields, with io.KeyMap mapping each
// named key to its own number in io.KeysDown. Only Frames.cpp knows this;
// switching to the overlay's real back ends changes that file alone.

#include <imgui.h>

#include <filesystem>
#include <functional>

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
		void MouseWheel(float steps);  // positive: away from the user (scrolls up)
		void Key(ImGuiKey key, bool down);
		void Ctrl(bool down);
		void Character(unsigned int codepoint);

		// One frame of `seconds`: `draw` runs between the frame's start and its
		// rendering.
		void Run(const std::function<void()>& draw, float seconds);

		ImVec2 DisplaySize() const;

		// Writes the last frame as a PNG; false where the frames have no
		// rasteriser (headless).
		bool Screenshot(const std::filesystem::path& file);

	private:
		ImGuiContext* _context{ nullptr };
	};
}
