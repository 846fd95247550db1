// The overhead pictures are the game's own: F7 pressed in the middle of a
// build brings the editor up over the presented picture, and every picture
// the build saves is still the one the same session saves without it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <game/Renderer.h>

#include "Pictures.h"
#include "TestGame.h"

namespace
{
	namespace fs = std::filesystem;

	// The game executable, stepped, on the overhead session whose last wait,
	// the build's, is cut in two around `middle`, with a screenshot after it.
	void PlayOverheadSession(const vtltest::TempFolders& folders, const std::string& middle)
	{
		std::string text = vtltest::ReadFile(fs::path(VTL_SOURCE_DIR) / "game" / "scripts" / "overhead.txt");
		const std::string build = "wait 300";
		const std::size_t at = text.rfind(build);
		ASSERT_NE(at, std::string::npos);
		text.replace(at, build.size(), "wait 100\n" + middle + "\nwait 5\nscreenshot mid-build.png\nwait 193");
		const fs::path script = folders.root() / "session.txt";
		vtltest::WriteFile(script, text);
		folders.InstallPlugin();
		const vtltest::GameRun run =
			vtltest::RunGame(folders.root(), { "--game-dir", folders.game().string(), "--script", script.string(), "--step" });
		ASSERT_EQ(run.code, 0) << run.err;
	}
}

TEST(OverheadPictures, F7InTheMiddleOfABuildLeavesEveryPictureAsWithoutIt)
{
	vtltest::TempFolders plain;
	PlayOverheadSession(plain, "wait 2");
	vtltest::TempFolders shown;
	PlayOverheadSession(shown, "key F7");

	// The editor is over the presented picture, at its window's place.
	const vtltest::Difference editor = vtltest::Compare(vtltest::ReadPng(shown.game() / "mid-build.png"),
		vtltest::ReadPng(plain.game() / "mid-build.png"));
	EXPECT_GT(editor.count, 1000);
	EXPECT_GE(editor.left, 60);
	EXPECT_GE(editor.top, 60);

	for (const char* name : { "overhead_-2_-2.png", "overhead_-2_1.png", "overhead_1_-2.png", "overhead_1_1.png" }) {
		SCOPED_TRACE(name);
		const vtltest::Picture without = vtltest::ReadPng(plain.game() / name);
		const vtltest::Picture with = vtltest::ReadPng(shown.game() / name);
		ASSERT_EQ(without.width, game::Renderer::kWidth);
		ASSERT_EQ(without.height, game::Renderer::kHeight);
		ASSERT_EQ(with.width, without.width);
		ASSERT_EQ(with.height, without.height);
		const vtltest::Difference d = vtltest::Compare(with, without);
		EXPECT_EQ(d.count, 0) << "from (" << d.left << ", " << d.top << ") to (" << d.right << ", " << d.bottom << ")";
	}
}
