#pragma once
// Skinned geometry: the skin instance, its data and its partition.

#include <cstddef>
#include <cstdint>

#include "RE/NiAVObject.h"
#include "RE/NiObject.h"

namespace RE
{
	struct NiSkinData : NiObject
	{
		std::uint8_t pad10[0x48];  // 10
		std::uint32_t bones;       // 58  bone count
		std::uint32_t pad5C;       // 5C
	};
	static_assert(offsetof(NiSkinData, bones) == 0x58);

	struct NiSkinPartition : NiObject
	{
		std::uint8_t pad10[0x10];  // 10
	};

	struct NiSkinInstance : NiObject
	{
		NiSkinData* skinData;            // 10
		NiSkinPartition* skinPartition;  // 18  may be null
		NiAVObject* rootParent;          // 20
		NiAVObject** bones;              // 28  one pointer per bone
		std::uint8_t pad30[0x58];        // 30
	};
	static_assert(offsetof(NiSkinInstance, skinData) == 0x10);
	static_assert(offsetof(NiSkinInstance, skinPartition) == 0x18);
	static_assert(offsetof(NiSkinInstance, rootParent) == 0x20);
	static_assert(offsetof(NiSkinInstance, bones) == 0x28);
}
