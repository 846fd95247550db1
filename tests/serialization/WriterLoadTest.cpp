// The record store's start: the writer's folder added to PATH and the
// writer loaded by its bare name.
#include <gmock/gmock.h>
#include <gtest/gtest.h>


#include "Serialization/Serializer.h"
#include "SerializerFixture.h"

using testing::ElementsAre;
using vtltest::LogLine;
using vtltest::SerializerFixture;
namespace SS = VTL::SSerializer;

class StoreStart : public SerializerFixture
{
};

namespace
{
	// PATH as the stand-in's environment holds it, however long.
	std::string Path()
	{
		const DWORD needed = GetEnvironmentVariableA("PATH", nullptr, 0);
		std::string value(needed, '\0');
		const DWORD length = GetEnvironmentVariableA("PATH", value.data(), needed);
		value.resize(length);
		return value;
	}
}

// Loading the writer: one error-level line says how it went.
struct WriterCase
{
	enum Library
	{
		kStandIn,   // the outside writer's stand-in
		kNoEntry,   // a library of that name without the entry point
		kNone,
	};
	const char* name;
	Library library;
	const char* line;
};

void PrintTo(const WriterCase& c, std::ostream* out) { *out << c.name; }

class WriterLoad : public SerializerFixture, public testing::WithParamInterface<WriterCase>
{
};

TEST_P(WriterLoad, AddsTheWritersFolderToPathLoadsItByNameAndSaysHowItWent)
{
	if (GetParam().library == WriterCase::kStandIn) {
		folders.InstallWriter();
	} else if (GetParam().library == WriterCase::kNoEntry) {
		folders.InstallWriter(VTL_NO_EXPORT_WRITER_PATH);
	}
	ASSERT_TRUE(SetEnvironmentVariableA("PATH", "C:\\Windows;C:\\Windows\\System32"));
	VTL::Serializer store;

	const std::string folder = Cwd() + "/Data/SKSE/plugins/Quarrow";
	const std::string value = "C:\\Windows;C:\\Windows\\System32;" + folder;
	EXPECT_THAT(log->lines(), ElementsAre(LogLine{ "info", "Current PATH is C:\\Windows;C:\\Windows\\System32" },
								  LogLine{ "info", "Path to be added to PATH is " + folder }, LogLine{ "info", "New PATH value is " + value },
								  LogLine{ "error", GetParam().line }));
	EXPECT_EQ(Path(), value);
}

INSTANTIATE_TEST_SUITE_P(StoreStart, WriterLoad,
	testing::Values(WriterCase{ "Found", WriterCase::kStandIn, "Successfully loaded Export method from QuarrowWrapper.dll" },
		WriterCase{ "NoEntry", WriterCase::kNoEntry, "Export method wasn't found in QuarrowWrapper.dll!" },
		WriterCase{ "NoLibrary", WriterCase::kNone, "Failed to load QuarrowWrapper.dll!" }),
	[](const testing::TestParamInfo<WriterCase>& info) { return std::string(info.param.name); });

TEST_F(StoreStart, AnUnsetPathReadsAsEmpty)
{
	folders.InstallWriter();
	ASSERT_TRUE(SetEnvironmentVariableA("PATH", nullptr));
	VTL::Serializer store;
	const std::string folder = Cwd() + "/Data/SKSE/plugins/Quarrow";
	EXPECT_EQ(log->lines().front(), (LogLine{ "info", "Current PATH is " }));
	EXPECT_EQ(Path(), ";" + folder);
	EXPECT_EQ(log->lines().back(), (LogLine{ "error", "Successfully loaded Export method from QuarrowWrapper.dll" }));
}

TEST_F(StoreStart, APathOf8192CharactersOrMoreCannotBeReadAndIsLeftAlone)
{
	folders.InstallWriter();
	// The longest value that fits with its terminating NUL is read.
	ASSERT_TRUE(SetEnvironmentVariableA("PATH", std::string(8191, 'p').c_str()));
	SS::AddToPath(SS::kWriterFolder);
	ASSERT_EQ(log->lines().size(), 3u);
	EXPECT_EQ(log->lines()[0].text, "Current PATH is " + std::string(8191, 'p'));
	EXPECT_EQ(Path().size(), 8191u + 1u + (Cwd() + "/Data/SKSE/plugins/Quarrow").size());

	for (const std::size_t length : { 8192u, 20000u }) {
		const std::string path(length, 'p');
		ASSERT_TRUE(SetEnvironmentVariableA("PATH", path.c_str()));
		const auto before = log->lines().size();
		SS::AddToPath(SS::kWriterFolder);
		ASSERT_EQ(log->lines().size(), before + 1) << length;
		EXPECT_EQ(log->lines().back(), (LogLine{ "error", "Failed to get PATH value!" }));
		EXPECT_EQ(Path(), path);
	}

	// So the store then finds the writer only if it lies elsewhere on the
	// search path; here it does not.
	const auto before = log->lines().size();
	VTL::Serializer store;
	const auto lines = log->lines();
	EXPECT_THAT(std::vector<LogLine>(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end()),
		ElementsAre(LogLine{ "error", "Failed to get PATH value!" }, LogLine{ "error", "Failed to load QuarrowWrapper.dll!" }));
}
