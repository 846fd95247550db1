// The main window's viewer of the game's combat behaviour trees: trees in
// use by name, nodes by name and class (classes no list registered).
#include <gmock/gmock.h>

#include "SceneFixture.h"

namespace
{
	class CombatTrees : public vtltest::SceneFixture
	{
	protected:
		void SetUp() override { Start(); }

		vtlui::Item Viewer(std::initializer_list<const char*> path) const
		{
			vtlui::Item item = InWindow({ "Combat Behavior Trees Viewer" });
			for (const char* part : path) {
				item.id = ImHashStr(part, 0, item.id);
				item.path += std::string(" > ") + part;
			}
			return item;
		}
		bool Shown(std::initializer_list<const char*> path) { return ui.Locate(Viewer(path)).has_value(); }
	};
}

TEST_F(CombatTrees, TreesInUseAreListedAndTheirNodesNamedByNameAndClass)
{
	ASSERT_TRUE(OpenInWindow({ "Combat Behavior Trees Viewer" }));
	struct Row
	{
		std::initializer_list<const char*> path;
		bool shown;
	};
	const Row trees[] = {
		{ { "Melee" }, true },
		{ { "##2" }, true },        // an unnamed tree (entry 2): no text, an id of its own
		{ { "Rootless" }, true },
		{ { "Ranged" }, true },
		{ { "Unused" }, false },   // its entry is not in use
	};
	for (const Row& row : trees) {
		SCOPED_TRACE(*row.path.begin());
		EXPECT_EQ(Shown(row.path), row.shown);
	}

	for (const char* tree : { "Melee", "##2", "Rootless", "Ranged" }) {
		ASSERT_TRUE(ui.Click(Viewer({ tree })));
	}
	const Row nodes[] = {
		{ { "Melee", "Root [CombatBehaviorSelector]" }, true },
		{ { "##2", "Idle [CombatBehaviorNode]" }, true },
		{ { "Ranged", " [CombatBehaviorSelector]" }, true },  // a node without a name
	};
	for (const Row& row : nodes) {
		SCOPED_TRACE(*(row.path.begin() + 1));
		EXPECT_EQ(Shown(row.path), row.shown);
	}

	ASSERT_TRUE(ui.Click(Viewer({ "Melee", "Root [CombatBehaviorSelector]" })));
	const Row children[] = {
		{ { "Melee", "Root [CombatBehaviorSelector]", "Attack [CombatBehaviorNode]" }, true },
		{ { "Melee", "Root [CombatBehaviorSelector]", "Retreat [CombatBehaviorSelector]" }, true },
	};
	for (const Row& row : children) {
		EXPECT_EQ(Shown(row.path), row.shown);
	}
	// The classes got entries with their bases when they were first shown.
	auto& registry = VTL::ClassRegistry::GetSingleton();
	const RE::CombatBehaviorTreeNode* root = RE::GetCombatBehaviorTrees()->entries[0].tree->root;
	const VTL::ClassInfo& selector = registry.GetClassInfo(root);
	EXPECT_EQ(selector.name, "CombatBehaviorSelector");
	ASSERT_EQ(selector.bases.size(), 1u);
	EXPECT_EQ(registry.GetOrAdd(selector.bases[0].typeDescriptor).name, "CombatBehaviorNode");
}

TEST_F(CombatTrees, SiblingsOfOneNameAndClassOpenTogether)
{
	ASSERT_TRUE(OpenInWindow({ "Combat Behavior Trees Viewer" }));
	ASSERT_TRUE(ui.Click(Viewer({ "Melee" })));
	ASSERT_TRUE(ui.Click(Viewer({ "Melee", "Root [CombatBehaviorSelector]" })));
	const auto attack = { "Melee", "Root [CombatBehaviorSelector]", "Attack [CombatBehaviorNode]" };
	EXPECT_FALSE(Shown({ "Melee", "Root [CombatBehaviorSelector]", "Attack [CombatBehaviorNode]", "Swing [CombatBehaviorNode]" }));
	// One id for both: opening it (its state, as a click would set it) opens
	// both, the first one's child and the second one's.
	ui.Window("Vantorel")->DC.StateStorage->SetInt(Viewer(attack).id, 1);
	ui.Frame();
	EXPECT_TRUE(Shown({ "Melee", "Root [CombatBehaviorSelector]", "Attack [CombatBehaviorNode]", "Swing [CombatBehaviorNode]" }));
	EXPECT_TRUE(Shown({ "Melee", "Root [CombatBehaviorSelector]", "Attack [CombatBehaviorNode]", "Lunge [CombatBehaviorNode]" }));
	// A null child is left out.
	ASSERT_TRUE(ui.Click(Viewer({ "Melee", "Root [CombatBehaviorSelector]", "Retreat [CombatBehaviorSelector]" })));
	EXPECT_TRUE(Shown({ "Melee", "Root [CombatBehaviorSelector]", "Retreat [CombatBehaviorSelector]", "Flee [CombatBehaviorNode]" }));
}
