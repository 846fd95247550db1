// Session scripts: what they say, and what playing one does.
#include <gtest/gtest.h>

#include <Windows.h>

#include <game/Host.h>
#include <game/Input.h>
#include <game/Renderer.h>
#include <game/Script.h>
#include <game/World.h>

#include "TestGame.h"

// Checks scripts in two halves: parsing text into timed actions, and playing those actions on a
// running game host. Parsing either yields a script that knows its total frame count, or yields
// nothing and fills the error string with a line number. Playing needs a started host; it advances
// the host's frames, performs each action at its own frame and returns the paths of the
// screenshots it wrote. The later tests read the effects back from the system cursor, the disk and
// the game world.
TEST(Script, CommandsTakeTheirFramesAndBadLinesAreReportedByNumber)
{
	struct Case
	{
		const char* text;
		int frames;  // -1: refused
		const char* error;
	};
	// Costs add up per command: a wait takes N frames, key and click take 2 (down, then up), text
	// takes one per character and the rest take 1. So "wait 5, key F7, wait 1" is 5 + 2 + 1 = 8,
	// and "héllo" is 5 although its UTF-8 form has 6 bytes. Blank and comment lines cost nothing
	// but still count in the line numbers.
	const Case cases[] = {
		{ "", 0, "" },
		{ "# only a comment\n\n", 0, "" },
		{ "wait 5\nkey F7\nwait 1 # and a comment\n", 8, "" },
		{ "down A\r\nup A\r\n", 2, "" },
		{ "text héllo\n", 5, "" },
		{ "move 1 2\nclick\nclick right 3 4\npress x1\nrelease x1\nwheel -2\n", 8, "" },
		{ "screenshot a.png\nscreenshot b.png", 2, "" },
		{ "wait\n", -1, "line 1: expected wait N" },
		{ "wait 1\nwait -1\n", -1, "line 2: expected wait N" },
		{ "key F13\n", -1, "line 1: unknown key F13" },
		{ "move 1\n", -1, "line 1: expected move X Y" },
		{ "press\n", -1, "line 1: expected press BUTTON" },
		{ "click left 1\n", -1, "line 1: unexpected words after click" },
		{ "jump\n", -1, "line 1: unknown command jump" },
		{ "wait 2\ncell VantorelTestRoom # the console's way\n", 3, "" },
		{ "wait 1\n\ncell Whiterun\n", -1, "line 3: unknown cell Whiterun" },
		{ "cell vantoreltestroom\n", -1, "line 1: unknown cell vantoreltestroom" },
		{ "cell\n", -1, "line 1: expected cell ID" },
		{ "cell VantorelTestRoom VantorelTestRoom\n", -1, "line 1: expected cell ID" },
		// The frame count stops at the largest int, exactly.
		{ "wait 2147483646\nwheel 1\n", 2147483647, "" },
		{ "wait 2147483647\nmove 1 2\n", -1, "line 2: the script takes more than 2147483647 frames" },
		{ "wait 2147483646\nkey A\n", -1, "line 2: the script takes more than 2147483647 frames" },
		{ "wait 2147483646\nclick 1 2\n", -1, "line 2: the script takes more than 2147483647 frames" },
		{ "wait 2147483645\ntext abc\n", -1, "line 2: the script takes more than 2147483647 frames" },
		{ "wait 2\nwait 2147483647\n", -1, "line 2: the script takes more than 2147483647 frames" },
		{ "wait 2147483647\nscreenshot a.png\n", -1, "line 2: the script takes more than 2147483647 frames" },
		{ "wait 2147483647\ncell VantorelTestRoom\n", -1, "line 2: the script takes more than 2147483647 frames" },
	};
	for (const auto& c : cases) {
		std::string error;
		const auto script = game::Script::Parse(c.text, &error);
		if (c.frames < 0) {
			EXPECT_FALSE(script.has_value()) << c.text;
			EXPECT_EQ(error, c.error) << c.text;
		} else {
			// An assertion rather than an expectation, because the next line dereferences the
			// optional.
			ASSERT_TRUE(script.has_value()) << c.text << ": " << error;
			EXPECT_EQ(script->frames(), c.frames) << c.text;
		}
	}
}

TEST(Script, PlayingOneMovesTheCursorAndWritesItsScreenshotsAtTheirFrames)
{
	vtltest::TempFolders folders;
	game::Host host(vtltest::Options(folders));
	host.Start();
	std::string error;
	const auto script = game::Script::Parse("wait 2\nscreenshot one.png\nmove 15 25\nwait 3\nscreenshot shots/two.png\n", &error);
	ASSERT_TRUE(script.has_value()) << error;
	const auto written = script->Play(host, false, folders.game());
	// 2 (wait) + 1 (screenshot) + 1 (move) + 3 (wait) + 1 (screenshot) = 8.
	EXPECT_EQ(host.framesRun(), 8);
	ASSERT_EQ(written.size(), 2u);
	EXPECT_EQ(written[0], folders.game() / "one.png");
	EXPECT_EQ(written[1], folders.game() / "shots" / "two.png");
	EXPECT_TRUE(std::filesystem::exists(written[1]));
	POINT cursor{};
	GetCursorPos(&cursor);
	// The script's coordinates are relative to the client area, while GetCursorPos reports screen
	// coordinates, hence the added origin.
	EXPECT_EQ(cursor.x, game::Renderer::kClientOrigin.x + 15);
	EXPECT_EQ(cursor.y, game::Renderer::kClientOrigin.y + 25);
}

TEST(Script, ACellCommandMovesThePlayerIntoTheDefaultWorldsCellOfThatEditorId)
{
	vtltest::TempFolders folders;
	game::Host host(vtltest::Options(folders));
	host.Start();
	std::string error;
	const auto script = game::Script::Parse("wait 2\ncell VantorelTestRoom\nwait 1\n", &error);
	ASSERT_TRUE(script.has_value()) << error;
	// Waits only advance the clock and leave no action behind. The two waited frames are 0 and 1,
	// so the cell command falls on frame 2.
	ASSERT_EQ(script->actions().size(), 1u);
	EXPECT_EQ(script->actions()[0].frame, 2);
	EXPECT_EQ(script->actions()[0].code, 0x00016DF5u);

	game::World& world = host.world();
	// Read before playing, since Play changes parentCell.
	RE::TESObjectCELL* const outside = world.player->parentCell;
	auto* room = static_cast<RE::TESObjectCELL*>(world.LookupForm(0x00016DF5));
	ASSERT_NE(room, nullptr);
	// If the player already stood in the room, the checks below would pass without any move.
	ASSERT_NE(outside, room);
	script->Play(host, false, folders.game());
	EXPECT_EQ(world.player->parentCell, room);
	EXPECT_EQ(world.tes->interiorCell, room);
	// Out of the exterior cell's references, into the room's.
	const auto holds = [&](const RE::TESObjectCELL* cell) {
		for (const RE::TESObjectREFR* reference : cell->references) {
			if (reference == world.player) {
				return true;
			}
		}
		return false;
	};
	EXPECT_FALSE(holds(outside));
	EXPECT_TRUE(holds(room));
}
