#pragma once
// Weather-panel tests: the panel drawn in the window "Panels" on a weather of
// the default world, or inside the main window's "Weather Editor" node.

#include <initializer_list>
#include <string>
#include <vector>

#include "Gui/Panels/WeatherEditor.h"
#include "Gui/Panels/WeatherWidgets.h"
#include "PanelFixture.h"

namespace vtltest
{
	// Gives the sky's climate the hours dawn 5.5, sunrise end 7, sunset begin
	// 18 and dusk 23.99.
	inline void SetClimateHours(RE::Sky* sky)
	{
		sky->currentClimate->timing = { 36, 42, 108, 144, 0, 0 };
		sky->updateFlags |= RE::Sky::kSunriseEndChanged | RE::Sky::kSunsetBeginChanged;
	}

	// The fog's two "Reset Time" buttons on their own, under the ids "Day" and "Night".
	inline void ResetTimeButtons(RE::Sky* sky)
	{
		ImGui::PushID("Day");
		VTL::ResetTimeButton(sky, true);
		ImGui::PopID();
		ImGui::PushID("Night");
		VTL::ResetTimeButton(sky, false);
		ImGui::PopID();
	}

	class WeatherPanelFixture : public PanelFixture
	{
	protected:
		static constexpr std::uint32_t kClear = 0x0000081A;
		static constexpr std::uint32_t kRain = 0x0010A241;

		void Show(RE::TESWeather* shown)
		{
			weather = shown;
			panel = [this] { VTL::WeatherEditor(weather); };
			ui.Frame();
		}

		// A path in the panel, under its pushed id.
		static std::vector<vtlui::PathPart> At(std::initializer_list<const char*> parts)
		{
			std::vector<vtlui::PathPart> path{ "WeatherEditor" };
			for (const char* part : parts) {
				path.emplace_back(part);
			}
			return path;
		}

		vtlui::Item Control(std::initializer_list<const char*> parts) const { return InPanel(At(parts)); }

		// Opens each node of the path in turn, outermost first.
		testing::AssertionResult OpenNodes(std::initializer_list<const char*> nodes)
		{
			std::vector<vtlui::PathPart> path{ "WeatherEditor" };
			for (const char* node : nodes) {
				path.emplace_back(node);
				if (auto opened = ui.Open(InPanel(path)); !opened) {
					return opened;
				}
			}
			return testing::AssertionSuccess();
		}

		bool Drawn(std::initializer_list<const char*> parts) { return ui.Locate(Control(parts)).has_value(); }

		std::uint32_t Forces() { return world().forceWeatherCalls; }

		RE::TESWeather* weather{ nullptr };
	};
}
