// The host loads the built plug-in and plays the session that loads a NIF
// file the game wrote: its graph hangs beside the player, and the picture
// marks its nodes there.
#include <gtest/gtest.h>

#include <filesystem>

#include <game/Host.h>
#include <game/Renderer.h>
#include <game/Script.h>
#include <game/World.h>

#include "Pictures.h"
#include "TestGame.h"

namespace
{
	// Counts the pixels of exactly the mark colour in a square of 2 * radius + 1 pixels a side,
	// edges included; a radius of 60 covers 121 by 121. The square is not clipped here.
	std::size_t MarksNear(const vtltest::Picture& picture, int x, int y, int radius)
	{
		std::size_t marks = 0;
		for (int py = y - radius; py <= y + radius; ++py) {
			for (int px = x - radius; px <= x + radius; ++px) {
				const std::uint32_t rgba = picture.at(px, py);
				// Swaps the lowest and third bytes and drops the top one, to match the byte order
				// of the mark colour: 0xFF332211 becomes 0x112233.
				const std::uint32_t rgb = ((rgba & 0xFF) << 16) | (rgba & 0xFF00) | ((rgba >> 16) & 0xFF);
				marks += rgb == game::kNodeMarkColour ? 1 : 0;
			}
		}
		return marks;
	}
}

TEST(NifSession, TheSessionLoadsAShippedNifBesideThePlayer)
{
	vtltest::TempFolders folders;
	folders.InstallPlugin();
	const std::filesystem::path source = VTL_SOURCE_DIR;
	std::filesystem::create_directories(folders.game() / "Data" / "Meshes");
	std::filesystem::copy_file(source / "game" / "data" / "Meshes" / "Lantern.nif", folders.game() / "Data" / "Meshes" / "Lantern.nif");
	game::Host host(vtltest::Options(folders));
	host.Start();
	host.RunFrames(1);
	ASSERT_TRUE(host.renderer().Screenshot(folders.game() / "before.png"));
	const RECT playerBox = host.renderer().ScreenRect(*host.world().player);
	// The player's own nodes are marked too, so their pixels are counted before the script runs
	// and serve as the baseline for the last check.
	const std::size_t before = MarksNear(vtltest::ReadPng(folders.game() / "before.png"), (playerBox.left + playerBox.right) / 2,
		(playerBox.top + playerBox.bottom) / 2, 60);
	std::string error;
	const auto script = game::Script::Load(source / "game" / "scripts" / "load-nif.txt", &error);
	ASSERT_TRUE(script.has_value()) << error;
	const auto written = script->Play(host, false, folders.game());
	// Stops the test here if a picture is missing, since written[0] is read further down.
	ASSERT_EQ(written.size(), 2u);

	auto* root = static_cast<RE::NiNode*>(host.world().player->Get3D());
	ASSERT_NE(root, nullptr);
	const RE::NiAVObject* panel = nullptr;
	// Searches only the direct children of the player's root; if several had this name, the last
	// would be taken.
	for (std::uint16_t i = 0; i < root->children.size; ++i) {
		if (std::string_view(root->children.data[i]->name.c_str()) == "Nif Editor Object") {
			panel = root->children.data[i];
		}
	}
	ASSERT_NE(panel, nullptr);
	const auto* lantern = static_cast<const RE::NiNode*>(panel)->GetFirstChild();
	ASSERT_NE(lantern, nullptr);
	EXPECT_STREQ(lantern->name.c_str(), "Lantern");

	// Around the player, the picture marks the lantern's five nodes beside
	// the player's own two.
	const RECT box = host.renderer().ScreenRect(*host.world().player);
	// The centre comes from a rectangle measured after the session, so the square follows the
	// player if the view has changed since the baseline.
	const int x = (box.left + box.right) / 2;
	const int y = (box.top + box.bottom) / 2;
	const std::size_t after = MarksNear(vtltest::ReadPng(written[0]), x, y, 60);
	// The margin is 48 pixels: with 32 marks before, 81 is the smallest count that passes.
	EXPECT_GT(after, before + 3 * 16);
}
