// Fatal reports: the critical line with its source location, the message
// box, and the process ending with exit code 1.
#include <gmock/gmock.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <REL/Relocation.h>
#include <SKSE/Fatal.h>
#include <SKSE/Interfaces.h>

#include "KitFixture.h"

namespace
{
	// The tests end a child process on purpose and match its exit code and its stderr output.
	// SetUp routes the log to stderr and does not call the base SetUp, so each test starts or
	// boots its own host, with the fault it needs set in the options or made on disk. The reader
	// test at the end needs no host: it builds small database files in memory and parses them
	// directly.
	class FatalTest : public vtltest::KitFixture
	{
	protected:
		void SetUp() override
		{
			// In this style the child runs the test again from its start instead of continuing
			// from a fork, so the host setup before each EXPECT_EXIT is repeated there.
			GTEST_FLAG_SET(death_test_style, "threadsafe");
			// The critical line goes where the death test can read it.
			auto log = std::make_shared<spdlog::logger>("fatal test", std::make_shared<spdlog::sinks::stderr_sink_mt>());
			// The expressions below rely on this form, with the level in brackets before the
			// message.
			log->set_pattern("[%l] %v");
			spdlog::set_default_logger(log);
		}
	};
}

TEST_F(FatalTest, AnIdTheGamesDatabaseLacksEndsTheProcess)
{
	auto options = vtltest::Options(folders);
	// The game still starts without this id; the failure comes when GetSingleton looks it up.
	options.faults.missingIds = { RE::ID::g_FormDataStore };
	StartGame(std::move(options));
	EXPECT_EXIT(RE::TESDataHandler::GetSingleton(), testing::ExitedWithCode(1),
		R"(\[critical\] \S+GameServices\.cpp\([0-9]+\): Failed to find the address library id 514141)");
}

TEST_F(FatalTest, AnArrayTheGameHeapCannotHoldEndsTheProcess)
{
	auto options = vtltest::Options(folders);
	options.faults.heapFailsAfter = 0;
	StartGame(std::move(options));
	// The empty array is made outside the death statement, so the first element's storage is the
	// allocation that fails.
	RE::BSTArray<int> values;
	EXPECT_EXIT(values.push_back(1), testing::ExitedWithCode(1), R"(\[critical\] \S+\([0-9]+\): out of memory)");
}

TEST_F(FatalTest, ExtraDataTheGameHeapCannotHoldEndsTheProcess)
{
	auto options = vtltest::Options(folders);
	options.faults.noGameHeap = true;
	StartGame(std::move(options));
	EXPECT_EXIT(new RE::BSExtraData(), testing::ExitedWithCode(1), R"(out of memory)");
}

TEST_F(FatalTest, TheReportShowsAMessageBox)
{
	StartGame(vtltest::Options(folders));
	EXPECT_EXIT(SKSE::stl::report_and_fail("something broke"), testing::ExitedWithCode(1),
		R"(\[message box\] Fatal error: something broke)");
}

TEST_F(FatalTest, NoAddressLibraryFileEndsTheProcess)
{
	// The host is built and booted by hand because the files must be changed between Boot and
	// Init.
	host = std::make_unique<game::Host>(vtltest::Options(folders));
	host->Boot();
	std::filesystem::remove_all(host->pluginsDir());
	EXPECT_EXIT(SKSE::Init(host->loadInterface()), testing::ExitedWithCode(1), "Failed to open the address library file");
}

TEST_F(FatalTest, AMalformedAddressLibraryFileEndsTheProcess)
{
	host = std::make_unique<game::Host>(vtltest::Options(folders));
	host->Boot();
	const auto file = host->pluginsDir() / REL::format::FileName(host->options().runtime);
	std::string bytes = vtltest::ReadFile(file);
	// The byte changed below is at index 39: 24 bytes of header, 8 of the first entry's id, then
	// the last byte of its little-endian offset. That is the highest byte, hence an offset
	// starting with 7F.
	ASSERT_GT(bytes.size(), 40u);
	// The first entry's offset moved past the end of the image.
	bytes[24 + 8 + 7] = '\x7F';
	vtltest::WriteFile(file, bytes);
	EXPECT_EXIT(SKSE::Init(host->loadInterface()), testing::ExitedWithCode(1),
		R"(The address library file \S+version-1-5-97-0\.bin is malformed: id [0-9]+ names offset 7F[0-9A-F]+, outside the image)");
}

// The reader itself: what it refuses leaves the database as it was.
TEST(AddressLibraryReader, RefusesWhatIsNoDatabaseOfTheRuntimeAndImage)
{
	const std::uint32_t runtime = SKSE::MakeRuntimeVersion(1, 5, 97, 0);
	// Makes a file image. The defaults are markers: written 0 means the expected runtime, and a
	// count of all ones means the true number of entries, so a case can falsify either one alone.
	const auto file = [&](std::vector<REL::format::Entry> entries, std::uint32_t written = 0, std::uint64_t count = ~0ull) {
		std::string bytes(REL::format::kMagic, sizeof(REL::format::kMagic));
		written = written != 0 ? written : runtime;
		count = count != ~0ull ? count : entries.size();
		// The header is the magic, the runtime, four zero bytes and a 64-bit count; the entries
		// follow as raw structures.
		bytes.append(reinterpret_cast<const char*>(&written), 4).append(4, '\0').append(reinterpret_cast<const char*>(&count), 8);
		bytes.append(reinterpret_cast<const char*>(entries.data()), entries.size() * sizeof(REL::format::Entry));
		return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
	};
	struct Case
	{
		const char* what;
		std::vector<std::uint8_t> bytes;
		const char* error;  // "" when loaded
	};
	// The image size is 0x1000 throughout, so offset 0xFFF is the last one accepted and 0x1000 the
	// first refused.
	const Case cases[] = {
		{ "two ids", file({ { 1, 0x10 }, { 5, 0xFFF } }), "" },
		{ "no entries", file({}), "" },
		{ "cut short", { 'V', 'T', 'L' }, "no address library header" },
		{ "another runtime", file({ { 1, 0x10 } }, runtime + 16), "written for runtime" },
		{ "more announced than held", file({ { 1, 0x10 } }, 0, 2), "2 entries announced in 40 bytes" },
		{ "out of order", file({ { 5, 0x10 }, { 1, 0x20 } }), "ids out of order or listed twice" },
		{ "an id twice", file({ { 5, 0x10 }, { 5, 0x20 } }), "ids out of order or listed twice" },
		{ "an offset past the image", file({ { 5, 0x1000 } }), "id 5 names offset 1000, outside the image of 1000 bytes" },
	};
	for (const auto& c : cases) {
		REL::IDDatabase database;
		const std::string error = database.parse(c.bytes, runtime, 0x1000);
		EXPECT_THAT(error, testing::StartsWith(c.error)) << c.what;
		// Needed because every string starts with "": the line above alone would let an unexpected
		// error pass in the cases that should load.
		EXPECT_EQ(error.empty(), *c.error == '\0') << c.what;
		// Id 1 is found only if the file loaded and has entries; the one without entries is just
		// its 24-byte header.
		EXPECT_EQ(database.find(1).has_value(), *c.error == '\0' && c.bytes.size() > 24) << c.what;
	}
	REL::IDDatabase database;
	ASSERT_EQ(database.parse(file({ { 1, 0x10 }, { 5, 0xFFF } }), runtime, 0x1000), "");
	EXPECT_EQ(database.find(5), 0xFFFu);
	// Ids between two entries or past the last one must give nothing, not a neighbour's offset.
	EXPECT_EQ(database.find(4), std::nullopt);
	EXPECT_EQ(database.find(6), std::nullopt);
}
