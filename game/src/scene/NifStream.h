#pragma once
// What the objects' own save and load slots use of the stream that runs them.

#include <RE/Skyrim.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/Classes.h"
#include "game/Nif.h"

namespace game::nifio
{
	// The block index of a registered object; -1 for null or an object the
	// stream did not register.
	std::int32_t IndexOf(RE::NiStream* stream, const RE::NiObject* object);

	// A link the load read, made once every payload has been read and checked.
	struct PendingLink
	{
		RE::NiObject* object;
		Field field;
		std::int32_t index;
		std::size_t offset;  // of the index in its payload
	};

	// The first wrong field of a payload: where it starts in the payload
	// (a count or a length that runs past the end, a field cut off by the
	// end, a material class the game does not know), and what is wrong.
	struct PayloadFault
	{
		std::size_t at;
		const char* what;
	};

	// The stream's own state behind its 0x620 bytes.
	struct StreamState
	{
		std::vector<std::uint8_t> input;   // the payload being read
		std::size_t position{ 0 };
		std::optional<PayloadFault> fault;
		std::vector<PendingLink> links;
		NifOutput out;                     // what a save writes
	};
	StreamState& StateOf(RE::NiStream* stream);

	// Keeps the payload's first fault; the read goes on, so that the object
	// stays whole for its release.
	void Fault(RE::NiStream* stream, std::size_t at, const char* what);
	// Reads `size` bytes of the payload; past its end: zeros and a fault at
	// the field.
	void Read(RE::NiStream* stream, void* to, std::size_t size);
	template <class T>
	T Read(RE::NiStream* stream)
	{
		T value{};
		Read(stream, &value, sizeof(T));
		return value;
	}
	std::size_t Remaining(RE::NiStream* stream);
	// Appends to the stream's top-level list, taking a count.
	void AddTopObject(RE::NiStream* stream, RE::NiObject* object);
}
