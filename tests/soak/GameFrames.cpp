/*
 * Steps a threaded game one Present at a time with two counters under _lock: Presented raises
 * _presented and holds the render thread until _released catches up, while Run raises _released
 * and waits for the next Present. A runner thread alternates between queued tasks and short runs
 * of the game. Most input methods set _inputGiven, which makes the next Run wait for the input
 * thread first. That flag is not locked, so input calls and Run belong on one thread.
 */
#include "GameFrames.h"

#include <VtlD3D11Sim.h>
#include <VtlWin32Sim.h>
#include <imgui_input_queue.h>

#include <cmath>
#include <optional>
#include <utility>

#include <game/Host.h>
#include <game/Input.h>

namespace vtlsoak
{
	namespace
	{
		// Frames each run of the game's threads takes.
		constexpr int kFramesARun = 8;
		constexpr double kFrameSeconds = 1.0 / 60.0;

		// The game's key for an ImGui key, by the game's names.
		std::optional<std::uint32_t> ScanCodeOf(ImGuiKey key)
		{
			struct Named
			{
				int key;
				const char* name;
			};
			static constexpr Named kKeys[] = {
				{ ImGuiKey_Tab, "Tab" }, { ImGuiKey_LeftArrow, "Left" }, { ImGuiKey_RightArrow, "Right" },
				{ ImGuiKey_UpArrow, "Up" }, { ImGuiKey_DownArrow, "Down" }, { ImGuiKey_PageUp, "PageUp" },
				{ ImGuiKey_PageDown, "PageDown" }, { ImGuiKey_Home, "Home" }, { ImGuiKey_End, "End" },
				{ ImGuiKey_Insert, "Insert" }, { ImGuiKey_Delete, "Delete" }, { ImGuiKey_Backspace, "Backspace" },
				{ ImGuiKey_Space, "Space" }, { ImGuiKey_Enter, "Enter" }, { ImGuiKey_Escape, "Escape" },
				{ ImGuiKey_KeypadEnter, "KeypadEnter" }, { ImGuiKey_A, "A" }, { ImGuiKey_C, "C" }, { ImGuiKey_V, "V" },
				{ ImGuiKey_X, "X" }, { ImGuiKey_Y, "Y" }, { ImGuiKey_Z, "Z" }, { ImGuiKey_LeftCtrl, "LeftCtrl" },
				{ ImGuiKey_LeftShift, "LeftShift" }, { ImGuiKey_LeftAlt, "LeftAlt" }, { ImGuiKey_F7, "F7" },
			};
			for (const Named& named : kKeys) {
				if (named.key == key) {
					return game::ScanCode(named.name);
				}
			}
			return std::nullopt;
		}
	}

	GameFrames::GameFrames(game::Host& host) : _host(host)
	{
		// Set before the runner starts, so that the first Present is already held.
		vtld3d::sim::SetPresentObserver(&GameFrames::Observe, this);
		_runner = std::thread([this] {
			for (;;) {
				{
					std::unique_lock guard(_lock);
					// Tested once before each run; tasks still queued when this ends the loop are
					// not run.
					if (_stopping) {
						break;
					}
				}
				// No game thread is alive between two runs.
				for (;;) {
					std::function<void(game::Host&)> task;
					{
						std::lock_guard guard(_lock);
						if (_tasks.empty()) {
							break;
						}
						task = std::move(_tasks.front());
						_tasks.pop_front();
					}
					// _lock is free here, so a task may call presented(), which takes it.
					task(_host);
					{
						std::lock_guard guard(_lock);
						++_tasksDone;
					}
					_changed.notify_all();
				}
				_host.RunThreaded(kFramesARun, kFrameSeconds);
			}
		});
	}

	GameFrames::~GameFrames()
	{
		{
			std::lock_guard guard(_lock);
			_stopping = true;
		}
		// Wakes a render thread held in Presented; otherwise the run could not end and join would
		// hang.
		_changed.notify_all();
		_runner.join();
		// Only after the join, since a Present of the last run still calls Observe with this
		// object.
		vtld3d::sim::SetPresentObserver(nullptr, nullptr);
	}

	void GameFrames::Observe(void* self) { static_cast<GameFrames*>(self)->Presented(); }

	void GameFrames::Presented()
	{
		std::unique_lock guard(_lock);
		++_presented;
		_changed.notify_all();
		_changed.wait(guard, [&] { return _stopping || _released >= _presented; });
	}

	std::uint64_t GameFrames::presented() const
	{
		std::lock_guard guard(_lock);
		return _presented;
	}

	void GameFrames::WaitForDispatch()
	{
		// Clears the flag, so one wait covers all input given since the last frame.
		if (!std::exchange(_inputGiven, false)) {
			return;
		}
		// The poll under way may have read the devices before the change; the
		// one after it has not.
		game::Input& input = _host.input();
		const std::uint64_t start = input.polls();
		const auto deadline = std::chrono::steady_clock::now() + _timeout;
		// From a start of 10 this waits for 12. The input thread keeps polling while the render
		// thread is held.
		while (input.polls() < start + 2) {
			if (std::chrono::steady_clock::now() > deadline) {
				if (_stalled) {
					_stalled();
				}
				return;
			}
			std::this_thread::sleep_for(std::chrono::microseconds(100));
		}
	}

	void GameFrames::Run(const std::function<void()>&, float seconds)
	{
		WaitForDispatch();
		// A longer frame: the time that passes beyond the game's frame.
		if (seconds > kFrameSeconds) {
			// In nanoseconds: a frame of 0.5 s adds about 483,333,333 to the clock.
			vtlwin::sim::AdvanceClock(static_cast<std::int64_t>((seconds - kFrameSeconds) * 1e9));
		}
		std::unique_lock guard(_lock);
		// With the render thread held at Present 5, _released becomes 5, which lets it go, and the
		// wait ends at Present 6.
		_released = _presented;
		const std::uint64_t next = _presented + 1;
		_changed.notify_all();
		if (!_changed.wait_for(guard, _timeout, [&] { return _presented >= next; })) {
			// Unlocked first, so the handler can call presented() without a deadlock.
			guard.unlock();
			if (_stalled) {
				_stalled();
			}
		}
	}

	void GameFrames::BetweenRuns(const std::function<void(game::Host&)>& task)
	{
		std::uint64_t ticket = 0;
		{
			std::lock_guard guard(_lock);
			_tasks.push_back(task);
			// Tasks run in the order queued, so _tasksDone reaching this number means this task
			// has finished. Until then the caller gives frames, because the run under way must end
			// first.
			ticket = ++_tasksGiven;
		}
		for (;;) {
			{
				std::lock_guard guard(_lock);
				if (_tasksDone >= ticket) {
					return;
				}
			}
			Run({}, static_cast<float>(kFrameSeconds));
		}
	}

	void GameFrames::MouseMove(ImVec2 position)
	{
		// _inputGiven stays as it is: the cursor needs no dispatch by the input thread.
		_host.input().MoveCursor(static_cast<int>(std::lround(position.x)), static_cast<int>(std::lround(position.y)));
	}

	void GameFrames::MouseButton(ImGuiMouseButton button, bool down)
	{
		_host.input().SetMouseButton(static_cast<std::uint32_t>(button), down);
		_inputGiven = true;
	}

	void GameFrames::MouseWheel(float steps)
	{
		// Whole steps only: 0.4 becomes 0 and is dropped, 0.5 becomes 1.
		const int whole = static_cast<int>(std::lround(steps));
		if (whole != 0) {
			_host.input().Wheel(whole);
			_inputGiven = true;
		}
	}

	void GameFrames::GameKey(std::uint32_t scanCode, bool down)
	{
		_host.input().SetKey(scanCode, down);
		_inputGiven = true;
	}

	void GameFrames::Key(ImGuiKey key, bool down)
	{
		// A key missing from the table is ignored and causes no wait.
		if (const auto scan = ScanCodeOf(key)) {
			GameKey(*scan, down);
		}
	}

	// The game's keyboard has the keys; the overlay makes of them what it does.
	void GameFrames::Ctrl(bool down) { Key(ImGuiKey_LeftCtrl, down); }
	void GameFrames::Shift(bool down) { Key(ImGuiKey_LeftShift, down); }
	void GameFrames::Alt(bool down) { Key(ImGuiKey_LeftAlt, down); }

	void GameFrames::Character(unsigned int codepoint)
	{
		_host.input().Type(codepoint);
		_inputGiven = true;
	}

	ImVec2 GameFrames::DisplaySize() const { return ImGui::GetIO().DisplaySize; }
}
