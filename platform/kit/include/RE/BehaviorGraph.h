#pragma once
// The game's animation graphs as the target panel and the graph editors reach
// them: the manager a reference's holder hands out, its graphs with their
// name tables, behaviour graphs, variable values, active nodes, class
// descriptions and foot-IK setup.

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "RE/BSFixedString.h"
#include "RE/BSIntrusiveRefCounted.h"
#include "RE/NiObject.h"
#include "RE/VCall.h"

namespace RE
{
	// The game's counted pointer over such objects: the same counting as a
	// scene object's.
	template <class T>
	using BSTSmartPointer = NiPointer<T>;

	// A text pointer whose lowest bit the animation library uses as a flag.
	inline const char* FlaggedText(const char* text)
	{
		return reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(text) & ~std::uintptr_t{ 1 });
	}

	// One entry of a graph's variable-name or event-name table; empty when
	// its next pointer is null.
	struct BSTNameEntry
	{
		BSFixedString name;          // 00
		std::uint32_t index;         // 08
		std::uint32_t pad0C;         // 0C
		BSTNameEntry* next;          // 10
	};
	static_assert(offsetof(BSTNameEntry, next) == 0x10);
	static_assert(sizeof(BSTNameEntry) == 0x18);

	struct AnimationGraphNames
	{
		std::uint8_t pad00[0x7C];          // 00
		std::uint32_t variableCapacity;    // 7C
		std::uint8_t pad80[0x18];          // 80
		BSTNameEntry* variables;           // 98
		std::uint8_t padA0[0xC];           // A0
		std::uint32_t eventCapacity;       // AC
		std::uint8_t padB0[0x18];          // B0
		BSTNameEntry* events;              // C8
	};
	static_assert(offsetof(AnimationGraphNames, variableCapacity) == 0x7C);
	static_assert(offsetof(AnimationGraphNames, variables) == 0x98);
	static_assert(offsetof(AnimationGraphNames, eventCapacity) == 0xAC);
	static_assert(offsetof(AnimationGraphNames, events) == 0xC8);

	struct hkbVariableInfo
	{
		std::uint8_t pad0[4];        // 0
		std::uint8_t type;           // 4
		std::uint8_t pad5;           // 5
	};
	static_assert(offsetof(hkbVariableInfo, type) == 4);
	static_assert(sizeof(hkbVariableInfo) == 6);

	struct hkbBehaviorGraphData
	{
		std::uint8_t pad00[0x20];          // 00
		hkbVariableInfo* variableInfos;    // 20
	};
	static_assert(offsetof(hkbBehaviorGraphData, variableInfos) == 0x20);

	struct hkQuadReal
	{
		float v[4];
	};
	static_assert(sizeof(hkQuadReal) == 0x10);

	struct hkbVariableValueSet
	{
		std::uint8_t pad00[0x10];      // 00
		std::uint32_t* words;          // 10
		std::uint8_t pad18[0x8];       // 18
		hkQuadReal* quads;             // 20
	};
	static_assert(offsetof(hkbVariableValueSet, words) == 0x10);
	static_assert(offsetof(hkbVariableValueSet, quads) == 0x20);

	// An open-addressed map of node templates: mask + 1 slots of 16 bytes.
	struct hkNodeMapEntry
	{
		std::uint64_t key;             // 00  all bits set: an empty slot
		std::uint64_t value;           // 08
	};
	static_assert(sizeof(hkNodeMapEntry) == 0x10);
	inline constexpr std::uint64_t kEmptyNodeKey = ~std::uint64_t{ 0 };

	struct hkNodeMap
	{
		hkNodeMapEntry* entries;       // 00
		std::uint32_t size;            // 08
		std::int32_t mask;             // 0C
	};
	static_assert(offsetof(hkNodeMap, mask) == 0x0C);

	struct hkClassMember
	{
		const char* name;              // 00
		std::uint8_t pad08[0x10];      // 08
		std::uint8_t type;             // 18
		std::uint8_t pad19[5];         // 19
		std::uint16_t offset;          // 1E
		std::uint8_t pad20[8];         // 20
	};
	static_assert(offsetof(hkClassMember, type) == 0x18);
	static_assert(offsetof(hkClassMember, offset) == 0x1E);
	static_assert(sizeof(hkClassMember) == 40);

	struct hkClass
	{
		const char* name;              // 00
		const hkClass* parent;         // 08
		std::uint8_t pad10[0x18];      // 10
		const hkClassMember* members;  // 28
		std::int32_t memberCount;      // 30
		std::uint32_t pad34;           // 34
	};
	static_assert(offsetof(hkClass, parent) == 0x08);
	static_assert(offsetof(hkClass, members) == 0x28);
	static_assert(offsetof(hkClass, memberCount) == 0x30);

	// A node of the animation library: slot 1 gives its class description.
	struct hkbNode
	{
		VTable vtbl;                   // 00
		std::uint8_t pad08[0x30];      // 08
		const char* name;              // 38  flagged text

		const hkClass* GetClassType() { return VCall<const hkClass*>(this, 1); }
	};
	static_assert(offsetof(hkbNode, name) == 0x38);

	struct hkbBehaviorGraph
	{
		std::uint8_t pad00[0x38];              // 00
		const char* name;                      // 38  flagged text
		std::uint8_t pad40[0x48];              // 40
		hkbBehaviorGraphData* data;            // 88
		std::uint8_t pad90[0x10];              // 90
		hkNodeMap* activeNodes;                // A0
		std::uint8_t padA8[0x30];              // A8
		hkbVariableValueSet* variableValues;   // D8
		hkNodeMap* nodeClones;                 // E0
	};
	static_assert(offsetof(hkbBehaviorGraph, name) == 0x38);
	static_assert(offsetof(hkbBehaviorGraph, data) == 0x88);
	static_assert(offsetof(hkbBehaviorGraph, activeNodes) == 0xA0);
	static_assert(offsetof(hkbBehaviorGraph, variableValues) == 0xD8);
	static_assert(offsetof(hkbBehaviorGraph, nodeClones) == 0xE0);

	// One leg of a foot-IK setup, 96 bytes.
	struct FootIKLeg
	{
		std::uint8_t pad00[0x10];      // 00
		float kneeAxis[4];             // 10
		float footEnd[4];              // 20
		float plantedAnkleHeight;      // 30
		float raisedAnkleHeight;       // 34
		float maxAnkleHeight;          // 38
		float minAnkleHeight;          // 3C
		float maxKneeAngle;            // 40  degrees
		float minKneeAngle;            // 44  degrees
		float maxAnkleAngle;           // 48  degrees
		std::uint8_t pad4C[0x14];      // 4C
	};
	static_assert(offsetof(FootIKLeg, kneeAxis) == 0x10);
	static_assert(offsetof(FootIKLeg, footEnd) == 0x20);
	static_assert(offsetof(FootIKLeg, plantedAnkleHeight) == 0x30);
	static_assert(offsetof(FootIKLeg, minAnkleHeight) == 0x3C);
	static_assert(offsetof(FootIKLeg, maxKneeAngle) == 0x40);
	static_assert(offsetof(FootIKLeg, minKneeAngle) == 0x44);
	static_assert(offsetof(FootIKLeg, maxAnkleAngle) == 0x48);
	static_assert(sizeof(FootIKLeg) == 96);

	struct FootIKSetup
	{
		std::uint8_t pad00[0x10];      // 00
		FootIKLeg* legs;               // 10
		std::int32_t legCount;         // 18
	};
	static_assert(offsetof(FootIKSetup, legs) == 0x10);
	static_assert(offsetof(FootIKSetup, legCount) == 0x18);

	struct FootIKSolver
	{
		std::uint8_t pad00[0x88];      // 00
		FootIKSetup* setup;            // 88
	};
	static_assert(offsetof(FootIKSolver, setup) == 0x88);

	struct FootIKDriver
	{
		std::uint8_t pad00[0x40];      // 00
		FootIKSolver* solver;          // 40
	};
	static_assert(offsetof(FootIKDriver, solver) == 0x40);

	// What the game keeps about a change of the setup: cleared, it takes the
	// legs up again.
	struct FootIKState
	{
		std::uint8_t pad00[0x48];      // 00
		std::uint8_t upToDate;         // 48
	};
	static_assert(offsetof(FootIKState, upToDate) == 0x48);

	struct FootIKBlock
	{
		std::uint8_t pad00[0x40];      // 00
		FootIKState* state;            // 40
		std::uint8_t pad48[0x8];       // 48
		FootIKDriver* driver;          // 50
	};
	static_assert(offsetof(FootIKBlock, state) == 0x40);
	static_assert(offsetof(FootIKBlock, driver) == 0x50);

	// One animation graph: slot 1 says whether it has a ragdoll.
	struct BShkbAnimationGraph
	{
		VTable vtbl;                           // 000
		std::uint8_t pad008[0xB8];             // 008
		FootIKBlock footIK;                    // 0C0
		std::uint8_t pad118[0xE8];             // 118
		AnimationGraphNames* names;            // 200
		hkbBehaviorGraph* behaviorGraph;       // 208

		bool HasRagdoll() { return VCall<bool>(this, 1); }
	};
	static_assert(offsetof(BShkbAnimationGraph, footIK) == 0xC0);
	static_assert(offsetof(BShkbAnimationGraph, names) == 0x200);
	static_assert(offsetof(BShkbAnimationGraph, behaviorGraph) == 0x208);

	struct BSAnimationGraphManager : BSIntrusiveRefCounted
	{
		// The top bit of the capacity word: the elements sit inline.
		static constexpr std::uint32_t kInline = 0x80000000u;

		std::uint8_t pad10[0x30];              // 10
		std::uint32_t graphCapacity;           // 40
		std::uint32_t pad44;                   // 44
		union
		{
			BShkbAnimationGraph* inlineGraphs[1];
			BShkbAnimationGraph** graphData;
		};                                     // 48
		std::uint32_t graphCount;              // 50
		std::uint8_t pad54[0x54];              // 54
		std::int32_t activeGraph;              // A8

		BShkbAnimationGraph* const* graphs() const { return (graphCapacity & kInline) != 0 ? inlineGraphs : graphData; }
		// Inline storage holds one graph, whatever the count word says.
		std::uint32_t GetGraphCount() const { return (graphCapacity & kInline) != 0 && graphCount > 1 ? 1 : graphCount; }
	};
	static_assert(offsetof(BSAnimationGraphManager, graphCapacity) == 0x40);
	static_assert(offsetof(BSAnimationGraphManager, graphData) == 0x48);
	static_assert(offsetof(BSAnimationGraphManager, graphCount) == 0x50);
	static_assert(offsetof(BSAnimationGraphManager, activeGraph) == 0xA8);
}
