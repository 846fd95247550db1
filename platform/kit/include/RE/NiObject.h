#pragma once
// Scene objects: a 32-bit reference count changed atomically; the release that
// reaches 0 calls virtual slot 1 (destroy).

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "RE/BSFixedString.h"
#include "RE/VCall.h"

namespace RE
{
	struct NiRefObject
	{
		VTable vtbl;                        // 00
		std::uint32_t refCount;             // 08  changed atomically
		std::uint32_t pad0C;                // 0C

		std::uint32_t IncRefCount() { return std::atomic_ref(refCount).fetch_add(1) + 1; }
		std::uint32_t DecRefCount()
		{
			const auto left = std::atomic_ref(refCount).fetch_sub(1) - 1;
			if (left == 0) {
				VCall<void>(this, 1);  // destroy
			}
			return left;
		}
	};
	static_assert(offsetof(NiRefObject, refCount) == 0x08);
	static_assert(sizeof(NiRefObject) == 0x10);

	// Counted pointer to a scene object.
	template <class T>
	class NiPointer
	{
	public:
		NiPointer() = default;
		NiPointer(T* object) : _object(object) { if (_object) _object->IncRefCount(); }
		NiPointer(const NiPointer& other) : NiPointer(other._object) {}
		NiPointer(NiPointer&& other) noexcept : _object(other._object) { other._object = nullptr; }
		NiPointer& operator=(const NiPointer& other)
		{
			if (this != &other) {
				reset(other._object);
			}
			return *this;
		}
		// Takes the other's count; the count this one held is released.
		NiPointer& operator=(NiPointer&& other)
		{
			if (this != &other) {
				T* taken = other._object;
				other._object = nullptr;
				reset();
				_object = taken;
			}
			return *this;
		}
		~NiPointer() { reset(); }

		void reset(T* object = nullptr)
		{
			if (object) {
				object->IncRefCount();
			}
			if (_object) {
				_object->DecRefCount();
			}
			_object = object;
		}
		T* get() const noexcept { return _object; }
		T* operator->() const noexcept { return _object; }
		explicit operator bool() const noexcept { return _object != nullptr; }

	private:
		T* _object{ nullptr };
	};

	// The run-time type record of a scene-object class; compared by address.
	struct NiRTTI
	{
		const char* name;       // 00
		const NiRTTI* baseRTTI;  // 08
	};
	static_assert(sizeof(NiRTTI) == 0x10);

	// Every scene object; its virtual operations by slot.
	struct NiObject : NiRefObject
	{
		enum VSlot : std::size_t
		{
			kDestroy = 1,
			kGetRTTI = 2,
			kAsFadeNode = 5,            // the object when it is a fade node, else null
			kAsRigidBody = 21,          // the object as a rigid body, else null
			kLoadBinary = 24,           // (stream) loads the object's fields from a NIF stream
			kRegisterStreamables = 26,  // (stream) -> bool: registers it and what it references
			kReleaseCinfo = 43,         // Havok objects: (created flag) -> bool
			kGetCinfo = 47,             // Havok objects: (bool* created) -> construction record
			kAttachChild = 53,          // nodes: (child, first free slot) attaches and counts the child
			kDetachChild = 56,          // nodes: (child) detaches and releases it; a non-child: nothing
		};

		const NiRTTI* GetRTTI() const { return VCall<const NiRTTI*>(const_cast<NiObject*>(this), kGetRTTI); }
	};
	static_assert(sizeof(NiObject) == 0x10);

	struct NiExtraData;

	struct NiObjectNET : NiObject
	{
		BSFixedString name;          // 10
		NiObject* controllers;       // 18  counted
		NiExtraData** extra;         // 20  counted entries, game-heap storage
		std::uint16_t extraCount;    // 28
		std::uint16_t extraCapacity; // 2A
		std::uint32_t pad2C;         // 2C
	};
	static_assert(offsetof(NiObjectNET, name) == 0x10);
	static_assert(offsetof(NiObjectNET, extra) == 0x20);
	static_assert(offsetof(NiObjectNET, extraCount) == 0x28);
	static_assert(sizeof(NiObjectNET) == 0x30);

	struct NiExtraData : NiObject
	{
		BSFixedString name;  // 10
	};
	static_assert(offsetof(NiExtraData, name) == 0x10);

	struct NiStringExtraData : NiExtraData
	{
		BSFixedString value;  // 18
	};
	static_assert(offsetof(NiStringExtraData, value) == 0x18);

	// Adds extra data to a named object, taking a count: unnamed data is
	// named "ExtraData" and the first number from the list's count up that no
	// entry uses; the list stays sorted by name bytes, an equal name after
	// those already there; its storage grows on the game heap. A list of
	// 65,535 entries takes no more, nor one that counts entries without
	// storage (the data is then left uncounted).
	void NiNamedObject_AddExtraData(NiObjectNET* object, NiExtraData* extra);

	struct NiUpdateData
	{
		float time{ 0.0f };       // 00
		std::uint32_t flags{ 0 };  // 04
	};
	static_assert(sizeof(NiUpdateData) == 0x8);

	struct NiAVObject;
	void NiAVObject_UpdateNode(NiAVObject* object, NiUpdateData* data);
	// The update the editors run after a change: time 0.0, flags 1.
	void UpdateNode(NiAVObject* object);
}
