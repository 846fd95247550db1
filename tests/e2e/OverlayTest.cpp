// The host loads the built plug-in; the overlay comes up over the game's
// picture when F7 is pressed, as the game's own screenshots show.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <game/Display.h>
#include <game/Host.h>
#include <game/Input.h>
#include <game/Renderer.h>
#include <game/Script.h>
#include <game/World.h>

#include "Pictures.h"
#include "TestGame.h"

namespace
{
	class Overlay : public testing::Test
	{
	protected:
		void SetUp() override
		{
			folders.InstallPlugin();
			host = std::make_unique<game::Host>(vtltest::Options(folders));
			host->Start();
		}

		vtltest::Picture Shot(const std::string& name)
		{
			const auto file = folders.game() / name;
			EXPECT_TRUE(host->renderer().Screenshot(file));
			return vtltest::ReadPng(file);
		}

		void Frame() { host->RunFrames(1); }

		vtltest::TempFolders folders;
		std::unique_ptr<game::Host> host;
	};

	// The main window where ImGui first places it, (60, 60) and 512 wide
	// (reaching below the picture), and the arrow at the cursor.
	void ExpectEditorAndCursorAt(const vtltest::Difference& d, int x, int y)
	{
		EXPECT_GT(d.count, 512 * 600);
		EXPECT_GE(d.left, std::min(60, x - 2));
		EXPECT_GE(d.top, std::min(60, y - 2));
		EXPECT_LE(d.right, std::max(60 + 512, x + 24));
	}
}

TEST_F(Overlay, ItShowsFromTheSecondPresentAfterF7AndIsGoneOnceHiddenAgain)
{
	game::Input& input = host->input();
	input.MoveCursor(400, 300);
	host->RunFrames(2);
	const auto game = Shot("game.png");
	ASSERT_EQ(game.width, 1280);
	ASSERT_EQ(game.height, 720);
	// The screenshot is the back buffer as it was presented.
	EXPECT_EQ(game.pixels, host->renderer().ReadPixels());

	input.SetKey(game::scan::kF7, true);
	Frame();
	EXPECT_EQ(Compare(Shot("pressed.png"), game).count, 0);
	input.SetKey(game::scan::kF7, false);
	Frame();  // shown now: this Present begins the first ImGui frame
	EXPECT_EQ(Compare(Shot("first.png"), game).count, 0);
	Frame();  // and this one draws it
	const auto second = Shot("second.png");
	ExpectEditorAndCursorAt(Compare(second, game), 400, 300);

	// The arrow moves from over the window to the scene beside it.
	input.MoveCursor(700, 500);
	Frame();
	Frame();
	const auto moved = Shot("moved.png");
	ExpectEditorAndCursorAt(Compare(moved, game), 700, 500);
	// ImGui's arrow is drawn with its tip at the cursor.
	const auto arrow = Compare(moved, second);
	EXPECT_GT(arrow.count, 100);
	EXPECT_GE(arrow.left, 398);
	EXPECT_GE(arrow.top, 298);
	EXPECT_LE(arrow.right, 724);
	EXPECT_LE(arrow.bottom, 528);

	input.SetKey(game::scan::kF7, true);
	Frame();
	input.SetKey(game::scan::kF7, false);
	Frame();  // hidden: the frame begun before is still drawn
	ExpectEditorAndCursorAt(Compare(Shot("last.png"), game), 700, 500);
	for (int i = 0; i < 3; ++i) {
		Frame();
		EXPECT_EQ(Compare(Shot("hidden.png"), game).count, 0) << i;
	}
}

TEST_F(Overlay, TheDefaultSessionScriptShowsTheEditorHidesTheStaticsAndSaves)
{
	folders.InstallWriter();
	const char* source = VTL_SOURCE_DIR;
	std::string error;
	const auto script = game::Script::Load(std::filesystem::path(source) / "game" / "scripts" / "show-editor.txt", &error);
	ASSERT_TRUE(script.has_value()) << error;
	host->input().MoveCursor(640, 300);
	Frame();
	const auto game = Shot("game.png");

	const auto written = script->Play(*host, false, folders.game());
	ASSERT_EQ(written.size(), 4u);
	EXPECT_EQ(written[0], folders.game() / "editor-shown.png");
	ExpectEditorAndCursorAt(Compare(vtltest::ReadPng(written[0]), game), 640, 300);
	// "Static" unticked: the game's own mask hides the type.
	EXPECT_FALSE(game::IsObjectTypeShown(RE::ObjectType::Static));
	// The day's fog near dragged to 500: the weather's record is what "Save"
	// hands the writer, and it writes the file.
	const auto* clear = static_cast<RE::TESWeather*>(host->world().LookupForm(0x0000081A));
	EXPECT_EQ(clear->fogData.dayNear, 500.0f);
	EXPECT_EQ(written[2], folders.game() / "fog-near.png");
	EXPECT_TRUE(std::filesystem::exists(folders.game() / "Data" / "VerudavEzudivArozev.esp"));
	EXPECT_THAT(vtltest::ReadFile(folders.log()), testing::HasSubstr("\"FogDistanceDayNear\": 500.0"));
}

// A picture a person can read: the weather panel with its fog by day and a
// cloud layer open, drawn by the overlay over the game's picture. The file
// lands in the build folder's screenshots/.
TEST_F(Overlay, TheWeatherPanelOverThePicture)
{
	std::string error;
	const auto script = game::Script::Parse(R"(wait 30
move 640 300
key F7
wait 10
click 110 150
wait 5
click 134 213
wait 5
click 150 264
wait 5
click 162 298
wait 5
click 180 464
wait 5
click 200 481
wait 5
move 1000 650
wait 2
screenshot weather-panel.png
)",
		&error);
	ASSERT_TRUE(script.has_value()) << error;
	const std::filesystem::path folder = VTL_SCREENSHOT_DIR;
	std::filesystem::create_directories(folder);
	const auto written = script->Play(*host, false, folder);
	ASSERT_EQ(written.size(), 1u);
	const vtltest::Picture shot = vtltest::ReadPng(written[0]);
	ASSERT_EQ(shot.width, 1280);
	// The panel's nodes reach down the window; beside it the game's sky.
	int drawn = 0;
	for (int y = 450; y < 700; ++y) {
		for (int x = 140; x < 560; ++x) {
			drawn += shot.at(x, y) != shot.at(100, 700) ? 1 : 0;
		}
	}
	EXPECT_GT(drawn, 2000);
	EXPECT_EQ(shot.at(1200, 40), shot.at(1210, 40));
}
