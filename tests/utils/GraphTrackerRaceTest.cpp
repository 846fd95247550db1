// The tracker across threads: three game threads run the patched places while
// the render thread switches tracking and reads the list and the input thread
// picks; the movement thunk's registry lookup beside the registry's own users.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include <game/Actors.h>
#include <game/Renderer.h>

#include "HooksFixture.h"
#include "Target.h"
#include "Utils/ClassRegistry.h"
#include "Utils/GraphTracker.h"

using VTL::GraphTracker;

namespace
{
	class TrackerRace : public vtltest::HooksFixture
	{
	protected:
		// The cast is unchecked: the form ID must name a reference of the host's world.
		RE::TESObjectREFR* Ref(std::uint32_t formID) { return static_cast<RE::TESObjectREFR*>(host->world().LookupForm(formID)); }

		POINT CentreOf(std::uint32_t formID)
		{
			const RECT r = host->renderer().ScreenRect(*Ref(formID));
			return { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
		}

		// One actor's round through every place.
		static void Round(RE::TESObjectREFR* actor, RE::MovementControllerNPC* controller, RE::BGSAction* form, int i)
		{
			// All three objects are locals, so threads running this at once share just the actor,
			// the controller and the action form. The name stays empty.
			RE::BSAnimationGraphEvent event{};
			RE::BSFixedString name;
			RE::BGSActionData action{};
			action.source = actor;
			action.action = form;
			// The parity of i sets everything together: i = 4 is an allowed action, the table way
			// and the jump, i = 5 a refused action, the code way and the call. Both outcomes of an
			// action so come up on each thread.
			action.allowed = i % 2 == 0;
			const game::Way way = i % 2 == 0 ? game::Way::Table : game::Way::Code;
			game::DeliverAnimationEvent(actor, &event, way);
			game::NotifyGraph(actor, name, way);
			game::ProcessAction(&action, i % 2 == 0);
			controller->OnMessage(game::MovementMessage(i % game::kMovementMessageClasses));
		}
	};
}

TEST_F(TrackerRace, GameThreadsRecordWhileTheRenderThreadSwitchesAndReadsAndTheInputThreadPicks)
{
	constexpr int kRounds = 3000;
	GraphTracker::GetSingleton();
	// The first and third threads share one actor, so two threads work on the same controller,
	// while the second has its own.
	RE::TESObjectREFR* actors[] = { Ref(0x1A001), Ref(0x1A006), Ref(0x1A001) };
	RE::MovementControllerNPC* controllers[3];
	for (int t = 0; t < 3; ++t) {
		controllers[t] = game::MovementControllerOf(actors[t]);
	}
	auto* form = static_cast<RE::BGSAction*>(host->world().LookupForm(0x13005));
	const POINT guard = CentreOf(0x1A001);
	const POINT citizen = CentreOf(0x1A006);
	auto& counters = game::TheGraphCounters();
	// The counter may already have run, so the test works with the difference from here.
	const std::uint64_t actionsBefore = counters.actionsProcessed.load();

	std::atomic<bool> done{ false };
	std::vector<std::thread> threads;
	for (int t = 0; t < 3; ++t) {
		// t is captured by value because the loop changes it while the thread starts. The rest is
		// captured by reference and outlives the joins below.
		threads.emplace_back([&, t] {
			for (int i = 0; i < kRounds; ++i) {
				Round(actors[t], controllers[t], form, i);
			}
		});
	}
	std::thread input([&] {
		for (int i = 0; !done.load(); ++i) {
			const POINT p = i % 3 == 2 ? citizen : guard;
			VTL::Target::GetSingleton()->PickAt(p.x, p.y);
		}
	});
	std::size_t seen = 0;
	for (int i = 0; !done.load(); ++i) {
		GraphTracker::SetEnableTracking(i % 4 != 3);
		// Mask 17 lets through only sent events and movement messages. Steps of four and five
		// share no factor, so 20 passes meet each pairing of switch and mask.
		GraphTracker::typeMask.store(i % 5 == 0 ? 1u + 16u : 31u);
		{
			std::lock_guard lock(GraphTracker::mutex);
			seen += GraphTracker::events.size();
		}
		// The pass count keeps this loop going for at least 102 passes, even if the game threads
		// finish sooner. Each round processes one action, so 3 * 3000 = 9000 marks the end.
		if (i > 100 && counters.actionsProcessed.load() - actionsBefore >= 3u * kRounds) {
			done.store(true);
		}
	}
	// A round counts its action before it sends its movement message, so a game thread can still
	// be recording when the loop above ends.
	for (std::thread& t : threads) {
		t.join();
	}
	input.join();
	EXPECT_EQ(counters.actionsProcessed.load() - actionsBefore, 3u * kRounds);
	(void)seen;
	// Every record the list holds is of one of the five kinds.
	std::lock_guard lock(GraphTracker::mutex);
	for (const GraphTracker::Event& e : GraphTracker::events) {
		EXPECT_NE(GraphTracker::GetEventTypeName(e.type), "");
		// eAll has a name too, so the name check alone would let it through.
		EXPECT_NE(e.type, GraphTracker::eAll);
	}
}

TEST_F(TrackerRace, TheMovementThunksRegistryLookupBesideTheRegistrysOwnUsersNeverDeadlocks)
{
	constexpr int kRounds = 3000;
	GraphTracker::GetSingleton();
	// Target and switch are set before the threads start, so no message can come too early to be
	// recorded. The mask isn't set here and must include the movement bit.
	GraphTracker::SetTarget(Ref(0x1A001));
	GraphTracker::SetEnableTracking(true);
	RE::MovementControllerNPC* controller = game::MovementControllerOf(Ref(0x1A001));
	VTL::ClassRegistry& registry = VTL::ClassRegistry::GetSingleton();

	std::thread movement([&] {
		for (int i = 0; i < kRounds; ++i) {
			controller->OnMessage(game::MovementMessage(i % game::kMovementMessageClasses));
		}
	});
	// The render thread's side: lookups that add entries, and the list read
	// under the tracker's mutex.
	std::thread lookups([&] {
		for (int i = 0; i < kRounds; ++i) {
			(void)registry.GetClassInfo(game::MovementMessage((i + 1) % game::kMovementMessageClasses));
			(void)registry.size();
			if (i % 16 == 0) {
				// Taken after both registry calls have returned, so this thread doesn't hold the
				// mutex while it is in the registry.
				std::lock_guard guard(GraphTracker::mutex);
				(void)GraphTracker::events.size();
			}
		}
	});
	// A deadlock shows as a join that never returns, not as a failed expectation.
	movement.join();
	lookups.join();
	std::lock_guard guard(GraphTracker::mutex);
	// One record for each movement message, and none from the lookups.
	EXPECT_EQ(GraphTracker::events.size(), static_cast<std::size_t>(kRounds));
}
