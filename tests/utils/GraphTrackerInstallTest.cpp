// The graph tracker's installation: by a real click on the guard, read back
// place by place; a refused protection change; a jump site that is not a
// jump; and a game thread running the places while they change.
#include <gmock/gmock.h>

#include <VtlWin32Sim.h>
#include <Windows.h>

#include <atomic>
#include <cstring>
#include <thread>

#include <game/Actors.h>

#include "HooksFixture.h"
#include "OverlayFixture.h"
#include "Target.h"
#include "Utils/GraphTracker.h"

using VTL::GraphTracker;

namespace
{
	using vtltest::Address;
	using vtltest::Rel32;

	// The slot counts pointer-sized entries, not bytes: slot 20 lies 160 bytes past the table's
	// start. The entry is read afresh on each call, so a value taken before the install has to be
	// kept by the caller.
	std::uintptr_t Slot(game::Image& image, std::uint64_t table, std::size_t slot)
	{
		return reinterpret_cast<const std::uintptr_t*>(image.AddressOf(table))[slot];
	}

	// A five-byte relative branch in the game's code: an opcode (0xE8 for a call, 0xE9 for a jump)
	// and a signed 32-bit displacement, found `offset` bytes into the function `id`.
	struct Site
	{
		std::uint64_t id;
		std::size_t offset;
		std::uint8_t opcode;
	};
	// The order matters: the click test matches `before` and `thunks` to these entries by index,
	// and expects the last one to cross an 8-byte boundary.
	constexpr Site kSites[] = { { RE::ID::AnimationEvent_Deliver, 0x22, 0xE8 }, { RE::ID::GraphHolder_Notify, 0, 0xE9 },
		{ RE::ID::ActorMediator_Perform, 0x0A, 0xE9 }, { RE::ID::ActorMediator_Request, 0x36, 0xE8 } };

	class ClickInstall : public vtltest::OverlayFixture
	{
	protected:
		std::uint8_t* SiteAt(const Site& s) { return reinterpret_cast<std::uint8_t*>(host->image().AddressOf(s.id) + s.offset); }

		// Frames run after each change of input, so the move, the press and the release are each
		// present for at least one frame: 2 + 2 + 1, five in all.
		void ClickOn(POINT p)
		{
			input().MoveCursor(p.x, p.y);
			host->RunFrames(2);
			input().SetMouseButton(game::mouse::kLeft, true);
			host->RunFrames(2);
			input().SetMouseButton(game::mouse::kLeft, false);
			host->RunFrames(1);
		}
	};
}

// What each place led to is recorded before the click, because the install overwrites both the
// displacements and the table entries; afterwards the new values and each thunk's func are
// compared with that record.
TEST_F(ClickInstall, AClickOnTheGuardInstallsTheSevenPlacesAndSetsTheTarget)
{
	auto& image = host->image();
	std::uintptr_t before[4]{};
	for (std::size_t i = 0; i < 4; ++i) {
		const std::uint8_t* site = SiteAt(kSites[i]);
		ASSERT_EQ(site[0], kSites[i].opcode);
		// A branch's displacement counts from the end of its five bytes: a site at 0x1000 with
		// displacement 0x20 leads to 0x1025. The signed cast keeps backward branches right.
		before[i] = reinterpret_cast<std::uintptr_t>(site) + 5 + static_cast<std::intptr_t>(Rel32(site));
	}
	const std::uintptr_t sinkSlot = Slot(image, RE::ID::TESObjectREFR_AnimationEventSinkVTable, 1);
	const std::uintptr_t holderSlot = Slot(image, RE::ID::TESObjectREFR_GraphHolderVTable, 1);
	const std::uintptr_t movementSlot = Slot(image, RE::ID::MovementControllerNPC_VTable, 20);

	ToggleEditor();
	host->RunFrames(2);
	ClickOn(CentreOf(kGuard));
	ASSERT_EQ(VTL::Target::GetSingleton()->GetReference().get(), Reference(kGuard));
	EXPECT_EQ(GraphTracker::target.load(), Reference(kGuard));

	// The tables' entries are the thunks.
	EXPECT_EQ(Slot(image, RE::ID::TESObjectREFR_AnimationEventSinkVTable, 1), Address(&GraphTracker::TESObjectREFR_ProcessEvent::thunk));
	EXPECT_EQ(Slot(image, RE::ID::TESObjectREFR_GraphHolderVTable, 1), Address(&GraphTracker::TESObjectREFR_NotifyAnimationGraph::thunk));
	EXPECT_EQ(Slot(image, RE::ID::MovementControllerNPC_VTable, 20), Address(&GraphTracker::MovementControllerNPC_OnMessage::thunk));
	// Each site branches, with its own kind, to a stub of its own holding its thunk.
	const std::uintptr_t thunks[] = { Address(&GraphTracker::TESObjectREFR_ProcessEvent::thunk),
		Address(&GraphTracker::TESObjectREFR_NotifyAnimationGraph::thunk), Address(&GraphTracker::ActorMediator_Process::thunk),
		Address(&GraphTracker::ActorMediator_Process::thunk) };
	// The last site's bytes cross an 8-byte boundary: it went in through the jump to itself.
	EXPECT_GT((reinterpret_cast<std::uintptr_t>(SiteAt(kSites[3])) & 7) + 5, 8u);
	std::set<std::uintptr_t> stubs;
	for (std::size_t i = 0; i < 4; ++i) {
		SCOPED_TRACE(kSites[i].id);
		const std::uint8_t* site = SiteAt(kSites[i]);
		EXPECT_EQ(site[0], kSites[i].opcode);
		const auto* stub = site + 5 + Rel32(site);
		// These six bytes are an indirect jump through the address stored right behind them, so
		// the thunk's address is read from stub + 6.
		const std::uint8_t head[] = { 0xFF, 0x25, 0, 0, 0, 0 };
		EXPECT_EQ(std::memcmp(stub, head, sizeof(head)), 0);
		std::uintptr_t target = 0;
		// Copied rather than read through a pointer, as the address at stub + 6 need not be
		// aligned.
		std::memcpy(&target, stub + 6, sizeof(target));
		EXPECT_EQ(target, thunks[i]);
		// insert reports false for an address already in the set, so two sites sharing a stub fail
		// here, even the last two, which share a thunk.
		EXPECT_TRUE(stubs.insert(reinterpret_cast<std::uintptr_t>(stub)).second);
	}
	// One func per thunk: the previous target of its later place, which is
	// also where its earlier place led.
	EXPECT_EQ(Address(GraphTracker::TESObjectREFR_ProcessEvent::func.load()), before[0]);
	EXPECT_EQ(before[0], sinkSlot);
	EXPECT_EQ(Address(GraphTracker::TESObjectREFR_NotifyAnimationGraph::func.load()), before[1]);
	EXPECT_EQ(before[1], holderSlot);
	// One func serves both ActorMediator sites, which is right only while both led to the same
	// function; the next line checks that.
	EXPECT_EQ(Address(GraphTracker::ActorMediator_Process::func.load()), before[3]);
	EXPECT_EQ(before[2], before[3]);
	EXPECT_EQ(Address(GraphTracker::MovementControllerNPC_OnMessage::func.load()), movementSlot);

	// The game's frames run through the places; with tracking off nothing is kept.
	host->RunFrames(4);
	std::lock_guard guard(GraphTracker::mutex);
	EXPECT_TRUE(GraphTracker::events.empty());
}

namespace
{
	// These tests call GetSingleton themselves instead of clicking, so they can alter the image or
	// start a thread before the install.
	class TrackerInstall : public vtltest::HooksFixture
	{
	};
}

TEST_F(TrackerInstall, ARefusedProtectionChangeAtTheMovementTableLeavesItsEntryAndLogsNothing)
{
	auto& image = host->image();
	auto* entry = const_cast<std::uintptr_t*>(reinterpret_cast<const std::uintptr_t*>(image.AddressOf(RE::ID::MovementControllerNPC_VTable)) + 20);
	const std::uintptr_t game = *entry;
	// Only requests starting at exactly this entry are refused, so the other places can still be
	// installed.
	vtlwin::sim::SetProtectRequestFault([entry](void* address, std::size_t) { return address == entry; });
	logText.str("");
	GraphTracker::GetSingleton();
	vtlwin::sim::SetProtectRequestFault(nullptr);
	EXPECT_EQ(*entry, game);
	// func holds the game's function even though the entry was never replaced.
	EXPECT_EQ(Address(GraphTracker::MovementControllerNPC_OnMessage::func.load()), game);
	EXPECT_EQ(logText.str(), "");
	// The other places went in.
	EXPECT_EQ(Slot(image, RE::ID::TESObjectREFR_GraphHolderVTable, 1), Address(&GraphTracker::TESObjectREFR_NotifyAnimationGraph::thunk));
}

TEST_F(TrackerInstall, AJumpSiteThatIsNotAJumpIsFatal)
{
	auto* site = reinterpret_cast<std::uint8_t*>(host->image().AddressOf(RE::ID::GraphHolder_Notify));
	DWORD previous = 0;
	ASSERT_TRUE(VirtualProtect(site, 1, PAGE_EXECUTE_READWRITE, &previous));
	// The install expects 0xE9 here, as kSites lists; a call opcode in its place must stop it.
	site[0] = 0xE8;
	VirtualProtect(site, 1, previous, &previous);
	// The install runs in a death test's child process, so its exit does not end the test run.
	EXPECT_EXIT(GraphTracker::GetSingleton(), testing::ExitedWithCode(1), "expected a jump instruction at [0-9A-F]+, found E8");
}

TEST_F(TrackerInstall, AGameThreadRunningThePlacesDuringTheInstallAlwaysReachesTheGamesFunctions)
{
	RE::TESObjectREFR* guard = static_cast<RE::TESObjectREFR*>(world().LookupForm(0x1A001));
	RE::MovementControllerNPC* controller = game::MovementControllerOf(guard);
	auto& counters = game::TheGraphCounters();
	// The counters may not start at zero, so the checks below use differences from these values.
	const std::uint64_t events = counters.eventsHandled.load();
	const std::uint64_t notifies = counters.notifies.load();
	const std::uint64_t actions = counters.actionsProcessed.load();
	const std::uint64_t messages = counters.movementMessages.load();

	std::atomic<bool> stop{ false };
	std::atomic<bool> running{ false };
	// Not atomic: only the game thread touches it while running, and the test reads it after join.
	std::uint64_t rounds = 0;
	std::thread gameThread([&] {
		RE::BSAnimationGraphEvent event{};
		RE::BSFixedString name;
		RE::BGSActionData action{};
		action.source = guard;
		// At least 1000 rounds run even when the install finishes early, so calls continue through
		// the installed places.
		while (!stop.load() || rounds < 1000) {
			for (const game::Way way : { game::Way::Table, game::Way::Code }) {
				game::DeliverAnimationEvent(guard, &event, way);
				game::NotifyGraph(guard, name, way);
			}
			game::ProcessAction(&action, false);
			game::ProcessAction(&action, true);
			controller->OnMessage(game::MovementMessage(0));
			++rounds;
			// Set after a full round, so the install starts only once the thread is already
			// running the places.
			running.store(true);
		}
	});
	while (!running.load()) {
		std::this_thread::yield();
	}
	GraphTracker::GetSingleton();
	stop.store(true);
	gameThread.join();

	// Each round delivers one event by the table and one by the code, so 1000 rounds must count
	// 2000; a call lost or handled twice during the install breaks the equality. Movement messages
	// go once a round.
	EXPECT_EQ(counters.eventsHandled.load() - events, 2 * rounds);
	EXPECT_EQ(counters.notifies.load() - notifies, 2 * rounds);
	EXPECT_EQ(counters.actionsProcessed.load() - actions, 2 * rounds);
	EXPECT_EQ(counters.movementMessages.load() - messages, rounds);
	EXPECT_EQ(Slot(host->image(), RE::ID::MovementControllerNPC_VTable, 20), Address(&GraphTracker::MovementControllerNPC_OnMessage::thunk));
}

TEST_F(ClickInstall, OnTheGamesThreadsTheTargetsGraphActionsAndMovementAreRecorded)
{
	ToggleEditor();
	host->RunFrames(2);
	ClickOn(CentreOf(kGuard));
	ASSERT_EQ(GraphTracker::target.load(), Reference(kGuard));
	GraphTracker::SetEnableTracking(true);
	host->RunThreaded(20);

	std::set<std::int32_t> kinds;
	std::set<std::string> texts;
	{
		// The inner block releases the lock before tracking is switched off and the mutex is taken
		// again below.
		std::lock_guard guard(GraphTracker::mutex);
		for (const GraphTracker::Event& e : GraphTracker::events) {
			kinds.insert(e.type);
			texts.insert(e.text);
		}
	}
	// The kinds must match exactly, while the texts below need only be present: others may be
	// recorded too.
	EXPECT_EQ(kinds, (std::set<std::int32_t>{ GraphTracker::eEventSent, GraphTracker::eEventReceived, GraphTracker::eActionProcessed,
						 GraphTracker::eActionProcessFailed, GraphTracker::eMovementMessageProcessed }));
	for (const char* text : { "FootLeft", "FootRight", "", "weaponSwing", "moveStart", "moveStop", "ActionIdle", "ActionMoveStart",
			 "ActionDraw", "MovementMessageNewPath", "MovementMessageActorCollision", "MovementMessageWarpToLocation" }) {
		EXPECT_TRUE(texts.count(text) == 1) << text;
	}
	// Switching tracking off empties the list.
	GraphTracker::SetEnableTracking(false);
	std::lock_guard guard(GraphTracker::mutex);
	EXPECT_TRUE(GraphTracker::events.empty());
}
