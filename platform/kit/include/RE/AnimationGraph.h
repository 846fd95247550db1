#pragma once
// What the graph tracker reaches of a reference's animation graph, its
// actions and its movement: the animation event and its sink, the graph
// manager holder, the action data the actor mediator processes, and the NPC
// movement controller.

#include <cstddef>
#include <cstdint>

#include "RE/BehaviorGraph.h"
#include "RE/BSFixedString.h"
#include "RE/BSTEvent.h"
#include "RE/TESForm.h"
#include "RE/VCall.h"

namespace RE
{
	struct TESObjectREFR;

	// An animation-graph event delivered to a reference.
	struct BSAnimationGraphEvent
	{
		BSFixedString tag;             // 00  the event's name
		const TESObjectREFR* holder;   // 08
		BSFixedString payload;         // 10
	};
	static_assert(offsetof(BSAnimationGraphEvent, tag) == 0);

	// Slot 1 sends an event to the graph: (event name) -> bool; slot 2
	// returns the graph manager.
	struct IAnimationGraphManagerHolder
	{
		enum VSlot : std::size_t
		{
			kNotifyAnimationGraph = 1,
			kGetAnimationGraphManager = 2,
		};

		VTable vtbl;  // 00

		bool NotifyAnimationGraph(const BSFixedString& eventName)
		{
			return VCall<bool, IAnimationGraphManagerHolder, const BSFixedString&>(this, kNotifyAnimationGraph, eventName);
		}
		// Fills `manager` with a counted pointer (null when it has none).
		bool GetAnimationGraphManager(BSTSmartPointer<BSAnimationGraphManager>& manager)
		{
			return VCall<bool, IAnimationGraphManagerHolder, BSTSmartPointer<BSAnimationGraphManager>&>(
				this, kGetAnimationGraphManager, manager);
		}
	};
	static_assert(sizeof(IAnimationGraphManagerHolder) == 0x8);

	// An action form: its editor id is a game string at 0x20.
	struct BGSAction : TESForm
	{
		BSFixedString formEditorID;  // 20
	};
	static_assert(offsetof(BGSAction, formEditorID) == 0x20);

	// What an actor asks the actor mediator to do.
	struct BGSActionData
	{
		VTable vtbl;                 // 00
		TESObjectREFR* source;       // 08  the actor that acts
		TESObjectREFR* target;       // 10
		BGSAction* action;           // 18
		std::uint8_t pad20[0x10];    // 20
		bool allowed;                // 30  the game's: whether the actor may do it now
		std::uint8_t pad31[0x0F];    // 31
	};
	static_assert(offsetof(BGSActionData, source) == 0x08);
	static_assert(offsetof(BGSActionData, action) == 0x18);

	// The controller that moves an NPC; slot 20 handles a movement message
	// (any game object with a virtual table and run-time type information).
	// Counted at 0x08: the release that leaves 0 deletes it through slot 0.
	struct MovementControllerNPC : BSIntrusiveRefCounted
	{
		enum VSlot : std::size_t
		{
			kDelete = 0,
			kOnMessage = 20,
		};

		std::uint8_t pad010[0x1A8];  // 010
		TESObjectREFR* actor;        // 1B8
		std::int32_t state;          // 1C0
		std::uint8_t pad1C4[0x3C];   // 1C4

		void OnMessage(void* message) { VCall<void>(this, kOnMessage, message); }
	};
	static_assert(offsetof(MovementControllerNPC, refCount) == 0x08);
	static_assert(offsetof(MovementControllerNPC, actor) == 0x1B8);
	static_assert(offsetof(MovementControllerNPC, state) == 0x1C0);
}
