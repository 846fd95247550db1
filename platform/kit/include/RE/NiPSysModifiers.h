#pragma once
// Particle modifiers with special rules: the mesh emitter's counted shapes,
// the collider list, the modifier controller; the game's setters.

#include <cstddef>
#include <cstdint>

#include "RE/NiAVObject.h"
#include "RE/NiParticleSystem.h"
#include "RE/NiTimeController.h"

namespace RE
{
	struct NiPSysMeshEmitter : NiPSysModifier
	{
		std::uint8_t pad30[0x78 - 0x30];  // 30  the emitter's own fields
		BSTriShape** meshes;              // 78  counted, game heap
		std::uint16_t meshCount;          // 80
		std::uint8_t pad82[0xA0 - 0x82];  // 82
		std::int32_t velocityType;        // A0
		std::int32_t emissionType;        // A4
		NiPoint3 emissionAxis;            // A8
		std::uint32_t padB4;              // B4
	};
	static_assert(offsetof(NiPSysMeshEmitter, meshes) == 0x78);
	static_assert(offsetof(NiPSysMeshEmitter, meshCount) == 0x80);
	static_assert(offsetof(NiPSysMeshEmitter, emissionAxis) == 0xA8);
	static_assert(sizeof(NiPSysMeshEmitter) == 0xB8);

	struct NiPSysColliderManager;

	struct NiPSysCollider : NiObject
	{
		float bounce;                         // 10
		bool spawnOnCollide;                  // 14
		bool dieOnCollide;                    // 15
		std::uint16_t pad16;                  // 16
		NiPSysSpawnModifier* spawnModifier;   // 18  not counted
		std::uint8_t pad20[0x30 - 0x20];      // 20
		NiPSysColliderManager* manager;       // 30  not counted
		NiPSysCollider* next;                 // 38  counted
		std::uint8_t pad40[0x48 - 0x40];      // 40
	};
	static_assert(offsetof(NiPSysCollider, spawnModifier) == 0x18);
	static_assert(offsetof(NiPSysCollider, manager) == 0x30);
	static_assert(offsetof(NiPSysCollider, next) == 0x38);
	static_assert(sizeof(NiPSysCollider) == 0x48);

	struct NiPSysColliderManager : NiPSysModifier
	{
		NiPSysCollider* colliders;  // 30  counted
	};
	static_assert(offsetof(NiPSysColliderManager, colliders) == 0x30);
	static_assert(sizeof(NiPSysColliderManager) == 0x38);

	// Slot 60 answers whether the controller accepts a modifier.
	struct NiPSysModifierCtlr : NiTimeController
	{
		enum VSlot : std::size_t
		{
			kAcceptsModifier = 60,  // (modifier) -> bool
		};
		std::uint8_t pad48[0x58 - 0x48];  // 48
		NiPSysModifier* modifier;         // 58  not counted
	};
	static_assert(offsetof(NiPSysModifierCtlr, modifier) == 0x58);
	static_assert(sizeof(NiPSysModifierCtlr) == 0x60);

	void UpdateSkip_Set(void* object, std::uint16_t skip);
	void AirFrictionDirection_Set(void* object, const float* direction);
	void FieldDirection_Set(void* object, const float* direction);
}
