// What the game's picture takes from the node editors: a node whose
// "kHidden" is ticked loses its mark, with its children's.
#include <gtest/gtest.h>

#include <filesystem>

#include <game/Renderer.h>

#include "SceneFixture.h"

namespace
{
	// Counts the pixels at a screen point that have the node mark's colour, so a test can tell
	// whether a node's mark is in the rendered picture.
	class NodePicture : public vtltest::SceneFixture
	{
	protected:
		std::size_t MarksAt(POINT at) { return PixelsAt(game::kNodeMarkColour, at); }
	};
}

TEST_F(NodePicture, TickingHiddenOnALoadedNodeTakesItsMarkAway)
{
	Start(true, true);
	namespace fs = std::filesystem;
	fs::create_directories(folders.game() / "Data" / "Meshes");
	fs::copy_file(fs::path(VTL_SOURCE_DIR) / "game" / "data" / "Meshes" / "Lantern.nif", folders.game() / "Data" / "Meshes" / "Lantern.nif");
	ASSERT_TRUE(LoadInPanel("Data\\Meshes\\Lantern.nif"));
	RE::NiNode* panel = PanelNode();
	ASSERT_NE(panel, nullptr);
	auto* lantern = static_cast<RE::NiNode*>(panel->GetFirstChild());
	ASSERT_NE(lantern, nullptr);
	RE::NiAVObject* post = lantern->GetFirstChild();
	ASSERT_NE(post, nullptr);
	// Combines the local transforms from the player's root down to the post, parent first, since
	// each local is relative to the node above it. The translation that results is where the
	// post's mark is drawn.
	RE::NiTransform at = PlayerRoot()->local;
	for (const RE::NiAVObject* node : { static_cast<RE::NiAVObject*>(panel), static_cast<RE::NiAVObject*>(lantern), post }) {
		at = game::Combine(at, node->local);
	}
	const POINT mark = host->renderer().ScreenPoint(at.translate);
	// The count before the edit shows that the point is right; without it, the 0 at the end could
	// also come from looking in the wrong place.
	EXPECT_EQ(MarksAt(mark), 9u);

	drawMainWindow = false;
	edited = panel;
	ui.Frame();
	const vtlui::Item root = InScene({ "", vtlui::PathPart::Pointer(panel) });
	ASSERT_TRUE(ui.Open(root));
	const vtlui::Item lanternNode = ui.Within(root, { "[Child] <NiNode> Lantern###Child##0" });
	ASSERT_TRUE(ui.Open(lanternNode));
	const vtlui::Item postNode = ui.Within(lanternNode, { fmt::format("[Child] <NiNode> {}###Child##0", post->name.c_str()) });
	ASSERT_TRUE(ui.Open(postNode));
	ASSERT_TRUE(ui.Open(ui.Within(postNode, { "Flags" })));
	bool changed = false;
	// Keeps a report from whichever frame of the click makes it, as a later frame without a change
	// must not wipe it out.
	inScene = [&] { changed |= editChanged; };
	ASSERT_TRUE(ui.Click(ui.Within(postNode, { "Flags", "kHidden" })));
	EXPECT_TRUE(changed);
	EXPECT_TRUE(post->IsHidden());
	EXPECT_EQ(MarksAt(mark), 0u);
	edited = nullptr;
	ui.Frame();
}
