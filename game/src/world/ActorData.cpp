// Actors' values, state words, AI process and movement controller; the
// actor-value list; the tree and activator bases' slots.
#include "game/ActorData.h"

#include <array>
#include <mutex>
#include <string>
#include <unordered_map>

#include "world/WorldParts.h"
#include "image/Traps.h"
#include "game/Actors.h"
#include "game/World.h"

namespace game
{
	namespace
	{
		// Keeps each actor's values in a map beside the actor, under one lock, and answers the get
		// and set slots of the actors' value-owner table from it. RegisterActorData builds that
		// table and the value list; SetUpActorValueOwner then points an actor at the table, so
		// registration has to come first. GiveActorData fills one actor with state bits, values, a
		// process and a movement controller, and LoadActorData does this for the guard before it
		// sets up his graphs, a tree and a water activator.
		constexpr std::size_t kOwnerSlots = 8;
		ActorDataCounters g_counters;
		const std::uintptr_t* g_ownerTable = nullptr;

		std::mutex g_valuesLock;
		std::unordered_map<const RE::Actor*, std::array<float, RE::ActorValueList::kCount>> g_values;

		// The first names of the game's list; the rest are numbered.
		constexpr const char* kNames[] = { "Aggression", "Confidence", "Energy", "Morality", "Mood", "Assistance", "OneHanded",
			"TwoHanded", "Marksman", "Block", "Smithing", "HeavyArmor", "LightArmor", "Pickpocket", "Lockpicking", "Sneak", "Alchemy",
			"Speechcraft", "Alteration", "Conjuration", "Destruction", "Illusion", "Restoration", "Enchanting", "Health", "Magicka",
			"Stamina", "HealRate", "MagickaRate", "StaminaRate", "SpeedMult" };
		// An index the list has no record for, and one whose record has no name.
		constexpr std::size_t kMissingInfo = 160;
		constexpr std::size_t kNamelessInfo = 161;

		RE::Actor* OwnerActor(RE::ActorValueOwner* owner)
		{
			// The owner is a member inside the actor, and calls through its table pass the
			// member's address. Taking off the member's offset gives the actor, which is the map's
			// key.
			return reinterpret_cast<RE::Actor*>(reinterpret_cast<char*>(owner) - offsetof(RE::Actor, actorValueOwner));
		}

		// Takes no lock itself: ActorValue locks, and a std::mutex must not be locked twice by one
		// thread.
		float GetValue(RE::ActorValueOwner* owner, std::int32_t index) { return ActorValue(OwnerActor(owner), index); }

		void SetValue(RE::ActorValueOwner* owner, std::int32_t index, float value)
		{
			if (index < 0 || index >= static_cast<std::int32_t>(RE::ActorValueList::kCount)) {
				return;
			}
			std::lock_guard guard(g_valuesLock);
			// The first set for an actor adds an array of zeros, so its other values then read 0.
			g_values[OwnerActor(owner)][static_cast<std::size_t>(index)] = value;
		}

		void EvaluatePackage(RE::Actor*, bool, bool) { g_counters.evaluatePackageCalls.fetch_add(1); }
		void DeleteController(RE::MovementControllerNPC*, bool) { g_counters.controllerDeletes.fetch_add(1); }
	}

	ActorDataCounters& TheActorData() { return g_counters; }

	float ActorValue(const RE::Actor* actor, std::int32_t index)
	{
		if (index < 0 || index >= static_cast<std::int32_t>(RE::ActorValueList::kCount)) {
			return 0.0f;
		}
		std::lock_guard guard(g_valuesLock);
		// A find, not the [] operator: reading an actor with no values gives 0 and adds no entry.
		const auto it = g_values.find(actor);
		return it != g_values.end() ? it->second[static_cast<std::size_t>(index)] : 0.0f;
	}

	const float* ActorValues(const RE::Actor* actor)
	{
		std::lock_guard guard(g_valuesLock);
		const auto it = g_values.find(actor);
		// Null for an actor with no entry. The pointer survives later inserts, as an unordered_map
		// doesn't move its elements when it grows.
		return it != g_values.end() ? it->second.data() : nullptr;
	}

	bool ActivatorIsWater(RE::TESForm* form) { return static_cast<RE::TESObjectACTI*>(form)->waterForm != nullptr; }
	void TreeUpdate(RE::TESForm*) { g_counters.treeUpdates.fetch_add(1); }
	void SetActivatorWater(RE::TESForm* activator, RE::TESWaterForm* water) { static_cast<RE::TESObjectACTI*>(activator)->waterForm = water; }

	void SetUpActorValueOwner(RE::TESObjectREFR* reference)
	{
		// Only an ActorCharacter reference has the owner member, so the cast below holds for that
		// type alone.
		if (reference->formType == RE::FormType::ActorCharacter) {
			static_cast<RE::Actor*>(reference)->actorValueOwner.vtbl = g_ownerTable;
		}
	}

	void GiveActorData(World& world, RE::Actor* actor)
	{
		// Walking and sitting, dead, queued knock-down, bow drawn; the weapon
		// drawn, recoiling, staggered.
		actor->actorState1 = (1u << 6) | (3u << 14) | (2u << 21) | (5u << 25) | (10u << 28);
		// The fields don't overlap: 0x1 + 0x60 + 0x800 + 0x2000 = 0x2861.
		actor->actorState2 = (1u << 0) | (3u << 5) | (1u << 11) | (1u << 13);
		{
			// The block ends the lock here, before MovementControllerOf takes the controllers' own
			// lock.
			std::lock_guard guard(g_valuesLock);
			auto& values = g_values[actor];
			for (std::size_t i = 0; i < values.size(); ++i) {
				// Each value starts as its own index (OneHanded, index 6, reads 6.0), so a read of
				// the wrong index shows. The three set below must follow this loop or it would
				// overwrite them.
				values[i] = static_cast<float>(i);
			}
			values[24] = 150.0f;  // Health
			values[25] = 80.0f;   // Magicka
			values[26] = 120.0f;  // Stamina
		}
		auto* process = world.Create<RE::AIProcess>();
		process->data = world.Create<RE::AIProcessData>();
		process->package = world.LookupForm(0x0001B2C4);
		process->procedureIndex = 3;
		actor->currentProcess = process;
		// The same controller that UpdateActors later sends its messages to, since there is one
		// for each reference.
		RE::MovementControllerNPC* controller = MovementControllerOf(actor);
		controller->state = 2;
		actor->movementController.reset(controller);
	}

	void RegisterActorData(Image& image, World& world)
	{
		auto owner = detail::Traps<kOwnerSlots>();
		owner[RE::ActorValueOwner::kGetActorValue] = reinterpret_cast<const void*>(&GetValue);
		owner[RE::ActorValueOwner::kSetActorValue] = reinterpret_cast<const void*>(&SetValue);
		g_ownerTable = image.AddVTable(0, owner);
		image.AddFunction(RE::ID::Actor_EvaluatePackage, reinterpret_cast<const void*>(&EvaluatePackage));

		auto* list = world.Create<RE::ActorValueList>();
		for (std::size_t i = 0; i < RE::ActorValueList::kCount; ++i) {
			if (i == kMissingInfo) {
				continue;
			}
			auto* info = world.Create<RE::ActorValueInfo>();
			if (i != kNamelessInfo) {
				// Index 30 is still "SpeedMult"; index 31, past the names, becomes "ActorValue31".
				const std::string name = i < std::size(kNames) ? kNames[i] : "ActorValue" + std::to_string(i);
				auto* text = static_cast<char*>(world.AllocatePermanent(name.size() + 1));
				// copy writes no terminator, so the extra byte allocated above has to be zero
				// already.
				name.copy(text, name.size());
				info->name = text;
			}
			list->infos[i] = info;
		}
		*image.AddGlobal<RE::ActorValueList*>(RE::ID::g_ActorValueList) = list;
	}

	// The controllers' deletion slot.
	const void* ControllerDeleteSlot() { return reinterpret_cast<const void*>(&DeleteController); }
}

namespace game
{
	// Needs the tables registered and the forms created: the looked-up guard and tree are used
	// without a null check.
	void LoadActorData(World& world)
	{
		auto* guard = static_cast<RE::Actor*>(world.LookupForm(0x0001A001));
		GiveActorData(world, guard);
		const RE::hkQuadReal target{ { 1.0f, 2.0f, 3.0f, 1.0f } };
		// As a quaternion in x, y, z, w order this is a quarter turn about z, of length 1 (0.5 +
		// 0.5).
		const RE::hkQuadReal facing{ { 0.0f, 0.0f, 0.7071068f, 0.7071068f } };
		// Both graphs hold "Shared", with 1 in the first and 2 in the second, so the value read
		// tells which graph answered. One variable has a null name, which readers of the list must
		// allow for.
		GiveGraphs(world, guard,
			{
				{ "GuardBehavior",
					{ { "Speed", 4, 120.5f }, { "Direction", 4, 0.25f }, { "bAnimationDriven", 0, 1.0f }, { "iState", 3, 2.0f },
						{ "TargetPos", 7, 0.0f, target }, { "Orientation", 8, 0.0f, facing }, { "bTyped1", 1, 1.0f },
						{ "iTyped2", 2, 1.0f }, { "iTyped5", 5, 1.0f }, { "iTyped6", 6, 1.0f }, { "Shared", 4, 1.0f }, { nullptr, 4, 7.0f } },
					{ "moveStart", "moveStop", "attackStart" }, true, true, true },
				{ "GuardBehavior", { { "Shared", 4, 2.0f }, { "fHeadTurn", 4, 0.5f } }, { "moveStart", "headTrackOn" } },
			},
			0);

		auto* tree = static_cast<RE::TESObjectTREE*>(world.LookupForm(0x0006A8F0));
		tree->trunkFlexibility = 0.5f;
		tree->branchFlexibility = 0.75f;
		tree->leafAmplitude = 1.25f;
		tree->leafFrequency = 2.0f;

		// A water activator beside the guard.
		RE::TESForm* activator = world.LookupForm(0x000B6A2C);
		// The water is set on the base form, so it holds for every reference made from it,
		// including the one created next.
		SetActivatorWater(activator, static_cast<RE::TESWaterForm*>(world.LookupForm(0x00000018)));
		world.CreateReference(activator, world.player->parentCell, 0x0001A00A, { -1700, 1700, 0 }, { world.file("Skyrim.esm") });
	}
}
