// The target panel as a table: the guard's actor values, graph variables,
// active-node members and foot-IK legs, the tree's four values and the water
// activator's controls, each with the field it writes, its speed and range,
// and whether a change is recorded or reloads the water; then the controls
// shown only while their switch is set.
#include <game/World.h>

#include <array>
#include <cstring>

#include "ControlTable.h"
#include "PanelTable.h"
#include "TargetFixture.h"

namespace
{
	using vtlui::Act;
	using vtlui::Field;
	using vtlui::Node;

	// Where a leg's fields lie in its 96 bytes.
	constexpr std::size_t kKneeAxis = 0x10;
	constexpr std::size_t kFootEnd = 0x20;
	constexpr std::size_t kPlantedAnkleHeight = 0x30;
	constexpr std::size_t kRaisedAnkleHeight = 0x34;
	constexpr std::size_t kMaxAnkleHeight = 0x38;
	constexpr std::size_t kMinAnkleHeight = 0x3C;
	constexpr std::size_t kMaxKneeAngle = 0x40;
	constexpr std::size_t kMinKneeAngle = 0x44;
	constexpr std::size_t kMaxAnkleAngle = 0x48;

	// The tree base's four values and the activator's water.
	constexpr std::size_t kTrunkFlexibility = 0x88;
	constexpr std::size_t kBranchFlexibility = 0x8C;
	constexpr std::size_t kLeafAmplitude = 0xB0;
	constexpr std::size_t kLeafFrequency = 0xB4;
	constexpr std::size_t kWaterForm = 0xB8;
	constexpr std::size_t kFormFlags = 0x10;
	constexpr std::uint32_t kDisabled = 0x800;

	// The guard's first graph has twelve variables, its second two.
	constexpr std::size_t kFirstWords = 12;
	constexpr std::size_t kSecondWords = 2;
	constexpr std::size_t kQuads = 2;

	class TargetPanelTable : public vtltest::TargetFixture
	{
	protected:
		// `recorded`: the form whose record the rows check.
		vtlui::ControlTable Table(std::vector<vtlui::ObjectBytes> objects, RE::TESForm* recorded)
		{
			vtlui::TableEffects effects = vtltest::RecordEffects(folders.writerFolder() / "QuarrowWrapper.dll", recorded);
			effects.reloads = [this] { return static_cast<std::uint64_t>(world().waterRefreshes.size()); };
			return vtlui::ControlTable(
				ui,
				[this](const std::vector<vtlui::PathPart>& path) {
					std::vector<vtlui::PathPart> full{ "TargetEditor" };
					full.insert(full.end(), path.begin(), path.end());
					return InPanel(full);
				},
				std::move(objects), effects);
		}

		RE::FootIKLeg& Leg(int n) { return Graph(0)->footIK.driver->solver->setup->legs[n]; }
	};

	vtlui::RowPath LegPath(int n, vtlui::RowPart control)
	{
		return { Node("Behavior"), Node("Foot IK"), Node("Leg " + std::to_string(n)), std::move(control) };
	}
}

TEST_F(TargetPanelTable, TheGuardsFootIKLegsWriteTheirFieldsInTheirRanges)
{
	Pick(kGuard);
	ASSERT_EQ(Picked(), Guard());
	enum Object : int
	{
		kLeg0,
		kLeg1,
	};
	// An axis along nothing: what is typed into one component alone makes it
	// (0, 0, 0, 1) once the four are renormalised.
	Leg(1).kneeAxis[2] = 0.0f;
	const auto leg = [](int n, vtlui::RowPart control, int component, std::string input, std::size_t offset, double value,
						 const char* format, double end, bool clamped) {
		return vtlui::ControlRow{ .path = LegPath(n, std::move(control)), .input = std::move(input), .component = component,
			.object = n == 0 ? kLeg0 : kLeg1, .offset = offset, .value = value, .format = format, .low = -end, .high = end,
			.clamped = clamped };
	};
	// Renormalised, every typed value of an axis alone in its component
	// becomes -1 or 1: the axes show their ends past either end.
	const std::vector<vtlui::ControlRow> rows = {
		leg(0, "Knee Axis", 2, "-0.5", kKneeAxis + 8, -1, "%.3f", 1, true),
		leg(0, "Foot End", 0, "-0.25", kFootEnd + 0, -1, "%.3f", 1, true),
		leg(0, "Planted Ankle Height", -1, "12.5", kPlantedAnkleHeight, 12.5, "%.3f", 100, false),
		leg(0, "Raised Ankle Height", -1, "-7.25", kRaisedAnkleHeight, -7.25, "%.3f", 100, false),
		leg(0, "Max Ankle Height", -1, "150.5", kMaxAnkleHeight, 150.5, "%.3f", 200, false),
		leg(0, "Min Ankle Height", -1, "-175", kMinAnkleHeight, -175, "%.3f", 200, false),
		// Degrees as the game keeps them; these come back exact through radians.
		leg(0, "Min Knee Angle", -1, "-45", kMinKneeAngle, -45, "%.0f deg", 180, false),
		leg(0, "Max Knee Angle", -1, "72", kMaxKneeAngle, 72, "%.0f deg", 180, false),
		leg(0, "Max Ankle Angle", -1, "100", kMaxAnkleAngle, 100, "%.0f deg", 180, false),
		leg(1, "Knee Axis", 3, "0.5", kKneeAxis + 12, 1, "%.3f", 1, true),
		leg(1, "Foot End", 0, "0.5", kFootEnd + 0, 1, "%.3f", 1, true),
		leg(1, "Planted Ankle Height", -1, "-3.5", kPlantedAnkleHeight, -3.5, "%.3f", 100, false),
		leg(1, "Min Ankle Height", -1, "-12", kMinAnkleHeight, -12, "%.3f", 200, false),
		leg(1, "Max Knee Angle", -1, "-100", kMaxKneeAngle, -100, "%.0f deg", 180, false),
	};
	const vtlui::ObjectBytes objects[] = { vtlui::Bytes(&Leg(0)), vtlui::Bytes(&Leg(1)) };
	Table({ std::begin(objects), std::end(objects) }, Guard()).Walk(rows);
}

// Whichever control of whichever leg changes, the solver is told that its
// setup is out of date: the state's flag byte, and nothing else of the state.
TEST_F(TargetPanelTable, EveryLegControlsChangeClearsTheSolversUpToDateFlag)
{
	Pick(kGuard);
	RE::FootIKState* state = Graph(0)->footIK.state;
	constexpr std::size_t kUpToDate = 0x48;
	const auto clears = [](int n, vtlui::RowPart control, int component, std::string input) {
		return vtlui::ControlRow{ .path = LegPath(n, std::move(control)), .input = std::move(input), .component = component,
			.offset = kUpToDate, .type = Field::U8, .value = 0 };
	};
	const vtlui::ControlRow rows[] = {
		clears(0, "Knee Axis", 1, "0.375"),
		clears(1, "Foot End", 2, "-0.625"),
		clears(0, "Planted Ankle Height", -1, "11.25"),
		clears(1, "Raised Ankle Height", -1, "-13.5"),
		clears(0, "Max Ankle Height", -1, "123.5"),
		clears(1, "Min Ankle Height", -1, "-141.25"),
		clears(0, "Min Knee Angle", -1, "-33"),
		clears(1, "Max Knee Angle", -1, "66"),
		clears(0, "Max Ankle Angle", -1, "-99"),
	};
	for (const vtlui::ControlRow& row : rows) {
		state->upToDate = 1;
		Table({ vtlui::Bytes(state) }, Guard()).Walk(std::vector<vtlui::ControlRow>{ row });
	}
}

// A change of one component renormalises all four; an axis of zeros stays so.
// The slider applies its text on each keystroke and again on Enter: the cases
// type a component that a unit axis keeps, so that each apply leaves it.
TEST_F(TargetPanelTable, AnAxisChangedInOneComponentIsRenormalisedOverAllFour)
{
	Pick(kGuard);
	struct Case
	{
		int leg;
		const char* control;
		std::array<float, 4> before;
		int component;
		const char* typed;
		std::array<float, 4> after;
	};
	const Case cases[] = {
		{ 0, "Knee Axis", { 0.0f, 0.0f, 0.8f, 0.0f }, 3, "0.6", { 0.0f, 0.0f, 0.8f, 0.6f } },
		{ 1, "Knee Axis", { 0.5f, 0.5f, 0.5f, 0.0f }, 3, "0.5", { 0.5f, 0.5f, 0.5f, 0.5f } },
		{ 1, "Foot End", { -0.6f, 0.0f, 0.0f, 0.0f }, 3, "0.8", { -0.6f, 0.0f, 0.0f, 0.8f } },
		{ 0, "Foot End", { 0.0f, 0.6f, 0.0f, 0.0f }, 3, "0.8", { 0.0f, 0.6f, 0.0f, 0.8f } },
		{ 0, "Knee Axis", { 0.0f, 0.0f, 1.0f, 0.0f }, 2, "0", { 0.0f, 0.0f, 0.0f, 0.0f } },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::string(c.control) + " of leg " + std::to_string(c.leg));
		float* axis = std::strcmp(c.control, "Knee Axis") == 0 ? Leg(c.leg).kneeAxis : Leg(c.leg).footEnd;
		std::copy(c.before.begin(), c.before.end(), axis);
		ASSERT_TRUE(OpenAll({ "Behavior", "Foot IK", c.leg == 0 ? "Leg 0" : "Leg 1" }));
		ASSERT_TRUE(ui.SetValue(ui.Component(Of({ "Behavior", "Foot IK", c.leg == 0 ? "Leg 0" : "Leg 1", c.control }), c.component),
			c.typed));
		for (int i = 0; i < 4; ++i) {
			EXPECT_EQ(axis[i], c.after[static_cast<std::size_t>(i)]) << "component " << i;
		}
	}
}

TEST_F(TargetPanelTable, TheGuardsGraphVariablesWriteTheirLiveValues)
{
	Pick(kGuard);
	enum Object : int
	{
		kFirstGraphWords,
		kSecondGraphWords,
		kFirstGraphQuads,
	};
	const RE::hkbVariableValueSet* first = Graph(0)->behaviorGraph->variableValues;
	const RE::hkbVariableValueSet* second = Graph(1)->behaviorGraph->variableValues;
	const vtlui::ObjectBytes objects[] = { { first->words, kFirstWords * 4 }, { second->words, kSecondWords * 4 },
		{ first->quads, kQuads * sizeof(RE::hkQuadReal) } };
	const auto variable = [](const char* name) { return vtlui::RowPath{ Node("Behavior"), Node("Variables"), name }; };
	const std::vector<vtlui::ControlRow> rows = {
		{ .path = variable("Speed"), .input = "64.25", .offset = 0 * 4, .value = 64.25, .speed = 1, .format = "%.3f" },
		{ .path = variable("Direction"), .input = "-2.5", .offset = 1 * 4, .value = -2.5, .speed = 1, .format = "%.3f" },
		// A bool is the word's first byte.
		{ .path = variable("bAnimationDriven"), .act = Act::Click, .offset = 2 * 4, .type = Field::U8, .value = 0 },
		{ .path = variable("iState"), .input = "-7", .offset = 3 * 4, .type = Field::I32, .value = -7, .speed = 1, .format = "%d" },
		// The quad's index is its word: the first and the second quad.
		{ .path = variable("TargetPos"), .input = "9.5", .component = 2, .object = kFirstGraphQuads, .offset = 0 * 16 + 2 * 4,
			.value = 9.5, .speed = 1, .format = "%.3f" },
		{ .path = variable("Orientation"), .input = "0.25", .component = 0, .object = kFirstGraphQuads, .offset = 1 * 16 + 0 * 4,
			.value = 0.25, .speed = 1, .format = "%.3f" },
		// A name in both graphs is the later graph's.
		{ .path = variable("Shared"), .input = "5", .object = kSecondGraphWords, .offset = 0 * 4, .value = 5, .speed = 1,
			.format = "%.3f" },
		{ .path = variable("fHeadTurn"), .input = "0.125", .object = kSecondGraphWords, .offset = 1 * 4, .value = 0.125, .speed = 1,
			.format = "%.3f" },
	};
	Table({ std::begin(objects), std::end(objects) }, Guard()).Walk(rows);
}

// Actor values go through the actor's value interface into the game's own
// list of them; nothing is recorded.
TEST_F(TargetPanelTable, TheGuardsActorValuesWriteTheGamesValues)
{
	Pick(kGuard);
	const float* values = game::ActorValues(Guard());
	ASSERT_NE(values, nullptr);
	const auto value = [](int index, const char* label, const char* input, double value) {
		return vtlui::ControlRow{ .path = { Node("Actor Values"), index, label }, .input = input,
			.offset = static_cast<std::size_t>(index) * 4, .value = value, .speed = 0.1f, .format = "%.3f" };
	};
	const std::vector<vtlui::ControlRow> rows = {
		value(0, "Aggression", "2", 2),
		value(24, "Health", "175.5", 175.5),
		value(25, "Magicka", "-12.25", -12.25),
		value(26, "Stamina", "300", 300),
		// A record without a name is labelled by its index.
		value(161, "161", "0.5", 0.5),
		value(163, "ActorValue163", "1000", 1000),
	};
	Table({ { values, RE::ActorValueList::kCount * sizeof(float) } }, Guard()).Walk(rows);
}

// The members of an active node, each at its offset in the node: the class
// chain's root members first. Drags of the narrow integers are left out of
// the speed rows, which type -10000.
TEST_F(TargetPanelTable, AnActiveNodesMembersWriteTheNodeAtTheirOffsets)
{
	Pick(kGuard);
	const std::uint8_t* machine = nullptr;
	const RE::hkNodeMap* clones = Graph(0)->behaviorGraph->nodeClones;
	for (std::int32_t slot = 0; slot <= clones->mask; ++slot) {
		const auto* node = reinterpret_cast<const RE::hkbNode*>(clones->entries[slot].value);
		if (clones->entries[slot].key != RE::kEmptyNodeKey && std::strcmp(RE::FlaggedText(node->name), "LocomotionMachine") == 0) {
			machine = reinterpret_cast<const std::uint8_t*>(node);
		}
	}
	ASSERT_NE(machine, nullptr);
	const auto member = [](int offset, vtlui::RowPart name) {
		return vtlui::RowPath{ Node("Behavior"), Node("Graph"), Node("GuardBehavior##0"), Node("Active Nodes"), 2,
			Node("[hkbStateMachine] LocomotionMachine"), offset, std::move(name) };
	};
	const auto transform = [&](const char* part) {
		vtlui::RowPath path = member(0x70, Node("startTransform"));
		path.emplace_back(part);
		return path;
	};
	const std::vector<vtlui::ControlRow> rows = {
		{ .path = member(0x40, "enable"), .act = Act::Click, .offset = 0x40, .type = Field::U8, .value = machine[0x40] != 0 ? 0.0 : 1.0 },
		{ .path = member(0x48, "userData"), .input = "77", .offset = 0x48, .type = Field::U32, .value = 77 },
		{ .path = member(0x50, "id"), .input = "300", .offset = 0x50, .type = Field::I16, .value = 300, .speed = 1, .format = "%d" },
		{ .path = transform("Translation"), .input = "12.5", .component = 0, .offset = 0x70, .value = 12.5, .speed = 1,
			.format = "%.3f" },
		{ .path = transform("Rotation"), .input = "0.5", .component = 1, .offset = 0x80 + 4, .value = 0.5, .speed = 1,
			.format = "%.3f" },
		{ .path = transform("Scale"), .input = "3", .component = 2, .offset = 0x90 + 8, .value = 3, .speed = 1, .format = "%.3f" },
		{ .path = member(0xA0, "speed"), .input = "4.5", .offset = 0xA0, .value = 4.5, .speed = 1, .format = "%.3f" },
		{ .path = member(0xB0, "weights"), .input = "0.75", .component = 1, .offset = 0xB0 + 4, .value = 0.75, .speed = 1,
			.format = "%.3f" },
		{ .path = member(0xC0, "startStateId"), .input = "-12", .offset = 0xC0, .type = Field::I32, .value = -12, .speed = 1,
			.format = "%d" },
		{ .path = member(0xC4, "flags"), .input = "200", .offset = 0xC4, .type = Field::U8, .value = 200 },
		{ .path = member(0xC5, "letter"), .input = "-5", .offset = 0xC5, .type = Field::U8, .value = 251 },
		{ .path = member(0xC6, "offset"), .input = "100", .offset = 0xC6, .type = Field::U8, .value = 100 },
		{ .path = member(0xC8, "mode"), .input = "40000", .offset = 0xC8, .type = Field::U16, .value = 40000 },
		{ .path = member(0xCC, "mask"), .input = "123456", .offset = 0xCC, .type = Field::U32, .value = 123456 },
		{ .path = member(0xD0, "ticks"), .input = "1234567", .offset = 0xD0, .type = Field::I32, .value = 1234567 },
		{ .path = member(0xD8, "seed"), .input = "99", .offset = 0xD8, .type = Field::U32, .value = 99 },
		{ .path = member(0xE0, "scale"), .input = "2.5", .component = 3, .offset = 0xE0 + 12, .value = 2.5, .speed = 1,
			.format = "%.3f" },
		{ .path = member(0xF0, "step"), .input = "-300", .offset = 0xF0, .type = Field::U16, .value = 65236 },
	};
	Table({ { machine, 0x100 } }, Guard()).Walk(rows);
}

TEST_F(TargetPanelTable, TheTreesFourValuesAreDraggedAtTheirSpeedAndNotRecorded)
{
	// The tree stands in view for the pick.
	Reference(kTree)->position = { -400.0f, 900.0f, 0.0f };
	host->RunFrames(1);
	Pick(kTree);
	ASSERT_EQ(Picked(), Reference(kTree));
	auto* tree = static_cast<RE::TESObjectTREE*>(Reference(kTree)->baseObject);
	const auto value = [](const char* label, const char* input, std::size_t offset, double value) {
		return vtlui::ControlRow{ .path = { Node("Tree"), label }, .input = input, .offset = offset, .value = value, .speed = 0.01f,
			.format = "%.3f" };
	};
	const std::vector<vtlui::ControlRow> rows = {
		value("Trunk Flexibility", "0.875", kTrunkFlexibility, 0.875),
		value("Branch Flexibility", "1.5", kBranchFlexibility, 1.5),
		value("Leaf Amplitude", "3.5", kLeafAmplitude, 3.5),
		value("Leaf Frequency", "0.25", kLeafFrequency, 0.25),
	};
	Table({ vtlui::Bytes(tree) }, tree).Walk(rows);
	EXPECT_EQ(Recorded(), 0u);
}

TEST_F(TargetPanelTable, TheWaterTypeIsRecordedForTheActivatorAndReloadsTheWaterAndEnabledIsNot)
{
	Pick(kWaterActivator);
	RE::TESObjectREFR* reference = Reference(kWaterActivator);
	ASSERT_EQ(Picked(), reference);
	auto* activator = static_cast<RE::TESObjectACTI*>(reference->baseObject);
	enum Object : int
	{
		kActivator,
		kReference,
	};
	const std::vector<vtlui::ControlRow> rows = {
		{ .path = { Node("Water"), "Water Type" }, .act = Act::Pick, .input = "LakeCalmWater", .offset = kWaterForm,
			.type = Field::Pointer, .pointer = Form(0x0001A7E6), .recorded = true, .reloads = true },
		// Unticked, the reference is disabled and nothing is recorded.
		{ .path = { "Enabled" }, .act = Act::Click, .object = kReference, .offset = kFormFlags, .type = Field::U32,
			.value = static_cast<double>(reference->formFlags | kDisabled) },
	};
	Table({ vtlui::Bytes(activator), vtlui::Bytes(reference) }, activator).Walk(rows);
}

TEST_F(TargetPanelTable, TheTrackersControlsAreShownOnlyWhileTrackingIsOn)
{
	Pick(kGuard);
	vtlui::ControlTable table = Table({}, Guard());
	const auto tracking = [](vtlui::RowPart control) {
		return vtlui::RowPath{ Node("Behavior"), Node("Graph Tracking"), std::move(control) };
	};
	const vtlui::Action toggle = table.Clicking(tracking("Tracking"));
	std::vector<vtlui::ShownWhileRow> rows;
	for (const char* control : { "Logging", "Track eEventSent", "Track eEventReceived", "Track eActionProcessed",
			 "Track eActionProcessFailed", "Track eMovementMessageProcessed" }) {
		rows.push_back({ tracking(control), toggle, toggle });
	}
	table.Walk(rows);
}
