// Pictures a person can read: the main window with its nodes opened by real
// clicks, drawn by the overlay's back ends in the UI driver's frames. The
// files land in the build folder's screenshots/.
#include <gtest/gtest.h>

#include <filesystem>

#include "MainWindowFixture.h"
#include "Pictures.h"

namespace
{
	namespace fs = std::filesystem;

	class MainWindowShot : public vtltest::MainWindowFixture
	{
	protected:
		fs::path Shot(const char* name)
		{
			fs::create_directories(VTL_SCREENSHOT_DIR);
			const fs::path file = fs::path(VTL_SCREENSHOT_DIR) / name;
			EXPECT_TRUE(ui.input().Screenshot(file));
			return file;
		}

		// The window (at (20, 10), 512 x 700) is drawn; beside it only the
		// background and the arrow at (700, 400).
		void ExpectWindowDrawn(const fs::path& file)
		{
			const vtltest::Picture shot = vtltest::ReadPng(file);
			ASSERT_EQ(shot.width, 1280);
			const std::uint32_t background = shot.at(1200, 700);
			int inWindow = 0;
			int beside = 0;
			for (int y = 0; y < shot.height; ++y) {
				for (int x = 0; x < shot.width; ++x) {
					if (shot.at(x, y) == background) {
						continue;
					}
					const bool window = x >= 20 && x < 20 + 512 && y >= 10 && y < 10 + 700;
					const bool arrow = x >= 698 && x < 724 && y >= 398 && y < 428;
					inWindow += window ? 1 : 0;
					beside += window || arrow ? 0 : 1;
				}
			}
			EXPECT_GT(inWindow, 300000);
			EXPECT_EQ(beside, 0);
		}
	};
}

TEST_F(MainWindowShot, TheWindowWithItsNodesOpen)
{
	ASSERT_TRUE(Open({ "Visibility", "Objects" }));
	ASSERT_TRUE(Open({ "Visibility", "Effects" }));
	ASSERT_TRUE(Open({ "Visibility", "Editor" }));
	ASSERT_TRUE(Open({ "Time" }));
	ASSERT_TRUE(Click({ "Visibility", "Editor", "Use Custom Shaders" }));
	ui.input().MouseMove(ImVec2(700.0f, 400.0f));
	ui.RunFrames(2);
	ExpectWindowDrawn(Shot("main-window-visibility.png"));

	// The first node closed, the others open.
	ASSERT_TRUE(Click({ "Visibility" }));
	ASSERT_TRUE(Open({ "Weather Editor" }));
	ASSERT_TRUE(Open({ "Overhead Builder" }));
	ASSERT_TRUE(Open({ "Camera", "Frustum" }));
	ASSERT_TRUE(Open({ "Statistics", "Render passes" }));
	ASSERT_TRUE(Open({ "Misc" }));
	ui.input().MouseMove(ImVec2(700.0f, 400.0f));
	ui.RunFrames(2);
	ExpectWindowDrawn(Shot("main-window-nodes.png"));
}
