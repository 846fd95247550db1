// The weather panel's widgets through real frames: the time read-outs and
// their edge cases, the fog's "Reset Time", and the sound and sky-statics
// lists rebuilt in the game's own containers.
#include <gmock/gmock.h>

#include <game/Classes.h>

#include "WeatherPanelFixture.h"

using testing::HasSubstr;

namespace
{
	using Weather = RE::TESWeather;

	// Each test stores a lambda in panel that draws one widget, and ui.Frame() then runs it in a
	// frame. The clicks go through the helpers below, which add the path of the list under test.
	class WeatherWidgets : public vtltest::PanelFixture
	{
	protected:
		// The climate hours are set here because the expected lines, fractions and reset hours
		// below are worked out from them.
		void SetUp() override
		{
			PanelFixture::SetUp();
			sky = RE::GetSkyState();
			vtltest::SetClimateHours(sky);
		}

		void SetHour(float hour) { world().calendar->gameHour->value = hour; }
		float Hour() { return world().calendar->gameHour->value; }

		vtlui::Item Sounds(vtlui::Path path) const { return InPanel(Join({ "##SoundsListBox" }, path)); }
		// Rows sit in the list box's own child window, so they are looked up there and not through
		// InPanel. A label reads name, id in hexadecimal, then ## and the row's index. The index
		// keeps two entries of the same sound apart.
		vtlui::Item SoundRow(const std::string& label) const
		{
			return ui.Find(ui.FrameWindow("Panels", { "##SoundsListBox", "##CurrentListBox" }), { label.c_str() });
		}
		vtlui::Item Statics(vtlui::Path path) const { return InPanel(Join({ "SkyStatics" }, path)); }
		vtlui::Item StaticRow(const std::string& label) const
		{
			return ui.Find(ui.FrameWindow("Panels", { "SkyStatics", "##CurrentListBox" }), { label.c_str() });
		}

		// The head is taken by value, so the caller's path stays as it was while the tail is
		// appended to the copy.
		static std::vector<vtlui::PathPart> Join(std::vector<vtlui::PathPart> head, vtlui::Path tail)
		{
			head.insert(head.end(), tail.begin(), tail.end());
			return head;
		}

		// Ids come back in list order with repeats kept, so ElementsAre checks order and
		// duplicates as well as membership.
		static std::vector<std::uint32_t> SoundIds(const Weather& weather)
		{
			std::vector<std::uint32_t> ids;
			weather.sounds.ForEach([&](const Weather::WeatherSound* s) { ids.push_back(s->soundFormID); });
			return ids;
		}

		RE::Sky* sky{ nullptr };
	};
}

// The numbers fit a sunrise from 5.5 to 7 and a sunset from 18 to 23.99. A transition's own
// fraction peaks halfway: at 6.0 it is 0.5 / 0.75, and at 6.5 it is the same on the way down. The
// day fraction runs straight through: 0.5 / 1.5 at 6.0, and (23.99 - 19) / 5.99, or 0.833, at
// 19.0. The exact limits 5.5, 7.0 and 23.99 already count as plain night or day.
TEST_F(WeatherWidgets, TheTimeLinesAndFractionsOfTheirEdgeCases)
{
	struct Case
	{
		float hour;
		const char* time;
		const char* fraction;
	};
	const Case cases[] = {
		{ 6.0f, "Interpolating between Sunrise and Night with Sunrise fraction 0.6666666", "Day fraction is 0.33333334" },
		{ 6.5f, "Interpolating between Sunrise and Day with Sunrise fraction 0.6666666", "Day fraction is 0.6666667" },
		{ 12.0f, "Current time is Day", "Day fraction is 1" },
		{ 7.0f, "Current time is Day", "Day fraction is 1" },
		{ 2.0f, "Current time is Night", "Day fraction is 0" },
		{ 5.5f, "Current time is Night", "Day fraction is 0" },
		{ 23.99f, "Current time is Night", "Day fraction is 0" },
		{ 19.0f, "Interpolating between Sunset and Day with Sunset fraction 0.33389014", "Day fraction is 0.8330551" },
	};
	panel = [this] {
		VTL::ShowTimeOfDay(sky);
		VTL::ShowDayFraction(sky);
	};
	for (const Case& c : cases) {
		SetHour(c.hour);
		// An impossible hour, so the check after the frame passes only if drawing copied the
		// calendar's hour into the sky.
		sky->currentGameHour = -1.0f;
		ui.Frame();
		EXPECT_EQ(ui.ShownText("Panels"), std::string("Panels\n") + c.time + "\n" + c.fraction + "\n") << c.hour;
		EXPECT_EQ(sky->currentGameHour, c.hour);
	}
	// A calendar without its hour reads 12.
	world().calendar->gameHour = nullptr;
	// This part has to come last, since SetHour dereferences gameHour. The sky still holds 19 from
	// the last case, so the 12 must come from this frame.
	ui.Frame();
	EXPECT_EQ(ui.ShownText("Panels"), "Panels\nCurrent time is Day\nDay fraction is 1\n");
	EXPECT_EQ(sky->currentGameHour, 12.0f);
}

TEST_F(WeatherWidgets, ResetTimeSetsTheMiddleOfTheDayAndTheNightsSum)
{
	panel = [this] { vtltest::ResetTimeButtons(sky); };
	ui.Frame();
	ASSERT_TRUE(ui.Click(InPanel({ "Day", "Reset Time" })));
	// Halfway between the end of sunrise and the start of sunset: (7 + 18) / 2.
	EXPECT_EQ(Hour(), 12.5f);
	ASSERT_TRUE(ui.Click(InPanel({ "Night", "Reset Time" })));
	EXPECT_EQ(Hour(), 5.5f + 23.99f);
}

TEST_F(WeatherWidgets, SoundsAreAddedRemovedAndRetypedInTheGamesList)
{
	// This weather starts without sounds, which the assertion confirms, so the first "Add" meets
	// an empty head.
	auto* cloudy = Form<Weather>(0x0000C821);
	ASSERT_EQ(cloudy->sounds.head.item, nullptr);
	int changes = 0;
	// The editor returns true in a frame that changed the list; the counter shows that each edit
	// is reported exactly once.
	panel = [&] { changes += VTL::WeatherSoundsEditor(cloudy) ? 1 : 0; };
	ui.Frame();
	// Without a chosen sound there is nothing to add, so the button is not drawn.
	EXPECT_FALSE(ui.Locate(Sounds({ "Add" })));

	// Into an empty list: the head holds it, nothing follows.
	ASSERT_TRUE(ui.ChoosePicker(Sounds({ "##ChoiceComboBox" }), "AMBRainLP"));
	ASSERT_TRUE(ui.Click(Sounds({ "Add" })));
	ASSERT_NE(cloudy->sounds.head.item, nullptr);
	EXPECT_EQ(cloudy->sounds.head.item->soundFormID, 0x0003C7B2u);
	EXPECT_EQ(cloudy->sounds.head.item->type, 0u);
	EXPECT_EQ(cloudy->sounds.head.next, nullptr);
	// Picking a sound is not a change by itself; only "Add" was counted.
	EXPECT_EQ(changes, 1);

	ASSERT_TRUE(ui.ChoosePicker(Sounds({ "##ChoiceComboBox" }), "AMBWindLP"));
	ASSERT_TRUE(ui.Click(Sounds({ "Add" })));
	ASSERT_TRUE(ui.ChoosePicker(Sounds({ "##ChoiceComboBox" }), "AMBRainLP"));
	ASSERT_TRUE(ui.Click(Sounds({ "Add" })));
	// The sound chosen first is now in the list twice: adding does not merge duplicates.
	EXPECT_THAT(SoundIds(*cloudy), testing::ElementsAre(0x3C7B2u, 0x3C7B3u, 0x3C7B2u));

	// The middle one: retyped, then removed; the others keep their order.
	EXPECT_FALSE(ui.Locate(Sounds({ "Remove" })));
	ASSERT_TRUE(ui.Click(SoundRow("AMBWindLP [3C7B3]##1")));
	ASSERT_TRUE(ui.ChooseComboEntry(Sounds({ "Type" }), { "kThunder" }));
	// The second entry hangs off the head's next node, while the first is stored in the head
	// itself.
	EXPECT_EQ(cloudy->sounds.head.next->item->type, 3u);
	EXPECT_EQ(ui.ComboPreview(Sounds({ "Type" })), "kThunder");
	// Taken right before the removal so that the additions and the retyping don't enter the sum:
	// two nodes freed, one made and one entry freed leave two blocks fewer.
	const std::size_t blocks = game::LiveHeapBlocks();
	ASSERT_TRUE(ui.Click(Sounds({ "Remove" })));
	EXPECT_THAT(SoundIds(*cloudy), testing::ElementsAre(0x3C7B2u, 0x3C7B2u));
	// Two nodes freed and one made, and the removed entry freed.
	EXPECT_EQ(game::LiveHeapBlocks(), blocks - 2);
	// Three additions, one retyping and one removal.
	EXPECT_EQ(changes, 5);
	EXPECT_EQ(Recorded(), 0u);  // the caller records
}

TEST_F(WeatherWidgets, AnEntryWithoutASoundDescriptorIsListedAndRemovable)
{
	// The rain's list holds four entries: two known sounds, then ABCDEF and 1A342, neither of
	// which resolves to a sound descriptor.
	auto* rain = Form<Weather>(0x0010A241);
	panel = [&] { VTL::WeatherSoundsEditor(rain); };
	ui.Frame();
	const std::string text = ui.ShownText("Panels");
	EXPECT_THAT(text, HasSubstr("<unknown> [ABCDEF]"));
	EXPECT_THAT(text, HasSubstr("<unknown> [1A342]"));  // a static's id
	ASSERT_TRUE(ui.Click(SoundRow("<unknown> [ABCDEF]##2")));
	ASSERT_TRUE(ui.Click(Sounds({ "Remove" })));
	EXPECT_THAT(SoundIds(*rain), testing::ElementsAre(0x3C7B2u, 0x3C7B3u, 0x1A342u));
	// The index now names the last entry, which is still listed.
	ASSERT_TRUE(ui.Click(Sounds({ "Remove" })));
	// The selection is kept as an index. After the first removal index 2 named 1A342, so a second
	// click without a new selection removed that one.
	EXPECT_THAT(SoundIds(*rain), testing::ElementsAre(0x3C7B2u, 0x3C7B3u));
	ui.Frame();
	// Index 2 is now past the two entries left, and the button goes away with the selection.
	EXPECT_FALSE(ui.Locate(Sounds({ "Remove" })));
}

TEST_F(WeatherWidgets, AHeapWithoutRoomForANewEntryEndsTheProcess)
{
	// In this style the child process starts the test program again and runs this test from its
	// beginning, so the set-up above the death statement is repeated there.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	auto* cloudy = Form<Weather>(0x0000C821);
	panel = [&] { VTL::WeatherSoundsEditor(cloudy); };
	ui.Frame();
	ASSERT_TRUE(ui.ChoosePicker(Sounds({ "##ChoiceComboBox" }), "AMBRainLP"));
	// Set only after the sound is chosen, so that the allocations of "Add" are the ones that fail.
	host->faults().heapFailsAfter = 0;
	// The click runs in the child process alone; the pattern is matched against what the child
	// writes to stderr.
	EXPECT_EXIT(ui.Click(Sounds({ "Add" })), testing::ExitedWithCode(1), "out of memory");
}

TEST_F(WeatherWidgets, SkyStaticsThatCountWithoutStorageListNothingAndTakeNothing)
{
	auto* snow = Form<Weather>(0x000C8220);
	ASSERT_EQ(snow->skyStatics.data, nullptr);
	// Collected with |= because one click may draw several frames, and a change reported in an
	// early one would otherwise be overwritten by a later false.
	bool changed = false;
	panel = [&] { changed |= VTL::SkyStaticsEditor(&snow->skyStatics); };
	ui.Frame();
	ASSERT_TRUE(ui.ChoosePicker(Statics({ "##ChoiceComboBox" }), "MountainSlab01"));
	struct Case
	{
		const char* what;
		std::uint32_t size;
		std::uint32_t capacity;
	};
	// With 2 of 2 an addition would have to grow the array; with 1 of 4 and 0 of 4 the counts
	// promise a free slot that the null data pointer cannot provide.
	const Case cases[] = { { "a full count", 2, 2 }, { "a count below its room", 1, 4 }, { "room alone", 0, 4 } };
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		snow->skyStatics.size = c.size;
		snow->skyStatics.capacity = c.capacity;
		changed = false;
		ui.Frame();
		// A size of 1 or 2 must not make the list read elements through the null pointer.
		EXPECT_FALSE(ui.Locate(StaticRow("<none>##0")));
		ASSERT_TRUE(ui.Click(Statics({ "Add" })));
		EXPECT_EQ(snow->skyStatics.data, nullptr);
		EXPECT_EQ(snow->skyStatics.size, c.size);
		EXPECT_EQ(snow->skyStatics.capacity, c.capacity);
		EXPECT_FALSE(changed);
	}
	// The made-up counts are taken back so that the record ends as the empty array it was.
	snow->skyStatics.size = snow->skyStatics.capacity = 0;
}

TEST_F(WeatherWidgets, SkyStaticsGrowByFourThenDoubleAndTheLastRemovedKeepsTheIndex)
{
	auto* snow = Form<Weather>(0x000C8220);
	ASSERT_EQ(snow->skyStatics.capacity, 0u);
	panel = [&] { VTL::SkyStaticsEditor(&snow->skyStatics); };
	ui.Frame();
	ASSERT_TRUE(ui.ChoosePicker(Statics({ "##ChoiceComboBox" }), "MountainSlab01"));
	// The first addition takes the capacity from 0 to 4; the fifth finds 4 of 4 used and doubles
	// it to 8.
	const std::uint32_t capacities[] = { 4, 4, 4, 4, 8 };
	for (std::uint32_t i = 0; i < 5; ++i) {
		ASSERT_TRUE(ui.Click(Statics({ "Add" })));
		EXPECT_EQ(snow->skyStatics.size, i + 1);
		EXPECT_EQ(snow->skyStatics.capacity, capacities[i]) << i;
	}
	// Cleared directly in the array, to show that a null element is still listed and can be
	// selected and removed.
	snow->skyStatics.data[4] = nullptr;
	ui.Frame();
	EXPECT_THAT(ui.ShownText("Panels"), HasSubstr("<none>"));

	ASSERT_TRUE(ui.Click(StaticRow("<none>##4")));
	ASSERT_TRUE(ui.Click(Statics({ "Remove" })));
	EXPECT_EQ(snow->skyStatics.size, 4u);
	ui.Frame();
	// Index 4 was the last element; with four left it is out of range, so nothing counts as
	// selected.
	EXPECT_FALSE(ui.Locate(Statics({ "Remove" })));
	// A new element brings the old index back into range.
	ASSERT_TRUE(ui.Click(Statics({ "Add" })));
	EXPECT_TRUE(ui.Locate(Statics({ "Remove" })));
	// Removing from the middle shifts the rest down.
	ASSERT_TRUE(ui.Click(StaticRow("MountainSlab01 [1A341]##1")));
	// The elements are otherwise all the same static. A different one at index 2 makes the shift
	// into index 1 visible.
	snow->skyStatics.data[2] = Form(0x1A340);
	ASSERT_TRUE(ui.Click(Statics({ "Remove" })));
	EXPECT_EQ(snow->skyStatics.data[1], Form(0x1A340));
	EXPECT_EQ(snow->skyStatics.size, 4u);
}
