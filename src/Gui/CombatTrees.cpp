// The main window's read-only viewer of the game's combat behaviour trees.
#include <imgui.h>

#include <string>

#include "Format.h"
#include "Gui/MainWindow.h"
#include "Utils/ClassRegistry.h"

namespace VTL
{
	void ShowCombatBehaviorNode(RE::CombatBehaviorTreeNode* node)
	{
		const char* name = node->GetName();
		const ClassInfo& info = ClassRegistry::GetSingleton().GetClassInfo(node);
		// Siblings with the same name and class share the id and open together.
		const std::string label = Format("{} [{}]", name != nullptr ? name : "", info.name);
		if (!ImGui::TreeNode(label.c_str())) {
			return;
		}
		for (std::uint32_t i = 0; node->children != nullptr && i < node->childCount; ++i) {
			if (RE::CombatBehaviorTreeNode* child = node->children[i]) {
				ShowCombatBehaviorNode(child);
			}
		}
		ImGui::TreePop();
	}

	namespace SMainWindow
	{
		void DrawCombatBehaviorTrees()
		{
			RE::CombatBehaviorTrees* trees = RE::GetCombatBehaviorTrees();
			if (trees == nullptr || trees->entries == nullptr) {
				return;
			}
			for (std::uint32_t i = 0; i < trees->capacity; ++i) {
				const RE::CombatBehaviorTrees::Entry& entry = trees->entries[i];
				if (entry.next == nullptr || entry.tree == nullptr) {
					continue;
				}
				// An empty label would hash to the viewer's own id: an unnamed
				// tree shows no text under an id of its own.
				const char* name = entry.tree->name.c_str();
				const std::string label = name[0] != '\0' ? std::string(name) : Format("##{}", i);
				if (ImGui::TreeNode(label.c_str())) {
					if (entry.tree->root != nullptr) {
						ShowCombatBehaviorNode(entry.tree->root);
					}
					ImGui::TreePop();
				}
			}
		}
	}
}
