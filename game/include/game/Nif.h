#pragma once
// The game's NIF stream as tests reach it, and the game's own saves and
// loads of single objects through it.
//
// A NifStream is made as the plug-in makes one: 0x620 bytes of game heap,
// NiStream_Construct, destroyed through its slot 0 and freed. SaveNif
// registers the root and what it references (slot 26, the stream's slot 9
// for each object), then saves every registered object in order (slot 27)
// into `out`. A rigid body's save is game function 75964, a shape's is
// 76793; both write the object's construction record through a call in
// their body. LoadNifObject makes an object and runs its slot 24 on `input`.
// Files go through the stream's own slots 3 (load) and 6 (save).

#include <RE/Skyrim.h>

#include <cstdint>
#include <memory>
#include <string>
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

	class NifStream
	{
	public:
		NifStream();
		~NifStream();
		NifStream(const NifStream&) = delete;
		NifStream& operator=(const NifStream&) = delete;

		RE::NiStream* get() const { return _stream; }
		// Registered objects, in order.
		std::vector<RE::NiObject*> registered() const;
		std::vector<RE::NiObject*> topObjects() const;

		NifOutput& out;
		std::vector<std::uint8_t>& input;
		std::size_t& readPosition;

	private:
		explicit NifStream(RE::NiStream* stream);
		RE::NiStream* _stream;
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

	// The stream's slots 6 and 3: `root` saved alone to a file; the
	// top-level objects of a file (empty when the load failed).
	bool SaveNifFile(RE::NiObject* root, const std::string& file);
	std::vector<RE::NiPointer<RE::NiObject>> LoadNifFile(const std::string& file);
}
