#pragma once
// Scene-graph objects with a place in the world: the fields the hooks touch.

#include <cstddef>
#include <cstdint>

#include "RE/NiObject.h"

namespace RE
{
	struct BSFadeNode;

	struct NiAVObject : NiObjectNET
	{
		std::uint8_t body18[0x110 - 0x18];  // 018

		BSFadeNode* AsFadeNode() { return VCall<BSFadeNode*>(this, kAsFadeNode); }
	};
	static_assert(sizeof(NiAVObject) == 0x110);

	struct NiNode : NiAVObject
	{
		std::uint8_t body110[0x18];  // 110
	};
	static_assert(sizeof(NiNode) == 0x128);

	struct BSFadeNode : NiNode
	{
		std::uint8_t pad128[0x1C];  // 128
		std::uint32_t field144;     // 144  reset to 0 by the fade-node hook
		std::uint8_t pad148[0x10];  // 148
	};
	static_assert(offsetof(BSFadeNode, field144) == 0x144);
}
