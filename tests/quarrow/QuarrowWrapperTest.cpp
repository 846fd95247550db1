// The outside writer's stand-in, loaded as the plug-in loads it: a shared
// library with one C entry point.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <QuarrowWrapper.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "TestGame.h"

namespace
{
	using nlohmann::json;
	namespace fs = std::filesystem;

	// Every test loads the library afresh and reaches it only through the pointer to "Export",
	// then judges the result by the return code and by what lies in the Data folder.
	class QuarrowWrapper : public testing::Test
	{
	protected:
		void SetUp() override
		{
			// RTLD_NOW resolves the library's functions at loading, so a missing one fails here
			// and not in the middle of a test. RTLD_LOCAL keeps its symbols out of the lookup for
			// other libraries.
			library = ::dlopen(vtltest::WriterLibrary().c_str(), RTLD_NOW | RTLD_LOCAL);
			ASSERT_NE(library, nullptr) << ::dlerror();
			// dlsym yields an untyped address, so nothing checks this signature; it has to match
			// the exported function by hand.
			exportRecords = reinterpret_cast<int (*)(const char*, const char*)>(::dlsym(library, "Export"));
			ASSERT_NE(exportRecords, nullptr);
			// The writer does not create missing folders, as the NoFolder case below shows.
			fs::create_directories(data());
		}

		void TearDown() override
		{
			// TearDown also runs after a failed assertion in SetUp, when the library may not have
			// been loaded.
			if (library != nullptr) {
				::dlclose(library);
			}
		}

		fs::path data() const { return folders.game() / "Data"; }

		// Everything in the Data folder, the target and any temporary file.
		std::vector<fs::path> FilesInData() const
		{
			// Directory order is unspecified, so the tests compare this list only where a single
			// name is expected.
			std::vector<fs::path> files;
			for (const auto& entry : fs::directory_iterator(data())) {
				files.push_back(entry.path().filename());
			}
			return files;
		}

		vtltest::TempFolders folders;
		void* library{ nullptr };
		// Valid only until TearDown closes the library.
		int (*exportRecords)(const char*, const char*){ nullptr };
	};

	// The first entry has a nested form, a fraction and a non-ASCII name; the second has the
	// smallest accepted values, a null form and no references. Both carry all five required keys.
	const char* const kTwoEntries = R"([{"Form":{"Fog":{"Day":1.0,"Night":0.10000000149011612},"Name":"Café"},"FormKey":"00081A:Skyrim.esm","Master":"Skyrim.esm","Override":"Update.esm","References":["Skyrim.esm","Dawnguard.esm"]},{"Form":null,"FormKey":"01327C:Skyrim.esm","Master":"Skyrim.esm","Override":"Skyrim.esm","References":[]}])";
}

TEST_F(QuarrowWrapper, AValidArrayIsWrittenToTheNativePathAndReadsBackEqual)
{
	// The path the plug-in builds on its own platform: backslashes inside.
	const std::string path = folders.game().string() + "\\Data\\Out.esp";
	// Success here means the backslashes were turned into separators: on this platform they are
	// ordinary characters in a file name, and the file would otherwise not appear in Data.
	ASSERT_EQ(exportRecords(path.c_str(), kTwoEntries), quarrow::kWritten);

	const auto file = data() / "Out.esp";
	const auto text = vtltest::ReadFile(file);
	// Compared as parsed values, so key order and spacing don't matter here; the layout is checked
	// separately below.
	EXPECT_EQ(json::parse(text), json::parse(kTwoEntries));
	// Pretty-printed with four spaces, UTF-8 passed through, a final newline.
	EXPECT_EQ(text.substr(0, 16), "[\n    {\n        ");
	EXPECT_NE(text.find("\"Name\": \"Café\""), std::string::npos);
	EXPECT_EQ(text.back(), '\n');
	EXPECT_EQ(FilesInData(), std::vector<fs::path>{ "Out.esp" });
	// A file created with owner-only rights, as mkstemp does, would fail this.
	EXPECT_EQ(fs::status(file).permissions() & fs::perms::others_read, fs::perms::others_read);
}

TEST_F(QuarrowWrapper, NullWritesAFileWithoutRecordsAndANewExportReplacesTheOld)
{
	const auto file = data() / "Out.esp";
	ASSERT_EQ(exportRecords(file.c_str(), kTwoEntries), quarrow::kWritten);
	// The second export is much shorter than the first, so any leftover tail of the old text would
	// show in the comparison.
	ASSERT_EQ(exportRecords(file.c_str(), "null"), quarrow::kWritten);
	EXPECT_EQ(vtltest::ReadFile(file), "[]\n");
	EXPECT_EQ(FilesInData(), std::vector<fs::path>{ "Out.esp" });
}

TEST_F(QuarrowWrapper, AnythingButNullOrAnArrayOfEntriesIsRefusedAndWritesNothing)
{
	// An entry accepted by the first test, so each case built from it is refused for its single
	// alteration.
	const json entry = json::parse(kTwoEntries)[1];
	const auto without = [&](const char* key) {
		json copy = entry;
		copy.erase(key);
		return json::array({ copy }).dump();
	};
	// Replaces the key's value, or adds the key if the entry lacks it: "Extra" makes a sixth key,
	// which is refused too.
	const auto with = [&](const char* key, json value) {
		json copy = entry;
		copy[key] = std::move(value);
		return json::array({ copy }).dump();
	};
	struct Case
	{
		std::string text;
		int result;
	};
	// Text that does not parse is kMalformed, including a trailing comma or a second value after
	// the first. Valid JSON of another form is kWrongShape. The string "null" is not the value
	// null, and in the last case one bad element refuses the whole array although a good entry
	// precedes it.
	const Case cases[] = {
		{ "", quarrow::kMalformed },
		{ "[", quarrow::kMalformed },
		{ "nul", quarrow::kMalformed },
		{ "[{\"Form\":null,}]", quarrow::kMalformed },
		{ "null null", quarrow::kMalformed },
		{ "[\"\xE9\"]", quarrow::kMalformed },  // not UTF-8
		{ "{}", quarrow::kWrongShape },
		{ "0", quarrow::kWrongShape },
		{ "\"null\"", quarrow::kWrongShape },
		{ "[null]", quarrow::kWrongShape },
		{ "[[]]", quarrow::kWrongShape },
		{ without("Master"), quarrow::kWrongShape },
		{ without("Override"), quarrow::kWrongShape },
		{ without("FormKey"), quarrow::kWrongShape },
		{ without("Form"), quarrow::kWrongShape },
		{ without("References"), quarrow::kWrongShape },
		{ with("Extra", 1), quarrow::kWrongShape },
		{ with("Master", 1), quarrow::kWrongShape },
		{ with("Form", "null"), quarrow::kWrongShape },
		{ with("Form", json::array()), quarrow::kWrongShape },
		{ with("References", "Skyrim.esm"), quarrow::kWrongShape },
		{ with("References", json::array({ "Skyrim.esm", 2 })), quarrow::kWrongShape },
		{ fmt::format("[{},3]", entry.dump()), quarrow::kWrongShape },
	};
	const auto file = data() / "Out.esp";
	// Existing content shows that a refusal neither truncates nor replaces the target.
	vtltest::WriteFile(file, "the previous export\n");
	for (const auto& c : cases) {
		EXPECT_EQ(exportRecords(file.c_str(), c.text.c_str()), c.result) << c.text;
		EXPECT_EQ(vtltest::ReadFile(file), "the previous export\n") << c.text;
		EXPECT_EQ(FilesInData(), std::vector<fs::path>{ "Out.esp" }) << c.text;
	}
}

TEST_F(QuarrowWrapper, MissingArgumentsOrAnUnwritablePathWriteNothing)
{
	const auto file = data() / "Out.esp";
	EXPECT_EQ(exportRecords(nullptr, "null"), quarrow::kNoArguments);
	EXPECT_EQ(exportRecords(file.c_str(), nullptr), quarrow::kNoArguments);
	EXPECT_EQ(exportRecords("", "null"), quarrow::kNoArguments);
	EXPECT_EQ(exportRecords((data() / "NoFolder" / "Out.esp").c_str(), "null"), quarrow::kWriteFailed);
	// A path ending in a separator names a folder and leaves no file name to write to.
	EXPECT_EQ(exportRecords((data().string() + "/").c_str(), "null"), quarrow::kWriteFailed);
	// A folder already bears the target's name, so the file cannot take its place.
	fs::create_directories(data() / "Taken.esp");
	EXPECT_EQ(exportRecords((data() / "Taken.esp").c_str(), "null"), quarrow::kWriteFailed);
	// The failed exports left no temporary file and did not create NoFolder.
	EXPECT_EQ(FilesInData(), std::vector<fs::path>{ "Taken.esp" });
}
