// The NIF stream: its virtual table, the objects' own save and load slots,
// and the two Havok save functions whose bodies call the construction-record
// save.
#include <algorithm>
#include <cstring>

#include "Code.h"
#include "Internal.h"
#include "Objects.h"
#include "Traps.h"
#include "game/Classes.h"
#include "game/Nif.h"
#include "game/World.h"

namespace game
{
	namespace
	{
		// The game's own tag for what its own saves write.
		constexpr std::uint32_t kOwnRecordTag = 0x4E574F47;  // "GOWN"

		// Null until RegisterNif has run; NewNifStream copies it into each stream, so registration
		// has to come first.
		const std::uintptr_t* g_streamTable = nullptr;
		const void* g_rigidBodySave = nullptr;
		const void* g_shapeSave = nullptr;

		const void* F(auto function) { return reinterpret_cast<const void*>(function); }

		void SaveTag(RE::NiObject*, RE::NiStream* stream) { stream->output->Write(&kOwnRecordTag, 4, 4); }

		// The construction-record save that both Havok save functions call.
		bool SaveCinfo(RE::NiObject*, RE::NiStream* stream) { return stream->output->Write(&kOwnRecordTag, 4, 4) == 4; }

		// Hands out the object's own record rather than a copy, and counts the call. The created
		// pointer is written without a check, so it must not be null.
		std::uint8_t* GetCinfo(HavokObject* object, bool* created)
		{
			++object->recordGets;
			*created = object->createdFlag;
			return object->record;
		}

		// Frees nothing. It counts the call and keeps the flag it was given, which can then be
		// compared with the one GetCinfo reported.
		bool ReleaseCinfo(HavokObject* object, bool created)
		{
			++object->releases;
			object->lastReleaseFlag = created;
			return true;
		}

		// Copies the next sizeof(T) bytes and moves the position past them. When too few are left
		// it returns zero and the position stays: with 3 bytes left, a 32-bit read gives 0 and a
		// byte read after it still succeeds.
		template <class T>
		T Read(RE::NiStream* base)
		{
			auto* stream = static_cast<NifStream*>(base);
			T value{};
			if (stream->readPosition + sizeof(T) <= stream->input.size()) {
				// A byte copy, because the position need not be aligned for T.
				std::memcpy(&value, stream->input.data() + stream->readPosition, sizeof(T));
				stream->readPosition += sizeof(T);
			}
			return value;
		}

		void LoadFlagObject(StreamLoadObject* object, RE::NiStream* stream) { object->flags = Read<std::uint32_t>(stream); }
		void LoadByteObject(StreamLoadObject* object, RE::NiStream* stream) { object->value = Read<std::uint8_t>(stream); }

		// Keeps the list free of duplicates: an object already in it gives false and is not added
		// again. List order is the order in which SaveNif writes.
		bool StreamRegister(RE::NiStream* base, RE::NiObject* object)
		{
			auto* stream = static_cast<NifStream*>(base);
			if (std::find(stream->registered.begin(), stream->registered.end(), object) != stream->registered.end()) {
				return false;
			}
			stream->registered.push_back(object);
			return true;
		}

		// The count is in bytes. Besides the bytes themselves, each call is logged with its first
		// element size, or 0 when no sizes are given, so elementSizes is not read in that case.
		std::size_t StreamWrite(RE::NiOutputStream* base, const void* source, std::size_t count, const std::size_t* elementSizes,
			std::size_t elementSizeCount)
		{
			auto* out = static_cast<NifOutput*>(base);
			const auto* bytes = static_cast<const std::uint8_t*>(source);
			out->bytes.insert(out->bytes.end(), bytes, bytes + count);
			out->writes.push_back({ count, elementSizeCount > 0 ? elementSizes[0] : 0 });
			return count;
		}

		// These three arrays are filled by RegisterNif, because the addresses of the two Havok
		// save functions are known only once they are in the image.
		Slot g_objectSlots[1];
		Slot g_rigidBodySlots[3];
		Slot g_shapeSlots[3];
		const Slot kFlagObjectSlots[] = { { RE::NiObject::kLoadBinary, F(&LoadFlagObject) } };
		const Slot kByteObjectSlots[] = { { RE::NiObject::kLoadBinary, F(&LoadByteObject) } };
	}

	// The spans view the static arrays without copying, so entries that RegisterNif fills in later
	// show through a span taken earlier. Classes not listed get an empty span.
	std::span<const Slot> NifSlots(GameClass type)
	{
		switch (type) {
		case GameClass::Object:
			return g_objectSlots;
		case GameClass::WorldObject:
			return g_rigidBodySlots;
		case GameClass::Shape:
			return g_shapeSlots;
		case GameClass::FlagObject:
			return kFlagObjectSlots;
		case GameClass::ByteObject:
			return kByteObjectSlots;
		default:
			return {};
		}
	}

	std::unique_ptr<NifStream> NewNifStream()
	{
		auto stream = std::make_unique<NifStream>();
		stream->vtbl = g_streamTable;
		stream->out.write = &StreamWrite;
		// Points into the stream itself, so the stream must stay at its address; moving or copying
		// the object would leave this pointing at the old one.
		stream->output = &stream->out;
		return stream;
	}

	void SaveObject(NifStream& stream, RE::NiObject* object) { RE::VCall<void>(object, kSaveBinarySlot, static_cast<RE::NiStream*>(&stream)); }

	void SaveNif(NifStream& stream, RE::NiObject* root)
	{
		RE::RegisterStreamables(root, &stream);
		// Goes by index and reads the size again each round, so an object registered during a save
		// is still written and a growing vector breaks nothing.
		for (std::size_t i = 0; i < stream.registered.size(); ++i) {
			SaveObject(stream, stream.registered[i]);
		}
	}

	// Kinds other than FlagObject load as a ByteObject. The count taken here stays on the returned
	// object for the caller.
	StreamLoadObject* LoadNifObject(NifStream& stream, StreamLoadClass kind)
	{
		auto* object = New<StreamLoadObject>(kind == StreamLoadClass::FlagObject ? GameClass::FlagObject : GameClass::ByteObject);
		object->IncRefCount();
		RE::VCall<void>(static_cast<RE::NiObject*>(object), RE::NiObject::kLoadBinary, static_cast<RE::NiStream*>(&stream));
		return object;
	}

	void RegisterNif(Image& image, World&)
	{
		// One construction-record save behind both Havok save functions.
		auto* cinfoSave = image.AddStub(F(&SaveCinfo));
		code::AddCallingFunction(image, { RE::ID::bhkRigidBody_SaveBinary, 0xE8, 2, cinfoSave });
		code::AddCallingFunction(image, { RE::ID::bhkShape_SaveBinary, 0x45, 2, cinfoSave });
		// Can be looked up only after AddCallingFunction has put both functions into the image.
		g_rigidBodySave = reinterpret_cast<const void*>(image.AddressOf(RE::ID::bhkRigidBody_SaveBinary));
		g_shapeSave = reinterpret_cast<const void*>(image.AddressOf(RE::ID::bhkShape_SaveBinary));

		g_objectSlots[0] = { kSaveBinarySlot, F(&SaveTag) };
		const Slot cinfo[] = { { RE::NiObject::kReleaseCinfo, F(&ReleaseCinfo) }, { RE::NiObject::kGetCinfo, F(&GetCinfo) } };
		g_rigidBodySlots[0] = { kSaveBinarySlot, g_rigidBodySave };
		g_shapeSlots[0] = { kSaveBinarySlot, g_shapeSave };
		// Entry 0 holds the save function, so the shared pair goes into entries 1 and 2 and fills
		// the array of three.
		std::copy(std::begin(cinfo), std::end(cinfo), g_rigidBodySlots + 1);
		std::copy(std::begin(cinfo), std::end(cinfo), g_shapeSlots + 1);

		auto stream = detail::Traps<kObjectVTableSlots>();
		stream[RE::NiStream::kRegisterSaveObject] = F(&StreamRegister);
		g_streamTable = image.AddVTable(0, stream);
	}
}
