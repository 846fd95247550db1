// The game's command line, through the built game executable: a mistake never
// starts the game; a relative game folder is the folder it names; the host's
// own log says what became of every plug-in file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestGame.h"

using testing::Contains;
using testing::HasSubstr;

namespace
{
	namespace fs = std::filesystem;

	// Each test gets its own fixture, and with it its own folders, so a host log found by a test
	// can only come from that test's runs.
	class CommandLine : public testing::Test
	{
	protected:
		vtltest::TempFolders folders;

		// Its existence is the sign the tests use for a started game: it must be missing after a
		// refused command line.
		fs::path HostLog() const { return folders.log().parent_path() / "skse64.log"; }
	};

	// One bad command line. `message` leaves out the "vantorel_game: " prefix, which the loop
	// adds, and `what` labels a failed check.
	struct Case
	{
		const char* what;
		std::vector<std::string> args;
		const char* message;  // on stderr
	};
}

TEST_F(CommandLine, AMistakeNeverStartsTheGameAndSaysWhichOptionAndValue)
{
	folders.InstallPlugin();
	const std::string game = folders.game().string();
	// The "too large" values sit one past their limit: 2147483648 is 2^31, just above the largest
	// signed 32-bit number. The runtime parts must fit the packed word that the plug-in's
	// UnpackRuntime splits into 8, 8, 12 and 4 bits, so 256, 4096 and 16 are the first major,
	// build and sub that do not fit.
	const Case cases[] = {
		{ "letters", { "--frames", "abc" }, "--frames \"abc\": not a number" },
		{ "negative", { "--frames", "-5" }, "--frames \"-5\": not a number" },
		{ "trailing text", { "--frames", "10x" }, "--frames \"10x\": not a number" },
		{ "empty", { "--frames", "" }, "--frames \"\": not a number" },
		{ "leading space", { "--frames", " 5" }, "--frames \" 5\": not a number" },
		{ "too large", { "--frames", "2147483648" }, "--frames \"2147483648\": not a number" },
		{ "no value", { "--frames" }, "--frames needs a value" },
		{ "three parts", { "--runtime", "1.5.97" }, "--runtime \"1.5.97\": not a runtime version" },
		{ "five parts", { "--runtime", "1.5.97.0.1" }, "--runtime \"1.5.97.0.1\": not a runtime version" },
		{ "runtime text", { "--runtime", "1.5.97.0x" }, "--runtime \"1.5.97.0x\": not a runtime version" },
		{ "empty part", { "--runtime", "1..97.0" }, "--runtime \"1..97.0\": not a runtime version" },
		{ "major too large", { "--runtime", "256.0.0.0" }, "--runtime \"256.0.0.0\": not a runtime version" },
		{ "build too large", { "--runtime", "1.5.4096.0" }, "--runtime \"1.5.4096.0\": not a runtime version" },
		{ "sub too large", { "--runtime", "1.5.97.16" }, "--runtime \"1.5.97.16\": not a runtime version" },
		{ "signed part", { "--runtime", "1.-5.97.0" }, "--runtime \"1.-5.97.0\": not a runtime version" },
		{ "unknown option", { "--fast" }, "unknown option \"--fast\"" },
		{ "empty game folder", { "--game-dir", "" }, "--game-dir \"\": not a folder" },
	};
	for (const Case& c : cases) {
		// Valid options come first, so the case's own arguments are the only mistake. They have to
		// stay last: "--frames" without a value is one only while nothing follows it, and the
		// empty "--game-dir" is a second one after a good one.
		std::vector<std::string> args{ "--game-dir", game, "--step" };
		args.insert(args.end(), c.args.begin(), c.args.end());
		const vtltest::GameRun run = vtltest::RunGame(folders.root(), args);
		EXPECT_EQ(run.code, 2) << c.what;
		EXPECT_THAT(run.err, HasSubstr(std::string("vantorel_game: ") + c.message)) << c.what;
		EXPECT_THAT(run.err, HasSubstr("usage: vantorel_game")) << c.what;
		EXPECT_EQ(run.out, "") << c.what;
		// The cases share one set of folders, so a log left by one case would fail the later ones
		// too.
		EXPECT_FALSE(fs::exists(HostLog())) << c.what;
	}

	// A folder that is not there, relative or not, is named as the host
	// resolved it.
	for (const std::string& missing : { std::string("nowhere"), (folders.root() / "gone").string() }) {
		const vtltest::GameRun run = vtltest::RunGame(folders.root(), { "--game-dir", missing, "--frames", "1", "--step" });
		EXPECT_EQ(run.code, 2) << missing;
		// Joining with an absolute path yields that path alone, so one expression serves both:
		// "nowhere" becomes root/nowhere, while root/gone stays as it is. The whole text is
		// compared, so no usage may follow here.
		EXPECT_EQ(run.err, "vantorel_game: no game folder at " + (folders.root() / fs::path(missing)).string() + "\n");
		EXPECT_FALSE(fs::exists(HostLog())) << missing;
	}
}

TEST_F(CommandLine, AScriptMovingIntoACellTheDefaultWorldLacksNeverStartsTheGame)
{
	folders.InstallPlugin();
	const fs::path script = folders.root() / "session.txt";
	vtltest::WriteFile(script, "cell VantorelTestRoom\ncell Nowhere\n");
	const vtltest::GameRun run =
		vtltest::RunGame(folders.root(), { "--game-dir", folders.game().string(), "--script", script.string(), "--step" });
	EXPECT_EQ(run.code, 2);
	EXPECT_EQ(run.err, script.string() + ": line 2: unknown cell Nowhere\n");
	EXPECT_EQ(run.out, "");
	EXPECT_FALSE(fs::exists(HostLog()));
}

TEST_F(CommandLine, ARelativeGameFolderIsTheOneItNamesFromTheWorkingFolder)
{
	folders.InstallPlugin();
	const vtltest::GameRun run = vtltest::RunGame(folders.root(), { "--game-dir", "game", "--frames", "3", "--step" });
	EXPECT_EQ(run.code, 0) << run.err;
	EXPECT_EQ(run.out, "game folder: " + folders.game().string() + "\n");
	// The plug-in was loaded and wrote its log; the address library lies
	// beside it.
	EXPECT_THAT(vtltest::ReadLines(HostLog()), Contains("Vantorel.dll: loaded"));
	EXPECT_THAT(vtltest::ReadFile(folders.log()), HasSubstr("[info] loaded"));
	// This folder would appear if "game" were resolved a second time from inside the game folder.
	EXPECT_FALSE(fs::exists(folders.game() / "game"));
}

TEST_F(CommandLine, AGoodRunExitsZeroAndSaysWhereItsGameFolderIs)
{
	folders.InstallPlugin();
	const vtltest::GameRun run = vtltest::RunGame(folders.root(),
		{ "--game-dir", folders.game().string(), "--frames", "2", "--runtime", "1.6.317.0", "--write-image", "image.bin" });
	EXPECT_EQ(run.code, 0) << run.err;
	EXPECT_EQ(run.out, "game folder: " + folders.game().string() + "\n");
	EXPECT_EQ(run.err, "");
	EXPECT_THAT(vtltest::ReadLines(HostLog()), Contains("runtime 1.6.317.0"));
	// A relative image file is named from the folder the game started in,
	// though the game runs in its own.
	EXPECT_THAT(vtltest::ReadFile(folders.root() / "image.bin"), testing::StartsWith("MZ"));
	EXPECT_FALSE(fs::exists(folders.game() / "image.bin"));
}

TEST_F(CommandLine, TheHostsLogNamesEveryPluginFileAndWhatBecameOfIt)
{
	folders.InstallPlugin();
	const fs::path plugins = folders.game() / "Data" / "SKSE" / "Plugins";
	// The text is shorter than a library's header, which is why the loader's message ends in "file
	// too short"; a longer text would bring a different message.
	vtltest::WriteFile(plugins / "Broken.dll", "not a library");
	fs::copy_file(VTL_REFUSING_PLUGIN, plugins / "Refusing.dll");
	fs::copy_file(VTL_NOT_A_PLUGIN, plugins / "Plain.dll");

	const vtltest::GameRun run = vtltest::RunGame(folders.root(), { "--game-dir", folders.game().string(), "--frames", "1", "--step" });
	ASSERT_EQ(run.code, 0) << run.err;

	const std::vector<std::string> lines = vtltest::ReadLines(HostLog());
	const std::string broken = "Broken.dll: cannot load: " + (plugins / "Broken.dll").string() + ": file too short";
	// The four files are the installed plug-in and the three added above, handled in name order.
	// Just one listener gets the messages, since Vantorel.dll alone is loaded.
	const std::vector<std::string> expected = {
		"runtime 1.5.97.0",
		"game folder " + folders.game().string(),
		"plug-in folder " + plugins.string() + ": 4 file(s)",
		broken,
		"Plain.dll: not a plug-in (no SKSEPlugin_Query or SKSEPlugin_Load)",
		"Refusing.dll: refused by its query",
		"Vantorel.dll: loaded",
		"message 0 (post load) sent to 1 listener(s)",
		"message 1 (post-post load) sent to 1 listener(s)",
		"device created",
		"message 8 (data loaded) sent to 1 listener(s)",
		"quit",
	};
	// In this order; the host may say more in between.
	std::size_t at = 0;
	for (const std::string& line : expected) {
		// The search never goes back, so a line logged too early counts as missing. After one miss
		// `at` stays at the end and the remaining lines fail as well: the first failure is the one
		// to read.
		while (at < lines.size() && lines[at] != line) {
			++at;
		}
		EXPECT_LT(at, lines.size()) << "no line \"" << line << "\" in order in:\n" << vtltest::ReadFile(HostLog());
	}
	// The loader's failure is on stderr as well.
	EXPECT_THAT(run.err, HasSubstr("[host] " + broken));
}
