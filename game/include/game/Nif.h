#pragma once
// The game's NIF stream as its scene objects save and load through it.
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

#include "game/Objects.h"

namespace game
{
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
	StreamLoadObject* LoadNifObject(NifStream& stream, StreamLoadClass kind);
}
