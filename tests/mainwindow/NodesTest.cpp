// The main window's other nodes: "Time", "Weather Editor", "Overhead
// Builder", "Camera" > "Frustum", "Statistics" > "Render passes" and "Misc";
// and what a missing game object hides.
#include <gmock/gmock.h>

#include <game/Cameras.h>
#include <game/Nif.h>

#include <cctype>
#include <sstream>

#include "EngineSystems.h"
#include "Gui.h"
#include "MainWindowFixture.h"
#include "Utils/OverheadBuilder.h"

using testing::ElementsAre;
using testing::HasSubstr;
using vtltest::MainWindowFixture;

namespace
{
	// The tests open a node with Open, work its controls with clicks and drags, and then read the
	// game's globals, the world or the OverheadBuilder singleton to see what changed. Changes made
	// directly to game objects show up in the window only after another ui.Frame(), while
	// host->RunFrames advances the game itself. The statistics tests read the window's printed
	// text through CapturedText and PassLines. The parameterised tests at the end take one game
	// object away at a time and check which control goes and which stays.
	RE::TESGlobal* Global(const char* editorID) { return RE::TESDataHandler::GetSingleton()->LookupGlobal(editorID); }

	// The cast is unchecked, so the caller must name the type that the form with this id really
	// has.
	template <class T = RE::TESForm>
	T* Form(std::uint32_t formID)
	{
		return static_cast<T*>(RE::GameForm_LookupByFormID(formID));
	}

	// Gives the pointer variable inside the game's image by reference, so a test can assign null
	// to it and the code that reads that address finds the object gone.
	template <class T>
	T*& Cell(game::World& world, std::uint64_t id)
	{
		return *reinterpret_cast<T**>(world.image().AddressOf(id));
	}

	std::vector<std::string> Lines(const std::string& text)
	{
		std::vector<std::string> lines;
		std::istringstream in(text);
		for (std::string line; std::getline(in, line);) {
			lines.push_back(line);
		}
		return lines;
	}

	// The render-pass lines of a captured frame.
	std::vector<std::string> PassLines(const std::string& text)
	{
		std::vector<std::string> lines;
		for (const std::string& line : Lines(text)) {
			// The indentation is cut off, so expected lines can be written without it. A blank
			// line gives npos and is skipped before line[start] is read.
			const std::size_t start = line.find_first_not_of(' ');
			// Pass lines begin with a count, which separates them from the node labels. The cast
			// is needed because isdigit is undefined for negative char values.
			if (start != std::string::npos && std::isdigit(static_cast<unsigned char>(line[start])) != 0) {
				lines.push_back(line.substr(start));
			}
		}
		return lines;
	}
}

TEST_F(MainWindowFixture, FreezeStopsGameTimeAndTheTimeControlsEditTheGlobals)
{
	ASSERT_TRUE(Open({ "Time" }));
	RE::TESGlobal* hour = Global("GameHour");
	const float start = hour->value;
	ASSERT_TRUE(Click({ "Time", "Freeze" }));
	EXPECT_TRUE(RE::Main::GetSingleton()->freezeTime);
	// The same number of frames is run frozen and unfrozen, so the second run proves that the
	// first was long enough for the hour to move.
	host->RunFrames(600);
	EXPECT_EQ(hour->value, start);
	ASSERT_TRUE(Click({ "Time", "Freeze" }));
	host->RunFrames(600);
	EXPECT_GT(hour->value, start);

	const float before = hour->value;
	ASSERT_TRUE(ui.Drag(In({ "Time", "GameHour" }), ImVec2(60.0f, 0.0f)));
	EXPECT_GT(hour->value, before);
	// The drag may run up to the end of the range but must not carry the hour past 24.
	EXPECT_LE(hour->value, 24.0f);

	RE::TESGlobal* scale = Global("TimeScale");
	ASSERT_TRUE(ui.Drag(In({ "Time", "TimeScale" }), ImVec2(-40.0f, 0.0f)));
	EXPECT_LT(scale->value, 20.0f);
	EXPECT_GE(scale->value, 0.0f);
}

TEST_F(MainWindowFixture, AGlobalIsFoundByItsWholeEditorId)
{
	ASSERT_TRUE(Open({ "Time" }));
	EXPECT_TRUE(Drawn({ "Time", "GameHour" }));
	// A global named only alike does not stand in for it.
	Global("GameHour")->SetFormEditorID("GameHours");
	// The window looks the global up while drawing, so the new id needs a frame to take effect.
	// "GameHours" begins with "GameHour", so a lookup by prefix would still find it.
	ui.Frame();
	EXPECT_FALSE(Drawn({ "Time", "GameHour" }));
	// The other control still being drawn shows that the node is open and that only the hour was
	// lost.
	EXPECT_TRUE(Drawn({ "Time", "TimeScale" }));
}

// Adds the steps for picking an entry from the weather list, shared by the tests with and without
// a lock.
class WeatherNodeTest : public MainWindowFixture
{
protected:
	// Opens the node, then the combo, then clicks the entry. The index is the entry's place in the
	// list and the label includes the form id in hex, so both must match the loaded data. The
	// first step that fails is returned, for ASSERT_TRUE to print.
	testing::AssertionResult Choose(int index, const char* label)
	{
		if (auto opened = Open({ "Weather Editor" }); !opened) {
			return opened;
		}
		if (auto clicked = Click({ "Weather Editor", "Current weather" }); !clicked) {
			return clicked;
		}
		// The open combo is a popup with a child window for its entries, so the entry is looked up
		// from that child and not from the main window's path.
		const std::string list = ui.FrameWindow(ui.TopPopup(), { "##ComboWithFilter_itemList" });
		return ui.Click(ui.Find(list, { index, label }));
	}
};

TEST_F(WeatherNodeTest, ChoosingAWeatherWithALockMovesTheLockAndForcesIt)
{
	auto* lock = VTL::GetSystem<VTL::WeatherEditorSystem>();
	ASSERT_NE(lock, nullptr);
	auto* clear = Form<RE::TESWeather>(0x81A);
	auto* cloudy = Form<RE::TESWeather>(0xC821);
	// The lock is set directly, not through the window, so it starts on a weather other than the
	// one chosen below.
	lock->lockedWeather = clear;
	// Taken before the choice, so the check at the end counts only the calls the choice makes.
	const std::uint32_t calls = world().forceWeatherCalls;

	ASSERT_TRUE(Choose(2, "SkyrimCloudy [C821]"));
	EXPECT_EQ(lock->lockedWeather, cloudy);
	EXPECT_EQ(world().sky->currentWeather, cloudy);
	EXPECT_EQ(world().sky->overrideWeather, cloudy);
	// Exactly one more call: moving the lock and forcing the weather must not force it twice.
	EXPECT_EQ(world().forceWeatherCalls, calls + 1);
}

TEST_F(WeatherNodeTest, ChoosingAWeatherWithoutALockForcesItAndLeavesTheLockEmpty)
{
	auto* lock = VTL::GetSystem<VTL::WeatherEditorSystem>();
	ASSERT_TRUE(Choose(4, "SkyrimStormSnow [C8220]"));
	EXPECT_EQ(world().sky->currentWeather, Form<RE::TESWeather>(0xC8220));
	EXPECT_EQ(lock->lockedWeather, nullptr);
	// Counted from start-up, so this also shows that nothing forced a weather before the choice.
	EXPECT_EQ(world().forceWeatherCalls, 1u);
}

// The parameter is the half grid, the number of cells on each side of a block's centre cell.
class BuildTest : public MainWindowFixture, public testing::WithParamInterface<std::int16_t>
{
};

TEST_P(BuildTest, BuildSetsTheBlockFrustumAndStartsFromTheFirstBlock)
{
	auto& builder = VTL::OverheadBuilder::GetSingleton();
	const std::int16_t halfGrid = GetParam();
	ASSERT_TRUE(Open({ "Overhead Builder" }));
	// The slider's ends: far left is 0, far right 10.
	ASSERT_TRUE(ui.Drag(In({ "Overhead Builder", "Half Grid" }), ImVec2(halfGrid == 0 ? -400.0f : 400.0f, 0.0f)));
	// The expected values below depend on the drag having reached the slider's end, so the test
	// stops here if it did not.
	ASSERT_EQ(builder.halfGrid, halfGrid);
	// Both flags are set to the opposite of what Build must leave, so the checks cannot pass on
	// old values.
	builder.firstShot = false;
	VTL::Gui::isShown = true;

	ASSERT_TRUE(Click({ "Overhead Builder", "Build" }));
	EXPECT_FALSE(VTL::Gui::isShown.load());  // the editor hides for the shots
	// A block is 2 * halfGrid + 1 cells wide, and each cell adds 2048 to the half-width: 1 * 2048
	// = 2048 for 0, and 21 * 2048 = 43008 for 10.
	const float extent = halfGrid == 0 ? 2048.0f : 43008.0f;
	EXPECT_TRUE(builder.active);
	EXPECT_TRUE(builder.firstShot);
	EXPECT_TRUE(builder.orthographic);
	EXPECT_EQ(builder.frustumLeft, -extent);
	EXPECT_EQ(builder.frustumBottom, -extent);
	EXPECT_EQ(builder.frustumRight, extent);
	EXPECT_EQ(builder.frustumTop, extent);
	// The current cell is the block's centre, so it lies halfGrid cells in from the minimum corner
	// (-55, -65): for 10 that is (-45, -55).
	EXPECT_EQ(builder.currentCell.x, -55 + halfGrid);
	EXPECT_EQ(builder.currentCell.y, -65 + halfGrid);

	ASSERT_TRUE(Click({ "Overhead Builder", "Stop" }));
	EXPECT_FALSE(builder.active);
}
INSTANTIATE_TEST_SUITE_P(HalfGrid, BuildTest, testing::Values(std::int16_t{ 0 }, std::int16_t{ 10 }));

TEST_F(MainWindowFixture, TheBuildersRectangleAndHourAreEdited)
{
	auto& builder = VTL::OverheadBuilder::GetSingleton();
	ASSERT_TRUE(Open({ "Overhead Builder" }));
	// The drag goes well past the slider's left end, so the result is exactly 0 and can be
	// compared for equality.
	ASSERT_TRUE(ui.Drag(In({ "Overhead Builder", "Shooting Time" }), ImVec2(-400.0f, 0.0f)));
	EXPECT_EQ(builder.shootingHour, 0.0f);
	// The first of the two drags of "Min" is its x.
	ASSERT_TRUE(ui.Drag(In({ "Overhead Builder", "Min", 0 }), ImVec2(40.0f, 0.0f)));
	EXPECT_GT(builder.minCell.x, -55);
	EXPECT_EQ(builder.minCell.y, -65);
	// The trailing index picks the component: 1 is y, so x must keep its 50.
	ASSERT_TRUE(ui.Drag(In({ "Overhead Builder", "Max", 1 }), ImVec2(-40.0f, 0.0f)));
	EXPECT_EQ(builder.maxCell.x, 50);
	EXPECT_LT(builder.maxCell.y, 25);
}

TEST_F(MainWindowFixture, TheFrustumControlsEditTheBuildersCopy)
{
	auto& builder = VTL::OverheadBuilder::GetSingleton();
	ASSERT_TRUE(Open({ "Camera", "Frustum" }));
	ASSERT_TRUE(Click({ "Camera", "Frustum", "Orthographic" }));
	EXPECT_TRUE(builder.orthographic);
	struct Field
	{
		const char* label;
		// Points into the builder itself, so the value can be read again after the drag without
		// another lookup.
		const float* value;
	};
	const Field fields[] = { { "Left", &builder.frustumLeft }, { "Right", &builder.frustumRight }, { "Top", &builder.frustumTop },
		{ "Bottom", &builder.frustumBottom }, { "Near", &builder.frustumNear }, { "Far", &builder.frustumFar } };
	for (const Field& field : fields) {
		const float before = *field.value;
		ASSERT_TRUE(ui.Drag(In({ "Camera", "Frustum", field.label }), ImVec2(30.0f, 0.0f)));
		EXPECT_GT(*field.value, before) << field.label;
	}
}

TEST_F(MainWindowFixture, RenderPassesCountThePoolsEntriesInUseByShaderType)
{
	ASSERT_TRUE(Open({ "Statistics", "Render passes" }));
	// The game's frame: the sky, 25 cells of land and grass, the loaded
	// references, the distant nodes and two image-space effects.
	const auto scene = game::CountQueuedPasses(0);
	// ElementsAre wants exactly these lines in this order: a header for each pool, then its types
	// by rising type number. A type without passes gets no line, so an extra one would fail the
	// test.
	EXPECT_THAT(PassLines(CapturedText()),
		ElementsAre(testing::StartsWith(std::to_string(game::Display().passesQueued[0]) + "/65535 passes used in pool 0 including:"),
			std::to_string(scene[1]) + " Grass passes", std::to_string(scene[2]) + " Sky passes",
			std::to_string(scene[3]) + " Water passes", std::to_string(scene[6]) + " Lighting passes",
			std::to_string(scene[9]) + " DistantTree passes", "2/65535 passes used in pool 1 including:", "2 ImageSpace passes"));

	// A pass without a shader property is in use but of no type; a shader
	// type outside the table is not counted; a pass not in use is not seen.
	RE::BSRenderPass* passes = RE::GetRenderPassPools()[1].passes;
	RE::BSShader odd{};
	odd.shaderType = 11;
	// Only its address matters: a non-null property is what lets a pass be counted under its
	// shader's type.
	std::uint8_t property = 0;
	passes[100] = { game::PassShader(7), nullptr, 0, 1, 0, {} };
	passes[101] = { &odd, &property, 0, 1, 0, {} };
	// Differs from the next entry only in its fourth field, the one that marks a pass as in use.
	passes[102] = { game::PassShader(10), &property, 0, 0, 0, {} };
	passes[103] = { game::PassShader(10), &property, 0, 1, 0, {} };
	const auto lines = PassLines(CapturedText());
	// Guards the iterator arithmetic below, which would step before the start of a shorter list.
	ASSERT_GE(lines.size(), 3u);
	// Three entries in use join the two already there, giving 5, but only entry 103 adds a type
	// line. The header therefore counts more passes than the types below it add up to.
	EXPECT_THAT(std::vector<std::string>(lines.end() - 3, lines.end()),
		ElementsAre("5/65535 passes used in pool 1 including:", "2 ImageSpace passes", "1 Particle passes"));
	// The pool outlives this test, so the entries in use are emptied before odd and property go
	// out of scope.
	passes[100] = passes[101] = passes[103] = RE::BSRenderPass{};
}

TEST_F(MainWindowFixture, RenderPassesPrintBothPoolsWhenNothingIsInUse)
{
	ASSERT_TRUE(Open({ "Statistics", "Render passes" }));
	auto* tes = world().tes;
	world().tes = nullptr;  // the game queues nothing without a world
	host->RunFrames(1);
	// The world is put back before the window is drawn. Drawing the window does not run a game
	// frame, so the pools stay empty for the capture.
	world().tes = tes;
	EXPECT_THAT(PassLines(CapturedText()),
		ElementsAre("0/65535 passes used in pool 0 including:", "0/65535 passes used in pool 1 including:"));
}

TEST_F(MainWindowFixture, EnableAllEnablesTheDisabledReferencesOfTheLoadedCells)
{
	RE::TESObjectCELL* cell = world().player->parentCell;
	RE::TESObjectREFR* first = cell->references.data[1];
	RE::TESObjectREFR* second = cell->references.data[2];
	// Two references are disabled, so enabling only the first one found would not pass.
	first->Disable();
	second->Disable();
	ASSERT_TRUE(Open({ "Misc" }));
	ASSERT_TRUE(Click({ "Misc", "Enable all" }));
	EXPECT_FALSE(first->IsDisabled());
	EXPECT_FALSE(second->IsDisabled());
}

// What hides which control: a game object missing, or not what the control needs.
struct Missing
{
	// Also becomes the end of the test's name, so it must be unique and made of letters and
	// digits.
	const char* name;
	// Runs only after the control has been seen on screen.
	std::function<void(game::World&)> change;
	// Each inner list is one path, outermost node first. Empty when the control is at the top
	// level.
	std::vector<std::vector<const char*>> open;   // nodes to open first
	std::vector<const char*> hidden;               // the control that goes
	// Left empty when a case has no such control to check, and the check is then skipped.
	std::vector<const char*> stays;                // a control that stays
};

// Lets the test framework print a case by its name instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const Missing& missing) { return out << missing.name; }

class MissingObjectTest : public MainWindowFixture, public testing::WithParamInterface<Missing>
{
};

TEST_P(MissingObjectTest, HidesOnlyTheControlsThatNeedIt)
{
	const Missing& missing = GetParam();
	for (const auto& nodes : missing.open) {
		std::vector<vtlui::PathPart> parts(nodes.begin(), nodes.end());
		// Clicks each prefix of the path in turn: { "Visibility", "Objects" } opens "Visibility"
		// first, then "Objects" inside it. A node already open is left alone, because a click
		// would close it.
		for (std::size_t n = 1; n <= parts.size(); ++n) {
			const auto item = Item(std::vector<vtlui::PathPart>(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(n)));
			if (!ui.IsTreeNodeOpen(item)) {
				ASSERT_TRUE(ui.Click(item));
			}
		}
	}
	std::vector<vtlui::PathPart> hidden(missing.hidden.begin(), missing.hidden.end());
	// Without this, a misspelt path would count as hidden and the test would pass for nothing.
	ASSERT_TRUE(ui.Locate(Item(hidden))) << "drawn before the change";
	missing.change(world());
	ui.Frame();
	EXPECT_FALSE(ui.Locate(Item(hidden)));
	if (!missing.stays.empty()) {
		EXPECT_TRUE(ui.Locate(Item(std::vector<vtlui::PathPart>(missing.stays.begin(), missing.stays.end()))));
	}
}

// Each case hides one control, so a missing parent cell appears twice, once for each editor that
// needs it. "Frustum" has three cases, because the camera root can be missing, have no children,
// or have a first child that is not a camera.
INSTANTIATE_TEST_SUITE_P(Cases, MissingObjectTest,
	testing::Values(
		Missing{ "NoSky", [](game::World& w) { w.sky = nullptr; }, {}, { "Weather Editor" }, { "Target Editor" } },
		Missing{ "NoWeather", [](game::World& w) { w.sky->currentWeather = nullptr; }, {}, { "Weather Editor" }, { "Time" } },
		Missing{ "NoParentCell", [](game::World& w) { w.player->parentCell = nullptr; }, {}, { "Cell Editor" }, { "Camera" } },
		Missing{ "NoParentCellNoBuilder", [](game::World& w) { w.player->parentCell = nullptr; }, {}, { "Overhead Builder" }, {} },
		Missing{ "InteriorCell",
			[](game::World& w) { w.player->parentCell = static_cast<RE::TESObjectCELL*>(w.LookupForm(0x16DF5)); }, {},
			{ "Overhead Builder" }, { "Cell Editor" } },
		Missing{ "No3D", [](game::World& w) { w.player->loaded3D = nullptr; }, {}, { "Nif Editor" }, { "Camera" } },
		Missing{ "NoCamera", [](game::World& w) { Cell<RE::PlayerCamera>(w, RE::ID::g_PlayerCameraState) = nullptr; }, {},
			{ "Camera" }, { "Statistics" } },
		Missing{ "CameraRootWithoutChildren", [](game::World& w) { w.camera->cameraRoot->children.size = 0; }, { { "Camera" } },
			{ "Camera", "Frustum" }, {} },
		Missing{ "NoCameraRoot", [](game::World& w) { w.camera->cameraRoot = nullptr; }, { { "Camera" } }, { "Camera", "Frustum" }, {} },
		Missing{ "FirstChildNotACamera", [](game::World& w) { game::SetChildren(w.camera->cameraRoot, { game::NewNode(false) }); },
			{ { "Camera" } }, { "Camera", "Frustum" }, {} },
		Missing{ "NoTreeLOD", [](game::World& w) { Cell<RE::NiNode>(w, RE::ID::g_TreeLODNode) = nullptr; },
			{ { "Visibility", "Objects" } }, { "Visibility", "Objects", "Tree LOD" }, { "Visibility", "Objects", "Water LOD" } },
		Missing{ "NoGrass", [](game::World& w) { Cell<RE::GrassState>(w, RE::ID::g_GrassState) = nullptr; },
			{ { "Visibility", "Objects" } }, { "Visibility", "Objects", "Grass" }, { "Visibility", "Objects", "Static" } },
		Missing{ "NoWaterSystem", [](game::World& w) { Cell<RE::TESWaterSystem>(w, RE::ID::g_WaterSystem) = nullptr; },
			{ { "Visibility", "Objects" } }, { "Visibility", "Objects", "Water" }, { "Visibility", "Objects", "Static" } },
		Missing{ "NoWorld", [](game::World& w) { Cell<RE::TES>(w, RE::ID::g_TES) = nullptr; }, { { "Visibility", "Objects" } },
			{ "Visibility", "Objects", "Actor" }, { "Visibility", "Objects", "Tree LOD" } },
		Missing{ "NoMainState", [](game::World& w) { Cell<RE::Main>(w, RE::ID::g_MainState) = nullptr; }, { { "Time" } },
			{ "Time", "Freeze" }, { "Time", "GameHour" } }),
	[](const testing::TestParamInfo<Missing>& info) { return std::string(info.param.name); });
