// The game's hour on two threads: the game's moves it on every frame while
// the weather panel reads it for its time of day, and the main window's
// "Time" node sets it, on the render thread (ThreadSanitizer saw the read and
// the move race; found by the soak, --seed 2902 --steps 246).
#include <gtest/gtest.h>

#include <RE/Skyrim.h>

#include <atomic>
#include <thread>

#include "GameHelpers.h"
#include "Gui/Panels/WeatherWidgets.h"
#include "KitFixture.h"
#include "UiDriver.h"

class GameHourThreads : public vtltest::KitFixture
{
};

TEST_F(GameHourThreads, ThePanelReadsAndSetsTheHourWhileTheGameMovesItOn)
{
	RE::Sky* sky = world().sky;
	ASSERT_NE(sky, nullptr);
	int frame = 0;
	std::atomic<bool> done{ false };
	vtlui::Driver ui([&] {
		ImGui::Begin("Time");
		VTL::ShowTimeOfDay(sky);
		ImGui::End();
		// Now and then the hour is set, as the "Time" node's slider does,
		// while the game runs.
		if (++frame % 8 == 0 && !done) {
			VTL::SetGameHour(static_cast<float>(frame % 24));
		}
	});
	std::thread game([&] {
		host->RunThreaded(120);
		done = true;
	});
	while (!done) {
		ui.Frame();
	}
	game.join();
	// The sky took the hour the panel read last.
	ui.Frame();
	const float hour = std::atomic_ref(world().calendar->gameHour->value).load();
	EXPECT_EQ(sky->currentGameHour, hour);
	EXPECT_GE(hour, 0.0f);
	EXPECT_LT(hour, 24.0f);
}
