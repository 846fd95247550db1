/*
 * Draws the fog, directional and light fade controls of a lighting block for its callers. Values
 * are edited in place or through a local copy, and each function returns whether one changed.
 * Recording the owning form is left to the caller.
 */
#include "Gui/Panels/LightingControls.h"

#include <imgui.h>

#include "Gui/Widgets/PanelControls.h"

namespace VTL
{
	namespace
	{
		bool Drag(const char* label, float* value, float speed) { return ImGui::DragFloat(label, value, speed, 0.0f, 0.0f, "%.3f"); }

		// With inherited 0xC, the bits 0x4 and 0x8 hide the fog colours and "Near", while "Far"
		// (0x10) is still drawn.
		bool Shown(std::int32_t inherited, std::int32_t bit) { return (inherited & bit) == 0; }
	}

	bool FogControls(RE::LightingDataBlock& data, std::int32_t inherited)
	{
		bool changed = false;
		// One bit governs both fog colours, so they appear and vanish together.
		if (Shown(inherited, kInheritFogColor)) {
			changed |= ColorEdit("Near Color", &data.fogColorNear);
			changed |= ColorEdit("Far Color", &data.fogColorFar);
		}
		if (Shown(inherited, kInheritFogNear)) {
			changed |= Drag("Near", &data.fogNear, 50.0f);
		}
		if (Shown(inherited, kInheritFogFar)) {
			changed |= Drag("Far", &data.fogFar, 50.0f);
		}
		if (Shown(inherited, kInheritFogPower)) {
			changed |= Drag("Power", &data.fogPower, 0.1f);
		}
		if (Shown(inherited, kInheritFogMax)) {
			changed |= Drag("Max", &data.fogMax, 0.1f);
		}
		if (Shown(inherited, kInheritClipDistance)) {
			changed |= Drag("Clip Distance", &data.clipDistance, 50.0f);
		}
		return changed;
	}

	bool DirectionalControls(RE::LightingDataBlock& data, std::int32_t inherited)
	{
		bool changed = false;
		if (Shown(inherited, kInheritDirectionalColor)) {
			changed |= ColorEdit("Color", &data.directional);
		}
		if (Shown(inherited, kInheritDirectionalRotation)) {
			// DragScalarN needs its numbers side by side in memory, hence the copy, which is
			// stored back only on a change.
			std::uint32_t rotation[2] = { data.directionalXY, data.directionalZ };
			if (ImGui::DragScalarN("Rotation", ImGuiDataType_U32, rotation, 2, 10.0f)) {
				data.directionalXY = rotation[0];
				data.directionalZ = rotation[1];
				changed = true;
			}
		}
		if (Shown(inherited, kInheritDirectionalFade)) {
			changed |= Drag("Fade", &data.directionalFade, 0.1f);
		}
		return changed;
	}

	bool LightFadeControl(RE::LightingDataBlock& data)
	{
		// Takes no inherit mask, so a caller whose fade distances can be inherited has to test
		// kInheritLightFadeDistances itself.
		float fade[2] = { data.lightFadeStart, data.lightFadeEnd };
		if (!ImGui::DragFloat2("Light Fade Distances", fade, 50.0f, 0.0f, 0.0f, "%.3f")) {
			return false;
		}
		data.lightFadeStart = fade[0];
		data.lightFadeEnd = fade[1];
		return true;
	}
}
