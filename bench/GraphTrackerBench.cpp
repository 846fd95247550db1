// The graph tracker's cost on the game's paths: each patched place with
// tracking on for another target and with tracking off, against the same
// place before the hooks go in, and the cost of one record with its log line.
//
// Targets:
//   - a patched place whose condition fails costs at most 100 ns more than
//     the place unpatched (compare BM_Place/N with BM_PlaceUnpatched/N);
//   - one record (append and log line) is reported, with no target on it.
//
// The unpatched figures need the hooks out: they run first, and report an
// error if another benchmark already installed the tracker.
#include <benchmark/benchmark.h>

#include <game/Actors.h>
#include <game/World.h>

#include "BenchGame.h"
#include "Utils/GraphTracker.h"

using VTL::GraphTracker;

namespace
{
	constexpr const char* kPlaces[] = { "received, table", "received, code", "sent, table", "sent, code", "action, jump", "action, call",
		"movement" };

	struct Subjects
	{
		RE::TESObjectREFR* guard;
		RE::TESObjectREFR* citizen;
		RE::MovementControllerNPC* controller;
		RE::BSAnimationGraphEvent event{};
		RE::BSFixedString name{};
		RE::BGSActionData action{};
	};

	Subjects& TheSubjects()
	{
		static Subjects s = [] {
			game::World& world = vtlbench::Game().world();
			Subjects made{};
			made.guard = static_cast<RE::TESObjectREFR*>(world.LookupForm(0x1A001));
			made.citizen = static_cast<RE::TESObjectREFR*>(world.LookupForm(0x1A006));
			made.controller = game::MovementControllerOf(made.guard);
			RE::BSFixedString_Set(&made.name, "FootLeft");
			made.event.tag = made.name;
			made.action.source = made.guard;
			made.action.action = static_cast<RE::BGSAction*>(world.LookupForm(0x13005));
			made.action.allowed = true;
			return made;
		}();
		return s;
	}

	void RunPlace(Subjects& s, std::int64_t place)
	{
		switch (place) {
		case 0:
			benchmark::DoNotOptimize(game::DeliverAnimationEvent(s.guard, &s.event, game::Way::Table));
			break;
		case 1:
			benchmark::DoNotOptimize(game::DeliverAnimationEvent(s.guard, &s.event, game::Way::Code));
			break;
		case 2:
			benchmark::DoNotOptimize(game::NotifyGraph(s.guard, s.name, game::Way::Table));
			break;
		case 3:
			benchmark::DoNotOptimize(game::NotifyGraph(s.guard, s.name, game::Way::Code));
			break;
		case 4:
			benchmark::DoNotOptimize(game::ProcessAction(&s.action, true));
			break;
		case 5:
			benchmark::DoNotOptimize(game::ProcessAction(&s.action, false));
			break;
		default:
			s.controller->OnMessage(game::MovementMessage(0));
			break;
		}
	}

	bool Installed()
	{
		game::Image& image = vtlbench::Game().image();
		const auto* table = reinterpret_cast<const std::uintptr_t*>(image.AddressOf(RE::ID::MovementControllerNPC_VTable));
		return table[20] == reinterpret_cast<std::uintptr_t>(&GraphTracker::MovementControllerNPC_OnMessage::thunk);
	}

	void BM_PlaceUnpatched(benchmark::State& state)
	{
		Subjects& s = TheSubjects();
		if (Installed()) {
			state.SkipWithError("the tracker is installed already: run the unpatched figures first");
			return;
		}
		for (auto _ : state) {
			RunPlace(s, state.range(0));
		}
		state.SetLabel(kPlaces[state.range(0)]);
	}
	BENCHMARK(BM_PlaceUnpatched)->DenseRange(0, 6);

	// Tracking on, the target another reference: every thunk's test fails.
	void BM_PlaceOtherTarget(benchmark::State& state)
	{
		Subjects& s = TheSubjects();
		GraphTracker::GetSingleton();
		GraphTracker::SetTarget(s.citizen);
		GraphTracker::SetEnableTracking(true);
		for (auto _ : state) {
			RunPlace(s, state.range(0));
		}
		GraphTracker::SetEnableTracking(false);
		state.SetLabel(kPlaces[state.range(0)]);
	}
	BENCHMARK(BM_PlaceOtherTarget)->DenseRange(0, 6);

	void BM_PlaceTrackingOff(benchmark::State& state)
	{
		Subjects& s = TheSubjects();
		GraphTracker::GetSingleton();
		GraphTracker::SetTarget(s.guard);
		GraphTracker::SetEnableTracking(false);
		for (auto _ : state) {
			RunPlace(s, state.range(0));
		}
		state.SetLabel(kPlaces[state.range(0)]);
	}
	BENCHMARK(BM_PlaceTrackingOff)->DenseRange(0, 6);

	// One record with its log line, for the target: the place's own cost included.
	void BM_Record(benchmark::State& state)
	{
		Subjects& s = TheSubjects();
		GraphTracker::GetSingleton();
		GraphTracker::SetTarget(s.guard);
		GraphTracker::SetEnableTracking(true);
		std::size_t n = 0;
		for (auto _ : state) {
			RunPlace(s, state.range(0));
			// The list grows without end while tracking: keep it short.
			if (++n % 100000 == 0) {
				std::lock_guard guard(GraphTracker::mutex);
				GraphTracker::events.clear();
			}
		}
		GraphTracker::SetEnableTracking(false);
		state.SetLabel(kPlaces[state.range(0)]);
	}
	BENCHMARK(BM_Record)->Arg(1)->Arg(4)->Arg(6);
}

BENCHMARK_MAIN();
