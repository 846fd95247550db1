#pragma once
// The frames of a running game with the plug-in, as the UI driver's frame
// source: the game runs on its own threads (game, render, input, actors), and
// each of the driver's frames is one frame of the game.
//
// The render thread is held at every Present of the swap chain, inside the
// overlay's Present hook: after the overlay rendered its ImGui frame and
// before it starts the next one. There the driver reads ImGui's state, as it
// does after a frame of its own, and gives the input for the next frame; a
// frame lets the render thread go on to its next Present. Keys, buttons, the
// wheel and characters go to the game's devices, and the frame waits until
// the input thread has dispatched them to the overlay's sink, so the next
// ImGui frame takes them; the mouse moves the desktop's cursor, which the
// overlay reads at the start of its frame.
//
// The game runs in runs of a few frames; between two runs no game thread is
// alive, and `BetweenRuns` does there what only the game's own threads may do
// while it runs (moving the player, reading where references are drawn).

#include <imgui.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "Frames.h"

namespace game
{
	class Host;
}

namespace vtlsoak
{
	class GameFrames : public vtlui::FrameSource
	{
	public:
		// Frames of `host`, started already; the game runs from here on.
		explicit GameFrames(game::Host& host);
		// The game runs its last frames freely and stops.
		~GameFrames() override;
		GameFrames(const GameFrames&) = delete;
		GameFrames& operator=(const GameFrames&) = delete;

		void MouseMove(ImVec2 position) override;
		void MouseButton(ImGuiMouseButton button, bool down) override;
		void MouseWheel(float steps) override;
		// The game's mouse has no sideways wheel.
		void MouseWheelH(float) override {}
		void Key(ImGuiKey key, bool down) override;
		void Ctrl(bool down) override;
		void Shift(bool down) override;
		void Alt(bool down) override;
		void Character(unsigned int codepoint) override;
		// `draw` is not called: the overlay draws.
		void Run(const std::function<void()>& draw, float seconds) override;
		ImVec2 DisplaySize() const override;

		// A game key by its scan code (F7 is no ImGui key the overlay gets).
		void GameKey(std::uint32_t scanCode, bool down);

		// Runs `task` on this thread between two runs of the game, frames going
		// on until it has run.
		void BetweenRuns(const std::function<void(game::Host&)>& task);

		// Called instead of returning when a frame does not come within the
		// time given: the frame loop has stopped.
		void SetStallHandler(std::function<void()> handler) { _stalled = std::move(handler); }
		void SetStallTimeout(std::chrono::seconds timeout) { _timeout = timeout; }

		// Game frames presented so far.
		std::uint64_t presented() const;

	private:
		static void Observe(void* self);
		void Presented();
		void WaitForDispatch();

		game::Host& _host;
		mutable std::mutex _lock;
		std::condition_variable _changed;
		std::uint64_t _presented{ 0 };
		std::uint64_t _released{ 0 };
		bool _stopping{ false };
		std::deque<std::function<void(game::Host&)>> _tasks;
		std::uint64_t _tasksDone{ 0 };
		std::uint64_t _tasksGiven{ 0 };
		bool _inputGiven{ false };
		std::function<void()> _stalled;
		std::chrono::seconds _timeout{ 300 };
		std::thread _runner;
	};
}
