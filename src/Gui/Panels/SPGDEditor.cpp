/*
 * Edits a particle record's settings array and its texture path in place. SPGDEditor first checks
 * that the array is long enough, and only then lets Settings index it by the record's setting
 * constants. The helpers return whether a control changed something, and the joined result decides
 * whether the record is stored for export.
 */
#include "Gui/Panels/SPGDEditor.h"

#include <imgui.h>

#include <array>
#include <cstdint>

#include "Format.h"
#include "Gui/Panels/RecordEditedForm.h"
#include "Gui/Widgets/PanelControls.h"
#include "Gui/Widgets/TextFields.h"

namespace VTL
{
	namespace
	{
		using Particles = RE::BGSShaderParticleGeometryData;

		// The particle types by value.
		constexpr std::array<const char*, 2> kTypeNames{ "kRain", "kSnow" };

		bool Shader(std::uint32_t& type)
		{
			bool changed = false;
			// A type outside the name table gives an empty preview instead of an index past the
			// table's end, and it stays as it is until a row is picked.
			if (ImGui::BeginCombo("Shader", type < kTypeNames.size() ? kTypeNames[type] : "")) {
				for (std::uint32_t value = 0; value < kTypeNames.size(); ++value) {
					if (ImGui::Selectable(kTypeNames[value], value == type)) {
						type = value;
						changed = true;
					}
				}
				ImGui::EndCombo();
			}
			return changed;
		}

		bool Slider(const char* label, float* value, float min, float max) { return ImGui::SliderFloat(label, value, min, max, "%.3f"); }

		// Two settings side by side in one slider; stored only on a change.
		bool SliderPair(const char* label, float& first, float& second, float min, float max)
		{
			// SliderFloat2 wants two adjacent floats. The local pair lets the two settings lie
			// anywhere in the array.
			float values[2] = { first, second };
			if (!ImGui::SliderFloat2(label, values, min, max, "%.3f")) {
				return false;
			}
			first = values[0];
			second = values[1];
			return true;
		}

		// Needs an array of at least kSettingCount entries, which SPGDEditor checks before the
		// call. Each setting is read as either u or f, and that choice must match the kind of
		// number it holds, or its bits would be misread.
		bool Settings(Particles::SettingValue* settings)
		{
			bool changed = Shader(settings[Particles::kParticleType].u);
			// SliderScalar reads its limits through untyped pointers, so they must have the very
			// type named by ImGuiDataType_U32.
			const std::uint32_t boxMin = 0;
			const std::uint32_t boxMax = 10000;
			changed |= ImGui::SliderScalar("Box Size", ImGuiDataType_U32, &settings[Particles::kBoxSize].u, &boxMin, &boxMax);
			changed |= SliderPair("Particle Size", settings[Particles::kParticleSizeX].f, settings[Particles::kParticleSizeY].f, 0.0f, 100.0f);
			changed |= SliderPair("Center Offset", settings[Particles::kCenterOffsetMin].f, settings[Particles::kCenterOffsetMax].f, -100.0f,
				100.0f);
			std::uint32_t subtextures[2] = { settings[Particles::kNumSubtexturesX].u, settings[Particles::kNumSubtexturesY].u };
			const std::uint32_t subtexturesMin = 1;
			const std::uint32_t subtexturesMax = 100;
			// The lower limit of 1 keeps the slider from being dragged to zero subtextures on
			// either axis.
			if (ImGui::SliderScalarN("# of subtextures", ImGuiDataType_U32, subtextures, 2, &subtexturesMin, &subtexturesMax)) {
				settings[Particles::kNumSubtexturesX].u = subtextures[0];
				settings[Particles::kNumSubtexturesY].u = subtextures[1];
				changed = true;
			}
			changed |= Slider("Particle Density", &settings[Particles::kParticleDensity].f, 0.0f, 1000.0f);
			changed |= Slider("Gravity Velocity", &settings[Particles::kGravityVelocity].f, 0.0f, 1000.0f);
			changed |= Slider("Rotation Velocity", &settings[Particles::kRotationVelocity].f, 0.0f, 1000.0f);
			changed |= SliderDegrees("Initial Rotation Range", &settings[Particles::kInitialRotationRange].f, 0.0f, 360.0f, "%.0f deg");
			return changed;
		}
	}

	bool SPGDEditor(RE::BGSShaderParticleGeometryData* particles)
	{
		ImGui::PushID("SPGDEditor");
		bool changed = false;
		// A missing array counts as zero settings, whatever its size field says, so the one test
		// below covers both a null and a short array.
		const std::uint32_t present = particles->data.data != nullptr ? particles->data.size : 0;
		if (present < Particles::kSettingCount) {
			// Controls of settings the record does not hold would read and
			// write past its array.
			ImGui::TextUnformatted(
				Format("The particle settings hold {} of {} values", present, static_cast<std::uint32_t>(Particles::kSettingCount)).c_str());
		} else {
			// A longer array also gets here; its extra settings are left alone.
			changed |= Settings(particles->data.data);
			changed |= InputFilePath("ShaderParticlePath", "Path", &particles->particleTexture.textureName, ".dds", "Data\\Textures");
		}
		ImGui::PopID();
		return RecordEditedForm(particles, changed);
	}
}
