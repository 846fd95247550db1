// The game's combat behaviour trees: node classes with run-time type
// information (one derived from the other) that no list registers, and a map
// of trees with an unnamed one, a rootless one, same-name siblings and
// entries not in use.
#include <cstring>

#include "world/WorldParts.h"
#include "image/Traps.h"
#include "game/World.h"

namespace game
{
	namespace
	{
		struct Node : RE::CombatBehaviorTreeNode
		{
			const char* name;  // 28
		};

		const std::uintptr_t* g_nodeTable = nullptr;
		const std::uintptr_t* g_selectorTable = nullptr;

		// Serves both node classes through the kGetName slot and may return null, as for the root
		// of "Ranged".
		const char* NodeName(Node* node) { return node->name; }
		RE::CombatBehaviorTrees* GetCombatBehaviorTrees() { return TheWorld().combatTrees; }

		// Keeps children in list order and counts null ones too, so "Retreat" has two children,
		// the second null. The name pointer is stored uncopied and must outlive the node.
		Node* NewNode(World& world, bool selector, const char* name, std::initializer_list<Node*> children)
		{
			auto* node = world.Create<Node>();
			// The two tables share their functions and differ in their type locator, so this
			// choice alone sets the node's run-time class. RegisterCombatTrees must have run
			// before.
			node->vtbl = selector ? g_selectorTable : g_nodeTable;
			node->name = name;
			if (children.size() > 0) {
				node->children = static_cast<RE::CombatBehaviorTreeNode**>(world.AllocatePermanent(sizeof(void*) * children.size()));
				for (Node* child : children) {
					node->children[node->childCount++] = child;
				}
			}
			return node;
		}

		RE::CombatBehaviorTree* NewTree(World& world, const char* name, Node* root)
		{
			auto* tree = world.Create<RE::CombatBehaviorTree>();
			if (name != nullptr) {
				SetGameString(tree->name, name);
			}
			tree->root = root;
			return tree;
		}
	}

	void RegisterCombatTrees(Image& image, World&)
	{
		// Made first because the selector class names it as its base, at offset 0.
		const rtti::Class* node = image.AddClass(0, rtti::Decorate("CombatBehaviorNode"));
		const rtti::Class* selector = image.AddClass(0, rtti::Decorate("CombatBehaviorSelector"), { { node, 0 } });
		auto slots = detail::Traps<8>();
		slots[RE::CombatBehaviorTreeNode::kGetName] = reinterpret_cast<const void*>(&NodeName);
		g_nodeTable = image.AddVTable(0, slots, image.Locator(node));
		g_selectorTable = image.AddVTable(0, slots, image.Locator(selector));
		image.AddFunction(RE::ID::GetCombatBehaviorTrees, reinterpret_cast<const void*>(&GetCombatBehaviorTrees));
	}

	void LoadCombatTrees(World& world)
	{
		auto* trees = world.Create<RE::CombatBehaviorTrees>();
		trees->capacity = 8;
		trees->entries = static_cast<RE::CombatBehaviorTrees::Entry*>(world.AllocatePermanent(sizeof(RE::CombatBehaviorTrees::Entry) * 8));
		// Only the address of entry 7 is used as the marker; the entry itself holds no tree.
		auto* end = &trees->entries[7];  // the chain's end marker: in-use entries point on
		// The key is the index plus one, so entry 0 has key 1. The non-null chain pointer is what
		// marks the entry as in use.
		auto use = [&](std::size_t i, RE::CombatBehaviorTree* tree) {
			trees->entries[i] = { i + 1, tree, end };
		};
		// The two "Attack" siblings differ only in their child, "Swing" or "Lunge", so a path made
		// of names alone cannot tell them apart.
		use(0, NewTree(world, "Melee",
				   NewNode(world, true, "Root",
					   { NewNode(world, false, "Attack", { NewNode(world, false, "Swing", {}) }), NewNode(world, false, "Attack", { NewNode(world, false, "Lunge", {}) }),
						   NewNode(world, true, "Retreat", { NewNode(world, false, "Flee", {}), nullptr }) })));
		// Entry 1 is not in use although it names a tree.
		trees->entries[1] = { 2, NewTree(world, "Unused", NewNode(world, false, "Hidden", {})), nullptr };
		use(2, NewTree(world, nullptr, NewNode(world, false, "Idle", {})));
		use(3, NewTree(world, "Rootless", nullptr));
		// In use but without a tree, so readers must check the pointer.
		use(4, nullptr);
		use(5, NewTree(world, "Ranged", NewNode(world, true, nullptr, { NewNode(world, false, "Aim", {}) })));
		// Set last, so GetCombatBehaviorTrees hands out a filled map.
		world.combatTrees = trees;
	}
}
