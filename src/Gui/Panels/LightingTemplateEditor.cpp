#include "Gui/Panels/LightingTemplateEditor.h"

#include <imgui.h>

#include "Gui/Panels/DirectionalAmbientEditor.h"
#include "Gui/Panels/LightingControls.h"
#include "Gui/Panels/RecordEditedForm.h"
#include "Gui/Widgets/PanelControls.h"

namespace VTL
{
	void LightingTemplateEditor(RE::BGSLightingTemplate* lightingTemplate)
	{
		ImGui::PushID("##LightingTemplateEditor");
		bool changed = false;
		RE::LightingDataBlock& data = lightingTemplate->data;
		if (ImGui::TreeNode("Ambient")) {
			changed |= ColorEdit("Ambient Color", &data.ambient);
			// The template's own block, not the one inside its lighting data.
			changed |= DALCEditor(&lightingTemplate->directionalAmbient);
			ImGui::TreePop();
		}
		// A template inherits nothing: every control is drawn.
		if (ImGui::TreeNode("Fog")) {
			changed |= FogControls(data, 0);
			ImGui::TreePop();
		}
		if (ImGui::TreeNode("Directional")) {
			changed |= DirectionalControls(data, 0);
			ImGui::TreePop();
		}
		changed |= LightFadeControl(data);
		ImGui::PopID();
		RecordEditedForm(lightingTemplate, changed);
	}
}
