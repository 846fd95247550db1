// The host loads the built plug-in and plays the session that moves the
// player into the test room and edits its lighting: the ground takes the
// room's own ambient colour, and the export holds the cell's "Lighting".
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>

#include <game/Host.h>
#include <game/Renderer.h>
#include <game/Script.h>
#include <game/World.h>

#include "Pictures.h"
#include "TestGame.h"

namespace
{
	constexpr std::uint32_t kRoom = 0x00016DF5;

	std::uint32_t Rgb(std::uint32_t rgba) { return ((rgba & 0xFF) << 16) | (rgba & 0xFF00) | ((rgba >> 16) & 0xFF); }
}

TEST(TestRoomSession, TheSessionMovesIntoTheRoomAndExportsItsLighting)
{
	vtltest::TempFolders folders;
	folders.InstallPlugin();
	folders.InstallWriter();
	game::Host host(vtltest::Options(folders));
	host.Start();
	std::string error;
	const auto script = game::Script::Load(std::filesystem::path(VTL_SOURCE_DIR) / "game" / "scripts" / "test-room.txt", &error);
	ASSERT_TRUE(script.has_value()) << error;
	const auto written = script->Play(host, false, folders.game());
	ASSERT_EQ(written.size(), 3u);

	const game::World& world = host.world();
	const auto* room = static_cast<const RE::TESObjectCELL*>(world.LookupForm(kRoom));
	ASSERT_NE(room, nullptr);
	EXPECT_EQ(world.player->parentCell, room);
	EXPECT_EQ(world.tes->interiorCell, room);
	// Only the ambient colour's inherit bit went: the directional fade and
	// the light fade distances still come from the template.
	EXPECT_EQ(room->lighting->inherits, 0x40u | 0x400u);

	// Beside the editor's window, the ground: the template's ambient colour
	// (38, 42, 50), then the room's own (64, 56, 44).
	const auto ground = [&](const char* file) { return Rgb(vtltest::ReadPng(folders.game() / file).at(900, 680)); };
	EXPECT_EQ(ground("test-room.png"), 0x262A32u);
	EXPECT_EQ(ground("room-ambient.png"), 0x40382Cu);

	const auto exported = nlohmann::json::parse(vtltest::ReadFile(folders.game() / "Data" / "VerudavEzudivArozev.esp"));
	ASSERT_TRUE(exported.is_array());
	ASSERT_EQ(exported.size(), 1u);
	EXPECT_EQ(exported[0]["FormKey"], "016DF5:Skyrim.esm");
	const nlohmann::json& lighting = exported[0]["Form"]["Lighting"];
	ASSERT_TRUE(lighting.is_object()) << exported.dump(1);
	EXPECT_EQ(lighting["Inherits"], 0x440);
	EXPECT_EQ(lighting["AmbientColor"], "0, 64, 56, 44");
	EXPECT_EQ(lighting["FogNear"], 64.0);
}
