#pragma once
// Widget tests: the test acts as the plug-in against a running game and draws
// the widgets under test in a window "Test", through real ImGui frames.

#include <imgui.h>

#include <functional>

#include "KitFixture.h"
#include "UiDriver.h"

namespace vtltest
{
	class GuiFixture : public KitFixture
	{
	protected:
		// What the window "Test" holds, drawn every frame.
		std::function<void()> content;

		vtlui::Driver ui{ [this] {
			ImGui::SetNextWindowPos(ImVec2(20.0f, 20.0f), ImGuiCond_FirstUseEver);
			ImGui::SetNextWindowSize(ImVec2(700.0f, 400.0f), ImGuiCond_FirstUseEver);
			ImGui::Begin("Test");
			if (content) {
				content();
			}
			ImGui::End();
		} };

		vtlui::Item InTest(vtlui::Path path) const { return ui.Find("Test", path); }
	};
}
