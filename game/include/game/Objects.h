#pragma once
// The game's own scene objects beyond the kit's layouts: Havok objects with
// their physics bodies and construction records, and the two classes whose
// NIF loads read one field each; helpers that make objects of the game's
// classes.

#include <RE/Skyrim.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace game
{
	inline constexpr std::size_t kSaveBinarySlot = 27;
	inline constexpr std::size_t kCinfoRecordSize = 0x110;
	static_assert(sizeof(RE::hkpRigidBodyCinfo) <= kCinfoRecordSize);

	// A Havok object's wrapper. World objects wrap a physics body at 0x10
	// (shapes wrap none); the construction record that the game's get-record
	// slot hands out lies after it, clear of everything the wrapper shows.
	struct HavokObject : RE::NiObject
	{
		RE::hkpRigidBody* body;       // 10  world objects: their physics body, game heap
		std::uint8_t* record;         // 18  construction record, kCinfoRecordSize bytes of game heap
		bool createdFlag;             // 20  what getting the record reports through its flag
		bool lastReleaseFlag;         // 21
		std::uint16_t recordGets;     // 22
		std::uint16_t releases;       // 24
		std::uint16_t pad26;          // 26
	};
	static_assert(offsetof(HavokObject, body) == offsetof(RE::bhkWorldObject, body));
	static_assert(sizeof(HavokObject) == 0x28);

	struct WorldObject : HavokObject
	{
		RE::BSTArray<RE::NiObject*> constraints;  // 28  counted, nulls kept
	};
	static_assert(offsetof(WorldObject, constraints) == offsetof(RE::bhkWorldObject, constraints));
	static_assert(sizeof(WorldObject) == sizeof(RE::bhkWorldObject));

	struct RigidBodyObject : WorldObject
	{
		// Counted; the body's collidable points at it too (SetRigidBodyShape
		// and the NIF load keep the two alike).
		RE::NiObject* shape;  // 40
	};
	static_assert(offsetof(RigidBodyObject, shape) == 0x40);

	enum class HavokShape
	{
		ZeroRecord,    // NiRTTI 525198
		FourWords,     // 525217
		TwoWords,      // 525207
		TwoWordsAlt,   // 525261
		OneWord,       // 525221
		TwoWordsTail,  // 525142
		Other,         // a class whose record the game alone writes
	};

	// Extra data whose loads read one field each.
	struct StreamLoadObject : RE::NiExtraData
	{
		std::uint32_t flags;      // 18
		std::uint8_t pad1C[0x16]; // 1C
		std::uint8_t value;       // 32
		std::uint8_t pad33[0xD];  // 33
	};
	static_assert(offsetof(StreamLoadObject, flags) == 0x18);
	static_assert(offsetof(StreamLoadObject, value) == 0x32);

	// Each helper's object holds one count, the caller's.
	RE::NiNode* NewNode(bool fadeNode);
	RE::NiSkinData* NewSkinData(std::uint32_t bones);
	RE::NiSkinPartition* NewSkinPartition();
	// `dismember` picks the second skin-instance class (table 286217). The
	// instance counts its data, partition and bones; not its root parent.
	RE::NiSkinInstance* NewSkinInstance(bool dismember, RE::NiSkinData* data, RE::NiSkinPartition* partition,
		RE::NiAVObject* rootParent, const std::vector<RE::NiAVObject*>& bones);
	// Records filled with the byte pattern i * 7 + 1 at offset i.
	RigidBodyObject* NewRigidBody();
	HavokObject* NewHavokShape(HavokShape kind);

	// The physics body every world object gets when it is made: friction
	// 0.5, restitution 0.4, rolling friction multiplier 0, inertia (1, 1, 1),
	// inverse mass 1; its collidable's shape none. Its motion's set-mass
	// (slot 3) stores 1 / mass, and 0 for a mass of 0: no mass means a body
	// that nothing moves, as the inverse mass 0 the game gives fixed bodies.
	RE::hkpRigidBody* NewPhysicsBody();
	// Frees the body and its collidable (null: nothing).
	void FreePhysicsBody(RE::hkpRigidBody* body);
	// A rigid body's construction record (RE::hkpRigidBodyCinfo) from its
	// body's values, as its get-record slot hands it out; and the body's
	// values from a record that a load read. The other record bytes are left
	// as they are.
	void FillRigidBodyRecord(const RE::hkpRigidBody& body, std::uint8_t* record);
	void BuildFromRigidBodyRecord(RE::hkpRigidBody& body, const std::uint8_t* record);
	// The rigid body's shape link and its collidable's shape, one change;
	// the link takes a count on the new shape and releases the old.
	void SetRigidBodyShape(RigidBodyObject* body, RE::NiObject* shape);
}
