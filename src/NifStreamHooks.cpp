#include "NifStreamHooks.h"

#include <SKSE/Logger.h>

#include <array>
#include <cstdint>
#include <span>

namespace VTL::Hooks
{
	namespace
	{
		// One write: bytes of the construction record at `offset`, or zero
		// bytes where offset is kZeros; the element size is the unit in which
		// the stream may swap bytes.
		struct FieldWrite
		{
			std::int32_t offset;
			std::uint32_t bytes;
			std::uint32_t elementSize;
		};
		constexpr std::int32_t kZeros = -1;
		constexpr std::uint8_t kZeroBytes[32]{};

		// The rigid body's construction record: 41 writes, 240 bytes.
		constexpr FieldWrite kRigidBodyRecord[] = {
			{ 0x00, 4, 4 }, { 0x08, 4, 4 }, { 0x10, 1, 1 }, { kZeros, 3, 1 }, { kZeros, 12, 1 }, { 0x28, 1, 1 }, { 0x2A, 2, 2 },
			{ kZeros, 1, 1 }, { kZeros, 4, 1 }, { 0x30, 4, 4 }, { 0x38, 4, 4 }, { 0x40, 4, 4 }, { 0x48, 1, 1 }, { 0x4A, 2, 2 },
			{ kZeros, 1, 1 },
			// four 4-float vectors, a 3-row matrix, a 4-float vector
			{ 0x50, 16, 16 }, { 0x60, 16, 16 }, { 0x70, 16, 16 }, { 0x80, 16, 16 }, { 0x90, 48, 48 }, { 0xC0, 16, 16 },
			// eleven 32-bit values
			{ 0xD0, 4, 4 }, { 0xD4, 4, 4 }, { 0xD8, 4, 4 }, { 0xDC, 4, 4 }, { 0xE0, 4, 4 }, { 0xE4, 4, 4 }, { 0xE8, 4, 4 },
			{ 0xEC, 4, 4 }, { 0xF0, 4, 4 }, { 0xF4, 4, 4 }, { 0xF8, 4, 4 },
			// eight single bytes
			{ 0xFC, 1, 1 }, { 0xFD, 1, 1 }, { 0xFE, 1, 1 }, { 0xFF, 1, 1 }, { 0x100, 1, 1 }, { 0x101, 1, 1 }, { 0x102, 1, 1 },
			{ 0x103, 1, 1 }, { kZeros, 12, 1 },
		};

		constexpr FieldWrite kFourWords[] = { { 0x00, 4, 4 }, { 0x08, 4, 4 }, { 0x10, 4, 4 }, { 0x18, 4, 4 } };
		constexpr FieldWrite kTwoWords[] = { { 0x00, 4, 4 }, { 0x04, 4, 4 }, { kZeros, 24, 1 } };
		constexpr FieldWrite kOneWord[] = { { 0x00, 4, 4 }, { kZeros, 24, 1 } };
		constexpr FieldWrite kTwoWordsTail[] = { { 0x00, 4, 4 }, { 0x04, 4, 4 }, { kZeros, 24, 1 }, { 0x30, 4, 4 } };

		std::size_t Write(RE::NiOutputStream* out, const std::uint8_t* record, std::span<const FieldWrite> fields)
		{
			std::size_t written = 0;
			for (const auto& field : fields) {
				const void* source = field.offset == kZeros ? kZeroBytes : record + field.offset;
				written = out->Write(source, field.bytes, field.elementSize);
			}
			return written;
		}

		// Fetches the object's construction record, writes its fields,
		// releases it; the release's result.
		bool WriteRecord(RE::NiObject* object, RE::NiOutputStream* out, std::span<const FieldWrite> fields)
		{
			bool created = false;
			const auto* record = RE::VCall<const std::uint8_t*>(object, RE::NiObject::kGetCinfo, &created);
			Write(out, record, fields);
			return RE::VCall<bool>(object, RE::NiObject::kReleaseCinfo, created);
		}

		const RE::NiRTTI* RTTI(std::uint64_t id) { return REL::Relocation<const RE::NiRTTI*>(REL::ID(id)).get(); }
	}

	bool NiSkinInstance_RegisterStreamables::thunk(RE::NiSkinInstance* skin, RE::NiStream* stream)
	{
		if (!stream->RegisterSaveObject(skin)) {
			return false;
		}
		if (skin->skinData != nullptr) {
			RE::RegisterStreamables(skin->skinData, stream);
		}
		if (skin->skinPartition != nullptr) {
			RE::RegisterStreamables(skin->skinPartition, stream);
		}
		if (skin->rootParent != nullptr) {
			RE::RegisterStreamables(skin->rootParent, stream);
		}
		// A skin without data or without a bone array has no bones.
		const std::uint32_t bones = skin->skinData != nullptr && skin->bones != nullptr ? skin->skinData->bones : 0;
		if (bones == 0) {
			return true;
		}
		SKSE::log::info("{}", bones);
		// The count is read again on every pass: registering may change it.
		for (std::uint32_t i = 0; i < skin->skinData->bones; ++i) {
			RE::NiAVObject* bone = skin->bones[i];
			SKSE::log::info("{}", static_cast<const void*>(bone));
			if (bone != nullptr) {
				RE::RegisterStreamables(bone, stream);
			}
		}
		return true;
	}

	bool HavokCinfo_Save::Save(RE::NiObject* object, RE::NiStream* stream, Target previous)
	{
		RE::NiOutputStream* out = stream->output;
		if (auto* body = RE::VCall<RE::NiObject*>(object, RE::NiObject::kAsRigidBody)) {
			return WriteRecord(body, out, kRigidBodyRecord);
		}

		static const auto* zeroRecord = RTTI(RE::ID::NiRTTI_ShapeZeroRecord);
		static const auto* fourWords = RTTI(RE::ID::NiRTTI_ShapeFourWords);
		static const auto* twoWords = RTTI(RE::ID::NiRTTI_ShapeTwoWords);
		static const auto* twoWordsAlt = RTTI(RE::ID::NiRTTI_ShapeTwoWordsAlt);
		static const auto* oneWord = RTTI(RE::ID::NiRTTI_ShapeOneWord);
		static const auto* twoWordsTail = RTTI(RE::ID::NiRTTI_ShapeTwoWordsTail);

		const RE::NiRTTI* rtti = object->GetRTTI();
		if (rtti == zeroRecord) {
			// No record is fetched for this class; its last call is the write.
			return out->Write(kZeroBytes, 32, 1) != 0;
		}
		if (rtti == fourWords) {
			return WriteRecord(object, out, kFourWords);
		}
		if (rtti == twoWords || rtti == twoWordsAlt) {
			return WriteRecord(object, out, kTwoWords);
		}
		if (rtti == oneWord) {
			return WriteRecord(object, out, kOneWord);
		}
		if (rtti == twoWordsTail) {
			return WriteRecord(object, out, kTwoWordsTail);
		}
		return previous(object, stream);
	}
}
