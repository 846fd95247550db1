// The graph tracker's installation: by a real click on the guard, read back
// place by place; a refused protection change; a jump site that is not a
// jump; and a game thread running the places while they change.
#include <gmock/gmock.h>

#include <VtlWin32Sim.h>
#include <Windows.h>

#include <fmt/format.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

	std::uintptr_t Slot(game::Image& image, std::uint64_t table, std::size_t slot)
	{
		return reinterpret_cast<const std::uintptr_t*>(image.AddressOf(table))[slot];
	}

	struct Site
	{
		std::uint64_t id;
		std::size_t offset;
		std::uint8_t opcode;
	};
	constexpr Site kSites[] = { { RE::ID::AnimationEvent_Deliver, 0x22, 0xE8 }, { RE::ID::GraphHolder_Notify, 0, 0xE9 },
		{ RE::ID::ActorMediator_Perform, 0x0A, 0xE9 }, { RE::ID::ActorMediator_Request, 0x36, 0xE8 } };

	class ClickInstall : public vtltest::OverlayFixture
	{
	protected:
		std::uint8_t* SiteAt(const Site& s) { return reinterpret_cast<std::uint8_t*>(host->image().AddressOf(s.id) + s.offset); }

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

TEST_F(ClickInstall, AClickOnTheGuardInstallsTheSevenPlacesAndSetsTheTarget)
{
	auto& image = host->image();
	std::uintptr_t before[4]{};
	for (std::size_t i = 0; i < 4; ++i) {
		const std::uint8_t* site = SiteAt(kSites[i]);
		ASSERT_EQ(site[0], kSites[i].opcode);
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
		const std::uint8_t head[] = { 0xFF, 0x25, 0, 0, 0, 0 };
		EXPECT_EQ(std::memcmp(stub, head, sizeof(head)), 0);
		std::uintptr_t target = 0;
		std::memcpy(&target, stub + 6, sizeof(target));
		EXPECT_EQ(target, thunks[i]);
		EXPECT_TRUE(stubs.insert(reinterpret_cast<std::uintptr_t>(stub)).second);
	}
	// One func per thunk: the previous target of its later place, which is
	// also where its earlier place led.
	EXPECT_EQ(Address(GraphTracker::TESObjectREFR_ProcessEvent::func.load()), before[0]);
	EXPECT_EQ(before[0], sinkSlot);
	EXPECT_EQ(Address(GraphTracker::TESObjectREFR_NotifyAnimationGraph::func.load()), before[1]);
	EXPECT_EQ(before[1], holderSlot);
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
	class TrackerInstall : public vtltest::HooksFixture
	{
	};
}

TEST_F(TrackerInstall, ARefusedProtectionChangeAtTheMovementTableLeavesItsEntryAndLogsNothing)
{
	auto& image = host->image();
	auto* entry = const_cast<std::uintptr_t*>(reinterpret_cast<const std::uintptr_t*>(image.AddressOf(RE::ID::MovementControllerNPC_VTable)) + 20);
	const std::uintptr_t game = *entry;
	vtlwin::sim::SetProtectRequestFault([entry](void* address, std::size_t) { return address == entry; });
	logText.str("");
	GraphTracker::GetSingleton();
	vtlwin::sim::SetProtectRequestFault(nullptr);
	EXPECT_EQ(*entry, game);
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
	site[0] = 0xE8;
	VirtualProtect(site, 1, previous, &previous);
	EXPECT_EXIT(GraphTracker::GetSingleton(), testing::ExitedWithCode(1), "expected a jump instruction at [0-9A-F]+, found E8");
}

TEST_F(TrackerInstall, AGameThreadRunningThePlacesDuringTheInstallAlwaysReachesTheGamesFunctions)
{
	RE::TESObjectREFR* guard = static_cast<RE::TESObjectREFR*>(world().LookupForm(0x1A001));
	RE::MovementControllerNPC* controller = game::MovementControllerOf(guard);
	auto& counters = game::TheGraphCounters();
	const std::uint64_t events = counters.eventsHandled.load();
	const std::uint64_t notifies = counters.notifies.load();
	const std::uint64_t actions = counters.actionsProcessed.load();
	const std::uint64_t messages = counters.movementMessages.load();

	std::atomic<bool> stop{ false };
	std::atomic<bool> running{ false };
	std::uint64_t rounds = 0;
	std::thread gameThread([&] {
		RE::BSAnimationGraphEvent event{};
		RE::BSFixedString name;
		RE::BGSActionData action{};
		action.source = guard;
		while (!stop.load() || rounds < 1000) {
			for (const game::Way way : { game::Way::Table, game::Way::Code }) {
				game::DeliverAnimationEvent(guard, &event, way);
				game::NotifyGraph(guard, name, way);
			}
			game::ProcessAction(&action, false);
			game::ProcessAction(&action, true);
			controller->OnMessage(game::MovementMessage(0));
			++rounds;
			running.store(true);
		}
	});
	while (!running.load()) {
		std::this_thread::yield();
	}
	GraphTracker::GetSingleton();
	stop.store(true);
	gameThread.join();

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
		std::lock_guard guard(GraphTracker::mutex);
		for (const GraphTracker::Event& e : GraphTracker::events) {
			kinds.insert(e.type);
			texts.insert(e.text);
		}
	}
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

namespace
{
	// The plug-in's log lines, each with what the test saw at the moment it was written.
	class WatchingSink : public spdlog::sinks::base_sink<std::mutex>
	{
	public:
		explicit WatchingSink(std::function<std::string()> watch) : _watch(std::move(watch)) {}
		std::vector<std::string> lines;

	protected:
		void sink_it_(const spdlog::details::log_msg& message) override
		{
			lines.push_back(std::string(message.payload.data(), message.payload.size()) + " | " + _watch());
		}
		void flush_() override {}

	private:
		std::function<std::string()> _watch;
	};
}

TEST_F(ClickInstall, ThePickHandsEachNewTargetToTheTrackerWhileTheOldOneIsStillAlive)
{
	RE::TESObjectREFR* guard = Reference(kGuard);
	RE::TESObjectREFR* rock = Reference(kRock);
	const auto count = [](RE::TESObjectREFR* r) { return r->handleRefCount & RE::TESObjectREFR::kRefCountMask; };
	auto sink = std::make_shared<WatchingSink>([&] { return fmt::format("{} {}", count(guard), count(rock)); });
	auto previousLog = spdlog::default_logger();
	spdlog::set_default_logger(std::make_shared<spdlog::logger>("pick test", sink));
	const auto label = [](RE::TESObjectREFR* r) { return fmt::format("{} [{:X}]", r->GetFormEditorID(), r->formID); };
	const std::string started = "Started tracking graph of reference ";
	const std::string stopped = "Stopped tracking graph of reference ";

	VTL::Target::GetSingleton()->PickAt(CentreOf(kGuard).x, CentreOf(kGuard).y);
	EXPECT_EQ(GraphTracker::target.load(), guard);
	// The guard leaves its cell: the holder's count is now its only one.
	guard->DecRefCount();
	VTL::Target::GetSingleton()->PickAt(CentreOf(kRock).x, CentreOf(kRock).y);
	EXPECT_EQ(GraphTracker::target.load(), rock);
	// Picking the target again deselects it: the tracker tracks nothing.
	VTL::Target::GetSingleton()->PickAt(CentreOf(kRock).x, CentreOf(kRock).y);
	EXPECT_EQ(GraphTracker::target.load(), nullptr);
	// Nothing under the cursor: the target stays, the tracker hears nothing.
	VTL::Target::GetSingleton()->PickAt(10, 10);
	spdlog::set_default_logger(previousLog);

	// The counts as each line is written: the cell's, the holder's and the
	// pick's own while it looks the handle up.
	const std::vector<std::string> expected = {
		started + label(guard) + " | 3 1",
		stopped + label(guard) + " | 1 3",  // the guard's last count is still held
		started + label(rock) + " | 1 3",
		stopped + label(rock) + " | 0 3",
	};
	EXPECT_EQ(sink->lines, expected);
	EXPECT_EQ(world().deletedReferences, std::vector<RE::TESObjectREFR*>{ guard });
	guard->IncRefCount();
}
