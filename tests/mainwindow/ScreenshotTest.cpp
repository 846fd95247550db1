// Pictures a person can read: the main window with its nodes opened by real
// clicks, drawn by the overlay's Direct3D 11 back end into the game's back
// buffer over the game's own picture. The files land in the build folder's
// screenshots/.
#include <gtest/gtest.h>

#include <backends/imgui_impl_dx11.h>

#include <filesystem>

#include "MainWindowFixture.h"
#include "Pictures.h"

namespace
{
	namespace fs = std::filesystem;

	class MainWindowShot : public vtltest::MainWindowFixture
	{
	protected:
		void SetUp() override
		{
			MainWindowFixture::SetUp();
			// The back end takes the game's device; its font texture is made
			// before the frames that use it.
			ASSERT_TRUE(ImGui_ImplDX11_Init(host->renderer().device(), host->renderer().context()));
			ImGui_ImplDX11_NewFrame();
			ui.Frame();
		}

		void TearDown() override { ImGui_ImplDX11_Shutdown(); }

		// The game's next picture, with the last frame of the window over it.
		fs::path Shot(const char* name, bool window = true)
		{
			host->RunFrames(1);
			if (window) {
				ImGui_ImplDX11_RenderDrawData(ImGui::GetDrawData());
			}
			fs::create_directories(VTL_SCREENSHOT_DIR);
			const fs::path file = fs::path(VTL_SCREENSHOT_DIR) / name;
			EXPECT_TRUE(host->renderer().Screenshot(file));
			return file;
		}

		// The window's area differs from the game's picture; the scene beside
		// it does not, but for the arrow at (700, 400).
		void ExpectWindowDrawn(const fs::path& file, const vtltest::Picture& game)
		{
			const vtltest::Picture shot = vtltest::ReadPng(file);
			ASSERT_EQ(shot.width, game::Renderer::kWidth);
			const vtltest::Difference d = vtltest::Compare(shot, game);
			EXPECT_GT(d.count, 200000);
			EXPECT_GE(d.left, 20);
			EXPECT_GE(d.top, 10);
			EXPECT_LE(d.right, 700 + 24);
		}
	};
}

TEST_F(MainWindowShot, TheWindowWithItsNodesOpenOverTheGame)
{
	const vtltest::Picture game = vtltest::ReadPng(Shot("game.png", false));

	ASSERT_TRUE(Open({ "Visibility", "Objects" }));
	ASSERT_TRUE(Open({ "Visibility", "Effects" }));
	ASSERT_TRUE(Open({ "Visibility", "Editor" }));
	ASSERT_TRUE(Open({ "Time" }));
	ASSERT_TRUE(Click({ "Visibility", "Editor", "Use Custom Shaders" }));
	ui.input().MouseMove(ImVec2(700.0f, 400.0f));
	ui.RunFrames(2);
	ExpectWindowDrawn(Shot("main-window-visibility.png"), game);

	// The first node closed, the others open.
	ASSERT_TRUE(Click({ "Visibility" }));
	ASSERT_TRUE(Open({ "Weather Editor" }));
	ASSERT_TRUE(Open({ "Overhead Builder" }));
	ASSERT_TRUE(Open({ "Camera", "Frustum" }));
	ASSERT_TRUE(Open({ "Statistics", "Render passes" }));
	ASSERT_TRUE(Open({ "Misc" }));
	ui.input().MouseMove(ImVec2(700.0f, 400.0f));
	ui.RunFrames(2);
	ExpectWindowDrawn(Shot("main-window-nodes.png"), game);
}
