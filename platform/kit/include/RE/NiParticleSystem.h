/*
 * Lays out the game's particle objects for direct field access. A system is geometry that carries
 * a list of modifiers, and each modifier points back at its system. The list holds counts while
 * the back pointer does not, so the two cannot keep each other alive.
 */
#pragma once
// Particle geometry, the particle system and its modifiers: the fields the
// editors reach.

#include <cstddef>
#include <cstdint>

#include "RE/BSTArray.h"
#include "RE/NiAVObject.h"

namespace RE
{
	// Geometry drawn from particle data.
	struct NiParticles : BSGeometry
	{
		NiObject* particleData;              // 160  counted
		std::uint8_t pad168[0x170 - 0x168];  // 168
	};
	static_assert(offsetof(NiParticles, particleData) == 0x160);
	static_assert(sizeof(NiParticles) == 0x170);

	struct NiPSysModifier;

	struct NiParticleSystem : NiParticles
	{
		// The elements are raw pointers, so code that edits the list directly must add a count for
		// an entry it writes and release the count of one it removes.
		BSTArray<NiPSysModifier*> modifiers;  // 170  counted entries
		bool worldSpace;                      // 188
		std::uint8_t pad189[0x190 - 0x189];   // 189
	};
	static_assert(offsetof(NiParticleSystem, modifiers) == 0x170);
	static_assert(offsetof(NiParticleSystem, worldSpace) == 0x188);
	static_assert(sizeof(NiParticleSystem) == 0x190);

	// The game's add-modifier function: appends to the system's list.
	void NiParticleSystem_AddModifier(NiParticleSystem* system, NiPSysModifier* modifier);

	// What every particle modifier holds; its slot 41 takes a new target.
	struct NiPSysModifier : NiObject
	{
		enum VSlot : std::size_t
		{
			// An index for VCall rather than a C++ virtual: the table pointer is already the
			// explicit vtbl field, and declaring a virtual here would add a second one and shift
			// the offsets.
			kSetSystemPointer = 41,  // (system or null)
		};

		BSFixedString name;        // 10
		std::uint32_t order;       // 18
		std::uint32_t pad1C;       // 1C
		// Holding a modifier does not keep this system alive, so a caller must know the system
		// still exists before following the pointer.
		NiParticleSystem* target;  // 20  not counted
		bool active;               // 28
		std::uint8_t pad29[7];     // 29
	};
	static_assert(offsetof(NiPSysModifier, name) == 0x10);
	static_assert(offsetof(NiPSysModifier, order) == 0x18);
	static_assert(offsetof(NiPSysModifier, target) == 0x20);
	static_assert(offsetof(NiPSysModifier, active) == 0x28);
	static_assert(sizeof(NiPSysModifier) == 0x30);

	struct NiPSysSpawnModifier : NiPSysModifier
	{
		std::uint16_t spawnGenerations;     // 30
		std::uint16_t pad32;                // 32
		float spawnProbability;             // 34
		// Two 16-bit values fill 38 to 3B, which puts the next float at 3C without padding.
		std::uint16_t spawnNumberRange[2];  // 38
		float spawnSpeedVariation;          // 3C
		float spawnDirectionVariation;      // 40
		float lifeSpan;                     // 44
		float lifeSpanVariation;            // 48
		std::uint32_t pad4C;                // 4C
	};
	static_assert(offsetof(NiPSysSpawnModifier, spawnNumberRange) == 0x38);
	static_assert(offsetof(NiPSysSpawnModifier, lifeSpanVariation) == 0x48);
	static_assert(sizeof(NiPSysSpawnModifier) == 0x50);

	struct NiPSysGravityModifier : NiPSysModifier
	{
		// Storing an object here adds no count, so replacing the pointer must not release the old
		// one.
		NiAVObject* gravityObject;      // 30  not counted
		std::uint8_t pad38[0x44 - 0x38];  // 38
		float decay;                    // 44
		float strength;                 // 48
		std::int32_t forceType;         // 4C
		float turbulence;               // 50
		float scale;                    // 54
		bool worldAligned;              // 58
		std::uint8_t pad59[7];          // 59
	};
	static_assert(offsetof(NiPSysGravityModifier, gravityObject) == 0x30);
	static_assert(offsetof(NiPSysGravityModifier, decay) == 0x44);
	static_assert(offsetof(NiPSysGravityModifier, worldAligned) == 0x58);
	static_assert(sizeof(NiPSysGravityModifier) == 0x60);
}
