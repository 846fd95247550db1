#pragma once
// The actors' animation graphs, AI and movement, as the game runs them every
// frame: graphs deliver named events to their references (through the
// reference's event sink, or function 36972, whose call at +0x22 reaches the
// same handler), the AI sends events to the graphs (through the holder's
// table, or function 37020, which jumps to the same body), asks the actor
// mediator for actions (function 37997 calls its process at +0x36, function
// 40551 jumps to it at +0x0A; some actions fail), and each NPC's movement
// controller handles messages of a few classes (its table's slot 20).

#include <RE/Skyrim.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace game
{
	class World;

	// What reached the game's own functions, counted from any thread.
	struct GraphCounters
	{
		std::atomic<std::uint64_t> eventsHandled{ 0 };
		std::atomic<std::uint64_t> notifies{ 0 };
		std::atomic<std::uint64_t> actionsProcessed{ 0 };
		std::atomic<std::uint64_t> movementMessages{ 0 };
	};
	GraphCounters& TheGraphCounters();

	enum class Way
	{
		Table,  // the virtual table's slot
		Code,   // the game function with the patched call or jump
	};

	// Delivers an animation event to the reference.
	RE::BSEventNotifyControl DeliverAnimationEvent(RE::TESObjectREFR* reference, const RE::BSAnimationGraphEvent* event, Way way);
	// Sends an event to the reference's graph; true when the graph took it
	// (any non-empty name).
	bool NotifyGraph(RE::TESObjectREFR* reference, const RE::BSFixedString& name, Way way);
	// Asks the actor mediator to process an action: through 37997 (Way::Code)
	// or 40551 (Way::Table stands for the jump); the result is the action's
	// `allowed`.
	bool ProcessAction(RE::BGSActionData* action, bool throughJump);
	// The actor mediator the game passes to its process.
	void* ActorMediator();
	// The NPC's movement controller (made with the actor).
	RE::MovementControllerNPC* MovementControllerOf(RE::TESObjectREFR* actor);
	// A movement message of one of the game's classes (0 to kMovementMessageClasses - 1).
	inline constexpr int kMovementMessageClasses = 3;
	void* MovementMessage(int type);
	const char* MovementMessageClassName(int type);

	// The loaded NPCs, the player's excepted.
	std::vector<RE::TESObjectREFR*> LoadedActors(const World& world);
	// One frame of those actors' animation, AI and movement; `frame` picks
	// the names, ways and results.
	void UpdateActors(const std::vector<RE::TESObjectREFR*>& actors, std::uint64_t frame);
}
