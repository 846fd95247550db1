#pragma once
// The game's physics: the scene-graph wrappers of its world objects, and the
// physics bodies they wrap. A physics body is no scene object: a block of the
// game heap with its own virtual table, its motion embedded in it.

#include <cstddef>
#include <cstdint>

#include "RE/BSTArray.h"
#include "RE/NiObject.h"
#include "RE/VCall.h"

namespace RE
{
	// How a body moves: embedded in its body.
	struct hkpMotion
	{
		enum Slot : std::size_t
		{
			kSetMass = 3,  // (float mass)
		};

		VTable vtbl;                     // 00
		std::uint8_t pad08[0xD0 - 0x08];  // 08
		float inertia[3];                // D0
		float inverseMass;               // DC

		void SetMass(float mass) { VCall<void>(this, kSetMass, mass); }
	};
	static_assert(offsetof(hkpMotion, inertia) == 0xD0);
	static_assert(offsetof(hkpMotion, inverseMass) == 0xDC);
	static_assert(sizeof(hkpMotion) == 0xE0);

	// What a body collides with: its shape, the scene-graph shape object.
	struct hkpCollidable
	{
		std::uint8_t pad00[0x10];  // 00
		NiObject* shape;           // 10  not counted: the rigid body's shape link holds it
		std::uint8_t pad18[0x08];  // 18
	};
	static_assert(offsetof(hkpCollidable, shape) == 0x10);
	static_assert(sizeof(hkpCollidable) == 0x20);

	struct hkpRigidBody
	{
		VTable vtbl;                        // 000
		std::uint8_t pad008[0x20 - 0x08];   // 008
		hkpCollidable* collidable;          // 020
		std::uint8_t pad028[0xD2 - 0x28];   // 028
		std::uint16_t rollingFrictionMultiplier;  // 0D2  the upper half of a float
		float friction;                     // 0D4
		float restitution;                  // 0D8
		std::uint8_t pad0DC[0x150 - 0xDC];  // 0DC
		hkpMotion motion;                   // 150
	};
	static_assert(offsetof(hkpRigidBody, collidable) == 0x20);
	static_assert(offsetof(hkpRigidBody, rollingFrictionMultiplier) == 0xD2);
	static_assert(offsetof(hkpRigidBody, friction) == 0xD4);
	static_assert(offsetof(hkpRigidBody, restitution) == 0xD8);
	static_assert(offsetof(hkpRigidBody, motion) == 0x150);
	static_assert(offsetof(hkpRigidBody, motion) + offsetof(hkpMotion, inertia) == 0x220);
	static_assert(offsetof(hkpRigidBody, motion) + offsetof(hkpMotion, inverseMass) == 0x22C);
	static_assert(sizeof(hkpRigidBody) == 0x230);

	// A rigid body's construction record, as its get-record slot (47) fills
	// it from the body's current values and as a load builds the body from
	// it: the fields that carry those values, each among the ones that the
	// NIF save writes from the record.
	struct hkpRigidBodyCinfo
	{
		std::uint8_t pad000[0x90];         // 000
		float inertiaTensor[3][4];         // 090  rows of 4 floats; the body's inertia on the diagonal, 0 elsewhere
		std::uint8_t pad0C0[0xD0 - 0xC0];  // 0C0
		float mass;                        // 0D0  0 for a body that nothing moves (inverse mass 0)
		float friction;                    // 0D4
		float restitution;                 // 0D8
		float rollingFrictionMultiplier;   // 0DC  the whole float, of which the body keeps the upper half
		std::uint8_t pad0E0[0x104 - 0xE0];  // 0E0
	};
	static_assert(offsetof(hkpRigidBodyCinfo, inertiaTensor) == 0x90);
	static_assert(offsetof(hkpRigidBodyCinfo, mass) == 0xD0);
	static_assert(offsetof(hkpRigidBodyCinfo, friction) == 0xD4);
	static_assert(offsetof(hkpRigidBodyCinfo, restitution) == 0xD8);
	static_assert(offsetof(hkpRigidBodyCinfo, rollingFrictionMultiplier) == 0xDC);
	static_assert(sizeof(hkpRigidBodyCinfo) == 0x104);  // through the last byte the save writes

	// The scene-graph wrapper of a physics world object.
	struct bhkWorldObject : NiObject
	{
		hkpRigidBody* body;                  // 10  the physics object it wraps, may be null
		std::uint8_t pad18[0x28 - 0x18];     // 18
		BSTArray<NiObject*> constraints;     // 28  counted, may hold nulls; 32-bit count at 38
	};
	static_assert(offsetof(bhkWorldObject, body) == 0x10);
	static_assert(offsetof(bhkWorldObject, constraints) == 0x28);
	static_assert(offsetof(bhkWorldObject, constraints.size) == 0x38);
	static_assert(sizeof(bhkWorldObject) == 0x40);
}
