#pragma once
// Session scripts: a sequence of input and outputs replayed on the game's
// frames, so that a user and a test can run the same session again.
//
// One command a line; '#' starts a comment. A frame counter starts at 0;
// each command happens at the current frame and moves the counter on by the
// frames it takes:
//
//   wait N                N frames pass
//   key NAME              press NAME, release it in the next frame (2 frames)
//   down NAME | up NAME   press or release NAME (1 frame)
//   text TEXT             type the rest of the line, a character a frame
//   move X Y              move the cursor to client point X, Y (1 frame)
//   click [BUTTON] [X Y]  (move there, then) press, and release in the next
//                         frame (2 frames); BUTTON left (default), right,
//                         middle, x1, x2
//   press BUTTON | release BUTTON   the mouse button alone (1 frame)
//   wheel N               N wheel steps, negative downwards (1 frame)
//   screenshot FILE       the picture this frame presents, as PNG (1 frame);
//                         a relative FILE lands in the game folder
//   cell ID               moves the player into the default world's cell of
//                         editor id ID, as the console can (1 frame)
//
// Key names are the game's (see game::ScanCode): F7, A, Enter, KeypadEnter,
// Left, Space, LeftCtrl, ...

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game
{
	class Host;

	class Script
	{
	public:
		static std::optional<Script> Parse(std::string_view text, std::string* error);
		static std::optional<Script> Load(const std::filesystem::path& file, std::string* error);

		// The frames the script takes.
		int frames() const { return _frames; }

		// Runs the script's frames on the host, stepped or on the game's
		// threads; returns the screenshots written. Each input reaches the
		// game on its frame either way (Host::FrameHooks::input).
		std::vector<std::filesystem::path> Play(Host& host, bool threaded, const std::filesystem::path& outputDir) const;

		// One thing the script does on one of its frames (counted from 0).
		struct Action
		{
			enum class Kind
			{
				Key,
				MouseButton,
				Wheel,
				Character,
				Move,
				Screenshot,
				Cell,
			};
			int frame;
			Kind kind;
			std::uint32_t code{ 0 };  // scan code, mouse button, character or cell form id
			bool down{ false };
			int x{ 0 };  // the point moved to; x is the wheel's steps
			int y{ 0 };
			std::string file;
		};
		// In the order they happen, frame by frame.
		const std::vector<Action>& actions() const { return _actions; }

	private:
		std::vector<Action> _actions;
		int _frames{ 0 };
	};
}
