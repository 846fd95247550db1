#pragma once
// The transform gizmo, our own library with the calls of ImGuizmo that the
// plug-in uses, under the same names. This much draws nothing yet: it keeps
// the draw list the gizmo draws into.

#include <imgui.h>

namespace ImGuizmo
{
	// The draw list to draw into; null takes the current window's.
	IMGUI_API void SetDrawlist(ImDrawList* drawlist = nullptr);
}
