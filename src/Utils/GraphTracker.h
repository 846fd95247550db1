#pragma once
// The graph tracker: records what happens to the animation graph of one
// reference, the target (events delivered to it and sent to its graph,
// actions the actor mediator processed for it, messages its movement
// controller handled), through four thunks that the game calls on its own
// threads. The first use installs them at seven places in the game.

#include <RE/Skyrim.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace VTL
{
	class GraphTracker
	{
	public:
		enum EventType : std::int32_t
		{
			eEventSent = 1,
			eEventReceived = 2,
			eActionProcessed = 4,
			eActionProcessFailed = 8,
			eMovementMessageProcessed = 16,
			eAll = 31,
		};
		// The name of a kind, "" for any other value.
		static std::string_view GetEventTypeName(std::int32_t type);

		// 100-nanosecond ticks of the system clock since 1970-01-01 00:00:00 UTC.
		using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
		using Time = std::chrono::time_point<std::chrono::system_clock, Ticks>;

		struct Event
		{
			std::int32_t type;
			std::string text;
			Time time;
		};

		// The tracker; the first call installs the hooks.
		static GraphTracker& GetSingleton();

		// Both hold `mutex` for their whole run.
		static void SetEnableTracking(bool on);
		// Null tracks nothing.
		static void SetTarget(RE::TESObjectREFR* reference);

		// From the moment the library is loaded. The thunks read the three
		// words without the mutex; `mutex` guards `events` (oldest first).
		static inline std::atomic<bool> isTracking{ false };
		static inline std::atomic<RE::TESObjectREFR*> target{ nullptr };
		static inline std::atomic<std::uint32_t> typeMask{ eAll };
		static inline std::mutex mutex;
		static inline std::vector<Event> events;

		// The hooks. Each `func` is the game's function its thunk calls; it is
		// stored before its place changes, since game threads run the places
		// while the hooks go in.
		struct TESObjectREFR_ProcessEvent
		{
			static RE::BSEventNotifyControl thunk(RE::BSTEventSink<RE::BSAnimationGraphEvent>* sink,
				const RE::BSAnimationGraphEvent* event, RE::BSTEventSource<RE::BSAnimationGraphEvent>* source);
			static inline std::atomic<decltype(&thunk)> func{ nullptr };
		};
		struct TESObjectREFR_NotifyAnimationGraph
		{
			static bool thunk(RE::IAnimationGraphManagerHolder* holder, const RE::BSFixedString& eventName);
			static inline std::atomic<decltype(&thunk)> func{ nullptr };
		};
		struct ActorMediator_Process
		{
			static bool thunk(void* mediator, RE::BGSActionData* action);
			static inline std::atomic<decltype(&thunk)> func{ nullptr };
		};
		struct MovementControllerNPC_OnMessage
		{
			static void thunk(RE::MovementControllerNPC* controller, void* message);
			static inline std::atomic<decltype(&thunk)> func{ nullptr };
		};

		GraphTracker(const GraphTracker&) = delete;
		GraphTracker& operator=(const GraphTracker&) = delete;

	private:
		GraphTracker();
	};
}
