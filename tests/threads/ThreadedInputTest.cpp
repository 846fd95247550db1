// The game on its own threads with the built plug-in: its input thread
// dispatches keys, characters, clicks and the wheel to the overlay's sink
// while its render thread runs the frame loop; the game's own thread and one
// of the test's change the devices meanwhile. Run under ThreadSanitizer by
// scripts/test.sh.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <game/Host.h>
#include <game/Image.h>
#include <game/Input.h>
#include <game/Renderer.h>

#include "TestGame.h"

namespace
{
	std::uint8_t InputControlByte(game::Host& host)
	{
		const auto* control = *reinterpret_cast<const std::uint8_t* const*>(host.image().AddressOf(514705));  // g_InputControlState
		return control[0x121];
	}
}

TEST(ThreadedInput, TheInputThreadFeedsTheOverlayWhileTheRenderThreadRunsFrames)
{
	vtltest::TempFolders folders;
	folders.InstallPlugin();
	game::Host host(vtltest::Options(folders));
	host.Start();
	game::Input& input = host.input();

	constexpr int kFrames = 240;
	constexpr int kToggleEvery = 60;
	int toggles = 0;
	game::Host::FrameHooks hooks;
	hooks.beforeFrame = [&](int frame) {
		// On the game's thread; the input thread dispatches it soon after.
		if (frame % kToggleEvery == 1) {
			input.SetKey(game::scan::kF7, true);
		} else if (frame % kToggleEvery == 2) {
			input.SetKey(game::scan::kF7, false);
			++toggles;
		}
		input.MoveCursor(100 + frame % 700, 200 + frame % 300);
		input.SetMouseButton(game::mouse::kLeft, frame % 2 == 0);
		input.Type(static_cast<std::uint32_t>('a' + frame % 26));
		input.Wheel(frame % 2 == 0 ? 1 : -1);
	};
	host.SetFrameHooks(std::move(hooks));

	std::atomic<bool> running{ true };
	std::thread devices([&] {
		for (int i = 0; running.load(); ++i) {
			input.SetKey(game::scan::kA, i % 2 == 0);
			input.SetKey(game::scan::kEnter, i % 3 == 0);
			input.MoveCursor(640 + i % 50, 360);
			std::this_thread::sleep_for(std::chrono::microseconds(200));
		}
	});
	host.RunThreaded(kFrames);
	running.store(false);
	devices.join();
	host.SetFrameHooks({});

	EXPECT_EQ(host.renderer().framesRendered(), static_cast<std::uint64_t>(kFrames));
	UINT presented = 0;
	host.renderer().swapChain()->GetLastPresentCount(&presented);
	EXPECT_EQ(presented, static_cast<UINT>(kFrames));
	EXPECT_EQ(toggles, kFrames / kToggleEvery);
	EXPECT_GT(input.chainsDispatched(), static_cast<std::uint64_t>(kFrames / 2));
	// Four toggles leave the editor hidden, and the game's input block with it.
	EXPECT_EQ(InputControlByte(host), 0);
}
