/*
 * Draws the image space controls directly on the live record, one tree node for each group of
 * settings. Each group's helper returns whether a control changed its values in this frame.
 * ImageSpaceEditor joins those results and hands them to RecordEditedForm as its last step, so a
 * frame without a change records nothing. The blur radius goes through the code table shared with
 * the serializer, so the panel offers the names the serializer knows.
 */
#include "Gui/Panels/ImageSpaceEditor.h"

#include <imgui.h>

#include <string>

#include "Format.h"
#include "Gui/Panels/RecordEditedForm.h"
#include "Gui/Widgets/PanelControls.h"
#include "Serialization/ImageSpaceWriter.h"

namespace VTL
{
	// Built once from the serializer's rows; emplace keeps the first name if a code appears twice.
	const std::map<std::uint16_t, const char*> BlurRadiusNames = [] {
		std::map<std::uint16_t, const char*> names;
		for (const auto& row : SSerializer::kBlurCodes) {
			names.emplace(row.code, row.name);
		}
		return names;
	}();

	namespace
	{
		// A minimum and maximum that are both 0 tell ImGui to apply no limits.
		bool Drag(const char* label, float* value, float speed) { return ImGui::DragFloat(label, value, speed, 0.0f, 0.0f, "%.3f"); }

		bool HDR(RE::ImageSpaceData::HDR& hdr)
		{
			bool changed = false;
			changed |= Drag("Eye Adapt Speed", &hdr.eyeAdaptSpeed, 1.0f);
			changed |= Drag("Eye Adapt Strength", &hdr.eyeAdaptStrength, 1.0f);
			changed |= Drag("Bloom Blur Radius", &hdr.bloomBlurRadius, 1.0f);
			changed |= Drag("Bloom Threshold", &hdr.bloomThreshold, 0.1f);
			changed |= Drag("Bloom Scale", &hdr.bloomScale, 0.1f);
			changed |= Drag("Receive Bloom Threshold", &hdr.receiveBloomThreshold, 0.1f);
			changed |= Drag("White", &hdr.white, 0.1f);
			changed |= Drag("Sunlight Scale", &hdr.sunlightScale, 0.1f);
			changed |= Drag("Sky Scale", &hdr.skyScale, 0.1f);
			return changed;
		}

		// Takes the whole data block because the tint is stored beside the cinematic values, not
		// among them.
		bool Cinematic(RE::ImageSpaceData& data)
		{
			bool changed = false;
			changed |= Drag("Saturation", &data.cinematic.saturation, 0.1f);
			changed |= Drag("Tint Amount", &data.tint.amount, 0.1f);
			changed |= FloatColorEdit("Tint Color", &data.tint.red, &data.tint.green, &data.tint.blue);
			changed |= Drag("Brightness", &data.cinematic.brightness, 0.1f);
			changed |= Drag("Contrast", &data.cinematic.contrast, 0.1f);
			return changed;
		}

		// A code of none of the sixteen names shows as itself, in hex.
		std::string BlurName(std::uint16_t code)
		{
			const auto found = BlurRadiusNames.find(code);
			return found != BlurRadiusNames.end() ? std::string(found->second) : Format("Custom (0x{:04X})", code);
		}

		bool DepthOfField(RE::ImageSpaceData::DepthOfField& depthOfField)
		{
			bool changed = false;
			changed |= Drag("Strength", &depthOfField.strength, 0.1f);
			changed |= Drag("Distance", &depthOfField.distance, 50.0f);
			changed |= Drag("Range", &depthOfField.range, 50.0f);
			// The code is the upper half of the float's bits: 1.0f is 0x3F800000, so its code is
			// 0x3F80, shown as "Custom (0x3F80)" when no row has it. No row is then highlighted,
			// and the value stays until one is picked.
			const std::uint16_t current = SSerializer::GetBlurCode(depthOfField.blurRadius);
			if (ImGui::BeginCombo("Blur Radius", BlurName(current).c_str())) {
				for (const auto& [code, name] : BlurRadiusNames) {
					if (ImGui::Selectable(name, code == current)) {
						// The old float goes in with the new code, because a code covers only half
						// of its bits.
						depthOfField.blurRadius = SSerializer::SetBlurCode(depthOfField.blurRadius, code);
						changed = true;
					}
				}
				ImGui::EndCombo();
			}
			return changed;
		}
	}

	bool ImageSpaceEditor(RE::TESImageSpace* imageSpace)
	{
		ImGui::PushID("ImageSpaceEditor");
		bool changed = false;
		RE::ImageSpaceData& data = imageSpace->data;
		if (ImGui::TreeNode("HDR")) {
			changed |= HDR(data.hdr);
			ImGui::TreePop();
		}
		if (ImGui::TreeNode("Cinematic")) {
			changed |= Cinematic(data);
			ImGui::TreePop();
		}
		if (ImGui::TreeNode("Depth of Field")) {
			changed |= DepthOfField(data.depthOfField);
			ImGui::TreePop();
		}
		ImGui::PopID();
		return RecordEditedForm(imageSpace, changed);
	}
}
