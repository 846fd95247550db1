#pragma once
// The game's combat behaviour trees: a hash map of named trees, each with a
// root node whose children are nodes again.

#include <cstddef>
#include <cstdint>

#include "RE/BSFixedString.h"
#include "RE/VCall.h"

namespace RE
{
	struct CombatBehaviorTreeNode
	{
		enum VSlot : std::size_t
		{
			kGetName = 1,  // -> C string
		};

		VTable vtbl;                         // 00  its locator sits before entry 0
		std::uint64_t pad08;                 // 08
		std::uint64_t pad10;                 // 10
		CombatBehaviorTreeNode** children;   // 18
		std::uint32_t childCount;            // 20
		std::uint32_t pad24;                 // 24

		const char* GetName() { return VCall<const char*>(this, kGetName); }
	};
	static_assert(offsetof(CombatBehaviorTreeNode, children) == 0x18);
	static_assert(offsetof(CombatBehaviorTreeNode, childCount) == 0x20);

	struct CombatBehaviorTree
	{
		std::uint64_t pad00;           // 00
		BSFixedString name;            // 08
		CombatBehaviorTreeNode* root;  // 10
	};
	static_assert(offsetof(CombatBehaviorTree, name) == 0x08);
	static_assert(offsetof(CombatBehaviorTree, root) == 0x10);

	struct CombatBehaviorTrees
	{
		struct Entry
		{
			std::uint64_t key;         // 00
			CombatBehaviorTree* tree;  // 08
			Entry* next;               // 10  non-null while the entry is in use
		};
		static_assert(sizeof(Entry) == 24);

		std::uint8_t pad00[0xC];  // 00
		std::uint32_t capacity;   // 0C
		std::uint8_t pad10[0x18]; // 10
		Entry* entries;           // 28
	};
	static_assert(offsetof(CombatBehaviorTrees, capacity) == 0xC);
	static_assert(offsetof(CombatBehaviorTrees, entries) == 0x28);

	CombatBehaviorTrees* GetCombatBehaviorTrees();
}
