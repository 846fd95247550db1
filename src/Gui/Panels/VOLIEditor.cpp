/*
 * Draws the sliders of one volumetric lighting record and writes straight into the live record.
 * The helpers report whether their controls changed a value this frame; VOLIEditor ORs the answers
 * together and hands the sum to RecordEditedForm once at the end, so a closed node contributes no
 * change.
 */
#include "Gui/Panels/VOLIEditor.h"

#include <imgui.h>

#include "Gui/Panels/RecordEditedForm.h"
#include "Gui/Widgets/PanelControls.h"

namespace VTL
{
	namespace
	{
		bool Slider(const char* label, float* value, float min, float max, ImGuiSliderFlags flags = 0)
		{
			return ImGui::SliderFloat(label, value, min, max, "%.3f", flags);
		}

		bool Drag(const char* label, float* value, float speed, float min, float max)
		{
			return ImGui::DragFloat(label, value, speed, min, max, "%.3f");
		}

		bool CustomColor(RE::BGSVolumetricLighting& lighting)
		{
			bool changed = Slider("Contribution", &lighting.customColorContribution, 0.0f, 1.0f);
			// The color edit stands on the left of || so that it is drawn every frame; on the
			// right, a slider change would skip it.
			return FloatColorEdit("Color", &lighting.red, &lighting.green, &lighting.blue) || changed;
		}

		bool Density(RE::BGSVolumetricLighting& lighting)
		{
			bool changed = Slider("Contribution", &lighting.densityContribution, 0.0f, 1.0f);
			// Logarithmic because the range spans five decades, 0.1 to 10000.
			changed |= Slider("Size", &lighting.densitySize, 0.1f, 10000.0f, ImGuiSliderFlags_Logarithmic);
			changed |= Drag("Wind Speed", &lighting.densityWindSpeed, 0.1f, 0.0f, 100.0f);
			changed |= Drag("Falling Speed", &lighting.densityFallingSpeed, 0.1f, 0.0f, 100.0f);
			return changed;
		}
	}

	// The record must not be null. "Contribution" occurs in three nodes, and the ID of the open
	// node keeps them apart.
	void VOLIEditor(RE::BGSVolumetricLighting* lighting)
	{
		ImGui::PushID("VOLIEditor");
		bool changed = false;
		if (ImGui::TreeNode("General")) {
			changed |= Drag("Intensity", &lighting->intensity, 0.01f, 0.0f, 30.0f);
			ImGui::TreePop();
		}
		if (ImGui::TreeNode("Custom Color")) {
			changed |= CustomColor(*lighting);
			ImGui::TreePop();
		}
		if (ImGui::TreeNode("Density")) {
			changed |= Density(*lighting);
			ImGui::TreePop();
		}
		if (ImGui::TreeNode("Phase Function")) {
			changed |= Slider("Contribution", &lighting->phaseFunctionContribution, 0.0f, 1.0f);
			changed |= Slider("Scattering", &lighting->phaseFunctionScattering, -1.0f, 1.0f);
			ImGui::TreePop();
		}
		if (ImGui::TreeNode("Sampling Repartition")) {
			changed |= Drag("Range Factor", &lighting->samplingRepartitionRangeFactor, 0.1f, 1.0f, 80.0f);
			ImGui::TreePop();
		}
		ImGui::PopID();
		RecordEditedForm(lighting, changed);
	}
}
