// The weather panel through real input: the road of one request from the
// main window to the writer, the conversions of its byte controls, which
// groups record and which force the weather again, the lock, the nodes each
// part shows, and the sky's objects through the scene-graph editor.
#include <fmt/format.h>
#include <gmock/gmock.h>

#include <game/Classes.h>
#include <game/Renderer.h>

#include "EngineSystems.h"
#include "Gui/SceneGraph/NiObjectEditor.h"
#include "WeatherPanelFixture.h"

using nlohmann::json;

namespace
{
	using Weather = RE::TESWeather;

	// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
	class WeatherPanel : public vtltest::WeatherPanelFixture
	{
	};

	// The main window's own path to the panel.
	std::vector<vtlui::PathPart> InMain(std::initializer_list<const char*> parts)
	{
		// The panel sits in the main window's "Weather Editor" entry, so the path has one part
		// more than in the tests that show the panel alone through Show().
		std::vector<vtlui::PathPart> path{ "Weather Editor", "WeatherEditor" };
		for (const char* part : parts) {
			path.emplace_back(part);
		}
		return path;
	}
}

// Follows one change along its whole way: the drag writes the field, the field is recorded, the
// record reaches the saved JSON, and the next frame is drawn with the new fog.
TEST_F(WeatherPanel, DraggingTheDaysFogNearIsRecordedSavedAndMovesTheHaze)
{
	auto* clear = Form<Weather>(kClear);
	const int hazed = game::Renderer::kHeight * 2 / 5 + 100;  // past the default haze's 48 rows
	host->RunFrames(1);
	// The starting point for the last check: with the default fog this pixel still shows the bare
	// ground, so a different colour later must come from the drag.
	EXPECT_EQ(Pixel(1000, hazed), game::kGroundColour);

	ASSERT_TRUE(Open({ "Weather Editor" }));
	// Listed from the outside in, because a node's children can be found only once the node itself
	// is open.
	for (const auto& node : { InMain({ "General" }), InMain({ "General", "Fog" }), InMain({ "General", "Fog", "Day" }) }) {
		ASSERT_TRUE(ui.Open(Item(node)));
	}
	const std::uint32_t forces = Forces();
	// A drag to the left lowers the value. The checks ask only for a range, below 2500 and above
	// zero, so they do not depend on how many pixels count before the drag takes hold.
	ASSERT_TRUE(ui.Drag(Item(InMain({ "General", "Fog", "Day", "Near" })), ImVec2(-40.0f, 0.0f)));
	const float near = clear->fogData.dayNear;
	EXPECT_LT(near, 2500.0f);
	EXPECT_GT(near, 0.0f);
	EXPECT_EQ(Recorded(), 1u);
	EXPECT_EQ(Forces(), forces);  // fog is read as it stands

	const json entry = SavedEntry(*clear);
	// JSON holds doubles, so the float is widened before the comparison; equality then means that
	// no digit was lost on the way.
	EXPECT_EQ(entry["Form"]["FogDistanceDayNear"], static_cast<double>(near));
	// The entry carries the whole weather, not just the one field that was dragged.
	EXPECT_EQ(entry["Form"].size(), 50u);
	host->RunFrames(1);
	EXPECT_NE(Pixel(1000, hazed), game::kGroundColour);
}

TEST_F(WeatherPanel, ByteControlsShowAndStoreTheirConversions)
{
	auto* w = Form<Weather>(kClear);
	// Set before the panel is shown, as starting bytes whose displayed form can be worked out: 128
	// / 255 * 360 = 180.7, shown as "181 deg".
	w->data.windDirection = 128;
	w->data.thunderLightningFrequency = 15;
	w->data.flags = 0x31;
	Show(w);
	ASSERT_TRUE(OpenNodes({ "General", "Wind" }));
	EXPECT_EQ(ui.ShownValue(Control({ "General", "Wind", "Wind Direction" })), "181 deg");
	ASSERT_TRUE(ui.SetValue(Control({ "General", "Wind", "Wind Direction" }), "90"));
	// 90 / 360 * 255 = 63.75, and the fraction is dropped.
	EXPECT_EQ(w->data.windDirection, 63);
	// Typed values past a slider's range are clamped, never wrapped.
	ASSERT_TRUE(ui.SetValue(Control({ "General", "Wind", "Wind Speed" }), "7"));
	EXPECT_EQ(w->data.windSpeed, 255);
	ASSERT_TRUE(ui.SetValue(Control({ "General", "Wind", "Trans Delta" }), "-3"));
	EXPECT_EQ(w->data.transDelta, 0);
	ASSERT_TRUE(ui.SetValue(Control({ "General", "Wind", "Trans Delta" }), "0.125"));
	// The slider ends at 0.25, so 0.125 is half of it: 127.5, stored as 127.
	EXPECT_EQ(w->data.transDelta, 127);

	ASSERT_TRUE(OpenNodes({ "Precipitation", "Thunder/Lighting" }));
	const vtlui::Item infrequency = Control({ "Precipitation", "Thunder/Lighting", "Infrequency" });
	EXPECT_EQ(ui.ShownValue(infrequency), "15");
	ASSERT_TRUE(ui.SetValue(infrequency, "200"));
	EXPECT_EQ(w->data.thunderLightningFrequency, 200);
	ASSERT_TRUE(ui.SetValue(infrequency, "3"));
	// The lower end is 15 and not 0, so a typed 3 comes back up to 15.
	EXPECT_EQ(w->data.thunderLightningFrequency, 15);

	const vtlui::Item classification = Control({ "Precipitation", "Weather Classification" });
	EXPECT_EQ(ui.ComboPreview(classification), "Pleasant");
	const std::uint32_t forces = Forces();
	ASSERT_TRUE(ui.ChooseComboEntry(classification, { "Snow" }));
	// The classification is the low nibble. 0x31 becomes 0x38: the 1 is replaced by 8 and the
	// flags in the high nibble, 0x30, stay.
	EXPECT_EQ(w->data.flags, 0x38);
	EXPECT_EQ(Forces(), forces + 1);
	// A nibble the table has no name for.
	w->data.flags = 0x23;
	EXPECT_EQ(ui.ComboPreview(classification), "Custom (0x3)");
	ASSERT_TRUE(ui.ChooseComboEntry(classification, { "Rainy" }));
	// The nibble is replaced as a whole. Merely adding Rainy's bit to 0x23 would leave 0x27.
	EXPECT_EQ(w->data.flags, 0x24);
}

TEST_F(WeatherPanel, CloudSpeedWritesBackOnlyTheComponentThatChanged)
{
	auto* w = Form<Weather>(kClear);
	Show(w);
	ASSERT_TRUE(OpenNodes({ "General", "Cloud Textures", "CloudLayer00##0" }));
	const vtlui::Item speed = Control({ "General", "Cloud Textures", "CloudLayer00##0", "Cloud Speed" });
	// Showing a speed turns the byte into a float, and storing it drops the fraction, so a Y taken
	// there and back could end one step lower. These bytes must survive an edit of X untouched.
	for (const std::uint8_t y : { 1, 6, 22, 159 }) {
		// 127 is the byte for standing still. It is set again on each turn, because the turn
		// before left 254 there.
		w->cloudLayerSpeedX[0] = 127;
		w->cloudLayerSpeedY[0] = y;
		EXPECT_EQ(ui.ShownValue(ui.Component(speed, 0)), "0.000");
		ASSERT_TRUE(ui.SetValue(ui.Component(speed, 0), "0.1"));
		// The top of the range: (0.1 / 0.1 + 1) * 127 = 254, so 255 is not reached.
		EXPECT_EQ(w->cloudLayerSpeedX[0], 254) << int(y);
		EXPECT_EQ(w->cloudLayerSpeedY[0], y);
	}
}

namespace
{
	// One change per control group: whether it records and whether it forces.
	struct GroupCase
	{
		// Also becomes the last part of the test's name, so it must be unique among the cases and
		// made of letters and digits only.
		const char* name;
		std::vector<const char*> nodes;    // opened in turn
		std::vector<const char*> control;  // under the panel's id
		const char* text;                  // typed; null: the control is clicked
		bool records;
		bool forces;
		// Marks the weather as a temporary form, whose changes are not recorded but still force
		// where the group does.
		bool temporary{ false };
		const char* pick{ nullptr };       // chosen in the picker beside the control first

		// GoogleTest prints a parameter through this operator, so a failure names the case instead
		// of dumping the struct's bytes.
		friend std::ostream& operator<<(std::ostream& out, const GroupCase& c) { return out << c.name; }
	};

	class WeatherGroups : public vtltest::WeatherPanelFixture, public testing::WithParamInterface<GroupCase>
	{
	protected:
		// Takes a vector because the paths here are put together while the test runs, and adds the
		// panel's id in front.
		vtlui::Item Path(const std::vector<const char*>& parts) const
		{
			std::vector<vtlui::PathPart> path{ "WeatherEditor" };
			path.insert(path.end(), parts.begin(), parts.end());
			return InPanel(path);
		}
	};
}

TEST_P(WeatherGroups, AChangeRecordsAndForcesAsItsGroupDoes)
{
	const GroupCase& c = GetParam();
	auto* rain = Form<Weather>(kRain);
	if (c.temporary) {
		// Has to be set before the panel is shown and changed, so that the whole edit is made on a
		// temporary weather.
		rain->formFlags |= RE::TESForm::kTemporary;
	}
	Show(rain);
	std::vector<const char*> open;
	for (const char* node : c.nodes) {
		// The path grows by one node per turn: "General", then "General" and "Fog", then
		// "General", "Fog" and "Night".
		open.push_back(node);
		ASSERT_TRUE(ui.Open(Path(open)));
	}
	const std::uint32_t disabled = rain->cloudLayerDisabledBits;
	// Read after the nodes are open and before the picker is used, so a force caused by the choice
	// would count as well.
	const std::uint32_t forces = Forces();
	if (c.pick != nullptr) {
		// The picker is a sibling of the button, so the last part is exchanged: "Sound",
		// "##SoundsListBox", "Add" becomes "Sound", "##SoundsListBox", "##ChoiceComboBox".
		std::vector<const char*> picker(c.control.begin(), c.control.end() - 1);
		picker.push_back("##ChoiceComboBox");
		ASSERT_TRUE(ui.ChoosePicker(Path(picker), c.pick));
	}
	if (c.text != nullptr) {
		ASSERT_TRUE(ui.SetValue(Path(c.control), c.text));
	} else {
		ASSERT_TRUE(ui.Click(Path(c.control)));
	}
	// One weather counts once, however many characters were typed into its control.
	EXPECT_EQ(Recorded(), c.records ? 1u : 0u);
	// A typed value is a change at each character: a force each.
	if (c.forces) {
		EXPECT_GT(Forces(), forces);
	} else {
		EXPECT_EQ(Forces(), forces);
	}
	// Compared as a string_view, since two char pointers would compare addresses and not text.
	if (std::string_view(c.name) == "CloudEnabled") {
		// The exclusive or expects layer 0's bit to flip and the other 31 to stay as they were.
		EXPECT_EQ(rain->cloudLayerDisabledBits, disabled ^ 1u);
	}
}

// Within "General" only the cloud's switch among these cases forces; colours, alphas, fog and wind
// just record. The three temporary cases repeat a forcing or non-forcing group with the record
// gone. The closing lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(Groups, WeatherGroups,
	testing::Values(
		GroupCase{ "CloudColor", { "General", "Cloud Textures", "CloudLayer00##0", "Day" },
			{ "General", "Cloud Textures", "CloudLayer00##0", "Day", "Color", "##X" }, "100", true, false },
		GroupCase{ "CloudAlpha", { "General", "Cloud Textures", "CloudLayer00##0", "Night" },
			{ "General", "Cloud Textures", "CloudLayer00##0", "Night", "Alpha" }, "0.75", true, false },
		GroupCase{ "CloudEnabled", { "General", "Cloud Textures", "CloudLayer00##0" },
			{ "General", "Cloud Textures", "CloudLayer00##0", "Enabled" }, nullptr, true, true },
		GroupCase{ "FogNight", { "General", "Fog", "Night" }, { "General", "Fog", "Night", "Far" }, "9000", true, false },
		GroupCase{ "Colors", { "General", "Colors", "Sunset" }, { "General", "Colors", "Sunset", "Horizon", "##Z" }, "12", true,
			false },
		GroupCase{ "Wind", { "General", "Wind" }, { "General", "Wind", "Sun Glare" }, "0.5", true, false },
		GroupCase{ "DirectionalAmbient", { "Directional Ambient", "Day" },
			{ "Directional Ambient", "Day", "##DALC", "Fresnel Power" }, "2.5", true, false },
		GroupCase{ "PrecipitationFade", { "Precipitation", "Precipitation" }, { "Precipitation", "Precipitation", "End Fade Out" },
			"0.5", true, true },
		GroupCase{ "LightningColor", { "Precipitation", "Thunder/Lighting" },
			{ "Precipitation", "Thunder/Lighting", "Lightning Color", "##Y" }, "40", true, true },
		GroupCase{ "Sound", { "Sound" }, { "Sound", "##SoundsListBox", "Add" }, nullptr, true, true, false, "AMBWindLP" },
		GroupCase{ "VisualEffect", { "Effects", "Visual Effect" }, { "Effects", "Visual Effect", "Begin Effect" }, "0.25", true,
			true },
		GroupCase{ "SkyStatics", { "Effects", "Sky Statics" }, { "Effects", "Sky Statics", "SkyStatics", "Add" }, nullptr, true,
			true, false, "MountainSlab01" },
		GroupCase{ "Infrequency", { "Precipitation", "Thunder/Lighting" },
			{ "Precipitation", "Thunder/Lighting", "Infrequency" }, "200", true, true },
		GroupCase{ "Aurora", { "Effects", "Aurora" }, { "Effects", "Aurora", "Follows Sun Position" }, nullptr, true, true },
		GroupCase{ "TemporaryPrecipitation", { "Precipitation", "Precipitation" },
			{ "Precipitation", "Precipitation", "Begin Fade In" }, "0.5", false, true, true },
		GroupCase{ "TemporarySound", { "Sound" }, { "Sound", "##SoundsListBox", "Add" }, nullptr, false, true, true, "AMBRainLP" },
		GroupCase{ "TemporaryFog", { "General", "Fog", "Day" }, { "General", "Fog", "Day", "Max" }, "0.5", false, false, true }),
	[](const testing::TestParamInfo<GroupCase>& info) { return std::string(info.param.name); });

TEST_F(WeatherPanel, LockHoldsTheSkysCurrentWeatherAndIsAbsentWithoutTheSystem)
{
	// The edited weather must differ from the sky's, which is the clear one, or the test could not
	// tell which of the two the lock took.
	auto* rain = Form<Weather>(kRain);
	Show(rain);
	auto* system = VTL::GetSystem<VTL::WeatherEditorSystem>();
	ASSERT_NE(system, nullptr);
	ASSERT_TRUE(ui.Click(Control({ "Lock" })));
	// The sky's weather, not the one edited.
	EXPECT_EQ(system->lockedWeather, Form<Weather>(kClear));
	// The same button releases the lock, which is a null pointer in the system.
	ASSERT_TRUE(ui.Click(Control({ "Lock" })));
	EXPECT_EQ(system->lockedWeather, nullptr);

	// With its entry gone the system can no longer be looked up. The frame that follows is needed,
	// because what counts as drawn is what the latest frame drew.
	VTL::CreateEngineSystems().erase(std::type_index(typeid(VTL::WeatherEditorSystem)));
	ui.Frame();
	EXPECT_FALSE(Drawn({ "Lock" }));
	EXPECT_TRUE(Drawn({ "General" }));
}

TEST_F(WeatherPanel, ImageSpaceNodesOnlyForSetSlotsVolumetricNodesForEveryTime)
{
	auto* rain = Form<Weather>(kRain);
	rain->imageSpaces[1] = nullptr;
	// The day's slot must be empty for the loop below to show that a volumetric node appears even
	// without a form.
	ASSERT_EQ(rain->volumetricLighting[1], nullptr);
	Show(rain);
	ASSERT_TRUE(OpenNodes({ "General", "Imagespaces" }));
	EXPECT_TRUE(Drawn({ "General", "Imagespaces", "Sunrise" }));
	EXPECT_FALSE(Drawn({ "General", "Imagespaces", "Day" }));
	EXPECT_TRUE(Drawn({ "General", "Imagespaces", "Night" }));
	ASSERT_TRUE(OpenNodes({ "General", "Volumetric Lighting" }));
	for (const char* time : { "Sunrise", "Day", "Sunset", "Night" }) {
		EXPECT_TRUE(Drawn({ "General", "Volumetric Lighting", time })) << time;
	}
	// A set slot shows its panel; "NONE" clears it and records.
	ASSERT_TRUE(OpenNodes({ "General", "Volumetric Lighting", "Night" }));
	EXPECT_TRUE(Drawn({ "General", "Volumetric Lighting", "Night", "VOLIEditor", "General" }));
	ASSERT_TRUE(ui.ChoosePicker(Control({ "General", "Volumetric Lighting", "Night", "Current lighting" }), "NONE"));
	// Index 3 is the night.
	EXPECT_EQ(rain->volumetricLighting[3], nullptr);
	EXPECT_FALSE(Drawn({ "General", "Volumetric Lighting", "Night", "VOLIEditor", "General" }));
	EXPECT_EQ(Recorded(), 1u);
}

TEST_F(WeatherPanel, CloudNodesFollowTheCloudsRootsSlots)
{
	Show(Form<Weather>(kClear));
	ASSERT_TRUE(OpenNodes({ "General", "Cloud Textures" }));
	const std::string text = ui.ShownText(Control({ "General", "Cloud Textures" }));
	// The text after "##" is an id and not shown, so the two "CloudLayerHigh" lines are different
	// layers, 4 and 5, and the layer "##3" leaves no line at all. The loop below finds it by its
	// id.
	EXPECT_EQ(text, "Cloud Textures\nCloudLayer00\nCloudLayer01\nCloudLayerHigh\nCloudLayerHigh\nCloudLayer06\nCloudLayer07\n");
	for (const char* node : { "CloudLayer00##0", "CloudLayer01##1", "##3", "CloudLayerHigh##4", "CloudLayerHigh##5" }) {
		EXPECT_TRUE(Drawn({ "General", "Cloud Textures", node })) << node;
	}
	// A disabled layer shows only its switch.
	ASSERT_TRUE(OpenNodes({ "General", "Cloud Textures", "CloudLayerHigh##5" }));
	EXPECT_TRUE(Drawn({ "General", "Cloud Textures", "CloudLayerHigh##5", "Enabled" }));
	EXPECT_FALSE(Drawn({ "General", "Cloud Textures", "CloudLayerHigh##5", "Cloud Speed" }));

	// No clouds object, or a root without children: no nodes.
	RE::Sky* sky = RE::GetSkyState();
	RE::Clouds* clouds = sky->clouds;
	// The pointers taken out here and below are put back by hand, and this one before its root is
	// read for the next step.
	sky->clouds = nullptr;
	ui.Frame();
	EXPECT_EQ(ui.ShownText(Control({ "General", "Cloud Textures" })), "Cloud Textures\n");
	sky->clouds = clouds;
	RE::NiNode* root = clouds->root;
	auto* bare = game::New<RE::NiNode>(game::GameClass::Node);
	clouds->root = bare;
	ui.Frame();
	EXPECT_EQ(ui.ShownText(Control({ "General", "Cloud Textures" })), "Cloud Textures\n");

	// 32 layers: a root of 34 children shows the first 32.
	for (int i = 0; i < 34; ++i) {
		// The children are named after their slots, L0 to L33, so that the last one shown,
		// L31##31, and the first one left out, L32##32, can be asked for directly.
		auto* layer = game::New<RE::NiNode>(game::GameClass::Node);
		RE::BSFixedString_Set(&layer->name, fmt::format("L{}", i).c_str());
		game::AttachChild(bare, layer);
	}
	ui.Frame();
	EXPECT_TRUE(Drawn({ "General", "Cloud Textures", "L31##31" }));
	EXPECT_FALSE(Drawn({ "General", "Cloud Textures", "L32##32" }));
	// The world gets its own clouds root back, so nothing later works on the 34 made-up layers.
	clouds->root = root;
}

namespace
{
	// Touches nothing and reports a change on every call, so each frame in which it is drawn
	// counts as an edit.
	bool ChangingEditor(void*, void*) { return true; }
}

TEST_F(WeatherPanel, AnObjectEditorsChangeUpdatesTheRootOnce)
{
	RE::Sky* sky = RE::GetSkyState();
	VTL::ClassRegistry::GetSingleton().SetEditor(
		reinterpret_cast<const RE::RTTI::TypeDescriptor*>(REL::ID(684841).address()), &ChangingEditor);
	Show(Form<Weather>(kClear));
	ASSERT_TRUE(OpenNodes({ "3D", "Sun" }));
	// Both counts are taken before the root's node is opened, because the editor runs for the
	// first time when that node is drawn.
	const std::uint32_t updates = world().updateNodeCalls;
	const std::uint32_t forces = Forces();
	ASSERT_TRUE(ui.Open(InPanel({ "WeatherEditor", "3D", "Sun", "", vtlui::PathPart::Pointer(sky->sun->root) })));
	ui.Frame();
	// Only "more than before": opening the node may take several frames, and each one with the
	// editor drawn updates again. The exact count is checked over a single frame below.
	EXPECT_GT(world().updateNodeCalls, updates);
	EXPECT_EQ(world().lastUpdateData.time, 0.0f);
	EXPECT_EQ(world().lastUpdateData.flags, 1u);
	// One update a frame, while the editor reports its change.
	const std::uint32_t before = world().updateNodeCalls;
	ui.Frame();
	EXPECT_EQ(world().updateNodeCalls, before + 1);
	// Edits of the sky's objects stay outside the weather, so they neither force it nor record it.
	EXPECT_EQ(Forces(), forces);
	EXPECT_EQ(Recorded(), 0u);

	// An object without a root shows an empty node.
	RE::NiNode* root = sky->masser->root;
	// Only the pointer is cleared; the node itself is kept in root and put back at the end.
	sky->masser->root = nullptr;
	ASSERT_TRUE(OpenNodes({ "3D", "Masser" }));
	EXPECT_EQ(ui.ShownText(Control({ "3D", "Masser" })), "Masser\n");
	sky->masser->root = root;
	(void)sky;
}

TEST_F(WeatherPanel, WithoutASkyTheTimeLinesAreEmptyAndNothingIsForced)
{
	RE::Sky* sky = world().sky;
	world().sky = nullptr;
	auto* rain = Form<Weather>(kRain);
	Show(rain);
	ASSERT_TRUE(OpenNodes({ "General", "Fog" }));
	ASSERT_TRUE(OpenNodes({ "General", "Cloud Textures" }));
	// Only the two node labels are left: the line that tells the time needs the sky and is
	// missing.
	EXPECT_EQ(ui.ShownText(Control({ "General", "Fog" })), "Fog\nDay\nNight\n");
	ASSERT_TRUE(OpenNodes({ "Sound" }));
	ASSERT_TRUE(ui.ChoosePicker(Control({ "Sound", "##SoundsListBox", "##ChoiceComboBox" }), "AMBRainLP"));
	// Taken just before the click, so the comparison covers the addition of the sound alone.
	const std::uint32_t forces = Forces();
	ASSERT_TRUE(ui.Click(Control({ "Sound", "##SoundsListBox", "Add" })));
	EXPECT_EQ(Forces(), forces);
	// Recording does not depend on the sky: the change is kept although there is nothing to force.
	EXPECT_EQ(Recorded(), 1u);
	world().sky = sky;
}
