#pragma once
// The editor's one window: the output plug-in with "Save", switches bound to
// live game globals (visibility, effects, time), the shader cache's switches,
// the entries of the record panels, the overhead builder's controls, the
// camera frustum, a render-pass statistic, two maintenance buttons and a
// viewer of the game's combat behaviour trees.

#include <RE/CombatBehaviorTree.h>
#include <RE/RenderPass.h>

#include <cstddef>
#include <cstdint>

namespace VTL
{
	// Drawn by the frame loop between the ImGui frame's begin and its rendering.
	void MainWindow();

	// A box checked while the object type is not hidden; toggling it shows or
	// hides the type in the game. True when the user toggled it.
	bool ObjectVisibilityCheckbox(const char* label, std::uint32_t type);

	// A combat behaviour tree node labelled "<name> [<class>]"; opened, its
	// children in order.
	void ShowCombatBehaviorNode(RE::CombatBehaviorTreeNode* node);

	namespace SMainWindow
	{
		// The trees of the game's combat behaviour tree map, each a node.
		void DrawCombatBehaviorTrees();
	}

	namespace SMainWindow
	{
		// The passes in use of a render-pass pool, and those among them with
		// a shader property, by shader type (types outside the table are not
		// counted by type).
		struct PoolCounts
		{
			std::uint32_t inUse{ 0 };
			std::uint32_t byType[RE::kShaderTypeCount]{};
		};
		PoolCounts CountRenderPasses(std::size_t pool);
	}
}
