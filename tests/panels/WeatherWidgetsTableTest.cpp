// The weather panel's widgets as a table: the fog's "Reset Time" buttons and
// the sound and sky-statics lists, drawn on their own with the caller's part
// played by the test (a reported change records the weather, as the weather
// panel does); then the controls that are shown only while another is set.
#include <game/World.h>

#include "ControlTable.h"
#include "Gui/Panels/RecordEditedForm.h"
#include "PanelTable.h"
#include "WeatherPanelFixture.h"

namespace
{
	using vtlui::Act;
	using vtlui::Field;
	using Weather = RE::TESWeather;

	constexpr std::size_t kGlobalValue = 0x34;
	constexpr std::size_t kArraySize = 0x10;
	constexpr std::size_t kSoundType = 0x04;

	enum Object : int
	{
		kGameHour,
		kFirstSound,
		kStatics,
	};

	class WeatherWidgetsTable : public vtltest::WeatherPanelFixture
	{
	protected:
		void SetUp() override
		{
			WeatherPanelFixture::SetUp();
			RE::Sky* sky = RE::GetSkyState();
			vtltest::SetClimateHours(sky);
			// The rain's two statics with room for a third, so that "Add" writes only the size.
			rain = Form<Weather>(kRain);
			rain->skyStatics.reserve(4);
			panel = [this, sky] {
				vtltest::ResetTimeButtons(sky);
				VTL::RecordEditedForm(rain, VTL::WeatherSoundsEditor(rain));
				VTL::RecordEditedForm(rain, VTL::SkyStaticsEditor(&rain->skyStatics));
			};
			ui.Frame();
		}

		vtlui::ControlTable Table()
		{
			const vtlui::ObjectBytes objects[] = { vtlui::Bytes(world().calendar->gameHour), vtlui::Bytes(rain->sounds.head.item),
				vtlui::Bytes(&rain->skyStatics) };
			return vtlui::ControlTable(
				ui, [this](const std::vector<vtlui::PathPart>& path) { return InPanel(path); }, { std::begin(objects), std::end(objects) },
				vtltest::RecordEffects(folders.writerFolder() / "QuarrowWrapper.dll", rain));
		}

		// Clicks a row of the sound or the statics list.
		vtlui::Action Selecting(const char* list, std::string label)
		{
			return [this, list, label = std::move(label)] {
				return ui.Click(ui.Find(ui.FrameWindow("Panels", { list, "##CurrentListBox" }), { label }));
			};
		}

		Weather* rain{ nullptr };
	};
}

TEST_F(WeatherWidgetsTable, EveryControlWritesItsFieldAndItsListsShowTheirButtonsWhileTheyApply)
{
	vtlui::ControlTable table = Table();
	// Nothing is chosen yet: neither "Add" is drawn.
	table.Walk(std::vector<vtlui::ShownWhileRow>{
		{ { "##SoundsListBox", "Add" }, table.Picking({ "##SoundsListBox", "##ChoiceComboBox" }, "AMBWindLP") },
		{ { "SkyStatics", "Add" }, table.Picking({ "SkyStatics", "##ChoiceComboBox" }, "RockCliff01") },
	});

	ASSERT_TRUE(Selecting("##SoundsListBox", "AMBRainLP [3C7B2]##0")());
	table.Walk(std::vector<vtlui::ControlRow>{
		// The middle of the day; the sum of dawn and dusk, not its half.
		{ .path = { "Day", "Reset Time" }, .act = Act::Click, .object = kGameHour, .offset = kGlobalValue, .value = 12.5 },
		{ .path = { "Night", "Reset Time" }, .act = Act::Click, .object = kGameHour, .offset = kGlobalValue, .value = 29.49 },
		// The rain's first sound, of type 1.
		{ .path = { "##SoundsListBox", "Type" }, .act = Act::Combo, .input = "kWind", .object = kFirstSound, .offset = kSoundType,
			.type = Field::U32, .value = 2, .recorded = true },
		{ .path = { "SkyStatics", "Add" }, .act = Act::Click, .object = kStatics, .offset = kArraySize, .type = Field::U32, .value = 3,
			.recorded = true },
	});
	ASSERT_TRUE(Selecting("SkyStatics", "RockCliff01 [1A342]##2")());
	table.Walk(std::vector<vtlui::ControlRow>{
		{ .path = { "SkyStatics", "Remove" }, .act = Act::Click, .object = kStatics, .offset = kArraySize, .type = Field::U32,
			.value = 2, .recorded = true },
	});

	// Each clear removes the last entry, which takes the selection out of range.
	const vtlui::Action removeSound = table.Clicking({ "##SoundsListBox", "Remove" });
	table.Walk(std::vector<vtlui::ShownWhileRow>{
		{ { "##SoundsListBox", "Remove" }, Selecting("##SoundsListBox", "<unknown> [1A342]##3"), removeSound },
		{ { "##SoundsListBox", "Type" }, Selecting("##SoundsListBox", "<unknown> [ABCDEF]##2"), removeSound },
		{ { "SkyStatics", "Remove" }, Selecting("SkyStatics", "MountainSlab01 [1A341]##1"), table.Clicking({ "SkyStatics", "Remove" }) },
	});
}
