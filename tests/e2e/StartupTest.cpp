// The host loads the built plug-in and runs the game's start; the plug-in's
// log tells what it did.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SKSE/Interfaces.h>

#include <Windows.h>
#include <dlfcn.h>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <regex>

#include "TestGame.h"

using testing::Contains;
using testing::HasSubstr;
using testing::Not;

namespace
{
	// "[HH:MM:SS] [level] text"
	bool IsLogLine(const std::string& line, const std::string& level, const std::string& text)
	{
		// Group 1 is the level and group 2 the whole rest of the line. "[12:00:00] [info] loaded"
		// matches level "info" with text "loaded", but not with text "load". Being static, the
		// pattern is compiled once.
		static const std::regex pattern(R"(^\[\d\d:\d\d:\d\d\] \[([a-z]+)\] (.*)$)");
		std::smatch match;
		return std::regex_match(line, match, pattern) && match[1] == level && match[2] == text;
	}

	// Returns an AssertionResult rather than a bool so that a failed check prints the whole log.
	testing::AssertionResult HasLine(const std::vector<std::string>& lines, const std::string& level, const std::string& text)
	{
		for (const auto& line : lines) {
			if (IsLogLine(line, level, text)) {
				return testing::AssertionSuccess();
			}
		}
		auto failure = testing::AssertionFailure() << "no line [" << level << "] " << text << " in:";
		for (const auto& line : lines) {
			failure << "\n  " << line;
		}
		return failure;
	}

	std::size_t IndexOf(const std::vector<std::string>& lines, const std::string& level, const std::string& text)
	{
		for (std::size_t i = 0; i < lines.size(); ++i) {
			if (IsLogLine(lines[i], level, text)) {
				return i;
			}
		}
		// A missing line counts as one past the end, so it compares as later than every line
		// found.
		return lines.size();
	}
}

TEST(Startup, TheHostLoadsThePluginWhichLogsItsStartInOrder)
{
	vtltest::TempFolders folders;
	folders.InstallPlugin();
	game::Host host(vtltest::Options(folders));
	host.Start();

	ASSERT_EQ(host.plugins().size(), 1u);
	const auto& plugin = host.plugins()[0];
	EXPECT_TRUE(plugin.queried);
	EXPECT_TRUE(plugin.loaded);
	EXPECT_STREQ(plugin.info.name, "Vantorel");
	EXPECT_EQ(plugin.info.infoVersion, 1u);
	EXPECT_EQ(plugin.info.version, 0u);

	const auto lines = vtltest::ReadLines(folders.log());
	const std::string banner = std::string(12, '*') + "HOOKS" + std::string(13, '*');
	// These must be asserted before the order is compared: a missing later line would get the
	// index lines.size() and pass EXPECT_LT.
	ASSERT_TRUE(HasLine(lines, "info", "Vantorel v0.0.1"));
	ASSERT_TRUE(HasLine(lines, "info", "loaded"));
	ASSERT_TRUE(HasLine(lines, "info", banner));
	EXPECT_LT(IndexOf(lines, "info", "Vantorel v0.0.1"), IndexOf(lines, "info", "loaded"));
	EXPECT_LT(IndexOf(lines, "info", "loaded"), IndexOf(lines, "info", banner));
	// Every line follows the pattern, and nothing went wrong.
	for (const auto& line : lines) {
		EXPECT_TRUE(std::regex_match(line, std::regex(R"(^\[\d\d:\d\d:\d\d\] \[(info|warning|error|critical)\] .*$)"))) << line;
		EXPECT_THAT(line, Not(HasSubstr("[error]")));
	}
}

TEST(Startup, TheLogIsOneFileLoggerMadeTheDefaultAtLevelInfo)
{
	vtltest::TempFolders folders;
	folders.InstallPlugin();
	game::Host host(vtltest::Options(folders));
	host.Start();

	// The logging library is shared with the test, so its registry is readable.
	auto log = spdlog::get("global log");
	ASSERT_NE(log, nullptr);
	// Being the same object, the default logger sends lines logged without naming a logger to this
	// file too.
	EXPECT_EQ(log, spdlog::default_logger());
	ASSERT_EQ(log->sinks().size(), 1u);
	EXPECT_NE(std::dynamic_pointer_cast<spdlog::sinks::basic_file_sink_mt>(log->sinks()[0]), nullptr);
	EXPECT_EQ(log->level(), spdlog::level::info);
	// Lines of level info and above are flushed as they are written, which lets the tests read the
	// file while the host is still alive.
	EXPECT_EQ(log->flush_level(), spdlog::level::info);
	// Below info nothing is written.
	log->debug("not written");
	EXPECT_THAT(vtltest::ReadFile(folders.log()), Not(HasSubstr("not written")));
}

TEST(Startup, EachStartEmptiesTheLogFirst)
{
	vtltest::TempFolders folders;
	folders.InstallPlugin();
	// The planted line tells emptying from appending. The banner checked at the end shows that the
	// new start did write to this same file.
	vtltest::WriteFile(folders.log(), "[00:00:00] [info] a line of the previous start\n");
	game::Host host(vtltest::Options(folders));
	host.Start();

	const auto text = vtltest::ReadFile(folders.log());
	EXPECT_THAT(text, Not(HasSubstr("previous start")));
	EXPECT_THAT(text, HasSubstr("Vantorel v0.0.1"));
}

TEST(Startup, ARefusedListenerIsLoggedAndLoadStillSucceedsButNoMessageArrives)
{
	vtltest::TempFolders folders;
	folders.InstallPlugin();
	auto options = vtltest::Options(folders);
	// Faults are set before the options are moved into the host.
	options.faults.refuseListener = true;
	game::Host host(std::move(options));
	host.Start();

	ASSERT_EQ(host.plugins().size(), 1u);
	EXPECT_TRUE(host.plugins()[0].loaded);
	EXPECT_EQ(host.listenerCount(), 0u);
	const auto lines = vtltest::ReadLines(folders.log());
	EXPECT_TRUE(HasLine(lines, "error", "Failed to register messaging listener for SKSE"));
	// The HOOKS banner is written on the post-load message, so its absence shows that the message
	// did not arrive.
	EXPECT_THAT(vtltest::ReadFile(folders.log()), Not(HasSubstr("HOOKS")));
}

TEST(Startup, AnOutdatedHostInterfaceIsLoggedAndStartUpGoesOn)
{
	vtltest::TempFolders folders;
	folders.InstallPlugin();
	auto options = vtltest::Options(folders);
	options.faults.outdatedInterfaces = true;
	game::Host host(std::move(options));
	host.Start();

	const auto lines = vtltest::ReadLines(folders.log());
	EXPECT_TRUE(HasLine(lines, "error", "interface definition is out of date"));
	// The banner comes from a message sent after loading, so finding it shows that the start went
	// on past the error.
	EXPECT_TRUE(HasLine(lines, "info", std::string(12, '*') + "HOOKS" + std::string(13, '*')));
}

TEST(Startup, MessagesOtherThanZeroOneAndEightChangeNothing)
{
	vtltest::TempFolders folders;
	folders.InstallPlugin();
	game::Host host(vtltest::Options(folders));
	// Booting and loading are called one by one instead of through Start, so that the test itself
	// chooses which messages follow.
	host.Boot();
	host.LoadPlugins();
	const auto before = vtltest::ReadFile(folders.log());
	for (std::uint32_t type : { 2u, 3u, 4u, 5u, 6u, 7u, 9u, 10u, 0xFFFFFFFFu }) {
		host.SendMessage(type);
	}
	EXPECT_EQ(vtltest::ReadFile(folders.log()), before);
	// A message the plug-in does handle shows that its listener was registered all along, so the
	// unchanged log above means the other types were ignored rather than undelivered.
	host.SendMessage(SKSE::MessagingInterface::kPostLoad);
	EXPECT_THAT(vtltest::ReadFile(folders.log()), HasSubstr("HOOKS"));
}

class RefusedQuery : public testing::TestWithParam<bool>
{};

TEST_P(RefusedQuery, KeepsThePluginFromLoading)
{
	vtltest::TempFolders folders;
	folders.InstallPlugin();
	auto options = vtltest::Options(folders);
	if (GetParam()) {
		options.editor = true;
	} else {
		options.runtime = SKSE::MakeRuntimeVersion(1, 5, 38, 0);
	}
	game::Host host(std::move(options));
	host.Start();

	ASSERT_EQ(host.plugins().size(), 1u);
	// This flag holds the query's verdict, not whether it was called: the name checked below was
	// filled in by the query.
	EXPECT_FALSE(host.plugins()[0].queried);
	EXPECT_FALSE(host.plugins()[0].loaded);
	EXPECT_STREQ(host.plugins()[0].info.name, "Vantorel");
	// The refused query leaves no log file behind, since the log is only made when the plug-in
	// loads.
	EXPECT_FALSE(std::filesystem::exists(folders.log()));
	EXPECT_EQ(host.listenerCount(), 0u);
}

// The parameter chooses the reason for refusal: false gives the runtime one build too old, true
// the editor on the default runtime.
INSTANTIATE_TEST_SUITE_P(OldRuntimeOrEditor, RefusedQuery, testing::Values(false, true),
	[](const testing::TestParamInfo<bool>& info) { return info.param ? "InsideTheEditor" : "OldRuntime"; });

TEST(StartupDeath, NoLogFolderIsFatal)
{
	// In this style the child runs the test binary anew and repeats this test up to the death
	// check, so it makes its own folders and installs the plug-in again.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	vtltest::TempFolders folders;
	folders.InstallPlugin();
	// HOME is removed inside the statement, so only the child loses it. The child must exit with
	// code 1, and its stderr must show the critical line and later the message box; (.|\n)* lets
	// other lines stand between them.
	EXPECT_EXIT(
		{
			// Before the log exists, lines go to the default logger: here stderr.
			auto console = std::make_shared<spdlog::logger>("console", std::make_shared<spdlog::sinks::stderr_sink_mt>());
			console->set_pattern("[%l] %v");
			spdlog::set_default_logger(console);
			SetEnvironmentVariableA("HOME", nullptr);
			game::Host host(vtltest::Options(folders));
			host.Start();
		},
		testing::ExitedWithCode(1),
		R"(\[critical\] \S+main\.cpp\([0-9]+\): Failed to find standard logging directory(.|\n)*\[message box\] Fatal error: Failed to find standard logging directory)");
}

TEST(StartupDeath, ALogFileThatCannotBeMadeIsFatal)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	vtltest::TempFolders folders;
	folders.InstallPlugin();
	// The threadsafe child repeats this step for its own folders, so the obstacle is there when
	// its host starts.
	std::filesystem::create_directories(folders.log());  // a folder where the file should be
	EXPECT_EXIT(
		{
			game::Host host(vtltest::Options(folders));
			host.Start();
		},
		testing::ExitedWithCode(1), "Failed to create the log file");
}

// Unlike a refused listener, which is logged while loading still succeeds, a missing messaging
// interface ends the process.
TEST(StartupDeath, NoMessagingInterfaceIsFatal)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	vtltest::TempFolders folders;
	folders.InstallPlugin();
	EXPECT_EXIT(
		{
			auto options = vtltest::Options(folders);
			options.faults.noMessagingInterface = true;
			game::Host host(std::move(options));
			host.Start();
		},
		testing::ExitedWithCode(1), "interface is null");
}

TEST(StartupDeath, NoLoadInterfaceIsFatal)
{
	// Forked, so the child writes the log in this test's folders; no thread runs yet.
	GTEST_FLAG_SET(death_test_style, "fast");
	vtltest::TempFolders folders;
	// No host is used here: the test calls the load function directly, since it has to pass a null
	// interface.
	void* library = ::dlopen(vtltest::PluginLibrary().c_str(), RTLD_NOW | RTLD_LOCAL);
	ASSERT_NE(library, nullptr);
	using Load = bool (*)(const SKSE::LoadInterface*);
	auto load = reinterpret_cast<Load>(::dlsym(library, "SKSEPlugin_Load"));
	ASSERT_NE(load, nullptr);
	// Only the forked child makes this call and exits in it; the parent goes on to read the log
	// the child left.
	EXPECT_EXIT(load(nullptr), testing::ExitedWithCode(1), "interface is null");
	// The child's critical line went to the log with its source location.
	const auto lines = vtltest::ReadLines(folders.log());
	// Calling back() on an empty vector is undefined, so the test stops here if the child wrote
	// nothing.
	ASSERT_FALSE(lines.empty());
	// The pattern fixes the file name but accepts any folder without spaces and any line number,
	// so edits that move the call do not break the test.
	EXPECT_TRUE(std::regex_match(lines.back(), std::regex(R"(^\[\d\d:\d\d:\d\d\] \[critical\] \S+API\.cpp\(\d+\): interface is null$)")))
		<< lines.back();
}
