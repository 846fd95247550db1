// The record store: recording edits, the export and its texts, the quit
// export.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <thread>

#include "Gui/Panels/RecordEditedForm.h"
#include "Serialization/Entry.h"
#include "Serialization/Serializer.h"
#include "SerializerFixture.h"

using nlohmann::json;
using testing::ElementsAre;
using vtltest::LogLine;
using vtltest::SerializerFixture;
namespace SS = VTL::SSerializer;

// Most tests here make a store of their own, so they start with no entries. Those that go through
// GetSingleton depend on that shared store being empty at their start.
class Store : public SerializerFixture
{
};

namespace
{
	// Sums calendar fields onto sys_days, which counts from the epoch in UTC, so the result does
	// not depend on the time zone of the process.
	std::chrono::system_clock::time_point Utc(int year, int month, int day, int hour, int minute, int second, int milliseconds = 0)
	{
		using namespace std::chrono;
		return sys_days(std::chrono::year(year) / month / day) + hours(hour) + minutes(minute) + seconds(second) +
		       std::chrono::milliseconds(milliseconds);
	}

	// Compact text with the keys in byte order, as the writer receives it. This form has no
	// record, which keeps the expected text short.
	const char* const kActorEntry =
		R"({"Form":null,"FormKey":"01327C:Skyrim.esm","Master":"Skyrim.esm","Override":"Skyrim.esm","References":[]})";

	// The store of that one entry as the log shows it.
	std::string ActorLogText()
	{
		return "[\n"
		       "    {\n"
		       "        \"Form\": null,\n"
		       "        \"FormKey\": \"01327C:Skyrim.esm\",\n"
		       "        \"Master\": \"Skyrim.esm\",\n"
		       "        \"Override\": \"Skyrim.esm\",\n"
		       "        \"References\": []\n"
		       "    }\n"
		       "]";
	}
}

TEST_F(Store, SaveWithNothingRecordedHandsTheWriterNullAfterLoggingTheCall)
{
	InstallSpy();
	VTL::Serializer store;
	// Must come after the store is made: Spy opens the library with RTLD_NOLOAD, which finds it
	// only if it is already loaded.
	const auto spy = Spy();
	ASSERT_TRUE(spy->loaded());
	// Making the store logs lines as well. Remembering the count here lets the comparison below
	// cover the export alone.
	const auto before = log->lines().size();

	store.Export("Data\\VerudavEzudivArozev.esp");
	// The path is the working folder, a slash and the argument unchanged, so the backslash stays
	// in it.
	const std::string output = Cwd() + "/Data\\VerudavEzudivArozev.esp";
	ASSERT_EQ(spy->calls(), 1);
	EXPECT_EQ(spy->path(0), output);
	// A store without entries is handed over as null, not as an empty array.
	EXPECT_EQ(spy->json(0), "null");
	const auto lines = log->lines();
	EXPECT_THAT(std::vector<LogLine>(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end()),
		ElementsAre(LogLine{ "info", "Calling Quarrow for null to " + output }, LogLine{ "info", "Successfully exported" }));

	// An empty "SavePath" field leaves the folder alone as the path.
	store.Export("Data\\");
	ASSERT_EQ(spy->calls(), 2);
	EXPECT_EQ(spy->path(1), Cwd() + "/Data\\");
}

TEST_F(Store, ExportsHandOverTheSameEntriesEveryTimeCompactForTheWriterIndentedForTheLog)
{
	InstallSpy();
	VTL::Serializer store;
	const auto spy = Spy();
	store.Serialize(Form(0x0001327C));
	store.Export("Data\\Out.esp");
	store.Export("Data\\Out.esp");
	ASSERT_EQ(spy->calls(), 2);
	EXPECT_EQ(spy->json(0), std::string("[") + kActorEntry + "]");
	// An export leaves the entries in the store, so the second one hands over the same text.
	EXPECT_EQ(spy->json(1), spy->json(0));
	const std::string output = Cwd() + "/Data\\Out.esp";
	// The call is logged before its result, which makes it the last line but one.
	EXPECT_EQ(log->lines().at(log->lines().size() - 2).text, "Calling Quarrow for " + ActorLogText() + " to " + output);

	// Two forms: two entries, in no particular order, the same at each export.
	store.Serialize(Form(0x0010A241));
	store.Export("Data\\Out.esp");
	store.Export("Data\\Out.esp");
	ASSERT_EQ(spy->calls(), 4);
	EXPECT_EQ(spy->json(3), spy->json(2));
	const json entries = json::parse(spy->json(2));
	ASSERT_EQ(entries.size(), 2u);
	// The order of the entries is not fixed, so the actor may be either of the two.
	EXPECT_TRUE(entries[0] == json::parse(kActorEntry) || entries[1] == json::parse(kActorEntry));
	EXPECT_EQ(store.GetEntryCount(), 2u);
	// The log shows the very document the writer got, indented.
	EXPECT_EQ(log->lines().at(log->lines().size() - 2).text, "Calling Quarrow for " + SS::ToJsonText(entries, 4) + " to " + output);
}

TEST_F(Store, TwoEditsOfOneFormLeaveOneEntryBuiltAtTheSecond)
{
	InstallSpy();
	VTL::Serializer store;
	const auto spy = Spy();
	auto* rain = Form<RE::TESWeather>(0x0010A241);
	store.Serialize(rain);
	// The edit: every image space Skyrim's, no volumetric lighting.
	for (int time = 0; time < 4; ++time) {
		rain->imageSpaces[time] = Form(0x000A4B9F);
		rain->volumetricLighting[time] = nullptr;
	}
	// Recording the same form again replaces its entry, so the count stays 1 and the record shows
	// the changed fields.
	store.Serialize(rain);
	EXPECT_EQ(store.GetEntryCount(), 1u);
	store.Export("Data\\Out.esp");
	ASSERT_EQ(spy->calls(), 1);
	json entries = json::parse(spy->json(0));
	ASSERT_EQ(entries.size(), 1u);
	const json record = entries[0]["Form"];
	EXPECT_EQ(record["ImageSpaces"], json::parse(R"({"Sunrise":"0A4B9F:Skyrim.esm","Day":"0A4B9F:Skyrim.esm",
		"Sunset":"0A4B9F:Skyrim.esm","Night":"0A4B9F:Skyrim.esm"})"));
	EXPECT_EQ(record["VolumetricLighting"], json::parse(R"({"Sunrise":"null","Day":"null","Sunset":"null","Night":"null"})"));
	entries[0].erase("Form");
	// The references shrink to Skyrim.esm, since the image spaces and lighting that brought in the
	// other files are gone. Override is still Update.esm because it comes from the files that
	// define the weather itself, not from what it refers to.
	EXPECT_EQ(entries.dump(), R"([{"FormKey":"10A241:Skyrim.esm","Master":"Skyrim.esm","Override":"Update.esm","References":["Skyrim.esm"]}])");
}

TEST_F(Store, AFailedExportIsLoggedAndTheEntriesStayForTheNext)
{
	InstallSpy();
	VTL::Serializer store;
	const auto spy = Spy();
	store.Serialize(Form(0x0001327C));
	// A result other than 0 counts as a failed export. Setting it back to 0 below lets the next
	// one succeed.
	spy->SetResult(3);
	store.Export("Data\\Out.esp");
	EXPECT_EQ(log->lines().back(), (LogLine{ "info", "Export failed!" }));
	spy->SetResult(0);
	store.Export("Data\\Out.esp");
	EXPECT_EQ(log->lines().back(), (LogLine{ "info", "Successfully exported" }));
	ASSERT_EQ(spy->calls(), 2);
	EXPECT_EQ(spy->json(1), spy->json(0));
}

TEST_F(Store, WithoutTheWritersEntryPointAnExportCallsNothingAndFails)
{
	// Two ways to lack the entry point: a library that does not export it, then no library at all.
	// The second pass deletes the file, so it does not depend on what the first installed.
	for (const bool library : { true, false }) {
		if (library) {
			folders.InstallWriter(VTL_NO_EXPORT_WRITER_PATH);
		} else {
			std::filesystem::remove(folders.writerFolder() / "QuarrowWrapper.dll");
		}
		// Made anew in each pass, after the folder has been changed, so that the writer is looked
		// for again.
		VTL::Serializer store;
		store.Serialize(Form(0x0001327C));
		const auto before = log->lines().size();
		store.Export("Data\\Out.esp");
		const auto lines = log->lines();
		// The call is logged even though there is nothing to call, and the failure follows it.
		EXPECT_THAT(std::vector<LogLine>(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end()),
			ElementsAre(LogLine{ "info", "Calling Quarrow for " + ActorLogText() + " to " + Cwd() + "/Data\\Out.esp" },
				LogLine{ "info", "Export failed!" }))
			<< library;
	}
}

TEST_F(Store, GameTextInTheCodePageIsExportedAsUTF8)
{
	InstallSpy();
	VTL::Serializer store;
	const auto spy = Spy();
	// Index 0x03 matches the upper byte of the form's id below, so the form key takes this file's
	// name. Its single byte E9 must reach the writer as the two bytes C3 A9 in the key, Master and
	// Override alike.
	RE::TESFile* file = world().AddPluginFile("Caf\xE9.esp", 0x03);
	store.Serialize(world().CreateForm(RE::FormType::Static, 0x03000801, nullptr, { file }));
	store.Export("Data\\Out.esp");
	ASSERT_EQ(spy->calls(), 1);
	EXPECT_EQ(spy->json(0),
		"[{\"Form\":null,\"FormKey\":\"000801:Caf\xC3\xA9.esp\",\"Master\":\"Caf\xC3\xA9.esp\",\"Override\":\"Caf\xC3\xA9.esp\","
		"\"References\":[]}]");
	EXPECT_EQ(log->lines().back(), (LogLine{ "info", "Successfully exported" }));
}

// The zone set here is five and a half hours ahead of UTC, so local time would give 14-35-03 for
// the first case instead of 09-05-03.
TEST(QuitFileName, IsTheUtcDayMonthYearAndTimeInWholeSeconds)
{
	// Local time is not UTC here, and must not matter.
	::setenv("TZ", "VTL-05:30", 1);
	::tzset();
	struct Case
	{
		std::chrono::system_clock::time_point time;
		const char* name;
	};
	// The day comes before the month: 01-02-2027 is the first of February. Milliseconds are cut
	// off, not rounded, so 23:59:59.999 on the last day of 1999 does not move on to the year 2000.
	const Case cases[] = {
		{ Utc(2027, 2, 1, 9, 5, 3, 700), "Data/SKSE/plugins/Quarrow/OnQuitAutoSave_01-02-2027_09-05-03.esp" },
		{ Utc(2025, 2, 3, 9, 5, 7), "Data/SKSE/plugins/Quarrow/OnQuitAutoSave_03-02-2025_09-05-07.esp" },
		{ Utc(2026, 12, 20, 13, 45, 7, 999), "Data/SKSE/plugins/Quarrow/OnQuitAutoSave_20-12-2026_13-45-07.esp" },
		{ Utc(1999, 12, 31, 23, 59, 59, 999), "Data/SKSE/plugins/Quarrow/OnQuitAutoSave_31-12-1999_23-59-59.esp" },
		{ Utc(2030, 1, 1, 0, 0, 0), "Data/SKSE/plugins/Quarrow/OnQuitAutoSave_01-01-2030_00-00-00.esp" },
	};
	for (const auto& c : cases) {
		EXPECT_EQ(SS::GetQuitFileName(c.time), c.name);
	}
}

TEST_F(Store, QuitWithNothingRecordedExportsNothingReadsNoClockAndLogsNothing)
{
	InstallSpy();
	VTL::Serializer store;
	const auto spy = Spy();
	const auto before = log->lines();
	int reads = 0;
	// The clock is passed in as a function, which lets the test count its reads. With an empty
	// store the function is not called and the result is false.
	EXPECT_FALSE(store.ExportOnQuit([&] {
		++reads;
		return Utc(2027, 2, 1, 9, 5, 3);
	}));
	EXPECT_EQ(reads, 0);
	EXPECT_EQ(spy->calls(), 0);
	EXPECT_EQ(log->lines(), before);
}

TEST_F(Store, QuitWithRecordsExportsToTheDatedFileUnderTheWorkingFolder)
{
	::setenv("TZ", "VTL-05:30", 1);
	::tzset();
	InstallSpy();
	VTL::Serializer store;
	const auto spy = Spy();
	store.Serialize(Form(0x0001327C));
	// The result is true once there was something to export. The clock's 700 milliseconds are
	// absent from the file name.
	EXPECT_TRUE(store.ExportOnQuit([] { return Utc(2027, 2, 1, 9, 5, 3, 700); }));
	ASSERT_EQ(spy->calls(), 1);
	EXPECT_EQ(spy->path(0), Cwd() + "/Data/SKSE/plugins/Quarrow/OnQuitAutoSave_01-02-2027_09-05-03.esp");
	EXPECT_EQ(spy->json(0), std::string("[") + kActorEntry + "]");
	EXPECT_EQ(log->lines().back(), (LogLine{ "info", "Successfully exported" }));
}

TEST_F(Store, AnEditedFormIsRecordedUnlessItIsTemporaryOrUnchanged)
{
	InstallSpy();
	struct Case
	{
		std::uint32_t formID;
		bool temporary;
		bool changed;
		std::size_t entries;  // in the store afterwards
	};
	// The cases run against one shared store, so each expected count is a running total: 0, 0, 0,
	// 1, 1, 2.
	const Case cases[] = {
		{ 0x00000D70, true, true, 0 },
		{ 0x00000D71, false, false, 0 },
		{ 0x00000D72, true, false, 0 },
		{ 0x00000D73, false, true, 1 },
		{ 0x00000D73, false, true, 1 },  // again: replaced
		{ 0x00000D74, false, true, 2 },
	};
	for (const auto& c : cases) {
		// A repeated id finds the form created by the earlier case, so the second 0xD73 is another
		// edit of the same form.
		RE::TESForm* form = Form(c.formID) ? Form(c.formID) : world().CreateForm(RE::FormType::Static, c.formID, nullptr);
		form->formFlags = c.temporary ? std::uint32_t{ RE::TESForm::kTemporary } : 0u;
		// The changed flag is returned as it was given, even where nothing is recorded: the first
		// case returns true and leaves the store empty.
		EXPECT_EQ(VTL::RecordEditedForm(form, c.changed), c.changed);
		EXPECT_EQ(VTL::Serializer::GetSingleton().GetEntryCount(), c.entries) << std::hex << c.formID;
	}
	// The store was made at the first use and loaded the writer once.
	const auto lines = log->lines();
	EXPECT_EQ(std::count(lines.begin(), lines.end(), LogLine{ "error", "Successfully loaded Export method from QuarrowWrapper.dll" }), 1);
}

TEST_F(Store, TheStandInWriterWritesTheExportedRecordsToThePluginFile)
{
	folders.InstallWriter();
	auto& store = VTL::Serializer::GetSingleton();
	for (std::uint32_t id : { 0x0010A241u, 0x00016DF5u, 0x0001A7E6u, 0x0001327Cu }) {
		store.Serialize(Form(id));
	}
	store.Export("Data\\Vantorel Test.esp");
	EXPECT_EQ(log->lines().back(), (LogLine{ "info", "Successfully exported" }));

	const json written = json::parse(vtltest::ReadFile(folders.game() / "Data" / "Vantorel Test.esp"));
	ASSERT_TRUE(written.is_array());
	std::vector<std::string> keys;
	for (const auto& entry : written) {
		keys.push_back(entry["FormKey"]);
		// The six digits before the colon are the form's id in hexadecimal, "10A241" giving
		// 0x10A241. That is the whole id only because Skyrim.esm has load index 0. The entry is
		// then built again from the live form and must equal the one in the file.
		EXPECT_EQ(entry, SS::BuildEntry(*Form(std::stoul(entry["FormKey"].get<std::string>().substr(0, 6), nullptr, 16))));
	}
	EXPECT_THAT(keys, testing::UnorderedElementsAre("10A241:Skyrim.esm", "016DF5:Skyrim.esm", "01A7E6:Skyrim.esm", "01327C:Skyrim.esm"));
}

TEST_F(Store, EditsOnOneThreadAndExportsOnAnotherKeepTheStoreWhole)
{
	// The render thread records while the game's quit thread exports.
	InstallSpy();
	VTL::Serializer store;
	const auto spy = Spy();
	std::vector<RE::TESForm*> forms;
	for (std::uint32_t i = 0; i < 1000; ++i) {
		// All the forms exist before either thread starts, so the threads share the store but do
		// not create forms while it is in use.
		forms.push_back(world().CreateForm(RE::FormType::Static, 0x00300000 + i, nullptr, { world().file("Skyrim.esm") }));
	}
	std::thread edits([&] {
		for (RE::TESForm* form : forms) {
			store.Serialize(form);
		}
	});
	std::thread quits([&] {
		for (int i = 0; i < 20; ++i) {
			// Does nothing while the store is still empty, whereas Export calls the writer even
			// then. With the last export below, the writer is therefore called between 21 and 41
			// times.
			store.ExportOnQuit([] { return Utc(2027, 2, 1, 9, 5, 3); });
			store.Export("Data\\Out.esp");
			std::this_thread::yield();
		}
	});
	// Both threads must be done before the last export, so that it is certain to hold all 1000
	// entries and to be the last call the spy has kept.
	edits.join();
	quits.join();

	store.Export("Data\\Out.esp");
	EXPECT_EQ(json::parse(spy->json(spy->calls() - 1)).size(), forms.size());
	// Every text handed over was a whole array of whole entries.
	for (int call = 0; call < spy->calls(); ++call) {
		// Parsing throws on a torn text, which fails the test. Null is allowed because an export
		// may run before the first form is recorded.
		const json entries = json::parse(spy->json(call));
		EXPECT_TRUE(entries.is_null() || entries.is_array());
	}
}
