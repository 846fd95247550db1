/*
 * Draws the controls for one lighting template and edits its fields in place, so a new value is in
 * the form as soon as the control reports it. Each group ORs its controls' results into one
 * changed flag, which goes to RecordEditedForm once at the end. A closed tree node runs none of
 * its controls and so adds no change.
 */
#include "Gui/LightingTemplateEditor.h"

#include <imgui.h>

#include "Gui/DirectionalAmbientEditor.h"
#include "Gui/PanelControls.h"
#include "Gui/RecordEditedForm.h"

namespace VTL
{
	namespace
	{
		// Zero for both limits means the drag is unbounded; only the speed differs between
		// callers.
		bool Drag(const char* label, float* value, float speed) { return ImGui::DragFloat(label, value, speed, 0.0f, 0.0f, "%.3f"); }

		bool Fog(RE::LightingDataBlock& data)
		{
			bool changed = false;
			changed |= ColorEdit("Near Color", &data.fogColorNear);
			changed |= ColorEdit("Far Color", &data.fogColorFar);
			changed |= Drag("Near", &data.fogNear, 50.0f);
			changed |= Drag("Far", &data.fogFar, 50.0f);
			changed |= Drag("Power", &data.fogPower, 0.1f);
			changed |= Drag("Max", &data.fogMax, 0.1f);
			changed |= Drag("Clip Distance", &data.clipDistance, 50.0f);
			return changed;
		}

		bool Directional(RE::LightingDataBlock& data)
		{
			bool changed = ColorEdit("Color", &data.directional);
			// ImGui wants the two components side by side, so they are edited in a copy and
			// written back only on a change.
			std::uint32_t rotation[2] = { data.directionalXY, data.directionalZ };
			if (ImGui::DragScalarN("Rotation", ImGuiDataType_U32, rotation, 2, 10.0f)) {
				data.directionalXY = rotation[0];
				data.directionalZ = rotation[1];
				changed = true;
			}
			changed |= Drag("Fade", &data.directionalFade, 0.1f);
			return changed;
		}
	}

	void LightingTemplateEditor(RE::BGSLightingTemplate* lightingTemplate)
	{
		// The id scope keeps common labels such as "Fog" from clashing with those of other editors
		// in the window; it needs the PopID below.
		ImGui::PushID("##LightingTemplateEditor");
		bool changed = false;
		RE::LightingDataBlock& data = lightingTemplate->data;
		if (ImGui::TreeNode("Ambient")) {
			changed |= ColorEdit("Ambient Color", &data.ambient);
			// The template's own block, not the one inside its lighting data.
			changed |= DALCEditor(&lightingTemplate->directionalAmbient);
			ImGui::TreePop();
		}
		if (ImGui::TreeNode("Fog")) {
			changed |= Fog(data);
			ImGui::TreePop();
		}
		if (ImGui::TreeNode("Directional")) {
			changed |= Directional(data);
			ImGui::TreePop();
		}
		float fade[2] = { data.lightFadeStart, data.lightFadeEnd };
		if (ImGui::DragFloat2("Light Fade Distances", fade, 50.0f, 0.0f, 0.0f, "%.3f")) {
			data.lightFadeStart = fade[0];
			data.lightFadeEnd = fade[1];
			changed = true;
		}
		ImGui::PopID();
		// This runs on every draw, also with changed false, and stays outside the tree nodes so
		// that no edit is missed.
		RecordEditedForm(lightingTemplate, changed);
	}
}
