#pragma once
// The game's scene objects as its NIF stream saves and loads them: nodes and
// fade nodes, skin instances with their data and partition, Havok rigid bodies
// and shapes, and two classes whose loads read one field each.
//
// Saving (SaveNif) registers the root and what it references (slot 26, the
// stream's slot 9 for each object), then saves every registered object in
// order (slot 27). A rigid body's save is game function 75964, a shape's is
// 76793; both write the object's construction record through a call in their
// body. Loading (LoadNifObject) makes an object and runs its slot 24.

#include <RE/Skyrim.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace game
{
	inline constexpr std::size_t kSaveBinarySlot = 27;
	inline constexpr std::size_t kCinfoRecordSize = 0x110;

	struct HavokObject : RE::NiObject
	{
		std::uint8_t* record;        // 10  construction record, kCinfoRecordSize bytes
		bool createdFlag;            // 18  what getting the record reports through its flag
		bool lastReleaseFlag;        // 19
		std::uint16_t pad1A;         // 1A
		std::uint32_t recordGets;    // 1C
		std::uint32_t releases;      // 20
		std::uint32_t pad24;         // 24
	};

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

	RE::NiNode* NewNode(bool fadeNode);
	RE::NiSkinData* NewSkinData(std::uint32_t bones);
	RE::NiSkinPartition* NewSkinPartition();
	// `dismember` picks the second skin-instance class (table 286217).
	RE::NiSkinInstance* NewSkinInstance(bool dismember, RE::NiSkinData* data, RE::NiSkinPartition* partition,
		RE::NiAVObject* rootParent, const std::vector<RE::NiAVObject*>& bones);
	// Records filled with the byte pattern i * 7 + 1 at offset i.
	HavokObject* NewRigidBody();
	HavokObject* NewHavokShape(HavokShape kind);

	struct NifOutput : RE::NiOutputStream
	{
		struct Write
		{
			std::size_t count;
			std::size_t elementSize;
		};
		std::vector<std::uint8_t> bytes;
		std::vector<Write> writes;
	};

	struct NifStream : RE::NiStream
	{
		NifOutput out;
		std::vector<RE::NiObject*> registered;
		std::vector<std::uint8_t> input;
		std::size_t readPosition{ 0 };
	};
	std::unique_ptr<NifStream> NewNifStream();

	void SaveNif(NifStream& stream, RE::NiObject* root);
	// Saves one object: its slot 27.
	void SaveObject(NifStream& stream, RE::NiObject* object);

	// The flag object's load reads a 32-bit word into its field at 0x18; the
	// byte object's reads one byte into its field at 0x32.
	enum class StreamLoadClass
	{
		FlagObject,  // table 287805
		ByteObject,  // table 232007
	};
	struct StreamLoadObject : RE::NiObject
	{
		std::uint8_t pad10[0x8];  // 10
		std::uint32_t flags;      // 18
		std::uint8_t pad1C[0x16]; // 1C
		std::uint8_t value;       // 32
		std::uint8_t pad33[0xD];  // 33
	};
	static_assert(offsetof(StreamLoadObject, flags) == 0x18);
	static_assert(offsetof(StreamLoadObject, value) == 0x32);
	StreamLoadObject* LoadNifObject(NifStream& stream, StreamLoadClass kind);
}
