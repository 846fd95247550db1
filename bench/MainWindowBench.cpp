// One frame of the main window with every node open, on the default world
// with the frame's render passes queued; the same frame with only "Render
// passes" closed; and that node's count alone, which walks both pools of
// 65535 passes of 72 bytes (9.4 MB) every frame.
//
// Target: at most 0.3 ms a frame for the window (2 % of a 60 fps frame).
//
// The same window with the player in the test room and every node under
// "Cell Editor" open (the cell's image space, lighting with its template,
// inherit table and sky, its water with every water node): at most 0.2 ms
// of ImGui work a frame.
#include <benchmark/benchmark.h>

#include <SKSE/API.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <memory>
#include <vector>

#include <game/Host.h>
#include <game/Nif.h>
#include <game/World.h>

#include "Core/ShaderCache.h"
#include "Gui/MainWindow.h"
#include "Hooks.h"
#include "TestGame.h"
#include "UiDriver.h"

namespace
{
	struct Bench
	{
		vtltest::TempFolders folders;
		std::unique_ptr<game::Host> host;
		std::unique_ptr<vtlui::Driver> ui;

		Bench()
		{
			host = std::make_unique<game::Host>(vtltest::Options(folders));
			host->Boot();
			SKSE::Init(host->loadInterface());
			VTL::Hooks::Install();
			host->LoadData();
			host->world().player->loaded3D = game::NewNode(true);
			host->RunFrames(1);
			VTL::ShaderCache::Instance().isEnabled = true;
			ui = std::make_unique<vtlui::Driver>([] { VTL::MainWindow(); });
			ui->Frame();
			SetOpen(true, true);
		}

		// Opens every node (Render passes as asked), as clicks would.
		void SetOpen(bool open, bool renderPasses)
		{
			const std::vector<vtlui::Path> nodes = { { "Visibility" }, { "Visibility", "Objects" }, { "Visibility", "Effects" },
				{ "Visibility", "Editor" }, { "Time" }, { "Weather Editor" }, { "Target Editor" }, { "Cell Editor" },
				{ "Overhead Builder" }, { "Nif Editor" }, { "Camera" }, { "Camera", "Frustum" }, { "Statistics" }, { "Misc" } };
			ImGuiWindow* window = ui->Window("Vantorel");
			for (const auto& path : nodes) {
				window->StateStorage.SetInt(ui->Find("Vantorel", path).id, open ? 1 : 0);
			}
			window->StateStorage.SetInt(ui->Find("Vantorel", { "Statistics", "Render passes" }).id, renderPasses ? 1 : 0);
			ui->RunFrames(2);
		}
	};

	Bench& TheBench()
	{
		static Bench bench;
		return bench;
	}

	// ImGui's work only: the driver's frames also rasterise the draw data,
	// which the game's renderer does on the real platform.
	void Frames(benchmark::State& state, bool renderPasses)
	{
		Bench& bench = TheBench();
		bench.SetOpen(true, renderPasses);
		for (auto _ : state) {
			ImGui::NewFrame();
			VTL::MainWindow();
			ImGui::Render();
		}
	}

	// The count alone, over both pools.
	void BM_RenderPassCount(benchmark::State& state)
	{
		TheBench();
		for (auto _ : state) {
			benchmark::DoNotOptimize(VTL::SMainWindow::CountRenderPasses(0));
			benchmark::DoNotOptimize(VTL::SMainWindow::CountRenderPasses(1));
		}
	}

	// Every node under "Cell Editor", on the test room; the rest closed.
	void BM_CellEditorInterior(benchmark::State& state)
	{
		Bench& bench = TheBench();
		bench.SetOpen(false, false);
		game::World& world = bench.host->world();
		world.MovePlayerTo(static_cast<RE::TESObjectCELL*>(world.LookupForm(0x00016DF5)));
		using Path = std::vector<vtlui::PathPart>;
		const Path cell = { "Cell Editor", "CellEditor" };
		const Path water = { "Cell Editor", "CellEditor", "Water", "WaterEditor" };
		const std::vector<Path> nodes = { { "Cell Editor" }, { "Imagespace" }, { "Imagespace", "ImageSpaceEditor", "HDR" },
			{ "Imagespace", "ImageSpaceEditor", "Cinematic" }, { "Imagespace", "ImageSpaceEditor", "Depth of Field" }, { "Lighting" },
			{ "Lighting", "Lighting Template" }, { "Lighting", "Lighting Template", "##LightingTemplateEditor", "Ambient" },
			{ "Lighting", "Lighting Template", "##LightingTemplateEditor", "Fog" },
			{ "Lighting", "Lighting Template", "##LightingTemplateEditor", "Directional" }, { "Lighting", "Inherit" },
			{ "Lighting", "Ambient" }, { "Lighting", "Fog" }, { "Lighting", "Directional" }, { "Water" } };
		const std::vector<Path> waterNodes = { { "Imagespace" }, { "Imagespace", "ImageSpaceEditor", "HDR" },
			{ "Imagespace", "ImageSpaceEditor", "Cinematic" }, { "Imagespace", "ImageSpaceEditor", "Depth of Field" },
			{ "Color Properties" }, { "Water Properties" }, { "Water Properties", "Optical Properties" },
			{ "Water Properties", "Displacement Simulator" }, { "Specular Properties" }, { "Noise Properties" },
			{ "Noise Properties", "Noise Layer One" }, { "Noise Properties", "Noise Layer Two" }, { "Noise Properties", "Noise Layer Three" },
			{ "Fog Properties" }, { "Fog Properties", "Above Water" }, { "Fog Properties", "Under Water" }, { "Depth Properties" } };
		ImGuiWindow* window = bench.ui->Window("Vantorel");
		const auto open = [&](const Path& base, const Path& path) {
			ImGuiID id = ImHashStr("Vantorel");
			for (const auto& part : base) {
				id = part.Hash(id);
			}
			for (const auto& part : path) {
				id = part.Hash(id);
			}
			window->StateStorage.SetInt(id, 1);
		};
		open({}, { "Cell Editor" });
		for (const Path& node : nodes) {
			open(cell, node);
		}
		for (const Path& node : waterNodes) {
			open(water, node);
		}
		bench.ui->RunFrames(2);
		for (auto _ : state) {
			ImGui::NewFrame();
			VTL::MainWindow();
			ImGui::Render();
		}
	}

	void BM_MainWindowEveryNodeOpen(benchmark::State& state) { Frames(state, true); }
	void BM_MainWindowWithoutRenderPasses(benchmark::State& state) { Frames(state, false); }
}

BENCHMARK(BM_MainWindowEveryNodeOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MainWindowWithoutRenderPasses)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderPassCount)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CellEditorInterior)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
