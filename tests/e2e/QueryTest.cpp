// SKSEPlugin_Query of the built plug-in over a table of runtime words.
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <SKSE/Interfaces.h>

#include "TestGame.h"

namespace
{
	using Query = bool (*)(const SKSE::QueryInterface*, SKSE::PluginInfo*);

	// One row holds the runtime word and editor flag handed to the query, and the verdict and log
	// line expected back.
	struct QueryCase
	{
		const char* name;
		std::uint32_t runtime;
		bool editor;
		bool accepted;
		const char* line;  // the critical line, or null for none
	};

	constexpr std::uint32_t V(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
	{
		return SKSE::MakeRuntimeVersion(a, b, c, d);
	}

	// The rows surround the lowest accepted runtime, 1-5-39-0. 1-5-38-9 is refused because the
	// build is compared before the last part, and 1-4-2000-0 because the minor is compared before
	// the build. EditorBeforeVersion has two reasons for refusal and expects only the editor's
	// line, so that check has to come first.
	const QueryCase kCases[] = {
		{ "Minimum", V(1, 5, 39, 0), false, true, nullptr },
		{ "OneBuildBelow", V(1, 5, 38, 0), false, false, "Unsupported runtime version 1-5-38-0" },
		{ "OneBuildBelowWithSub", V(1, 5, 38, 9), false, false, "Unsupported runtime version 1-5-38-9" },
		{ "MinorDecidesBeforeBuild", V(1, 4, 39, 0), false, false, "Unsupported runtime version 1-4-39-0" },
		{ "LowerMinorHigherBuild", V(1, 4, 2000, 0), false, false, "Unsupported runtime version 1-4-2000-0" },
		{ "Newer", V(1, 5, 97, 0), false, true, nullptr },
		{ "NextMinor", V(1, 6, 317, 0), false, true, nullptr },
		{ "NextMinorLowBuild", V(1, 6, 0, 0), false, true, nullptr },
		{ "NextMajor", V(2, 0, 0, 0), false, true, nullptr },
		{ "OlderMajor", V(0, 9, 99, 0), false, false, "Unsupported runtime version 0-9-99-0" },
		{ "EditorBeforeVersion", V(1, 5, 38, 0), true, false, "Loaded in editor, marking as incompatible" },
		{ "EditorOnGoodRuntime", V(1, 6, 317, 0), true, false, "Loaded in editor, marking as incompatible" },
	};

	class QueryTest : public testing::TestWithParam<QueryCase>
	{
	protected:
		void SetUp() override
		{
			// RTLD_NOW binds the functions here, so an unresolved one fails this step with
			// dlerror's text instead of failing at a later call.
			_library = ::dlopen(vtltest::PluginLibrary().c_str(), RTLD_NOW | RTLD_LOCAL);
			ASSERT_NE(_library, nullptr) << ::dlerror();
			_query = reinterpret_cast<Query>(::dlsym(_library, "SKSEPlugin_Query"));
			ASSERT_NE(_query, nullptr);
			// The query runs before the plug-in's log exists: it writes to the
			// logging library's default logger, which the test replaces.
			_lines = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
			// With no time in the pattern a formatted line is fixed text, which the test can
			// compare whole.
			_lines->set_pattern("[%l] %v");
			spdlog::set_default_logger(std::make_shared<spdlog::logger>("query test", _lines));
		}

		void* _library{ nullptr };
		Query _query{ nullptr };
		std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> _lines;
	};
}

TEST_P(QueryTest, AcceptsOrRefusesAndAlwaysFillsThePluginInformation)
{
	const auto& c = GetParam();
	SKSE::QueryInterface query{};
	query.runtimeVersion = c.runtime;
	query.isEditor = c.editor ? 1 : 0;
	// The query must overwrite the 99s and the null, so the checks below show that it fills the
	// structure even when it refuses.
	SKSE::PluginInfo info{ 99, nullptr, 99 };

	EXPECT_EQ(_query(&query, &info), c.accepted);
	EXPECT_EQ(info.infoVersion, 1u);
	EXPECT_STREQ(info.name, "Vantorel");
	EXPECT_EQ(info.version, 0u);

	const auto lines = _lines->last_formatted();
	if (c.line == nullptr) {
		EXPECT_TRUE(lines.empty());
	} else {
		// Stops the test here unless there is exactly one line, since lines[0] must exist for the
		// next check.
		ASSERT_EQ(lines.size(), 1u);
		EXPECT_EQ(lines[0], std::string("[critical] ") + c.line + "\n");
	}
}

// Each row's name becomes part of the test's name, so names must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(RuntimeWords, QueryTest, testing::ValuesIn(kCases),
	[](const testing::TestParamInfo<QueryCase>& info) { return std::string(info.param.name); });
