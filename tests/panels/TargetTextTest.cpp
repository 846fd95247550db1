// The target panel's filter match, record times and names, without frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "Gui/Panels/TargetEditor.h"
#include "Gui/Panels/TargetNames.h"

using namespace VTL::STargetEditor;

// Three tests call the panel's text functions directly, each on a table of inputs and expected
// strings or booleans. Filter characters may be spread through the name but must keep their order.
// Times count 100-nanosecond ticks, and numbers without a name give an empty string.
TEST(TargetText, TheFilterMatchesItsCharactersInOrderIgnoringCase)
{
	struct Case
	{
		const char* name;
		const char* filter;
		bool matches;
	};
	const Case cases[] = {
		{ "Speed", "", true },
		{ "", "", true },
		{ "", "a", false },
		{ "Speed", "spd", true },
		{ "Direction", "spd", false },
		{ "Speed", "SPEED", true },
		{ "Speed", "dps", false },
		{ "Speed", "speeds", false },
		{ "moveStart", "mvst", true },
		{ "caf\xE9", "\xE9", true },
		{ "caf\xE9", "\xC9", false },  // tolower of the C locale leaves bytes above 0x7F
		{ "\xFF\xFE", "\xFE", true },
	};
	for (const Case& c : cases) {
		EXPECT_EQ(MatchesFilter(c.name, c.filter), c.matches) << c.name << " / " << c.filter;
	}
}

TEST(TargetText, RecordTimesAreTheUtcTimeOfDayRoundedDownToTheMillisecond)
{
	// Away from UTC, the time printed stays UTC.
	setenv("TZ", "America/New_York", 1);
	// The C library takes up the changed TZ here, so a conversion to local time would print other
	// hours than the cases expect.
	tzset();
	constexpr long long kSecond = 10'000'000;
	// A whole number of days, so it adds nothing to the time of day.
	const long long day = 20'000 * 86'400 * kSecond;
	struct Case
	{
		long long ticks;
		const char* text;
	};
	// 4,000 ticks are 0.4 ms and print as .000. One tick before zero falls in the previous day, so
	// it prints 23:59:59.999.
	const Case cases[] = {
		{ day + (13 * 3600 + 2 * 60 + 5) * kSecond + 4'000, "13:02:05.000" },
		{ day + (14 * 3600 + 3 * 60 + 7) * kSecond + 2'500'000, "14:03:07.250" },
		{ day + 86'400 * kSecond - 1, "23:59:59.999" },
		{ 0, "00:00:00.000" },
		{ -1, "23:59:59.999" },
	};
	for (const Case& c : cases) {
		EXPECT_EQ(TimeOfDay(c.ticks), c.text) << c.ticks;
	}
}

TEST(TargetText, NamesOfFormTypesAndStatesEndWithTheirTables)
{
	EXPECT_EQ(FormTypeName(0), "None");
	EXPECT_EQ(FormTypeName(59), "Navigation");
	EXPECT_EQ(FormTypeName(62), "ActorCharacter");
	EXPECT_EQ(FormTypeName(128), "SoundRecord");
	EXPECT_EQ(FormTypeName(129), "");
	EXPECT_EQ(FormTypeName(200), "");
	EXPECT_EQ(MovementStateName(0), "HighLevelAnimationDriven");
	EXPECT_EQ(MovementStateName(14), "HighLevelMotionDrivenControlsDrivenMount");
	EXPECT_EQ(MovementStateName(15), "");
	EXPECT_EQ(MovementStateName(-1), "");
	// An empty name does not mark the table's end: 7 has none, yet 15 does.
	EXPECT_EQ(StateName(StateKind::Attack, 7), "");
	EXPECT_EQ(StateName(StateKind::Attack, 15), "kFire");
	EXPECT_EQ(StateName(StateKind::Bool, 2), "true");
	EXPECT_EQ(StateName(StateKind::Weapon, 6), "");
}
