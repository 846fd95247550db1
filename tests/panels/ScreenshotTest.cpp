// A picture a person can read: the four record panels side by side, every
// node open, drawn by the overlay's back ends in the UI driver's frames. The
// file lands in the build folder's screenshots/.
#include <gtest/gtest.h>

#include <filesystem>

#include "Gui/Panels/ImageSpaceEditor.h"
#include "Gui/Panels/LightingTemplateEditor.h"
#include "Gui/Panels/SPGDEditor.h"
#include "Gui/Panels/VOLIEditor.h"
#include "PanelFixture.h"
#include "Pictures.h"

namespace
{
	namespace fs = std::filesystem;

	struct Column
	{
		const char* window;
		std::function<void()> draw;
		std::vector<std::vector<vtlui::PathPart>> nodes;
	};

	class PanelShot : public vtltest::PanelFixture
	{
	};
}

TEST_F(PanelShot, TheFourPanelsWithEveryNodeOpen)
{
	auto* imageSpace = Form<RE::TESImageSpace>(0x000A4B9F);
	auto* lighting = Form<RE::BGSLightingTemplate>(0x0003B3D4);
	auto* volumetric = Form<RE::BGSVolumetricLighting>(0x01001920);
	auto* particles = Form<RE::BGSShaderParticleGeometryData>(0x00108A45);
	const std::vector<Column> columns = {
		{ "Image Space", [&] { VTL::ImageSpaceEditor(imageSpace); },
			{ { "ImageSpaceEditor", "HDR" }, { "ImageSpaceEditor", "Cinematic" }, { "ImageSpaceEditor", "Depth of Field" } } },
		{ "Lighting Template", [&] { VTL::LightingTemplateEditor(lighting); },
			{ { "##LightingTemplateEditor", "Ambient" }, { "##LightingTemplateEditor", "Fog" },
				{ "##LightingTemplateEditor", "Directional" } } },
		{ "Volumetric Lighting", [&] { VTL::VOLIEditor(volumetric); },
			{ { "VOLIEditor", "General" }, { "VOLIEditor", "Custom Color" }, { "VOLIEditor", "Density" },
				{ "VOLIEditor", "Phase Function" }, { "VOLIEditor", "Sampling Repartition" } } },
		{ "Particle Geometry", [&] { VTL::SPGDEditor(particles); }, {} },
	};
	// Four columns over the whole display, the main window behind them.
	after = [&] {
		for (std::size_t i = 0; i < columns.size(); ++i) {
			ImGui::SetNextWindowPos(ImVec2(320.0f * static_cast<float>(i), 0.0f), ImGuiCond_Always);
			ImGui::SetNextWindowSize(ImVec2(320.0f, 720.0f), ImGuiCond_Always);
			ImGui::SetNextWindowBgAlpha(1.0f);
			ImGui::Begin(columns[i].window, nullptr, ImGuiWindowFlags_NoCollapse);
			ImGui::PushItemWidth(140.0f);
			columns[i].draw();
			ImGui::PopItemWidth();
			ImGui::End();
		}
	};
	ui.RunFrames(2);
	for (const Column& column : columns) {
		ImGui::SetWindowFocus(nullptr);
		for (const auto& node : column.nodes) {
			vtlui::Item item{ column.window, ImHashStr(column.window), column.window };
			for (const auto& part : node) {
				item.id = part.Hash(item.id);
				item.path += " > " + part.Text();
			}
			ASSERT_TRUE(ui.Open(item)) << item.path;
		}
	}
	ui.input().MouseMove(ImVec2(1270.0f, 710.0f));
	ui.RunFrames(2);

	fs::create_directories(VTL_SCREENSHOT_DIR);
	const fs::path file = fs::path(VTL_SCREENSHOT_DIR) / "record-panels.png";
	ASSERT_TRUE(ui.input().Screenshot(file));
	const vtltest::Picture shot = vtltest::ReadPng(file);
	ASSERT_EQ(shot.width, 1280);
	// Each column holds its panel's text: many pixels differ from the
	// window's own background at its bottom left.
	for (int column = 0; column < 4; ++column) {
		const int left = column * 320;
		int drawn = 0;
		for (int y = 30; y < 300; ++y) {
			for (int x = left + 8; x < left + 312; ++x) {
				drawn += shot.at(x, y) != shot.at(left + 4, 715) ? 1 : 0;
			}
		}
		EXPECT_GT(drawn, 5000) << columns[static_cast<std::size_t>(column)].window;
	}
}
