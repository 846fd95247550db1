// Fatal reports: the critical line with its source location, the message
// box, and the process ending with exit code 1.
#include <gmock/gmock.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <SKSE/Fatal.h>

#include "KitFixture.h"

namespace
{
	class FatalTest : public vtltest::KitFixture
	{
	protected:
		void SetUp() override
		{
			GTEST_FLAG_SET(death_test_style, "threadsafe");
			// The critical line goes where the death test can read it.
			auto log = std::make_shared<spdlog::logger>("fatal test", std::make_shared<spdlog::sinks::stderr_sink_mt>());
			log->set_pattern("[%l] %v");
			spdlog::set_default_logger(log);
		}
	};
}

TEST_F(FatalTest, AnIdTheGamesDatabaseLacksEndsTheProcess)
{
	auto options = vtltest::Options(folders);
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
	host = std::make_unique<game::Host>(vtltest::Options(folders));
	host->Boot();
	std::filesystem::remove_all(host->pluginsDir());
	EXPECT_EXIT(SKSE::Init(host->loadInterface()), testing::ExitedWithCode(1), "Failed to open the address library file");
}
