/*
 * Draws colour pickers straight onto a directional ambient block and reports whether one changed;
 * DALCEditor nests DirectionalColorsEditor inside its own id scope.
 */
#include "Gui/Panels/DirectionalAmbientEditor.h"

#include <imgui.h>

#include "Gui/Widgets/PanelControls.h"

namespace VTL
{
	bool DirectionalColorsEditor(RE::DirectionalAmbientBlock* block)
	{
		ImGui::PushID("##Directional");
		bool changed = false;
		// The |= calls its right side even when changed is already true, so no control is skipped
		// for a frame.
		changed |= ColorEdit("X Min", &block->xMinus);
		changed |= ColorEdit("X Max", &block->xPlus);
		changed |= ColorEdit("Y Min", &block->yMinus);
		changed |= ColorEdit("Y Max", &block->yPlus);
		changed |= ColorEdit("Z Min", &block->zMinus);
		changed |= ColorEdit("Z Max", &block->zPlus);
		ImGui::PopID();
		return changed;
	}

	bool DALCEditor(RE::DirectionalAmbientBlock* block)
	{
		ImGui::PushID("##DALC");
		bool changed = DirectionalColorsEditor(block);
		changed |= ColorEdit("Specular", &block->specular);
		changed |= ImGui::DragFloat("Fresnel Power", &block->fresnelPower, 0.1f, 0.0f, 0.0f, "%.3f");
		ImGui::PopID();
		return changed;
	}
}
