// The objects' own NIF save and load slots, by their classes' fields, the
// Havok objects' construction records, and the two Havok save functions
// whose bodies call the construction-record save.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "image/Code.h"
#include "world/WorldParts.h"
#include "scene/SceneParts.h"
#include "scene/NifStream.h"
#include "scene/Objects.h"
#include "game/Classes.h"
#include "game/NifFormat.h"
#include "game/Materials.h"
#include "game/World.h"

namespace game
{
	// Writes an object's payload and reads it back by walking the field list of its class, so
	// SaveFields and LoadFieldsOf must handle each field kind in the same order and widths. Links
	// are written as block indices; on load they are queued in the stream's state and turned into
	// pointers once the blocks exist. Materials are written inside the payload of the property
	// that holds them. Havok objects put a construction record or a 4-byte tag after their fields.
	// NifSlots hands these functions to the class tables, and RegisterNif must run before a rigid
	// body or shape is saved.
	void RegisterNifStream(Image& image);

	namespace
	{
		// The game's own tags for what its own construction-record saves write.
		constexpr std::uint32_t kOwnRecordTag = 0x4E574F47;  // "GOWN", rigid bodies
		constexpr std::uint32_t kOwnShapeTag = 0x50485347;   // "GSHP", shapes

		const void* F(auto function) { return reinterpret_cast<const void*>(function); }

		// No check is made here: T must be the type that really lies at that byte offset, which
		// the field's kind decides.
		template <class T>
		T& At(RE::NiObject* object, std::uint32_t offset)
		{
			return *reinterpret_cast<T*>(reinterpret_cast<std::uint8_t*>(object) + offset);
		}

		// ---- construction records as the full save writes them -----------

		// Record bytes at `offset` (kZeros: zero fill) in units of `elementSize`.
		struct RecordWrite
		{
			// Counted from the start of the object's record, and signed so that kZeros can mark
			// bytes that are in the file but have no place in the record.
			std::int32_t offset;
			std::uint32_t bytes;
		};
		constexpr std::int32_t kZeros = -1;

		// The entries add up to 240 bytes in the file, while the last stored one ends at 0xFC + 8
		// = 0x104 in memory. File position and record offset therefore differ, and the record
		// buffer must hold at least 0x104 bytes.
		constexpr RecordWrite kRigidBodyRecord[] = { { 0x00, 4 }, { 0x08, 4 }, { 0x10, 1 }, { kZeros, 3 }, { kZeros, 12 },
			{ 0x28, 1 }, { 0x2A, 2 }, { kZeros, 1 }, { kZeros, 4 }, { 0x30, 4 }, { 0x38, 4 }, { 0x40, 4 }, { 0x48, 1 },
			{ 0x4A, 2 }, { kZeros, 1 }, { 0x50, 16 }, { 0x60, 16 }, { 0x70, 16 }, { 0x80, 16 }, { 0x90, 48 }, { 0xC0, 16 },
			{ 0xD0, 44 }, { 0xFC, 8 }, { kZeros, 12 } };
		constexpr RecordWrite kZeroRecord[] = { { kZeros, 32 } };
		// Four words that lie 8 bytes apart in memory but back to back in the file, 16 bytes in
		// all.
		constexpr RecordWrite kFourWords[] = { { 0x00, 4 }, { 0x08, 4 }, { 0x10, 4 }, { 0x18, 4 } };
		constexpr RecordWrite kTwoWords[] = { { 0x00, 4 }, { 0x04, 4 }, { kZeros, 24 } };
		constexpr RecordWrite kOneWord[] = { { 0x00, 4 }, { kZeros, 24 } };
		// The last word is at file byte 32 (4 + 4 + 24) but goes to record offset 0x30; the bytes
		// between 0x08 and 0x30 are left as they were.
		constexpr RecordWrite kTwoWordsTail[] = { { 0x00, 4 }, { 0x04, 4 }, { kZeros, 24 }, { 0x30, 4 } };

		std::span<const RecordWrite> RecordLayout(GameClass type)
		{
			// Matches the exact class, not its base classes: a class derived from a listed one
			// gets an empty layout unless it has a case of its own.
			switch (type) {
			case GameClass::RigidBody:
				return kRigidBodyRecord;
			case GameClass::ShapeZeroRecord:
				return kZeroRecord;
			case GameClass::ShapeFourWords:
				return kFourWords;
			case GameClass::ShapeTwoWords:
			case GameClass::ShapeTwoWordsAlt:
				return kTwoWords;
			case GameClass::ShapeOneWord:
				return kOneWord;
			case GameClass::ShapeTwoWordsTail:
				return kTwoWordsTail;
			default:
				return {};
			}
		}

		// The total is how LoadRecord recognises a record. The layouts come to 240, 32, 16, 32, 28
		// and 36 bytes, so none can be mistaken for a 4-byte tag; a new layout must keep that
		// true.
		std::size_t RecordBytes(std::span<const RecordWrite> layout)
		{
			std::size_t total = 0;
			for (const auto& w : layout) {
				total += w.bytes;
			}
			return total;
		}

		// What is left of the payload is the record as the full save wrote
		// it, from which a rigid body's body is built, or the game's own tag,
		// which leaves the body as it was made; anything else is left for the
		// load's size check.
		void LoadRecord(RE::NiObject* object, RE::NiStream* stream)
		{
			auto* havok = static_cast<HavokObject*>(object);
			const GameClass type = ClassOf(object);
			const auto layout = RecordLayout(type);
			// Taken after the other fields have been read, so it covers the record alone. A rigid
			// body with 240 bytes left has a full record; with 239 left nothing is read here, and
			// the load later reports the unread bytes.
			const std::size_t left = nifio::Remaining(stream);
			if (!layout.empty() && left == RecordBytes(layout)) {
				for (const auto& w : layout) {
					if (w.offset == kZeros) {
						// The widest zero fill in the layouts is 32 bytes; a wider one needs a
						// larger buffer here. The bytes are read to move the position on and then
						// dropped.
						std::uint8_t skipped[32];
						nifio::Read(stream, skipped, w.bytes);
					} else {
						nifio::Read(stream, havok->record + w.offset, w.bytes);
					}
				}
				if (IsA(type, GameClass::RigidBody) && havok->body != nullptr) {
					BuildFromRigidBodyRecord(*havok->body, havok->record);
				}
			} else if (left == sizeof(kOwnRecordTag) || left == sizeof(kOwnShapeTag)) {
				(void)nifio::Read<std::uint32_t>(stream);
			}
		}

		// ---- saves and loads by the classes' fields ------------------------

		void WriteLink(RE::NiStream* stream, const RE::NiObject* target)
		{
			const std::int32_t index = nifio::IndexOf(stream, target);
			stream->output->Write(&index, 4, 4);
		}

		void WriteCount(RE::NiStream* stream, std::uint32_t count) { stream->output->Write(&count, 4, 4); }

		// Declared ahead because SaveFields and SaveMaterial call each other: a material's own
		// fields are written by the same walk.
		void SaveMaterial(RE::NiStream* stream, RE::NiObject* material);

		void SaveFields(RE::NiObject* object, RE::NiStream* stream)
		{
			RE::NiOutputStream* out = stream->output;
			for (const Field& field : FieldsOf(ClassOf(object))) {
				switch (field.kind) {
				case FieldKind::Bytes:
					// The last argument is the unit: a 12-byte field goes out in units of 4, a
					// 6-byte or 1-byte one in units of 1.
					out->Write(&At<std::uint8_t>(object, field.offset), field.size, field.size % 4 == 0 ? 4 : 1);
					break;
				case FieldKind::String: {
					const char* text = At<RE::BSFixedString>(object, field.offset).data;
					// A null string is written as kNoString with no text after it, an empty one as
					// length 0. ReadText tells the two apart, and a null one leaves the loaded
					// object's field untouched.
					const std::uint32_t length = text != nullptr ? static_cast<std::uint32_t>(std::strlen(text)) : nif::kNoString;
					WriteCount(stream, length);
					if (text != nullptr) {
						out->Write(text, length, 1);
					}
					break;
				}
				case FieldKind::Owned:
				case FieldKind::Shared:
				case FieldKind::Ref:
					WriteLink(stream, At<RE::NiObject*>(object, field.offset));
					break;
				case FieldKind::Children:
				case FieldKind::ObjectArray: {
					const auto& array = At<RE::NiTObjectArray<RE::NiObject>>(object, field.offset);
					WriteCount(stream, array.size);
					// Each slot up to size is written, empty ones too, so that the number of links
					// matches the count before them.
					for (std::uint16_t i = 0; i < array.size; ++i) {
						WriteLink(stream, array.data[i]);
					}
					break;
				}
				case FieldKind::ExtraList: {
					const auto* named = static_cast<RE::NiObjectNET*>(object);
					WriteCount(stream, named->extraCount);
					for (std::uint16_t i = 0; i < named->extraCount; ++i) {
						WriteLink(stream, named->extra[i]);
					}
					break;
				}
				case FieldKind::BoneList: {
					const auto* skin = static_cast<RE::NiSkinInstance*>(object);
					// The bone array has no length of its own; the skin data gives it, and without
					// skin data the list is written as empty. The load compares the list with the
					// linked skin data's count and fails when they differ.
					const std::uint32_t bones = skin->skinData != nullptr ? skin->skinData->bones : 0;
					WriteCount(stream, bones);
					for (std::uint32_t i = 0; i < bones; ++i) {
						WriteLink(stream, skin->bones[i]);
					}
					break;
				}
				case FieldKind::Array: {
					const auto& array = At<RE::BSTArray<RE::NiObject*>>(object, field.offset);
					WriteCount(stream, array.size);
					for (const RE::NiObject* entry : array) {
						WriteLink(stream, entry);
					}
					break;
				}
				case FieldKind::ShortArray: {
					// The layout is a pointer followed by a 16-bit count 8 bytes on; Records below
					// has the same shape with a 32-bit count.
					const std::uint16_t count = At<std::uint16_t>(object, field.offset + 8);
					WriteCount(stream, count);
					for (std::uint16_t i = 0; i < count; ++i) {
						WriteLink(stream, At<RE::NiObject**>(object, field.offset)[i]);
					}
					break;
				}
				case FieldKind::Records: {
					const std::uint32_t count = At<std::uint32_t>(object, field.offset + 8);
					WriteCount(stream, count);
					if (count > 0) {
						out->Write(At<std::uint8_t*>(object, field.offset), std::size_t{ count } * field.size, 4);
					}
					break;
				}
				case FieldKind::Record:
				case FieldKind::Physics:
				case FieldKind::Texture:
				case FieldKind::MaterialLink:
					break;  // the class's own save writes a record; textures come from their paths
				case FieldKind::Material:
					SaveMaterial(stream, At<RE::NiObject*>(object, field.offset));
					break;
				case FieldKind::Boxed: {
					const auto* boxed = At<std::uint8_t*>(object, field.offset);
					WriteCount(stream, boxed != nullptr ? 1 : 0);
					if (boxed != nullptr) {
						out->Write(boxed, field.size, 4);
					}
					break;
				}
				}
			}
		}

		// The material's class name, then its fields as an object's.
		void SaveMaterial(RE::NiStream* stream, RE::NiObject* material)
		{
			if (material == nullptr) {
				WriteCount(stream, nif::kNoString);
				return;
			}
			// This name is the key LoadMaterial looks up in the class rows, so renaming a row
			// makes files saved earlier unreadable.
			const char* name = RowOf(ClassOf(material)).name;
			WriteCount(stream, static_cast<std::uint32_t>(std::strlen(name)));
			stream->output->Write(name, std::strlen(name), 1);
			SaveFields(material, stream);
		}

		// The link's block index, made once the whole file has been read.
		void ReadLink(RE::NiStream* stream, RE::NiObject* object, const Field& field)
		{
			auto& state = nifio::StateOf(stream);
			// Taken before the read, so it points at the index itself. The load adds the block's
			// payload offset to it to name the place in the file when a link is refused.
			const std::size_t offset = state.position;
			const auto index = nifio::Read<std::int32_t>(stream);
			state.links.push_back({ object, field, index, offset });
		}

		// A count of `unit`-byte entries. One that the rest of the payload
		// cannot hold is the payload's fault, named at the count, and reads
		// as 0.
		std::uint32_t ReadCount(RE::NiStream* stream, std::uint64_t unit)
		{
			const std::size_t at = nifio::StateOf(stream).position;
			const auto count = nifio::Read<std::uint32_t>(stream);
			// The product is 64-bit because unit is. A count of 0x40000001 with unit 4 gives
			// 0x100000004 and is refused; in 32 bits it would wrap to 4 and could pass.
			if (count * unit > nifio::Remaining(stream)) {
				nifio::Fault(stream, at, "count past the end of the payload");
				return 0;
			}
			return count;
		}

		// A string's text, or a material's class name: false for none. A
		// length past the payload is its fault, named at the length, and
		// reads as none.
		bool ReadText(RE::NiStream* stream, std::string& text)
		{
			const std::size_t at = nifio::StateOf(stream).position;
			const auto length = nifio::Read<std::uint32_t>(stream);
			// Tested before the length check so that the marker for no text is not measured
			// against the payload. The length check in turn comes before the string is sized, so a
			// wrong length cannot ask for a huge allocation.
			if (length == nif::kNoString) {
				return false;
			}
			if (length > nifio::Remaining(stream)) {
				nifio::Fault(stream, at, "length past the end of the payload");
				return false;
			}
			text.assign(length, '\0');
			nifio::Read(stream, text.data(), length);
			return true;
		}

		RE::NiObject* LoadMaterial(RE::NiObject* owner, const Field& field, RE::NiStream* stream);

		// `owner` is the block whose payload is read: the object itself, or
		// the shader property whose payload holds this material.
		void LoadFieldsOf(RE::NiObject* object, RE::NiStream* stream, RE::NiObject* owner, const Field* ownerField)
		{
			// The record is put off until the loop is done, wherever it stands in the field list,
			// because LoadRecord takes what is left of the payload as the record.
			bool hasRecord = false;
			for (const Field& field : FieldsOf(ClassOf(object))) {
				switch (field.kind) {
				case FieldKind::Bytes:
					nifio::Read(stream, &At<std::uint8_t>(object, field.offset), field.size);
					break;
				case FieldKind::String: {
					std::string text;
					if (ReadText(stream, text)) {
						SetGameString(At<RE::BSFixedString>(object, field.offset), text.c_str());
					}
					break;
				}
				case FieldKind::Owned:
				case FieldKind::Shared:
				case FieldKind::Ref:
					// A material is not a block, so its link is queued on the property, with the
					// material field's offset carried in the size member. If the property holds
					// its material at 0x40 and the link belongs at 0x10 in the material, the entry
					// is { 0x40, MaterialLink, 0x10, class }; MakeLinks follows the pointer at
					// 0x40 and stores the target at 0x10 behind it.
					if (ownerField != nullptr) {
						// Made on the owner, which the link checks know as a block.
						ReadLink(stream, owner, { ownerField->offset, FieldKind::MaterialLink, field.offset, field.linkClass });
					} else {
						ReadLink(stream, object, field);
					}
					break;
				case FieldKind::Material:
					At<RE::NiObject*>(object, field.offset) = LoadMaterial(object, field, stream);
					break;
				case FieldKind::Boxed: {
					const std::size_t at = nifio::StateOf(stream).position;
					const std::uint32_t present = ReadCount(stream, field.size);
					// ReadCount lets through a count that fits. With 16-byte values and 40 bytes
					// left, a count of 2 needs 32 and is stopped here, while 3 needs 48 and has
					// already become a fault and a 0.
					if (present > 1) {
						nifio::Fault(stream, at, "count of a boxed value neither 0 nor 1");
						break;
					}
					if (present == 1) {
						auto* boxed = static_cast<std::uint8_t*>(HeapAllocate(field.size));
						nifio::Read(stream, boxed, field.size);
						// The new value is stored before the old one is freed, so the field does
						// not point at freed memory.
						HeapFree(std::exchange(At<std::uint8_t*>(object, field.offset), boxed));
					}
					break;
				}
				case FieldKind::Texture:
				case FieldKind::MaterialLink:
					break;
				case FieldKind::Records: {
					const std::uint32_t count = ReadCount(stream, field.size);
					if (count > 0) {
						auto* records = static_cast<std::uint8_t*>(HeapAllocate(std::size_t{ count } * field.size));
						nifio::Read(stream, records, std::size_t{ count } * field.size);
						At<std::uint8_t*>(object, field.offset) = records;
						At<std::uint32_t>(object, field.offset + 8) = count;
					}
					break;
				}
				case FieldKind::Children:
				case FieldKind::ExtraList:
				case FieldKind::Array:
				case FieldKind::ObjectArray:
				case FieldKind::ShortArray:
				case FieldKind::BoneList: {
					const std::uint32_t count = ReadCount(stream, 4);
					if (field.kind == FieldKind::BoneList) {
						// One slot more than the count, so an empty list still has an array. The
						// slots are filled by MakeLinks in the order the links are queued below, a
						// null link taking its slot as well.
						static_cast<RE::NiSkinInstance*>(object)->bones =
							static_cast<RE::NiAVObject**>(HeapAllocate(sizeof(void*) * (count + 1)));
					}
					for (std::uint32_t i = 0; i < count; ++i) {
						ReadLink(stream, object, field);
					}
					break;
				}
				case FieldKind::Record:
					hasRecord = true;
					break;
				case FieldKind::Physics:
					break;  // made with the object, never saved
				}
			}
			if (hasRecord) {
				LoadRecord(object, stream);
			}
		}

		void LoadFields(RE::NiObject* object, RE::NiStream* stream) { LoadFieldsOf(object, stream, object, nullptr); }

		// A material of a class the game knows, counted by its owner; an
		// unknown class fails the load.
		RE::NiObject* LoadMaterial(RE::NiObject* owner, const Field& field, RE::NiStream* stream)
		{
			const std::size_t at = nifio::StateOf(stream).position;
			std::string name;
			if (!ReadText(stream, name)) {
				return nullptr;
			}
			for (const ClassRow& row : ClassRows()) {
				// The root material class itself is not accepted, just classes derived from it,
				// and the name must match exactly.
				if (row.type != GameClass::ShaderMaterial && IsA(row.type, GameClass::ShaderMaterial) && name == row.name) {
					RE::BSShaderMaterial* material = NewMaterial(row.type);
					// The owner's field is a plain pointer set by the caller and no queued link
					// stands for it, so its count is taken here.
					material->IncRefCount();
					auto* object = reinterpret_cast<RE::NiObject*>(material);
					LoadFieldsOf(object, stream, owner, &field);
					// Textures are not in the file. An effect material has read its paths by now;
					// a lighting material's texture set is still a queued link, so MakeLinks makes
					// the textures again once it is set.
					MakeMaterialTextures(material);
					return object;
				}
			}
			nifio::Fault(stream, at, "unknown material class");
			return nullptr;
		}

		// ---- Havok objects ---------------------------------------------------

		bool SaveCinfo(RE::NiObject*, RE::NiStream* stream) { return stream->output->Write(&kOwnRecordTag, 4, 4) == 4; }
		bool SaveShapeCinfo(RE::NiObject*, RE::NiStream* stream) { return stream->output->Write(&kOwnShapeTag, 4, 4) == 4; }

		using SaveFn = void (*)(RE::NiObject*, RE::NiStream*);
		// Null until RegisterNif sets it. SaveRigidBody calls through it without a check.
		SaveFn g_rigidBodySave = nullptr;
		SaveFn g_shapeSave = nullptr;

		// Their fields, then the game's save function with its record call.
		void SaveRigidBody(RE::NiObject* object, RE::NiStream* stream)
		{
			SaveFields(object, stream);
			// The record has to come last, since the load takes whatever follows the fields as the
			// record or tag.
			g_rigidBodySave(object, stream);
		}

		void SaveShape(RE::NiObject* object, RE::NiStream* stream)
		{
			SaveFields(object, stream);
			g_shapeSave(object, stream);
		}

		// A rigid body's record holds its body's current values.
		std::uint8_t* GetCinfo(HavokObject* object, bool* created)
		{
			++object->recordGets;
			*created = object->createdFlag;
			if (IsA(ClassOf(object), GameClass::RigidBody) && object->body != nullptr) {
				// Refilled at each call, so changes a caller made to the record earlier are
				// overwritten. The pointer returned is the object's own storage, not a copy.
				FillRigidBodyRecord(*object->body, object->record);
			}
			return object->record;
		}

		bool ReleaseCinfo(HavokObject* object, bool created)
		{
			// Nothing is freed, as the record is part of the object; the call and its flag are
			// just noted.
			++object->releases;
			object->lastReleaseFlag = created;
			return true;
		}

		const Slot kObjectSlots[] = { { kSaveBinarySlot, F(&SaveFields) }, { RE::NiObject::kLoadBinary, F(&LoadFields) } };
		// The Havok classes list no load of their own: LoadFields reads their record through the
		// Record field kind.
		const Slot kRigidBodySlots[] = { { kSaveBinarySlot, F(&SaveRigidBody) }, { RE::NiObject::kReleaseCinfo, F(&ReleaseCinfo) },
			{ RE::NiObject::kGetCinfo, F(&GetCinfo) } };
		const Slot kShapeSlots[] = { { kSaveBinarySlot, F(&SaveShape) }, { RE::NiObject::kReleaseCinfo, F(&ReleaseCinfo) },
			{ RE::NiObject::kGetCinfo, F(&GetCinfo) } };
	}

	std::span<const Slot> NifSlots(GameClass type)
	{
		switch (type) {
		case GameClass::Object:
			return kObjectSlots;
		case GameClass::WorldObject:
			return kRigidBodySlots;
		case GameClass::Shape:
			return kShapeSlots;
		default:
			return {};
		}
	}

	// ---- the stream as tests reach it -------------------------------------

	namespace
	{
		RE::NiStream* MakeStream()
		{
			auto* stream = static_cast<RE::NiStream*>(HeapAllocate(RE::NiStream::kSize));
			// The memory is raw until the image's own constructor has run on it, which is why the
			// destructor goes through the stream's virtual destroy instead of delete.
			reinterpret_cast<void (*)(RE::NiStream*)>(TheWorld().image().AddressOf(RE::ID::NiStream_Construct))(stream);
			return stream;
		}
	}

	NifStream::NifStream() : NifStream(MakeStream()) {}

	NifStream::NifStream(RE::NiStream* stream)
		: out(nifio::StateOf(stream).out), input(nifio::StateOf(stream).input), readPosition(nifio::StateOf(stream).position),
		  _stream(stream)
	{
	}

	NifStream::~NifStream() { RE::VCall<void>(_stream, RE::NiStream::kDestroy, true); }

	std::vector<RE::NiObject*> NifStream::registered() const
	{
		// Two pointers make a range, so this is a copy of the list as it stands now; it takes no
		// counts on the objects.
		return { _stream->registered, _stream->registered + _stream->registeredCount };
	}

	std::vector<RE::NiObject*> NifStream::topObjects() const
	{
		return { _stream->topObjects.data, _stream->topObjects.data + _stream->topObjects.size };
	}

	std::unique_ptr<NifStream> NewNifStream() { return std::make_unique<NifStream>(); }

	void SaveObject(NifStream& stream, RE::NiObject* object)
	{
		// Output is set just for this call and is null again afterwards, and the save functions
		// write through it unchecked, so a save slot must not be called without it.
		stream.get()->output = &stream.out;
		RE::VCall<void>(object, kSaveBinarySlot, stream.get());
		stream.get()->output = nullptr;
	}

	void SaveNif(NifStream& stream, RE::NiObject* root)
	{
		// Registration comes first because the loop saves the objects it lists, in that order.
		RE::RegisterStreamables(root, stream.get());
		for (RE::NiObject* object : stream.registered()) {
			SaveObject(stream, object);
		}
	}

	StreamLoadObject* LoadNifObject(NifStream& stream, StreamLoadClass kind)
	{
		auto* object = New<StreamLoadObject>(kind == StreamLoadClass::FlagObject ? GameClass::FlagObject : GameClass::ByteObject);
		// This count passes to the caller, who must drop it. The object reads straight from the
		// stream's current input, and links it queues are not made here.
		object->IncRefCount();
		RE::VCall<void>(static_cast<RE::NiObject*>(object), RE::NiObject::kLoadBinary, stream.get());
		return object;
	}

	bool SaveNifFile(RE::NiObject* root, const std::string& file)
	{
		NifStream stream;
		nifio::AddTopObject(stream.get(), root);
		return RE::VCall<bool>(stream.get(), RE::NiStream::kSave, file.c_str());
	}

	std::vector<RE::NiPointer<RE::NiObject>> LoadNifFile(const std::string& file)
	{
		NifStream stream;
		RE::VCall<bool>(stream.get(), RE::NiStream::kLoad, file.c_str());
		std::vector<RE::NiPointer<RE::NiObject>> objects;
		for (RE::NiObject* object : stream.topObjects()) {
			// Each object is counted into the result before the stream goes at return, so it
			// outlives the stream. A failed load gives an empty vector, as does a file with no
			// top-level objects.
			objects.emplace_back(object);
		}
		return objects;
	}

	void RegisterNif(Image& image, World&)
	{
		// Each Havok save function calls a construction-record save of its own.
		code::AddCallingFunction(image, { RE::ID::bhkRigidBody_SaveBinary, 0xE8, 2, image.AddStub(F(&SaveCinfo)) });
		code::AddCallingFunction(image, { RE::ID::bhkShape_SaveBinary, 0x45, 2, image.AddStub(F(&SaveShapeCinfo)) });
		// Taken once both functions have been added to the image.
		g_rigidBodySave = reinterpret_cast<SaveFn>(image.AddressOf(RE::ID::bhkRigidBody_SaveBinary));
		g_shapeSave = reinterpret_cast<SaveFn>(image.AddressOf(RE::ID::bhkShape_SaveBinary));
		RegisterNifStream(image);
	}
}
