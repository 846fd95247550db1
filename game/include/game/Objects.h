#pragma once
// The game's own scene objects beyond the kit's layouts: Havok objects with
// their construction records, and the two classes whose NIF loads read one
// field each; helpers that make objects of the game's classes.

#include <RE/Skyrim.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace game
{
	inline constexpr std::size_t kSaveBinarySlot = 27;
	inline constexpr std::size_t kCinfoRecordSize = 0x110;

	struct HavokObject : RE::NiObject
	{
		std::uint8_t* record;        // 10  construction record, kCinfoRecordSize bytes of game heap
		bool createdFlag;            // 18  what getting the record reports through its flag
		bool lastReleaseFlag;        // 19
		std::uint16_t pad1A;         // 1A
		std::uint32_t recordGets;    // 1C
		std::uint32_t releases;      // 20
		std::uint32_t pad24;         // 24
	};
	static_assert(sizeof(HavokObject) == 0x28);

	struct RigidBodyObject : HavokObject
	{
		RE::NiObject* shape;  // 28  counted
	};
	static_assert(offsetof(RigidBodyObject, shape) == 0x28);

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
	HavokObject* NewRigidBody();
	HavokObject* NewHavokShape(HavokShape kind);
}
