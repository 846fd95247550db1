// Scene objects and the NIF stream: their virtual tables, the game's own
// register, save and load operations, and the two Havok save functions whose
// bodies call the construction-record save.
#include <algorithm>
#include <cstring>

#include "Code.h"
#include "Internal.h"
#include "Traps.h"
#include "game/Nif.h"
#include "game/World.h"

namespace game
{
	namespace
	{
		// The game's own tag for what its own saves write.
		constexpr std::uint32_t kOwnRecordTag = 0x4E574F47;  // "GOWN"

		struct Tables
		{
			const std::uintptr_t* node;
			const std::uintptr_t* fadeNode;
			const std::uintptr_t* skinData;
			const std::uintptr_t* skinPartition;
			const std::uintptr_t* skinInstance;
			const std::uintptr_t* dismemberSkinInstance;
			const std::uintptr_t* rigidBody;
			const std::uintptr_t* shapes[7];
			const std::uintptr_t* flagObject;
			const std::uintptr_t* byteObject;
			const std::uintptr_t* stream;
		};
		Tables g_tables{};

		void Destroy(RE::NiObject*) {}  // game memory lives as long as the game

		template <const RE::NiRTTI** Record>
		const RE::NiRTTI* RTTIOf(RE::NiObject*)
		{
			return *Record;
		}

		RE::BSFadeNode* NotAFadeNode(RE::NiObject*) { return nullptr; }
		RE::BSFadeNode* IsAFadeNode(RE::NiObject* object) { return static_cast<RE::BSFadeNode*>(object); }
		RE::NiObject* NotARigidBody(RE::NiObject*) { return nullptr; }
		RE::NiObject* IsARigidBody(RE::NiObject* object) { return object; }

		bool RegisterSelf(RE::NiObject* object, RE::NiStream* stream) { return stream->RegisterSaveObject(object); }

		// The game's own: the instance, its data, partition and root parent.
		bool RegisterSkinInstance(RE::NiSkinInstance* skin, RE::NiStream* stream)
		{
			if (!stream->RegisterSaveObject(skin)) {
				return false;
			}
			for (RE::NiObject* part : { static_cast<RE::NiObject*>(skin->skinData), static_cast<RE::NiObject*>(skin->skinPartition),
					 static_cast<RE::NiObject*>(skin->rootParent) }) {
				if (part != nullptr) {
					RE::RegisterStreamables(part, stream);
				}
			}
			return true;
		}

		void SaveTag(RE::NiObject*, RE::NiStream* stream) { stream->output->Write(&kOwnRecordTag, 4, 4); }

		// The construction-record save that both Havok save functions call.
		bool SaveCinfo(RE::NiObject*, RE::NiStream* stream) { return stream->output->Write(&kOwnRecordTag, 4, 4) == 4; }

		std::uint8_t* GetCinfo(HavokObject* object, bool* created)
		{
			++object->recordGets;
			*created = object->createdFlag;
			return object->record;
		}

		bool ReleaseCinfo(HavokObject* object, bool created)
		{
			++object->releases;
			object->lastReleaseFlag = created;
			return true;
		}

		template <class T>
		T Read(RE::NiStream* base)
		{
			auto* stream = static_cast<NifStream*>(base);
			T value{};
			if (stream->readPosition + sizeof(T) <= stream->input.size()) {
				std::memcpy(&value, stream->input.data() + stream->readPosition, sizeof(T));
				stream->readPosition += sizeof(T);
			}
			return value;
		}

		void LoadFlagObject(StreamLoadObject* object, RE::NiStream* stream) { object->flags = Read<std::uint32_t>(stream); }
		void LoadByteObject(StreamLoadObject* object, RE::NiStream* stream) { object->value = Read<std::uint8_t>(stream); }

		bool StreamRegister(RE::NiStream* base, RE::NiObject* object)
		{
			auto* stream = static_cast<NifStream*>(base);
			if (std::find(stream->registered.begin(), stream->registered.end(), object) != stream->registered.end()) {
				return false;
			}
			stream->registered.push_back(object);
			return true;
		}

		std::size_t StreamWrite(RE::NiOutputStream* base, const void* source, std::size_t count, const std::size_t* elementSizes,
			std::size_t elementSizeCount)
		{
			auto* out = static_cast<NifOutput*>(base);
			const auto* bytes = static_cast<const std::uint8_t*>(source);
			out->bytes.insert(out->bytes.end(), bytes, bytes + count);
			out->writes.push_back({ count, elementSizeCount > 0 ? elementSizes[0] : 0 });
			return count;
		}

		const RE::NiRTTI* g_nodeRTTI = nullptr;
		const RE::NiRTTI* g_fadeNodeRTTI = nullptr;
		const RE::NiRTTI* g_skinRTTI = nullptr;
		const RE::NiRTTI* g_rigidBodyRTTI = nullptr;
		const RE::NiRTTI* g_shapeRTTI[7] = {};
		// By index: clang takes no array element's address as a template argument.
		template <std::size_t Index>
		const RE::NiRTTI* ShapeRTTIOf(RE::NiObject*)
		{
			return g_shapeRTTI[Index];
		}
		const RE::NiRTTI* g_loadRTTI = nullptr;

		const RE::NiRTTI* NewRTTI(Image& image, std::uint64_t id, const char* name)
		{
			auto* rtti = static_cast<RE::NiRTTI*>(image.AddGlobal(id, sizeof(RE::NiRTTI)));
			rtti->name = name;
			return rtti;
		}

		using Slots = std::array<const void*, kObjectVTableSlots>;

		Slots BaseSlots(const void* rttiGetter)
		{
			auto slots = detail::Traps<kObjectVTableSlots>();
			slots[RE::NiObject::kDestroy] = reinterpret_cast<const void*>(&Destroy);
			slots[RE::NiObject::kGetRTTI] = rttiGetter;
			slots[RE::NiObject::kAsFadeNode] = reinterpret_cast<const void*>(&NotAFadeNode);
			slots[RE::NiObject::kAsRigidBody] = reinterpret_cast<const void*>(&NotARigidBody);
			slots[RE::NiObject::kRegisterStreamables] = reinterpret_cast<const void*>(&RegisterSelf);
			slots[kSaveBinarySlot] = reinterpret_cast<const void*>(&SaveTag);
			return slots;
		}

		template <class T>
		T* New(const std::uintptr_t* table)
		{
			auto* object = TheWorld().Create<T>();
			object->vtbl = table;
			object->refCount = 1;
			return object;
		}

		void FillRecord(std::uint8_t* record)
		{
			for (std::size_t i = 0; i < kCinfoRecordSize; ++i) {
				record[i] = static_cast<std::uint8_t>(i * 7 + 1);
			}
		}

		HavokObject* NewHavok(const std::uintptr_t* table)
		{
			auto* object = New<HavokObject>(table);
			object->record = static_cast<std::uint8_t*>(TheWorld().AllocatePermanent(kCinfoRecordSize));
			FillRecord(object->record);
			return object;
		}
	}

	RE::NiNode* NewNode(bool fadeNode)
	{
		return fadeNode ? New<RE::BSFadeNode>(g_tables.fadeNode) : New<RE::NiNode>(g_tables.node);
	}

	RE::NiSkinData* NewSkinData(std::uint32_t bones)
	{
		auto* data = New<RE::NiSkinData>(g_tables.skinData);
		data->bones = bones;
		return data;
	}

	RE::NiSkinPartition* NewSkinPartition() { return New<RE::NiSkinPartition>(g_tables.skinPartition); }

	RE::NiSkinInstance* NewSkinInstance(bool dismember, RE::NiSkinData* data, RE::NiSkinPartition* partition,
		RE::NiAVObject* rootParent, const std::vector<RE::NiAVObject*>& bones)
	{
		auto* skin = New<RE::NiSkinInstance>(dismember ? g_tables.dismemberSkinInstance : g_tables.skinInstance);
		skin->skinData = data;
		skin->skinPartition = partition;
		skin->rootParent = rootParent;
		skin->bones = static_cast<RE::NiAVObject**>(TheWorld().AllocatePermanent(sizeof(void*) * (bones.size() + 1)));
		std::copy(bones.begin(), bones.end(), skin->bones);
		return skin;
	}

	HavokObject* NewRigidBody() { return NewHavok(g_tables.rigidBody); }
	HavokObject* NewHavokShape(HavokShape kind) { return NewHavok(g_tables.shapes[static_cast<std::size_t>(kind)]); }

	std::unique_ptr<NifStream> NewNifStream()
	{
		auto stream = std::make_unique<NifStream>();
		stream->vtbl = g_tables.stream;
		stream->out.write = &StreamWrite;
		stream->output = &stream->out;
		return stream;
	}

	void SaveObject(NifStream& stream, RE::NiObject* object) { RE::VCall<void>(object, kSaveBinarySlot, static_cast<RE::NiStream*>(&stream)); }

	void SaveNif(NifStream& stream, RE::NiObject* root)
	{
		RE::RegisterStreamables(root, &stream);
		for (std::size_t i = 0; i < stream.registered.size(); ++i) {
			SaveObject(stream, stream.registered[i]);
		}
	}

	StreamLoadObject* LoadNifObject(NifStream& stream, StreamLoadClass kind)
	{
		auto* object = New<StreamLoadObject>(kind == StreamLoadClass::FlagObject ? g_tables.flagObject : g_tables.byteObject);
		RE::VCall<void>(static_cast<RE::NiObject*>(object), RE::NiObject::kLoadBinary, static_cast<RE::NiStream*>(&stream));
		return object;
	}

	void RegisterNif(Image& image, World&)
	{
		g_nodeRTTI = NewRTTI(image, 0, "NiNode");
		g_fadeNodeRTTI = NewRTTI(image, 0, "BSFadeNode");
		g_skinRTTI = NewRTTI(image, 0, "NiSkinInstance");
		g_rigidBodyRTTI = NewRTTI(image, 0, "bhkRigidBody");
		const std::uint64_t shapeIds[7] = { RE::ID::NiRTTI_ShapeZeroRecord, RE::ID::NiRTTI_ShapeFourWords, RE::ID::NiRTTI_ShapeTwoWords,
			RE::ID::NiRTTI_ShapeTwoWordsAlt, RE::ID::NiRTTI_ShapeOneWord, RE::ID::NiRTTI_ShapeTwoWordsTail, 0 };
		for (std::size_t i = 0; i < 7; ++i) {
			g_shapeRTTI[i] = NewRTTI(image, shapeIds[i], "bhkShape");
		}
		g_loadRTTI = NewRTTI(image, 0, "NiStreamLoaded");

		auto node = BaseSlots(reinterpret_cast<const void*>(&RTTIOf<&g_nodeRTTI>));
		g_tables.node = image.AddVTable(0, node);
		auto fade = BaseSlots(reinterpret_cast<const void*>(&RTTIOf<&g_fadeNodeRTTI>));
		fade[RE::NiObject::kAsFadeNode] = reinterpret_cast<const void*>(&IsAFadeNode);
		g_tables.fadeNode = image.AddVTable(0, fade);
		g_tables.skinData = image.AddVTable(0, BaseSlots(reinterpret_cast<const void*>(&RTTIOf<&g_nodeRTTI>)));
		g_tables.skinPartition = image.AddVTable(0, BaseSlots(reinterpret_cast<const void*>(&RTTIOf<&g_nodeRTTI>)));
		auto skin = BaseSlots(reinterpret_cast<const void*>(&RTTIOf<&g_skinRTTI>));
		skin[RE::NiObject::kRegisterStreamables] = reinterpret_cast<const void*>(&RegisterSkinInstance);
		g_tables.skinInstance = image.AddVTable(RE::ID::NiSkinInstance_VTable, skin);
		g_tables.dismemberSkinInstance = image.AddVTable(RE::ID::BSDismemberSkinInstance_VTable, skin);

		// One construction-record save behind both Havok save functions.
		auto* cinfoSave = image.AddStub(reinterpret_cast<const void*>(&SaveCinfo));
		code::AddCallingFunction(image, { RE::ID::bhkRigidBody_SaveBinary, 0xE8, 2, cinfoSave });
		code::AddCallingFunction(image, { RE::ID::bhkShape_SaveBinary, 0x45, 2, cinfoSave });

		auto havok = [&](const void* rttiGetter, bool rigidBody) {
			auto slots = BaseSlots(rttiGetter);
			slots[RE::NiObject::kAsRigidBody] = reinterpret_cast<const void*>(rigidBody ? &IsARigidBody : &NotARigidBody);
			slots[kSaveBinarySlot] = reinterpret_cast<const void*>(
				image.AddressOf(rigidBody ? RE::ID::bhkRigidBody_SaveBinary : RE::ID::bhkShape_SaveBinary));
			slots[RE::NiObject::kReleaseCinfo] = reinterpret_cast<const void*>(&ReleaseCinfo);
			slots[RE::NiObject::kGetCinfo] = reinterpret_cast<const void*>(&GetCinfo);
			return image.AddVTable(0, slots);
		};
		g_tables.rigidBody = havok(reinterpret_cast<const void*>(&RTTIOf<&g_rigidBodyRTTI>), true);
		const void* shapeGetters[7] = { reinterpret_cast<const void*>(&ShapeRTTIOf<0>),
			reinterpret_cast<const void*>(&ShapeRTTIOf<1>), reinterpret_cast<const void*>(&ShapeRTTIOf<2>),
			reinterpret_cast<const void*>(&ShapeRTTIOf<3>), reinterpret_cast<const void*>(&ShapeRTTIOf<4>),
			reinterpret_cast<const void*>(&ShapeRTTIOf<5>), reinterpret_cast<const void*>(&ShapeRTTIOf<6>) };
		for (std::size_t i = 0; i < 7; ++i) {
			g_tables.shapes[i] = havok(shapeGetters[i], false);
		}

		auto flagObject = BaseSlots(reinterpret_cast<const void*>(&RTTIOf<&g_loadRTTI>));
		flagObject[RE::NiObject::kLoadBinary] = reinterpret_cast<const void*>(&LoadFlagObject);
		g_tables.flagObject = image.AddVTable(RE::ID::StreamLoad_FlagObject_VTable, flagObject);
		auto byteObject = BaseSlots(reinterpret_cast<const void*>(&RTTIOf<&g_loadRTTI>));
		byteObject[RE::NiObject::kLoadBinary] = reinterpret_cast<const void*>(&LoadByteObject);
		g_tables.byteObject = image.AddVTable(RE::ID::StreamLoad_ByteObject_VTable, byteObject);

		auto stream = detail::Traps<kObjectVTableSlots>();
		stream[RE::NiStream::kRegisterSaveObject] = reinterpret_cast<const void*>(&StreamRegister);
		g_tables.stream = image.AddVTable(0, stream);
	}
}
