#pragma once
// What the game keeps of its actors beyond their graph traffic: actor values,
// state words, an AI process with its package, a counted movement
// controller; the animation graph managers of references, with their graphs'
// variables, events, active nodes and foot-IK legs; tree and activator bases.

#include <RE/Skyrim.h>

#include "game/Image.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace game
{
	class World;

	struct ActorDataCounters
	{
		std::atomic<std::uint32_t> evaluatePackageCalls{ 0 };
		std::atomic<std::uint32_t> treeUpdates{ 0 };
		std::atomic<std::uint32_t> managerDeletes{ 0 };
		std::atomic<std::uint32_t> controllerDeletes{ 0 };
	};
	ActorDataCounters& TheActorData();

	// The value the game holds for an actor's value index (0 when never set).
	float ActorValue(const RE::Actor* actor, std::int32_t index);
	// Where the game keeps all of an actor's values, one float an index (null
	// for an actor it keeps none for): the place stays while the game runs.
	const float* ActorValues(const RE::Actor* actor);

	// One variable of a graph to build: its name (null for an unnamed entry),
	// type code and value (a word, or four floats for types 7 and 8).
	struct GraphVariable
	{
		const char* name;
		std::uint8_t type;
		float value;
		RE::hkQuadReal quad{};
	};

	struct GraphSpec
	{
		const char* behaviorName;
		std::vector<GraphVariable> variables;
		std::vector<const char*> events;
		bool ragdoll{ false };
		bool footIK{ false };
		bool activeNodes{ false };
	};

	// Builds a manager of these graphs (count 1: the game's own) for the
	// reference's holder; `active` is the active graph's index.
	RE::BSAnimationGraphManager* GiveGraphs(World& world, RE::TESObjectREFR* reference, const std::vector<GraphSpec>& graphs,
		std::int32_t active);
	// The reference's manager, or null.
	RE::BSAnimationGraphManager* GraphManagerOf(const RE::TESObjectREFR* reference);
	// The events that reached the reference's graphs, in order (only names
	// that one of its graphs knows).
	std::vector<std::string> ReceivedEvents(const RE::TESObjectREFR* reference);
	// Called by the holder's notify.
	bool ReceiveGraphEvent(const RE::TESObjectREFR* reference, const RE::BSFixedString& name);

	// The classes of the active nodes of a graph built with `activeNodes`:
	// root, middle and leaf of one chain.
	const RE::hkClass* NodeClass(int depth);

	// Gives the actor values, state words, AI process, package and movement
	// controller the default world's guard has.
	void GiveActorData(World& world, RE::Actor* actor);
	// Makes a base activator's water the given water form.
	void SetActivatorWater(RE::TESForm* activator, RE::TESWaterForm* water);

	// The form slots these bases answer with.
	bool ActivatorIsWater(RE::TESForm* form);
	void TreeUpdate(RE::TESForm* form);
	void SetUpActorValueOwner(RE::TESObjectREFR* reference);
	void RegisterActorData(Image& image, World& world);
	void LoadActorData(World& world);
}
