/*
 * Draws the controls of one water type and writes their values straight into the live form.
 * Controls are wrapped in RecordEditedForm, which takes the control's changed flag and hands it
 * back, so the form is recorded right after the edit and the flag can be ORed into the section's
 * result. WaterEditor gathers those results into the answer that tells its caller to reload the
 * water objects; a few controls are recorded with their flag dropped. Picking another image space
 * also switches the water system off and on.
 */
#include "Gui/Panels/WaterEditor.h"

#include <imgui.h>

#include <cstdint>

#include "Gui/Panels/ImageSpaceEditor.h"
#include "Gui/Panels/RecordEditedForm.h"
#include "Gui/Widgets/FormPicker.h"
#include "Gui/Widgets/PanelControls.h"
#include "Gui/Widgets/TextFields.h"

namespace VTL
{
	namespace
	{
		using Water = RE::TESWaterForm;

		// The water's sliders keep a typed value within their range too.
		constexpr ImGuiSliderFlags kClamp = ImGuiSliderFlags_AlwaysClamp;

		bool Slider(const char* label, float* value, float min, float max) { return ImGui::SliderFloat(label, value, min, max, "%.3f", kClamp); }

		// A new image space: the water system rebuilds its water's image
		// space when its state is set again, first off, then as it now is.
		void RefreshWaterSystem()
		{
			RE::TESWaterSystem* system = RE::TESWaterSystem::GetSingleton();
			// Without a system, or with its state already off, there is nothing to rebuild, and
			// the first toggle would switch it on.
			if (system == nullptr || system->stateFlag == 0) {
				return;
			}
			for (int call = 0; call < 2; ++call) {
				// The flag is read again on each pass: at 1 the first call passes false, and once
				// that call has stored 0 the second passes true, ending in the state it began
				// with.
				RE::WaterSystem_SetState(system, system->stateFlag == 0, system->stateValue);
			}
		}

		// Only a newly picked image space counts as a change here; edits made within the image
		// space leave the result false.
		bool ImageSpace(Water& water)
		{
			bool changed = false;
			if (FormPicker<RE::FormType::ImageSpace, false>("Imagespace", water.imageSpace)) {
				RecordEditedForm(&water, true);
				RefreshWaterSystem();
				changed = true;
			}
			// Tested after the picker, so a new choice is shown in the same frame. The cast relies
			// on the field holding an image space.
			if (water.imageSpace != nullptr) {
				ImageSpaceEditor(static_cast<RE::TESImageSpace*>(water.imageSpace));
			}
			return changed;
		}

		bool Colors(Water& water)
		{
			bool changed = false;
			// The |= evaluates its right side even when changed is already true. With || the
			// controls after a changed one would not be drawn that frame.
			changed |= RecordEditedForm(&water, ColorEdit("Shallow Color", &water.shallowColor));
			changed |= RecordEditedForm(&water, ColorEdit("Deep Color", &water.deepColor));
			changed |= RecordEditedForm(&water, ColorEdit("Reflection Color", &water.reflectionColor));
			return changed;
		}

		bool Optical(Water& water)
		{
			// SliderScalar reads its bounds through untyped pointers as the data type named, so
			// they must be signed 8-bit like the opacity.
			const std::int8_t min = 0;
			const std::int8_t max = 100;
			bool changed = RecordEditedForm(&water, ImGui::SliderScalar("Opacity", ImGuiDataType_S8, &water.opacity, &min, &max, nullptr, kClamp));
			changed |= RecordEditedForm(&water, Slider("Reflectivity Amount", &water.reflectivityAmount, 0.0f, 1.0f));
			changed |= RecordEditedForm(&water, Slider("Reflection Magnitude", &water.reflectionMagnitude, 0.0f, 1.0f));
			changed |= RecordEditedForm(&water, Slider("Refraction Magnitude", &water.refractionMagnitude, 0.0f, 100.0f));
			changed |= RecordEditedForm(&water, Slider("Fresnel Amount", &water.fresnelAmount, 0.0f, 1.0f));
			return changed;
		}

		bool Displacement(Water& water)
		{
			bool changed = RecordEditedForm(&water, Slider("Force", &water.displacementForce, 0.0f, 1.0f));
			changed |= RecordEditedForm(&water, Slider("Velocity", &water.displacementVelocity, 0.0f, 1.0f));
			changed |= RecordEditedForm(&water, Slider("Falloff", &water.displacementFalloff, 0.0f, 1.0f));
			changed |= RecordEditedForm(&water, Slider("Dampener", &water.displacementDampener, 0.0f, 20.0f));
			changed |= RecordEditedForm(&water, Slider("Starting Size", &water.displacementStartingSize, 0.0f, 1.0f));
			return changed;
		}

		bool Velocity(Water& water, const char* label, RE::NiPoint3& velocity)
		{
			// DragFloat3 writes three floats starting at x, so this relies on y and z following x
			// in memory.
			return RecordEditedForm(&water, ImGui::DragFloat3(label, &velocity.x, 0.1f, -100.0f, 100.0f, "%.3f"));
		}

		bool Properties(Water& water)
		{
			// The sound and the material need no reload.
			RecordEditedForm(&water, FormPicker<RE::FormType::SoundRecord, "Sound", true>(water.openSound));
			RecordEditedForm(&water, FormPicker<RE::FormType::MaterialType, "Material Type", true>(water.materialType));
			bool changed = false;
			if (ImGui::TreeNode("Optical Properties")) {
				changed |= Optical(water);
				ImGui::TreePop();
			}
			if (ImGui::TreeNode("Displacement Simulator")) {
				changed |= Displacement(water);
				ImGui::TreePop();
			}
			changed |= Velocity(water, "Linear Velocity", water.linearVelocity);
			changed |= Velocity(water, "Angular Velocity", water.angularVelocity);
			return changed;
		}

		bool Specular(Water& water)
		{
			bool changed = RecordEditedForm(&water, Slider("Sun Specular Power", &water.sunSpecularPower, 0.0f, 10000.0f));
			changed |= RecordEditedForm(&water, Slider("Sun Specular Magnitude", &water.sunSpecularMagnitude, 0.0f, 10.0f));
			changed |= RecordEditedForm(&water, Slider("Sun Sparkle Power", &water.sunSparklePower, 0.0f, 10000.0f));
			changed |= RecordEditedForm(&water, Slider("Sun Sparkle Magnitude", &water.sunSparkleMagnitude, 0.0f, 10.0f));
			changed |= RecordEditedForm(&water, Slider("Specular Radius", &water.specularRadius, 0.0f, 10000.0f));
			changed |= RecordEditedForm(&water, Slider("Specular Brightness", &water.specularBrightness, 0.0f, 100.0f));
			changed |= RecordEditedForm(&water, Slider("Specular Power", &water.specularPower, 0.0f, 10000.0f));
			return changed;
		}

		bool Noise(Water& water)
		{
			// The checkbox comes first and the bit is read afterwards, so ticking it shows the two
			// dependent controls in the same frame.
			bool changed = RecordEditedForm(&water, BitCheckbox<std::uint8_t>("Enable Flowmap", water.flags, Water::kEnableFlowmap));
			// Unticked, the two keep their values; they are only not shown.
			if ((water.flags & Water::kEnableFlowmap) != 0) {
				changed |= RecordEditedForm(&water, BitCheckbox<std::uint8_t>("Blend Normals", water.flags, Water::kBlendNormals));
				changed |= RecordEditedForm(&water, Slider("Flowmap Scale", &water.flowmapScale, 0.0f, 1.0f));
			}
			changed |= RecordEditedForm(&water, Slider("Noise Falloff", &water.noiseFalloff, 0.0f, 8192.0f));
			changed |= RecordEditedForm(&water, InputFilePath("##FlowNormalsNoise", "Flow Normals Texture Path",
				&water.flowNormalsTexture, ".dds", "Data\\Textures"));
			// Has to name every layer: were kNoiseLayers to grow past three, the missing names
			// would be null pointers handed to TreeNode.
			static constexpr const char* kLayers[Water::kNoiseLayers] = { "Noise Layer One", "Noise Layer Two", "Noise Layer Three" };
			for (std::size_t layer = 0; layer < Water::kNoiseLayers; ++layer) {
				if (ImGui::TreeNode(kLayers[layer])) {
					changed |= WaterNoiseLayerEditor(&water, layer);
					ImGui::TreePop();
				}
			}
			return changed;
		}

		// Takes pointers so that one set of controls serves the values above and under water. The
		// labels repeat, so the caller must draw each set inside a node of its own for ImGui to
		// tell them apart.
		bool Fog(Water& water, float* amount, float* nearPlane, float* farPlane)
		{
			bool changed = RecordEditedForm(&water, Slider("Fog Amount", amount, 0.0f, 1.0f));
			// Near and far are edited independently; neither drag limits the other.
			changed |= RecordEditedForm(&water, ImGui::DragFloat("Fog Distance - Near Plane", nearPlane, 10.0f, -10000.0f, 10000.0f, "%.3f"));
			changed |= RecordEditedForm(&water, ImGui::DragFloat("Fog Distance - Far Plane", farPlane, 10.0f, -10000.0f, 10000.0f, "%.3f"));
			return changed;
		}

		bool Depth(Water& water)
		{
			bool changed = RecordEditedForm(&water, Slider("Reflections", &water.depthReflections, 0.0f, 1.0f));
			changed |= RecordEditedForm(&water, Slider("Refraction", &water.depthRefraction, 0.0f, 1.0f));
			changed |= RecordEditedForm(&water, Slider("Normals", &water.depthNormals, 0.0f, 1.0f));
			changed |= RecordEditedForm(&water, Slider("Specular Lighting", &water.depthSpecularLighting, 0.0f, 1.0f));
			return changed;
		}
	}

	bool WaterEditor(RE::TESWaterForm* water)
	{
		// Keeps these labels apart from equal ones in the panel around it. The water is
		// dereferenced at once below, so it must not be null.
		ImGui::PushID("WaterEditor");
		bool changed = false;
		// Damage and the spell are recorded but need no reload.
		RecordEditedForm(water, BitCheckbox<std::uint8_t>("Causes Damage", water->flags, Water::kCausesDamage));
		// Unticked, the damage keeps its stored value and is merely hidden.
		if ((water->flags & Water::kCausesDamage) != 0) {
			const std::uint16_t min = 0;
			const std::uint16_t max = 1000;
			RecordEditedForm(water, ImGui::DragScalar("Damage", ImGuiDataType_U16, &water->damagePerSecond, 1.0f, &min, &max));
		}
		RecordEditedForm(water, FormPicker<RE::FormType::Spell, "Spell", true>(water->contactSpell));
		// TreePop belongs to a TreeNode that returned true; calling it for a closed node would
		// unbalance ImGui's stack. A closed node also adds nothing to changed.
		if (ImGui::TreeNode("Imagespace")) {
			changed |= ImageSpace(*water);
			ImGui::TreePop();
		}
		if (ImGui::TreeNode("Color Properties")) {
			changed |= Colors(*water);
			ImGui::TreePop();
		}
		if (ImGui::TreeNode("Water Properties")) {
			changed |= Properties(*water);
			ImGui::TreePop();
		}
		if (ImGui::TreeNode("Specular Properties")) {
			changed |= Specular(*water);
			ImGui::TreePop();
		}
		if (ImGui::TreeNode("Noise Properties")) {
			changed |= Noise(*water);
			ImGui::TreePop();
		}
		if (ImGui::TreeNode("Fog Properties")) {
			if (ImGui::TreeNode("Above Water")) {
				changed |= Fog(*water, &water->fogAmountAbove, &water->fogNearAbove, &water->fogFarAbove);
				ImGui::TreePop();
			}
			if (ImGui::TreeNode("Under Water")) {
				changed |= Fog(*water, &water->fogAmountUnder, &water->fogNearUnder, &water->fogFarUnder);
				ImGui::TreePop();
			}
			ImGui::TreePop();
		}
		if (ImGui::TreeNode("Depth Properties")) {
			changed |= Depth(*water);
			ImGui::TreePop();
		}
		ImGui::PopID();
		return changed;
	}

	// The layer indexes the arrays unchecked, so it must be below kNoiseLayers. The labels are the
	// same for each layer, so the caller has to open a separate ID scope around the call, as Noise
	// does with its tree nodes.
	bool WaterNoiseLayerEditor(RE::TESWaterForm* water, std::size_t layer)
	{
		bool changed = RecordEditedForm(water, SliderDegrees("Wind Direction", &water->windDirection[layer], 0.0f, 360.0f, "%.0f deg", kClamp));
		changed |= RecordEditedForm(water, Slider("Wind Speed", &water->windSpeed[layer], 0.0f, 1.0f));
		changed |= RecordEditedForm(water, Slider("Amplitude Scale", &water->amplitudeScale[layer], 0.0f, 1.0f));
		changed |= RecordEditedForm(water, Slider("UV Scale", &water->uvScale[layer], 0.0f, 10000.0f));
		changed |= RecordEditedForm(water, InputFilePath("##NoiseTexturePath", "Texture Path", &water->noiseTextures[layer].path,
			".dds", "Data\\Textures"));
		return changed;
	}
}
