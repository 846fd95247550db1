// The graph tracker's thunks, reached through the game's own code and tables,
// and its two switches.
#include <gmock/gmock.h>

#include <game/Actors.h>

#include "HooksFixture.h"
#include "Utils/ClassRegistry.h"
#include "Utils/GraphTracker.h"

using VTL::GraphTracker;

namespace
{
	constexpr std::uint32_t kGuard = 0x1A001;
	constexpr std::uint32_t kCitizen = 0x1A006;
	constexpr std::uint32_t kRock = 0x1A003;

	// Events are told apart by the way they reach the game's function, table or code, and actions
	// by jump or call. Run turns these into the arguments of the game's helpers.
	enum class Place
	{
		ReceivedThroughTable,
		ReceivedThroughCode,
		SentThroughTable,
		SentThroughCode,
		ActionThroughJump,
		ActionThroughCall,
		Movement,
	};

	class Tracker : public vtltest::HooksFixture
	{
	protected:
		void SetUp() override
		{
			// The base fixture goes first, since the tracker works on the game that the fixture
			// hosts.
			HooksFixture::SetUp();
			GraphTracker::GetSingleton();
		}

		RE::TESObjectREFR* Ref(std::uint32_t formID) { return static_cast<RE::TESObjectREFR*>(host->world().LookupForm(formID)); }

		// Copies kind and text under the mutex and leaves out the time. The lock is gone on
		// return, so a caller can compare the copy and then lock the list itself.
		std::vector<std::pair<std::int32_t, std::string>> Events()
		{
			std::lock_guard guard(GraphTracker::mutex);
			std::vector<std::pair<std::int32_t, std::string>> out;
			for (const auto& e : GraphTracker::events) {
				out.emplace_back(e.type, e.text);
			}
			return out;
		}

		// Runs one place of the game for `subject`; returns the count of its
		// game function's runs it caused.
		std::uint64_t Run(Place place, RE::TESObjectREFR* subject, const char* text, bool allowed, int message = 0)
		{
			auto& counters = game::TheGraphCounters();
			RE::BSFixedString name;
			// Null text leaves the name as constructed, which stands for an event without a tag.
			if (text != nullptr) {
				RE::BSFixedString_Set(&name, text);
			}
			RE::BSAnimationGraphEvent event{};
			event.tag = name;
			RE::BGSAction* form = nullptr;
			if (text != nullptr) {
				// The action form is found by its editor ID. With null text, or an ID no action
				// has, form stays null, and the action is then processed without a form.
				for (RE::TESForm* f : RE::TESDataHandler::GetSingleton()->GetFormArray(RE::FormType::Action)) {
					if (static_cast<RE::BGSAction*>(f)->formEditorID.view() == text) {
						form = static_cast<RE::BGSAction*>(f);
					}
				}
			}
			RE::BGSActionData action{};
			action.source = subject;
			action.action = form;
			action.allowed = allowed;
			std::uint64_t before = 0;
			std::uint64_t after = 0;
			// Each place reads the counter of its own game function right before and after the
			// call, so the difference counts just the runs this call caused: 0 would mean a thunk
			// swallowed the call, 2 that it passed it on twice.
			switch (place) {
			case Place::ReceivedThroughTable:
			case Place::ReceivedThroughCode:
				before = counters.eventsHandled.load();
				game::DeliverAnimationEvent(subject, &event, place == Place::ReceivedThroughTable ? game::Way::Table : game::Way::Code);
				after = counters.eventsHandled.load();
				break;
			case Place::SentThroughTable:
			case Place::SentThroughCode:
				before = counters.notifies.load();
				game::NotifyGraph(subject, name, place == Place::SentThroughTable ? game::Way::Table : game::Way::Code);
				after = counters.notifies.load();
				break;
			case Place::ActionThroughJump:
			case Place::ActionThroughCall:
				before = counters.actionsProcessed.load();
				// The game's result must come back unchanged through the thunk, for a refused
				// action as well as an allowed one.
				EXPECT_EQ(game::ProcessAction(&action, place == Place::ActionThroughJump), allowed);
				after = counters.actionsProcessed.load();
				break;
			case Place::Movement:
				before = counters.movementMessages.load();
				// The index picks the message's class: 0, the default, gives
				// MovementMessageNewPath and 1 gives MovementMessageActorCollision.
				game::MovementControllerOf(subject)->OnMessage(game::MovementMessage(message));
				after = counters.movementMessages.load();
				break;
			}
			// The string is released only after the call, because the event's tag and the
			// notification both use it.
			RE::BSFixedString_Release(&name);
			return after - before;
		}
	};
}

// Each row sets the tracker's state afresh, runs one place and checks three things: the game's
// function ran once, the list holds the expected record or none, and the log says the same.
TEST_F(Tracker, EachThunkRecordsItsKindForTheTargetOnlyAndAlwaysCallsTheGame)
{
	using E = GraphTracker::EventType;
	struct Case
	{
		const char* name;
		bool tracking;
		std::uint32_t target;  // 0: none
		std::uint32_t subject;
		Place place;
		// Bits of the kinds let through: 31 is all five, and 31 & ~4u = 27 drops processed actions
		// but keeps failed ones (8). The two outcomes of an action are therefore filtered
		// separately.
		std::uint32_t mask;
		bool allowed;
		const char* text;  // event name or action's editor id; null: none (no action form)
		// Zero also decides which checks run: the recorded text and the line are then not looked
		// at.
		std::int32_t kind;  // 0: nothing recorded
		const char* recorded;
		const char* line;
	};
	const Case cases[] = {
		{ "received, table", true, kGuard, kGuard, Place::ReceivedThroughTable, 31, true, "FootLeft", E::eEventReceived, "FootLeft",
			"Event FootLeft was received from graph" },
		{ "received, code", true, kGuard, kGuard, Place::ReceivedThroughCode, 31, true, "FootRight", E::eEventReceived, "FootRight",
			"Event FootRight was received from graph" },
		{ "sent, table", true, kGuard, kGuard, Place::SentThroughTable, 31, true, "moveStart", E::eEventSent, "moveStart",
			"Event moveStart was sent to graph" },
		{ "sent, code", true, kGuard, kGuard, Place::SentThroughCode, 31, true, "moveStop", E::eEventSent, "moveStop",
			"Event moveStop was sent to graph" },
		{ "action, jump", true, kGuard, kGuard, Place::ActionThroughJump, 31, true, "ActionIdle", E::eActionProcessed, "ActionIdle",
			"Action ActionIdle was processed" },
		{ "action, call", true, kGuard, kGuard, Place::ActionThroughCall, 31, true, "ActionDraw", E::eActionProcessed, "ActionDraw",
			"Action ActionDraw was processed" },
		{ "action failed", true, kGuard, kGuard, Place::ActionThroughCall, 31, false, "ActionDraw", E::eActionProcessFailed, "ActionDraw",
			"Action ActionDraw processing failed" },
		{ "movement", true, kGuard, kGuard, Place::Movement, 31, true, nullptr, E::eMovementMessageProcessed, "MovementMessageNewPath",
			"Movement message MovementMessageNewPath processed" },
		// Nothing for the wrong reference, with tracking off or without a target.
		{ "tracking off", false, kGuard, kGuard, Place::ReceivedThroughCode, 31, true, "FootLeft", 0, "", "" },
		{ "tracking off, action", false, kGuard, kGuard, Place::ActionThroughJump, 31, true, "ActionIdle", 0, "", "" },
		{ "no target", true, 0, kGuard, Place::SentThroughTable, 31, true, "moveStart", 0, "", "" },
		{ "no target, action", true, 0, kGuard, Place::ActionThroughCall, 31, false, "ActionIdle", 0, "", "" },
		{ "no target, movement", true, 0, kGuard, Place::Movement, 31, true, nullptr, 0, "", "" },
		{ "another's sink", true, kGuard, kCitizen, Place::ReceivedThroughTable, 31, true, "FootLeft", 0, "", "" },
		{ "another's holder", true, kGuard, kCitizen, Place::SentThroughCode, 31, true, "moveStart", 0, "", "" },
		{ "another's action", true, kGuard, kCitizen, Place::ActionThroughJump, 31, true, "ActionIdle", 0, "", "" },
		{ "another's movement", true, kGuard, kCitizen, Place::Movement, 31, true, nullptr, 0, "", "" },
		// The mask, kind by kind.
		{ "bit 4 off, processed", true, kGuard, kGuard, Place::ActionThroughCall, 31 & ~4u, true, "ActionIdle", 0, "", "" },
		{ "bit 4 off, failed", true, kGuard, kGuard, Place::ActionThroughCall, 31 & ~4u, false, "ActionIdle", E::eActionProcessFailed,
			"ActionIdle", "Action ActionIdle processing failed" },
		{ "bit 8 off, failed", true, kGuard, kGuard, Place::ActionThroughJump, 31 & ~8u, false, "ActionIdle", 0, "", "" },
		{ "bit 8 off, processed", true, kGuard, kGuard, Place::ActionThroughJump, 31 & ~8u, true, "ActionIdle", E::eActionProcessed,
			"ActionIdle", "Action ActionIdle was processed" },
		{ "bit 1 off", true, kGuard, kGuard, Place::SentThroughTable, 31 & ~1u, true, "moveStart", 0, "", "" },
		{ "bit 2 off", true, kGuard, kGuard, Place::ReceivedThroughCode, 31 & ~2u, true, "FootLeft", 0, "", "" },
		{ "bit 16 off", true, kGuard, kGuard, Place::Movement, 31 & ~16u, true, nullptr, 0, "", "" },
		{ "only bit 2", true, kGuard, kGuard, Place::ReceivedThroughTable, 2, true, "FootLeft", E::eEventReceived, "FootLeft",
			"Event FootLeft was received from graph" },
		// Missing texts are empty.
		{ "empty tag", true, kGuard, kGuard, Place::ReceivedThroughCode, 31, true, nullptr, E::eEventReceived, "",
			"Event  was received from graph" },
		{ "null action form", true, kGuard, kGuard, Place::ActionThroughJump, 31, true, nullptr, E::eActionProcessed, "",
			"Action  was processed" },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		{
			// The inner block frees the mutex before Run, whose thunks add to the same list.
			std::lock_guard guard(GraphTracker::mutex);
			GraphTracker::events.clear();
		}
		// The atomics are written directly. SetTarget and SetEnableTracking would log and could
		// empty the list, which is the subject of another test.
		GraphTracker::isTracking.store(c.tracking);
		GraphTracker::target.store(c.target != 0 ? Ref(c.target) : nullptr);
		GraphTracker::typeMask.store(c.mask);
		// Emptied just before the run, so any line found afterwards comes from the thunk.
		logText.str("");
		// These two readings bracket the call and so bound the time a record may carry.
		const auto before = std::chrono::system_clock::now();
		// Checked for every row, including those that record nothing: filtering must not keep the
		// game from running.
		EXPECT_EQ(Run(c.place, Ref(c.subject), c.text, c.allowed), 1u) << "the game's own function runs once";
		const auto after = std::chrono::system_clock::now();

		const auto events = Events();
		if (c.kind == 0) {
			EXPECT_TRUE(events.empty());
			EXPECT_EQ(logText.str(), "");
			// No record exists in these rows, so the checks below have nothing to index.
			continue;
		}
		// Has to stop the test on failure, since the lines below read element 0.
		ASSERT_EQ(events.size(), 1u);
		EXPECT_EQ(events[0].first, c.kind);
		EXPECT_EQ(events[0].second, c.recorded);
		EXPECT_EQ(LogLines(), (std::vector<std::string>{ std::string("[info] ") + c.line }));
		// Locked again because Events() leaves out the time.
		std::lock_guard guard(GraphTracker::mutex);
		const GraphTracker::Time time = GraphTracker::events[0].time;
		// A record's time is in whole 100 ns ticks, while the clock may be finer. Say before is
		// 1234 ns and the record is made at 1240 ns: cut to ticks it reads 1200 ns, less than
		// before. Rounded down, before is 1200 ns too and the check holds. Rounding after up
		// leaves the same room on the other side.
		EXPECT_GE(time, std::chrono::floor<GraphTracker::Ticks>(before));
		EXPECT_LE(time, std::chrono::ceil<GraphTracker::Ticks>(after));
	}
}

TEST_F(Tracker, TheKindsHaveTheirNamesAndOtherValuesNone)
{
	// A name needs an exact match, not a bit test: 3 combines two kinds and has none, although 31,
	// the combination of all five, does. 32 is the first bit past the kinds, and -1 has every bit
	// set.
	const std::pair<std::int32_t, const char*> cases[] = { { 1, "eEventSent" }, { 2, "eEventReceived" }, { 4, "eActionProcessed" },
		{ 8, "eActionProcessFailed" }, { 16, "eMovementMessageProcessed" }, { 31, "eAll" }, { 0, "" }, { 3, "" }, { 32, "" },
		{ -1, "" } };
	for (const auto& [type, name] : cases) {
		EXPECT_EQ(GraphTracker::GetEventTypeName(type), name) << type;
	}
	// The time is a count of 100-nanosecond ticks of the system clock.
	static_assert(std::is_same_v<GraphTracker::Ticks::period, std::ratio<1, 10'000'000>>);
	static_assert(std::is_same_v<GraphTracker::Ticks::rep, std::int64_t>);
	static_assert(std::is_same_v<GraphTracker::Time::clock, std::chrono::system_clock>);
	// The switches as the fixture leaves them: tracking is off, but the mask already lets all five
	// kinds through.
	EXPECT_FALSE(GraphTracker::isTracking.load());
	EXPECT_EQ(GraphTracker::typeMask.load(), 31u);
}

// The steps form one sequence, each starting from the target, switch and list the last one left,
// so moving or dropping a row changes what later rows must expect. The first row needs an empty
// list.
TEST_F(Tracker, TargetAndTrackingSwitchesLogAndClearAsTheyShould)
{
	RE::TESObjectREFR* a = Ref(kGuard);
	RE::TESObjectREFR* b = Ref(kRock);
	enum class Op
	{
		Target,
		Tracking,
	};
	struct Step
	{
		const char* name;
		Op op;
		RE::TESObjectREFR* reference;
		bool on;
		std::vector<std::string> lines;
		std::size_t events;  // records left after the step (one is added before each step)
	};
	// Builds the label from the reference itself, with the form ID in upper-case hex without
	// padding, so the guard's ends in [1A001].
	const auto label = [](RE::TESObjectREFR* r) { return fmt::format("{} [{:X}]", r->GetFormEditorID(), r->formID); };
	const std::string started = "[info] Started tracking graph of reference ";
	const std::string stopped = "[info] Stopped tracking graph of reference ";
	// Sizes follow from one added record a step. From "A" the list grows 1, 2, 3, 4, 5, since
	// neither a repeat nor a change of target empties it; turning tracking off then takes 6 to 0.
	// A first target logs "Started" even with tracking off, and turning tracking on logs it again.
	// Moving from A to B logs the stop before the start.
	const Step steps[] = {
		{ "no target: tracking on logs nothing", Op::Tracking, nullptr, true, {}, 1 },
		{ "no target: tracking off logs nothing and empties", Op::Tracking, nullptr, false, {}, 0 },
		{ "A", Op::Target, a, false, { started + label(a) }, 1 },
		{ "A again does nothing", Op::Target, a, false, {}, 2 },
		{ "tracking on", Op::Tracking, nullptr, true, { started + label(a) }, 3 },
		{ "tracking on again does nothing", Op::Tracking, nullptr, true, {}, 4 },
		{ "A to B keeps A's records", Op::Target, b, false, { stopped + label(a), started + label(b) }, 5 },
		{ "tracking off empties", Op::Tracking, nullptr, false, { stopped + label(b) }, 0 },
		{ "tracking on", Op::Tracking, nullptr, true, { started + label(b) }, 1 },
		{ "null empties", Op::Target, nullptr, false, { stopped + label(b) }, 0 },
		{ "null again does nothing", Op::Target, nullptr, false, {}, 1 },
	};
	for (const Step& s : steps) {
		SCOPED_TRACE(s.name);
		{
			std::lock_guard guard(GraphTracker::mutex);
			// This record makes clearing visible: a step that empties the list leaves 0, any other
			// leaves one more than before. The lock ends with the block, ahead of the switch under
			// test.
			GraphTracker::events.push_back({ GraphTracker::eEventSent, "before", {} });
		}
		logText.str("");
		if (s.op == Op::Target) {
			GraphTracker::SetTarget(s.reference);
			// Also checked where the step repeats the current value, which must stay as it was.
			EXPECT_EQ(GraphTracker::target.load(), s.reference);
		} else {
			GraphTracker::SetEnableTracking(s.on);
			EXPECT_EQ(GraphTracker::isTracking.load(), s.on);
		}
		// The whole log is compared, so a step with no lines must be silent.
		EXPECT_EQ(LogLines(), s.lines);
		std::lock_guard guard(GraphTracker::mutex);
		EXPECT_EQ(GraphTracker::events.size(), s.events);
	}
}

TEST_F(Tracker, AMovementMessageOfAClassTheRegistryNeverMetIsNamedAndKeptWithItsBases)
{
	GraphTracker::isTracking.store(true);
	GraphTracker::target.store(Ref(kGuard));
	// Any message of this class will do, since its type descriptor belongs to the class, not the
	// object. Run asks for index 1 again below.
	void* message = game::MovementMessage(1);
	const RE::RTTI::CompleteObjectLocator* locator = RE::RTTI::LocatorOf(message);
	const std::uintptr_t base = RE::RTTI::ImageBaseOf(locator);
	// The locator holds the descriptor as an offset from the image base, not as a pointer, so the
	// base is needed to reach it. The resulting address is the registry's key.
	const auto* descriptor = RE::RTTI::At<RE::RTTI::TypeDescriptor>(base, locator->typeDescriptor);
	VTL::ClassRegistry& registry = VTL::ClassRegistry::GetSingleton();
	// Precondition: had the class been registered earlier, the rest would not show that the
	// thunk's lookup adds it.
	ASSERT_EQ(registry.Find(descriptor), nullptr);

	EXPECT_EQ(Run(Place::Movement, Ref(kGuard), nullptr, true, 1), 1u);
	EXPECT_EQ(Events(), (std::vector<std::pair<std::int32_t, std::string>>{ { GraphTracker::eMovementMessageProcessed,
							  "MovementMessageActorCollision" } }));
	// Find gave null for this descriptor before the run, so the entry comes from naming the
	// message in the thunk.
	const VTL::ClassInfo* info = registry.Find(descriptor);
	ASSERT_NE(info, nullptr);
	EXPECT_EQ(info->name, "MovementMessageActorCollision");
	// RTTI lists a class among its own bases; the count of one shows that the registry keeps just
	// the real base.
	ASSERT_EQ(info->bases.size(), 1u);
	// The base has an entry of its own, reached by the descriptor kept in the derived class's
	// list. Being a root, it has no bases.
	const VTL::ClassInfo* baseInfo = registry.Find(info->bases[0].typeDescriptor);
	ASSERT_NE(baseInfo, nullptr);
	EXPECT_EQ(baseInfo->name, "MovementMessage");
	EXPECT_TRUE(baseInfo->bases.empty());
}
