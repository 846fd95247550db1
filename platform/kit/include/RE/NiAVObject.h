#pragma once
// Scene-graph objects with a place in the world: the fields the hooks touch.

#include <cstddef>
#include <cstdint>

#include "RE/NiMath.h"
#include "RE/NiObject.h"

namespace RE
{
	struct BSFadeNode;
	struct NiNode;
	struct NiCollisionObject;

	struct NiAVObject : NiObjectNET
	{
		enum Flags : std::uint32_t
		{
			kHidden = 0x1,
		};

		NiNode* parent;                     // 030  not counted: the parent holds the child
		std::uint8_t body38[0x40 - 0x38];  // 038
		NiCollisionObject* collisionObject; // 040  counted
		NiTransform local;                  // 048
		NiTransform world;                  // 07C
		std::uint8_t bodyB0[0xF4 - 0xB0];  // 0B0
		std::uint32_t flags;                // 0F4  bit 0: hidden
		std::uint8_t bodyF8[0x110 - 0xF8];  // 0F8

		BSFadeNode* AsFadeNode() { return VCall<BSFadeNode*>(this, kAsFadeNode); }
		bool IsHidden() const { return (flags & kHidden) != 0; }
	};
	static_assert(offsetof(NiAVObject, parent) == 0x30);
	static_assert(offsetof(NiAVObject, collisionObject) == 0x40);
	static_assert(offsetof(NiAVObject, local) == 0x48);
	static_assert(offsetof(NiAVObject, world) == 0x7C);
	static_assert(offsetof(NiAVObject, flags) == 0xF4);
	static_assert(sizeof(NiAVObject) == 0x110);

	// The game's array of counted scene-object pointers, with 16-bit counts.
	template <class T>
	struct NiTObjectArray
	{
		VTable vtbl;              // 00
		T** data;                 // 08
		std::uint16_t capacity;   // 10
		std::uint16_t freeIndex;  // 12
		std::uint16_t size;       // 14  entries in use, from the first
		std::uint16_t growBy;     // 16
	};
	static_assert(sizeof(NiTObjectArray<NiAVObject>) == 0x18);

	struct NiNode : NiAVObject
	{
		NiTObjectArray<NiAVObject> children;  // 110

		// The first child, or null when the node has none.
		NiAVObject* GetFirstChild() const { return children.size > 0 && children.data != nullptr ? children.data[0] : nullptr; }
		void AttachChild(NiAVObject* child, bool firstAvailable = false) { VCall<void>(this, kAttachChild, child, firstAvailable); }
		void DetachChild(NiAVObject* child) { VCall<void>(this, kDetachChild, child); }
	};
	static_assert(offsetof(NiNode, children) == 0x110);
	static_assert(offsetof(NiNode, children) + offsetof(NiTObjectArray<NiAVObject>, size) == 0x124);
	static_assert(sizeof(NiNode) == 0x128);

	struct NiSkinInstance;

	// Drawn geometry; its skin instance is counted.
	struct BSGeometry : NiAVObject
	{
		std::uint8_t pad110[0x130 - 0x110];  // 110
		NiSkinInstance* skinInstance;         // 130  counted
		std::uint8_t pad138[0x160 - 0x138];  // 138
	};
	static_assert(offsetof(BSGeometry, skinInstance) == 0x130);
	static_assert(sizeof(BSGeometry) == 0x160);

	struct BSTriShape : BSGeometry
	{
	};

	// What a scene object collides with: its owner (not counted) and its body.
	struct NiCollisionObject : NiObject
	{
		NiAVObject* target;  // 10  not counted
		NiObject* body;      // 18  counted
	};
	static_assert(offsetof(NiCollisionObject, body) == 0x18);
	static_assert(sizeof(NiCollisionObject) == 0x20);

	struct BSFadeNode : NiNode
	{
		std::uint8_t pad128[0x1C];  // 128
		std::uint32_t field144;     // 144  reset to 0 by the fade-node hook
		std::uint8_t pad148[0x10];  // 148
	};
	static_assert(offsetof(BSFadeNode, field144) == 0x144);
}
