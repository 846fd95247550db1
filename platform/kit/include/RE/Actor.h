/*
 * Maps parts of the game's objects onto C++ structs so that fields can be read and written in
 * place. The padding arrays carry each named field to its offset, and the static_asserts stop the
 * build when one moves. Virtual functions are called by slot number through VCall instead of being
 * declared, and an actor leads on to its AI process, its actor values and its movement controller
 * through the members of Actor.
 */
#pragma once
// Actors, their AI process and movement controller, the actor-value list, and
// the two base forms the target panel edits: trees and activators.

#include <cstddef>
#include <cstdint>

#include "RE/AnimationGraph.h"
#include "RE/TESForm.h"
#include "RE/TESObjectREFR.h"

namespace RE
{
	struct TESWaterForm;

	// The interface at 0xB0 of an actor: slot 1 reads an actor value, slot 7
	// sets it.
	struct ActorValueOwner
	{
		enum VSlot : std::size_t
		{
			kGetActorValue = 1,
			kSetActorValue = 7,
		};

		// Stands for the virtual table pointer itself. Declaring a real virtual function here
		// would add a second one and shift the layout.
		VTable vtbl;  // 00

		float GetActorValue(std::int32_t index) { return VCall<float>(this, kGetActorValue, index); }
		void SetActorValue(std::int32_t index, float value) { VCall<void>(this, kSetActorValue, index, value); }
	};
	static_assert(sizeof(ActorValueOwner) == 0x8);

	struct AIProcessData
	{
		std::uint8_t pad00[0x60];      // 00
		TESForm* package;              // 60
	};
	static_assert(offsetof(AIProcessData, package) == 0x60);

	struct AIProcess
	{
		std::uint64_t pad00;           // 00
		AIProcessData* data;           // 08
		std::uint8_t pad10[0x10];      // 10
		TESForm* package;              // 20
		// The 0xC bytes carry 0x28 on to 0x34; the 4-byte index needs no further alignment.
		std::uint8_t pad28[0xC];       // 28
		std::int32_t procedureIndex;   // 34
	};
	static_assert(offsetof(AIProcess, data) == 0x08);
	static_assert(offsetof(AIProcess, package) == 0x20);
	static_assert(offsetof(AIProcess, procedureIndex) == 0x34);

	struct Actor : TESObjectREFR
	{
		// Relies on TESObjectREFR ending at 0x98: 0x98 + 0x18 = 0xB0, where the actor-value
		// interface begins.
		std::uint8_t pad98[0x18];                              // 098
		// A call must go through this member, because its address, not the actor's, is the `this`
		// that the slots receive.
		ActorValueOwner actorValueOwner;                       // 0B0
		std::uint64_t padB8;                                   // 0B8
		std::uint32_t actorState1;                             // 0C0
		std::uint32_t actorState2;                             // 0C4
		std::uint8_t padC8[0x28];                              // 0C8
		AIProcess* currentProcess;                             // 0F0
		std::uint8_t padF8[0x50];                              // 0F8
		BSTSmartPointer<MovementControllerNPC> movementController;  // 148
	};
	static_assert(offsetof(Actor, actorValueOwner) == 0xB0);
	static_assert(offsetof(Actor, actorState1) == 0xC0);
	static_assert(offsetof(Actor, actorState2) == 0xC4);
	static_assert(offsetof(Actor, currentProcess) == 0xF0);
	static_assert(offsetof(Actor, movementController) == 0x148);

	void Actor_EvaluatePackage(Actor* actor, bool immediately, bool resetAI);

	struct ActorValueInfo
	{
		std::uint8_t pad00[0x50];      // 00
		const char* name;              // 50
	};
	static_assert(offsetof(ActorValueInfo, name) == 0x50);

	struct ActorValueList
	{
		// 164 pointers of 8 bytes fill 0x08 to 0x528; valid indices are 0 to 163.
		static constexpr std::size_t kCount = 164;

		std::uint64_t pad00;                      // 00
		ActorValueInfo* infos[kCount];            // 08

		// The list the game's cell holds, or null.
		static ActorValueList* GetSingleton();
	};
	static_assert(offsetof(ActorValueList, infos) == 0x08);

	struct TESObjectTREE : TESForm
	{
		static constexpr std::size_t kUpdateSlot = 68;

		// Counts from the end of TESForm at 0x20: 0x20 + 0x68 = 0x88. A change in the base's size
		// would trip the asserts below.
		std::uint8_t pad20[0x68];      // 20
		float trunkFlexibility;        // 88
		float branchFlexibility;       // 8C
		std::uint8_t pad90[0x20];      // 90
		float leafAmplitude;           // B0
		float leafFrequency;           // B4

		void Update() { VCall<void>(this, kUpdateSlot); }
	};
	static_assert(offsetof(TESObjectTREE, trunkFlexibility) == 0x88);
	static_assert(offsetof(TESObjectTREE, branchFlexibility) == 0x8C);
	static_assert(offsetof(TESObjectTREE, leafAmplitude) == 0xB0);
	static_assert(offsetof(TESObjectTREE, leafFrequency) == 0xB4);

	struct TESObjectACTI : TESForm
	{
		// 0x20 + 0x98 = 0xB8. The water form is only pointed to, so its forward declaration is
		// enough.
		std::uint8_t pad20[0x98];      // 20
		TESWaterForm* waterForm;       // B8
	};
	static_assert(offsetof(TESObjectACTI, waterForm) == 0xB8);
}
