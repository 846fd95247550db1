// A virtual table entry replaced while a game thread calls through it: the
// caller sees the game's own operation or the replacement with its previous
// target, never a torn entry or an unset previous target.
#include <gtest/gtest.h>

#include <game/FreeCamera.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "CameraSystem.h"
#include "EngineSystems.h"
#include "KitFixture.h"

class TableEntryRace : public vtltest::KitFixture
{
};

TEST_F(TableEntryRace, TheFreeCameraIsInstalledWhileTheInputThreadCallsThroughItsTable)
{
	game::SetFreeCameraActive(true);
	std::atomic<int> calls{ 0 };
	std::atomic<bool> stop{ false };
	std::thread input([&] {
		// "Run" is the game's own before the install; "Favorites" is taken
		// only by the replacement.
		game::GameButtonEvent run("Run", 1.0f);
		game::GameButtonEvent favorites("Favorites", 1.0f);
		while (!stop.load()) {
			game::HandleFreeCameraEvent(&run.event);
			game::HandleFreeCameraEvent(&favorites.event);
			calls.fetch_add(1);
		}
	});
	while (calls.load() < 100) {
		std::this_thread::yield();
	}

	VTL::CreateEngineSystems();
	// The replacement runs once it is in: each press of "Favorites" rolls.
	while (VTL::CameraSystem::extraRollAngle.load() <= 0.0f) {
		std::this_thread::yield();
	}
	stop.store(true);
	input.join();

	// The game's own button processing ran before the install, and after it
	// through the replacement's previous target.
	const std::vector<std::string>& own = game::TheFreeCamera().ownButtons;
	EXPECT_EQ(own.front(), "Run");
	EXPECT_NE(std::find(own.begin(), own.end(), "Favorites"), own.end());
}
