// The target panel's "Behavior" node on the guard's two graphs: variables,
// events, the graph tracker's records, the graphs and the foot-IK legs.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cstdio>
#include <cstring>

#include "Gui/Panels/AnimationGraphEditor.h"
#include "TargetFixture.h"
#include "Utils/GraphTracker.h"

using vtltest::TargetFixture;
using VTL::GraphTracker;

namespace
{
	// Every test here begins with the guard picked and the "Behavior" node open. A failed
	// assertion in SetUp is fatal, so the test body is then skipped instead of running on a panel
	// that isn't there.
	class BehaviorPanel : public TargetFixture
	{
	protected:
		void SetUp() override
		{
			TargetFixture::SetUp();
			Pick(kGuard);
			ASSERT_EQ(Picked(), Guard());
			ASSERT_TRUE(OpenAll({ "Behavior" }));
		}

		// Variable words are raw 32-bit storage. The copy keeps the bits instead of converting the
		// number, so the word 0x42808000 comes back as 64.25.
		float Word(int graph, std::uint32_t index)
		{
			float value;
			std::memcpy(&value, &Graph(graph)->behaviorGraph->variableValues->words[index], 4);
			return value;
		}

		// Returns a reference into the first graph's live solver setup, so a test can read what
		// the panel wrote or plant a value for it. The index is not checked.
		RE::FootIKLeg& Leg(int n) { return Graph(0)->footIK.driver->solver->setup->legs[n]; }

		// The list box's child window, named after the panel's window and the
		// list's id: its content holds one line per record.
		ImGuiWindow* RecordList()
		{
			// ImGui looks a window up by its full name, so the id must be printed as eight
			// upper-case hex digits, exactly as ImGui builds a child's name.
			char name[64];
			std::snprintf(name, sizeof(name), "Panels/%08X", Of({ "Behavior", "Graph Tracking", "##RecordedEvents" }).id);
			ImGuiWindow* window = ImGui::FindWindowByName(name);
			// ImGui keeps a window's record after the window is no longer submitted. Without the
			// Active check, a list that has left the panel would still be found.
			return window != nullptr && window->Active ? window : nullptr;
		}
	};
}

// The filter's letters must occur in the name in order, but not side by side: "spd" finds Speed,
// and "hdtn" finds fHeadTurn through its H, d, T and n. "Shared" has no p, so "spd" hides it.
TEST_F(BehaviorPanel, VariablesOfTheShownTypesAreListedByNameAndTheFilterMatchesInOrderIgnoringCase)
{
	ASSERT_TRUE(OpenAll({ "Behavior", "Variables" }));
	struct Case
	{
		const char* filter;
		std::vector<const char*> shown;
		std::vector<const char*> hidden;
	};
	// The first row has an empty filter, so its hidden names are missing because of their types,
	// not because of a match that failed.
	const Case cases[] = {
		{ "", { "Speed", "Direction", "bAnimationDriven", "iState", "TargetPos", "Orientation", "Shared", "fHeadTurn" },
			{ "bTyped1", "iTyped2", "iTyped5", "iTyped6" } },
		{ "spd", { "Speed" }, { "Direction", "Shared" } },
		{ "SPD", { "Speed" }, { "Direction" } },
		{ "hdtn", { "fHeadTurn" }, { "Speed" } },
		{ "\xC3\xA9", {}, { "Speed", "Direction" } },  // bytes above 0x7F
	};
	for (const Case& c : cases) {
		// The filter starts empty.
		if (&c != &cases[0]) {
			// The first case is told apart by its address, which works only while the loop
			// variable is a reference into the array.
			ASSERT_TRUE(ui.SetValue(Of({ "Behavior", "Variables", "Filter" }), c.filter)) << c.filter;
		}
		ui.Frame();
		for (const char* name : c.shown) {
			// Four-value drags are found by a component.
			const bool quad = std::strcmp(name, "TargetPos") == 0 || std::strcmp(name, "Orientation") == 0;
			const vtlui::Item item = Of({ "Behavior", "Variables", name });
			EXPECT_TRUE(ui.Locate(quad ? ui.Component(item, 0) : item).has_value()) << c.filter << ": " << name;
		}
		for (const char* name : c.hidden) {
			EXPECT_FALSE(IsDrawn({ "Behavior", "Variables", name })) << c.filter << ": " << name;
		}
	}
}

// Values are typed into the panel and then read from the graph's own storage, so the test covers
// both the conversion and the place written.
TEST_F(BehaviorPanel, EachTypeWritesItsLiveValueAndANameInTwoGraphsBindsTheLater)
{
	ASSERT_TRUE(OpenAll({ "Behavior", "Variables" }));
	ASSERT_TRUE(ui.SetValue(Of({ "Behavior", "Variables", "Speed" }), "64.25"));
	EXPECT_EQ(Word(0, 0), 64.25f);
	ASSERT_TRUE(ui.SetValue(Of({ "Behavior", "Variables", "iState" }), "-7"));
	// Words are unsigned, so -7 is stored as 0xFFFFFFF9 and must be cast back to compare.
	EXPECT_EQ(static_cast<std::int32_t>(Graph(0)->behaviorGraph->variableValues->words[3]), -7);
	ASSERT_TRUE(ui.SetValue(ui.Component(Of({ "Behavior", "Variables", "TargetPos" }), 2), "9.5"));
	// Four-value variables lie in the separate quads array; component 2 of the control is v[2].
	EXPECT_EQ(Graph(0)->behaviorGraph->variableValues->quads[0].v[2], 9.5f);

	// A bool word with other bytes set: only its first byte becomes 0 or 1.
	std::uint32_t& flag = Graph(0)->behaviorGraph->variableValues->words[2];
	// The 0xFF in the third byte is the witness: a panel that stored the whole word as 0 or 1
	// would wipe it out.
	flag = 0x00FF0001;
	ASSERT_TRUE(ui.Click(Of({ "Behavior", "Variables", "bAnimationDriven" })));
	EXPECT_EQ(flag, 0x00FF0000u);
	ASSERT_TRUE(ui.Click(Of({ "Behavior", "Variables", "bAnimationDriven" })));
	EXPECT_EQ(flag, 0x00FF0001u);

	// Both graphs have a variable "Shared": word 10 in the first graph and word 0 in the second.
	// The edit must land in the second and leave the first at 1.
	ASSERT_TRUE(ui.SetValue(Of({ "Behavior", "Variables", "Shared" }), "5"));
	EXPECT_EQ(Word(1, 0), 5.0f) << "the later graph's variable";
	EXPECT_EQ(Word(0, 10), 1.0f);
	EXPECT_EQ(Recorded(), 0u);
}

// With its bare name as the label, a variable without a name had the node's
// own id: a click on it was the node's, and ImGui stopped at its assertion
// on the held button (found by the soak, --seed 2901 --steps 1324).
TEST_F(BehaviorPanel, AVariableWithoutANameHasAControlOfItsOwnBesideTheNode)
{
	ASSERT_TRUE(OpenAll({ "Behavior", "Variables" }));
	// ImGui shows no text after "##" but still hashes it into the id, which gives the nameless
	// variable an id apart from its parent node. The drag checks that the control takes the mouse,
	// the typed value that it writes exactly.
	ASSERT_TRUE(ui.Drag(Of({ "Behavior", "Variables", "##" }), ImVec2(12.0f, 0.0f)));
	EXPECT_GT(Word(0, 11), 7.0f);
	ASSERT_TRUE(ui.SetValue(Of({ "Behavior", "Variables", "##" }), "-3.5"));
	EXPECT_EQ(Word(0, 11), -3.5f);
	// Had the drag or the click reached the node instead, it could have folded shut.
	EXPECT_TRUE(ui.IsTreeNodeOpen(Of({ "Behavior", "Variables" })));
}

TEST_F(BehaviorPanel, TheEventTableListsEveryGraphsEventsOnceAndSendReachesTheGraphAndTheTracker)
{
	ASSERT_TRUE(OpenAll({ "Behavior", "Event Simulator" }));
	ui.Frame();
	const vtlui::Item table = Of({ "Behavior", "Event Simulator", "EventsTable" });
	// The names are in alphabetical order, whichever graph they come from.
	const char* names[] = { "attackStart", "headTrackOn", "moveStart", "moveStop" };
	for (int row = 0; row < 4; ++row) {
		EXPECT_EQ(ui.CellText(table, row, 0), names[row]);
		EXPECT_EQ(ui.CellText(table, row, 1), "Send");
	}
	ASSERT_TRUE(ui.SetValue(Of({ "Behavior", "Event Simulator", "Filter" }), "MOVs"));
	ui.Frame();
	// Cells are joined by tabs and rows end in a newline. "MOVs" matches m, o, v and the later S
	// in both names, ignoring case; the other two names have no m.
	EXPECT_EQ(ui.ShownText(table), "moveStart\tSend\nmoveStop\tSend\n");

	// Tracked: the sent event is recorded.
	ASSERT_TRUE(OpenAll({ "Behavior", "Graph Tracking" }));
	ASSERT_TRUE(ui.Click(Of({ "Behavior", "Graph Tracking", "Tracking" })));
	ASSERT_TRUE(GraphTracker::isTracking.load());
	// Both counts keep growing through the game's run, so they are taken just before the click and
	// compared with the values after it.
	const std::uint32_t sets = world().fixedStringSets.load();
	const std::size_t received = game::ReceivedEvents(Guard()).size();
	ASSERT_TRUE(ui.Click(ui.InTable(table, { "Send##moveStop" })));
	const std::vector<std::string> events = game::ReceivedEvents(Guard());
	ASSERT_EQ(events.size(), received + 1);
	EXPECT_EQ(events.back(), "moveStop");
	EXPECT_GT(world().fixedStringSets.load(), sets);
	// The lock is taken after the click has been handled, so the panel's own work never waits on a
	// mutex this thread already holds.
	std::lock_guard guard(GraphTracker::mutex);
	ASSERT_FALSE(GraphTracker::events.empty());
	EXPECT_EQ(GraphTracker::events.back().type, GraphTracker::eEventSent);
	EXPECT_EQ(GraphTracker::events.back().text, "moveStop");
}

TEST_F(BehaviorPanel, TheRecordListShowsTheNewest1001AndLoggingSwitchesTrackingOffAndEmptiesIt)
{
	ASSERT_TRUE(OpenAll({ "Behavior", "Graph Tracking" }));
	ASSERT_TRUE(ui.Click(Of({ "Behavior", "Graph Tracking", "Tracking" })));
	{
		// The inner block frees the mutex before the next frames are drawn. The default Time
		// prints as 00:00:00.000, which makes the text of the lines predictable.
		std::lock_guard guard(GraphTracker::mutex);
		GraphTracker::events.clear();
		for (int n = 0; n < 1500; ++n) {
			GraphTracker::events.push_back({ GraphTracker::eEventReceived, "record " + std::to_string(n), GraphTracker::Time{} });
		}
	}
	// ImGui works out a window's content size from the frame before, so the height measured below
	// needs a second frame.
	ui.RunFrames(2);
	for (const char* kind : { "Track eEventSent", "Track eEventReceived", "Track eActionProcessed", "Track eActionProcessFailed",
			 "Track eMovementMessageProcessed" }) {
		EXPECT_TRUE(IsDrawn({ "Behavior", "Graph Tracking", kind })) << kind;
	}
	ImGuiWindow* list = RecordList();
	ASSERT_NE(list, nullptr);
	const std::string shown = ui.ShownText(list->Name);
	// If no newline is found, npos + 1 wraps to 0 and the text compared is empty, so the check
	// fails without throwing.
	EXPECT_EQ(shown.substr(0, shown.find('\n') + 1), "00:00:00.000 eEventReceived record 1499\n") << "newest first";
	EXPECT_NE(shown.find("\n00:00:00.000 eEventReceived record 1498\n"), std::string::npos);
	// The content height also counts lines scrolled out of view. Records 1499 down to 499 make
	// 1001 lines, and half a line of tolerance still tells that from 1000 or 1002.
	EXPECT_NEAR(list->ContentSize.y / ImGui::GetTextLineHeightWithSpacing(), 1001.0f, 0.5f) << "1001 lines, not 1500";

	// Unticking a kind clears its bit.
	ASSERT_TRUE(ui.Click(Of({ "Behavior", "Graph Tracking", "Track eEventReceived" })));
	EXPECT_EQ(GraphTracker::typeMask.load() & GraphTracker::eEventReceived, 0u);

	ASSERT_TRUE(ui.Click(Of({ "Behavior", "Graph Tracking", "Logging" })));
	EXPECT_FALSE(GraphTracker::isTracking.load());
	{
		std::lock_guard guard(GraphTracker::mutex);
		EXPECT_TRUE(GraphTracker::events.empty());
	}
	// The click changes the state while a frame is being drawn; the next frame is the one that
	// must leave the controls out.
	ui.Frame();
	EXPECT_FALSE(IsDrawn({ "Behavior", "Graph Tracking", "Logging" }));
	EXPECT_FALSE(IsDrawn({ "Behavior", "Graph Tracking", "Track eEventSent" }));
	EXPECT_EQ(RecordList(), nullptr);
}

// The two graphs share a name, so their index after "##" keeps their nodes apart.
TEST_F(BehaviorPanel, GraphsNamedAlikeStayApartActiveIsOnlyShownAndActiveNodesComeByIndex)
{
	ASSERT_TRUE(OpenAll({ "Behavior", "Graph", "GuardBehavior##0", "Active Nodes" }));
	ASSERT_TRUE(OpenAll({ "Behavior", "Graph", "GuardBehavior##1" }));
	EXPECT_EQ(Shown({ "Behavior", "Graph", "GuardBehavior##0", "Active Nodes" }),
		"Active Nodes\n[hkbNode] IdleSelector\n[Unknown] UnknownModifier\n[hkbStateMachine] LocomotionMachine\n[hkbBindable] BlendRoot\n");
	// The second graph has no active-node table: its node opens empty.
	ASSERT_TRUE(OpenAll({ "Behavior", "Graph", "GuardBehavior##1", "Active Nodes" }));
	EXPECT_EQ(Shown({ "Behavior", "Graph", "GuardBehavior##1", "Active Nodes" }), "Active Nodes\n");

	// Both boxes are clicked on purpose: activeGraph must stay 0 although the second graph's
	// "Active" box was pressed.
	ASSERT_TRUE(ui.Click(Of({ "Behavior", "Graph", "GuardBehavior##1", "Active" })));
	ASSERT_TRUE(ui.Click(Of({ "Behavior", "Graph", "GuardBehavior##0", "Has Ragdoll" })));
	ui.Frame();
	EXPECT_EQ(Graphs()->activeGraph, 0);
}

TEST_F(BehaviorPanel, AChainsMembersComeRootFirstAndHiddenTypesShowNothing)
{
	// The 2 is an integer id in front of the label; the machine is third in the list, counted from
	// zero.
	const std::vector<vtlui::PathPart> node = { "Behavior", "Graph", "GuardBehavior##0", "Active Nodes", 2,
		"[hkbStateMachine] LocomotionMachine" };
	ASSERT_TRUE(OpenAll({ "Behavior", "Graph", "GuardBehavior##0", "Active Nodes" }));
	std::vector<vtlui::PathPart> path = At({});
	path.insert(path.end(), node.begin(), node.end());
	ASSERT_TRUE(ui.Open(InPanel(path)));
	// In drawing order, found where they are drawn (also out of view), each
	// under its offset.
	struct Member
	{
		const char* name;
		int offset;
	};
	// The offset is also the integer id above a member's control, so a member shown under a wrong
	// offset is not found at all.
	const Member expected[] = { { "enable", 0x40 }, { "userData", 0x48 }, { "id", 0x50 }, { "startTransform", 0x70 }, { "speed", 0xA0 },
		{ "weights", 0xB0 }, { "startStateId", 0xC0 }, { "flags", 0xC4 }, { "letter", 0xC5 }, { "offset", 0xC6 }, { "mode", 0xC8 },
		{ "mask", 0xCC }, { "ticks", 0xD0 }, { "seed", 0xD8 }, { "scale", 0xE0 }, { "step", 0xF0 } };
	const auto memberAt = [&](const Member& member) {
		std::vector<vtlui::PathPart> at = path;
		at.emplace_back(member.offset);
		at.emplace_back(member.name);
		return at;
	};
	std::vector<vtlui::PathPart> transform = memberAt({ "startTransform", 0x70 });
	ASSERT_TRUE(ui.Open(InPanel(transform)));
	// Starts far above any position on screen, so the first member passes. After that each must
	// lie strictly below the one before, which proves the order.
	float previous = -1e9f;
	for (const Member& member : expected) {
		const bool quad = std::strcmp(member.name, "weights") == 0 || std::strcmp(member.name, "scale") == 0;
		const auto rect = ui.Locate(quad ? ui.Component(InPanel(memberAt(member)), 0) : InPanel(memberAt(member)));
		ASSERT_TRUE(rect.has_value()) << member.name;
		EXPECT_GT(rect->Min.y, previous) << member.name;
		previous = rect->Min.y;
	}
	// Finding component 2 shows that each part of the transform has at least three components.
	for (const char* part : { "Translation", "Rotation", "Scale" }) {
		std::vector<vtlui::PathPart> at = transform;
		at.emplace_back(part);
		EXPECT_TRUE(ui.Locate(ui.Component(InPanel(at), 2)).has_value()) << part;
	}
	for (const Member& hidden : { Member{ "variableBindingSet", 0x58 }, Member{ "cloneState", 0x60 } }) {
		EXPECT_FALSE(ui.Locate(InPanel(memberAt(hidden))).has_value()) << hidden.name << " (types 14 and 20)";
	}

	// The drags write the node's own members, at their offsets.
	char* machine = nullptr;
	const RE::hkNodeMap* clones = Graph(0)->behaviorGraph->nodeClones;
	// The mask is the slot count less one, so the loop includes it. The key is tested before the
	// name is read, because an empty slot's value must not be followed as a pointer.
	for (std::int32_t slot = 0; slot <= clones->mask; ++slot) {
		auto* node = reinterpret_cast<RE::hkbNode*>(clones->entries[slot].value);
		if (clones->entries[slot].key != RE::kEmptyNodeKey && std::strcmp(RE::FlaggedText(node->name), "LocomotionMachine") == 0) {
			machine = reinterpret_cast<char*>(node);
		}
	}
	ASSERT_NE(machine, nullptr);
	ASSERT_TRUE(ui.SetValue(InPanel(memberAt({ "speed", 0xA0 })), "4.5"));
	float speed;
	std::memcpy(&speed, machine + 0xA0, 4);
	EXPECT_EQ(speed, 4.5f);
	// -300 does not fit in one byte, so reading it back shows that both bytes of the 16-bit member
	// were written.
	ASSERT_TRUE(ui.SetValue(InPanel(memberAt({ "id", 0x50 })), "-300"));
	std::int16_t id;
	std::memcpy(&id, machine + 0x50, 2);
	EXPECT_EQ(id, -300);
}

TEST_F(BehaviorPanel, AKneeAxisIsRenormalisedAnglesStayExactAndOneChangeClearsTheFlagOnce)
{
	ASSERT_TRUE(OpenAll({ "Behavior", "Foot IK", "Leg 0" }));
	ASSERT_TRUE(OpenAll({ "Behavior", "Foot IK", "Leg 1" }));
	// Many idle frames with exact comparisons: an angle converted for display and written back
	// each frame would drift or lose its last bits.
	ui.RunFrames(100);
	EXPECT_EQ(Leg(0).maxKneeAngle, 90.0f);
	EXPECT_EQ(Leg(0).minKneeAngle, 30.0f) << "an untouched angle is never written";
	EXPECT_EQ(Leg(1).maxAnkleAngle, 45.0f);
	RE::FootIKState* state = Graph(0)->footIK.state;
	EXPECT_EQ(state->upToDate, 1);

	ASSERT_TRUE(ui.SetValue(Of({ "Behavior", "Foot IK", "Leg 1", "Planted Ankle Height" }), "5"));
	EXPECT_EQ(Leg(1).plantedAnkleHeight, 5.0f);
	EXPECT_EQ(state->upToDate, 0);
	// The flag is set again by hand, so a panel that kept clearing it on idle frames would be
	// caught.
	state->upToDate = 1;
	ui.RunFrames(3);
	EXPECT_EQ(state->upToDate, 1) << "cleared once, for the change";

	// One keystroke, one change: (0.5, 0.5, 0, 0) is what the slider sets.
	float* axis = Leg(0).kneeAxis;
	// The fourth component starts at 0.75 so that typing 0 is a real change. What remains has
	// length sqrt(0.25 + 0.25) = 0.7071, and 0.5 / 0.7071 gives 0.7071 for the first two.
	axis[0] = 0.5f;
	axis[1] = 0.5f;
	axis[2] = 0.0f;
	axis[3] = 0.75f;
	ASSERT_TRUE(ui.SetValue(ui.Component(Of({ "Behavior", "Foot IK", "Leg 0", "Knee Axis" }), 3), "0"));
	EXPECT_EQ(axis[0], 0.70710677f);
	EXPECT_EQ(axis[1], 0.70710677f);
	EXPECT_EQ(axis[2], 0.0f);
	EXPECT_EQ(axis[3], 0.0f);

	ASSERT_TRUE(ui.SetValue(Of({ "Behavior", "Foot IK", "Leg 0", "Min Knee Angle" }), "-45"));
	// An edited angle may pick up rounding on its way through the panel, so this comparison has a
	// tolerance, unlike the untouched ones above.
	EXPECT_NEAR(Leg(0).minKneeAngle, -45.0f, 1e-4f);
}

TEST_F(BehaviorPanel, FootIKNeedsAnActiveIndexInsideTheGraphsAndAFullCloneTableEndsItsProbe)
{
	EXPECT_TRUE(IsDrawn({ "Behavior", "Foot IK" }));
	// With two graphs, -1 and 2 lie just outside the valid range, while 1 is valid but its graph
	// has no solver.
	for (const std::int32_t active : { -1, 2, 1 }) {
		Graphs()->activeGraph = active;
		ui.Frame();
		EXPECT_FALSE(IsDrawn({ "Behavior", "Foot IK" })) << active << ": out of range, or a graph without a solver";
	}
	Graphs()->activeGraph = 0;

	// Every slot of the clone table taken by other keys: the lookups end.
	RE::hkNodeMap* clones = Graph(0)->behaviorGraph->nodeClones;
	// Empty slots get the keys 0x10, 0x20 and so on by position. A probe that stops only at an
	// empty key would then go round the table forever.
	for (std::int32_t slot = 0; slot <= clones->mask; ++slot) {
		if (clones->entries[slot].key == RE::kEmptyNodeKey) {
			clones->entries[slot].key = 0x10 * static_cast<std::uint64_t>(slot + 1);
		}
	}
	RE::hkNodeMap* active = Graph(0)->behaviorGraph->activeNodes;
	// This active node's key is in no clone slot, so its lookup has to cross the full table. It
	// must end and add no line: the text expected below is the same as with an untouched table.
	active->entries[7] = { 0x12345670, 9 };
	ASSERT_TRUE(OpenAll({ "Behavior", "Graph", "GuardBehavior##0", "Active Nodes" }));
	EXPECT_EQ(Shown({ "Behavior", "Graph", "GuardBehavior##0", "Active Nodes" }),
		"Active Nodes\n[hkbNode] IdleSelector\n[Unknown] UnknownModifier\n[hkbStateMachine] LocomotionMachine\n[hkbBindable] BlendRoot\n");
}

TEST_F(BehaviorPanel, InlineGraphStorageHoldsOneGraphWhateverTheCountSays)
{
	RE::BSAnimationGraphManager* manager = Graphs();
	// A second graph must exist in the ordinary array, or its absence after the switch to inline
	// storage would prove nothing.
	ASSERT_GE(manager->graphCount, 2u);
	// Pointer and capacity are saved first, because the inline set-up below overwrites both; they
	// are put back at the end so the manager is left as it was found.
	RE::BShkbAnimationGraph** data = manager->graphData;
	const std::uint32_t capacity = manager->graphCapacity;
	// Inline, the word after the one element is the count: never read as a graph.
	manager->inlineGraphs[0] = data[0];
	// The flag is added to the capacity's other bits, while the graph count stays at two or more,
	// which is the contradiction under test.
	manager->graphCapacity = capacity | RE::BSAnimationGraphManager::kInline;
	manager->activeGraph = 1;
	ui.Frame();
	EXPECT_FALSE(IsDrawn({ "Behavior", "Foot IK" })) << "the second graph is not there";
	manager->activeGraph = 0;
	ui.Frame();
	EXPECT_TRUE(IsDrawn({ "Behavior", "Foot IK" }));
	manager->graphCapacity = capacity;
	manager->graphData = data;
}

// Needs no game: the class descriptions and the object are built by hand and drawn by a driver of
// their own.
TEST(HavokObjectEditor, TwoMembersNamedAlikeEditApart)
{
	// A class and its parent each name a member "value", both first in
	// their class: their labels stay alike, their controls apart.
	RE::hkClassMember parentMembers[1]{};
	parentMembers[0].name = "value";
	parentMembers[0].type = 7;
	parentMembers[0].offset = 0x10;
	RE::hkClassMember ownMembers[1]{};
	ownMembers[0].name = "value";
	ownMembers[0].type = 7;
	// The two values lie side by side, at 0x10 and 0x14, so a write that went to the wrong member
	// or ran over would show in the other.
	ownMembers[0].offset = 0x14;
	RE::hkClass parent{};
	parent.name = "hkParent";
	parent.members = parentMembers;
	parent.memberCount = 1;
	RE::hkClass own{};
	own.name = "hkOwn";
	own.parent = &parent;
	own.members = ownMembers;
	own.memberCount = 1;
	alignas(16) std::uint8_t object[0x20]{};
	// The callback holds references to the object and its class, so both are declared before the
	// driver and outlive it.
	vtlui::Driver ui{ [&] {
		ImGui::Begin("Havok");
		VTL::HavokObjectEditor(object, &own);
		ImGui::End();
	} };
	ui.Frame();
	const auto value = [&](std::size_t offset) {
		std::int32_t v;
		std::memcpy(&v, object + offset, 4);
		return v;
	};
	// The offset in the path picks between the two equal labels: 0x14 is the class's own member
	// and 0x10 its parent's.
	ASSERT_TRUE(ui.SetValue(ui.Find("Havok", { 0x14, "value" }), "9"));
	EXPECT_EQ(value(0x14), 9);
	EXPECT_EQ(value(0x10), 0);
	ASSERT_TRUE(ui.SetValue(ui.Find("Havok", { 0x10, "value" }), "-3"));
	EXPECT_EQ(value(0x10), -3);
	EXPECT_EQ(value(0x14), 9);
}
