#pragma once
// Extra data kinds, the billboard node, the controller manager and the
// other scene classes the editors reach by their fields.

#include <cstddef>
#include <cstdint>

#include "RE/NiAVObject.h"
#include "RE/NiObject.h"
#include "RE/NiParticleSystem.h"
#include "RE/NiTimeController.h"

namespace RE
{
	struct NiIntegerExtraData : NiExtraData
	{
		std::int32_t value;   // 18
		std::uint32_t pad1C;  // 1C
	};
	static_assert(offsetof(NiIntegerExtraData, value) == 0x18);
	static_assert(sizeof(NiIntegerExtraData) == 0x20);

	// Object flags: the integer's value read as flags.
	struct BSXFlags : NiIntegerExtraData
	{
	};

	struct BSFurnitureMarker
	{
		NiPoint3 offset;              // 00
		float heading;                // 0C  radians
		std::uint16_t animationType;  // 10
		std::uint16_t entryType;      // 12
	};
	static_assert(sizeof(BSFurnitureMarker) == 20);

	struct BSFurnitureMarkerNode : NiExtraData
	{
		BSFurnitureMarker* markers;  // 18  game heap
		std::uint32_t count;         // 20
		std::uint32_t pad24;         // 24
	};
	static_assert(offsetof(BSFurnitureMarkerNode, markers) == 0x18);
	static_assert(offsetof(BSFurnitureMarkerNode, count) == 0x20);
	static_assert(sizeof(BSFurnitureMarkerNode) == 0x28);

	// How a geometry blends and tests its alpha.
	struct NiAlphaProperty : NiObjectNET
	{
		std::uint16_t flags;    // 30  bit 0 blending, 1-4 source, 5-8 destination, 9 testing, 10-12 test, 13 no sorter
		std::uint8_t threshold; // 32
		std::uint8_t pad33[5];  // 33
	};
	static_assert(offsetof(NiAlphaProperty, flags) == 0x30);
	static_assert(offsetof(NiAlphaProperty, threshold) == 0x32);
	static_assert(sizeof(NiAlphaProperty) == 0x38);

	struct NiBillboardNode : NiNode
	{
		std::uint16_t mode;                  // 128
		std::uint8_t pad12A[0x130 - 0x12A];  // 12A
	};
	static_assert(offsetof(NiBillboardNode, mode) == 0x128);
	static_assert(sizeof(NiBillboardNode) == 0x130);

	struct NiControllerManager : NiTimeController
	{
		bool cumulative;                        // 48
		std::uint8_t pad49[7];                  // 49
		NiTObjectArray<NiObject> sequences;     // 50  counted, 16-bit count at 64
		NiObject* objectPalette;                // 68  counted
	};
	static_assert(offsetof(NiControllerManager, cumulative) == 0x48);
	static_assert(offsetof(NiControllerManager, sequences) == 0x50);
	static_assert(offsetof(NiControllerManager, objectPalette) == 0x68);
	static_assert(sizeof(NiControllerManager) == 0x70);

	// A particle object with a linear velocity, rotation and maximum distance.
	struct BSPSysLinearMotion : NiPSysModifier
	{
		float linearVelocity;   // 30
		float linearRotation;   // 34
		float maximumDistance;  // 38
		std::uint32_t pad3C;    // 3C
	};
	static_assert(offsetof(BSPSysLinearMotion, linearVelocity) == 0x30);
	static_assert(sizeof(BSPSysLinearMotion) == 0x40);

	struct BSPSysLODModifier : NiPSysModifier
	{
		float lodDistanceRange[2];  // 30
		float endEmitScale;         // 38
		float softFalloffDepth;     // 3C
	};
	static_assert(offsetof(BSPSysLODModifier, endEmitScale) == 0x38);
	static_assert(sizeof(BSPSysLODModifier) == 0x40);
}
