// Pictures a person can read: the NIF panel with a loaded graph open, the
// combat behaviour trees, and the game's picture with the loaded file beside
// the player. The files land in the build folder's screenshots/.
#include <gtest/gtest.h>

#include <game/Renderer.h>

#include <filesystem>

#include "Pictures.h"
#include "SceneFixture.h"

namespace
{
	namespace fs = std::filesystem;

	class SceneShot : public vtltest::SceneFixture
	{
	protected:
		fs::path Shot(const char* name)
		{
			fs::create_directories(VTL_SCREENSHOT_DIR);
			const fs::path file = fs::path(VTL_SCREENSHOT_DIR) / name;
			EXPECT_TRUE(ui.input().Screenshot(file));
			return file;
		}

		// Pixels of the main window (at (20, 10), 560 x 700) that are not its background.
		static int Drawn(const fs::path& file)
		{
			const vtltest::Picture shot = vtltest::ReadPng(file);
			const std::uint32_t background = shot.at(1270, 715);
			int drawn = 0;
			for (int y = 10; y < 710; ++y) {
				for (int x = 20; x < 580; ++x) {
					drawn += shot.at(x, y) != background ? 1 : 0;
				}
			}
			return drawn;
		}
	};
}

TEST_F(SceneShot, ALoadedGraphInTheNifPanelAndTheCombatTrees)
{
	Start(true, true);
	const fs::path shipped = fs::path(VTL_SOURCE_DIR) / "game" / "data" / "Meshes" / "Shrine.nif";
	fs::create_directories(folders.game() / "Data" / "Meshes");
	fs::copy_file(shipped, folders.game() / "Data" / "Meshes" / "Shrine.nif");
	ASSERT_TRUE(LoadInPanel("Data\\Meshes\\Shrine.nif"));
	ASSERT_NE(PanelNode(), nullptr);
	ASSERT_TRUE(ui.Click(Panel({ "", "<NiNode> Nif Editor Object" })));
	ui.input().MouseMove(ImVec2(900.0f, 600.0f));
	ui.RunFrames(2);
	EXPECT_GT(Drawn(Shot("nif-panel-loaded.png")), 20000);

	// The game's own picture: a file whose nodes lie apart, marked beside the player.
	fs::copy_file(fs::path(VTL_SOURCE_DIR) / "game" / "data" / "Meshes" / "Lantern.nif", folders.game() / "Data" / "Meshes" / "Lantern.nif");
	ASSERT_TRUE(ui.TypeInto(Panel({ "LoadPath", "##TextEdit" }), "Data\\Meshes\\Lantern.nif"));
	ASSERT_TRUE(ui.Click(Panel({ "Load" })));
	host->RunFrames(1);
	fs::create_directories(VTL_SCREENSHOT_DIR);
	const fs::path picture = fs::path(VTL_SCREENSHOT_DIR) / "nif-beside-player.png";
	ASSERT_TRUE(host->renderer().Screenshot(picture));
	const vtltest::Picture shot = vtltest::ReadPng(picture);
	int marks = 0;
	for (const std::uint32_t rgba : shot.pixels) {
		const std::uint32_t rgb = ((rgba & 0xFF) << 16) | (rgba & 0xFF00) | ((rgba >> 16) & 0xFF);
		marks += rgb == game::kNodeMarkColour ? 1 : 0;
	}
	EXPECT_GT(marks, 16 * 5);  // the player's and the lantern's five, some overlapping

	ASSERT_TRUE(ui.Click(InWindow({ "Nif Editor" })));
	ASSERT_TRUE(OpenInWindow({ "Combat Behavior Trees Viewer" }));
	const vtlui::Item viewer = InWindow({ "Combat Behavior Trees Viewer" });
	for (const char* tree : { "Melee", "Ranged" }) {
		ASSERT_TRUE(ui.Click({ viewer.window, ImHashStr(tree, 0, viewer.id), tree }));
	}
	const ImGuiID melee = ImHashStr("Melee", 0, viewer.id);
	const ImGuiID root = ImHashStr("Root [CombatBehaviorSelector]", 0, melee);
	ASSERT_TRUE(ui.Click({ viewer.window, root, "Root" }));
	ASSERT_TRUE(ui.Click({ viewer.window, ImHashStr("Retreat [CombatBehaviorSelector]", 0, root), "Retreat" }));
	ui.input().MouseMove(ImVec2(900.0f, 600.0f));
	ui.RunFrames(2);
	EXPECT_GT(Drawn(Shot("combat-behavior-trees.png")), 20000);
}
