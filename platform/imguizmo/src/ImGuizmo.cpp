#include "ImGuizmo.h"

namespace ImGuizmo
{
	namespace
	{
		// The gizmo's state; it is drawn on the render thread only.
		struct Context
		{
			ImDrawList* drawList{ nullptr };
		};
		Context g_context;
	}

	void SetDrawlist(ImDrawList* drawlist) { g_context.drawList = drawlist != nullptr ? drawlist : ImGui::GetWindowDrawList(); }
}
