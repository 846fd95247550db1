#pragma once
// The game's NIF stream: objects registered for saving, and the output stream
// that their fields are written to.

#include <cstddef>
#include <cstdint>

#include "RE/NiObject.h"

namespace RE
{
	struct NiOutputStream
	{
		// (output stream, source bytes, byte count, pointer to the element sizes,
		// element-size count) -> bytes written. The element size is the unit in
		// which the stream may swap bytes.
		using WriteFn = std::size_t (*)(NiOutputStream* stream, const void* source, std::size_t count,
			const std::size_t* elementSizes, std::size_t elementSizeCount);

		VTable vtbl;                // 00
		std::uint32_t position;     // 08  running write position
		std::uint32_t pad0C;        // 0C
		std::uint64_t pad10;        // 10
		WriteFn write;              // 18

		// Writes `count` bytes in units of `elementSize` and advances the
		// position by what the stream reports written.
		std::size_t Write(const void* source, std::size_t count, std::size_t elementSize)
		{
			const std::size_t written = write(this, source, count, &elementSize, 1);
			position += static_cast<std::uint32_t>(written);
			return written;
		}
	};
	static_assert(offsetof(NiOutputStream, position) == 0x08);
	static_assert(offsetof(NiOutputStream, write) == 0x18);

	// A game array of counted scene-object pointers with its own 32-bit
	// count; its storage is game heap.
	struct NiObjectArray
	{
		VTable vtbl;             // 00
		NiObject** data;         // 08
		std::uint32_t size;      // 10
		std::uint32_t capacity;  // 14
	};
	static_assert(sizeof(NiObjectArray) == 0x18);

	// Appends a pointer, the array taking its own count; the storage grows
	// from the game heap ("out of memory" is a fatal report).
	void NiObjectArray_Add(NiObjectArray* array, NiObject* object);

	// The game's NIF stream: 0x620 bytes that the caller gives
	// NiStream_Construct, which sets everything the stream keeps.
	struct NiStream
	{
		enum VSlot : std::size_t
		{
			kDestroy = 0,             // (free memory) destroys the stream
			kLoad = 3,                // (file name) -> bool: the top-level objects of a file
			kSave = 6,                // (file name) -> bool: writes the top-level objects
			kRegisterSaveObject = 9,  // (object) -> bool: false when it is already registered
		};
		static constexpr std::size_t kSize = 0x620;

		VTable vtbl;                     // 000
		std::uint8_t pad008[0x220 - 8];  // 008
		NiObject** registered;           // 220  counted, in registration order
		std::uint32_t registeredCapacity;// 228
		std::uint32_t pad22C;            // 22C
		std::uint32_t registeredCount;   // 230
		std::uint32_t pad234;            // 234
		void* registeredIndex;           // 238  the stream's own lookup of what it registered
		std::uint8_t pad240[0x258 - 0x240];  // 240
		NiObjectArray topObjects;        // 258  data at 260, count at 268
		std::uint8_t pad270[0x2A0 - 0x270];  // 270
		NiOutputStream* output;          // 2A0  while saving
		std::uint8_t pad2A8[kSize - 0x2A8];  // 2A8

		bool RegisterSaveObject(NiObject* object) { return VCall<bool>(this, kRegisterSaveObject, object); }
	};
	static_assert(offsetof(NiStream, registered) == 0x220);
	static_assert(offsetof(NiStream, registeredCount) == 0x230);
	static_assert(offsetof(NiStream, topObjects) == 0x258);
	static_assert(offsetof(NiStream, topObjects) + offsetof(NiObjectArray, data) == 0x260);
	static_assert(offsetof(NiStream, topObjects) + offsetof(NiObjectArray, size) == 0x268);
	static_assert(offsetof(NiStream, output) == 0x2A0);
	static_assert(sizeof(NiStream) == NiStream::kSize);

	// Sets up the stream in 0x620 zeroed bytes.
	void NiStream_Construct(NiStream* stream);

	// Registers an object and what it references with a stream (its slot 26).
	inline bool RegisterStreamables(NiObject* object, NiStream* stream)
	{
		return VCall<bool>(object, NiObject::kRegisterStreamables, stream);
	}
}
