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

	struct NiStream
	{
		enum VSlot : std::size_t
		{
			kRegisterSaveObject = 9,  // (object) -> bool
		};

		VTable vtbl;                     // 000
		std::uint8_t pad008[0x2A0 - 8];  // 008
		NiOutputStream* output;          // 2A0

		bool RegisterSaveObject(NiObject* object) { return VCall<bool>(this, kRegisterSaveObject, object); }
	};
	static_assert(offsetof(NiStream, output) == 0x2A0);

	// Registers an object and what it references with a stream (its slot 26).
	inline bool RegisterStreamables(NiObject* object, NiStream* stream)
	{
		return VCall<bool>(object, NiObject::kRegisterStreamables, stream);
	}
}
