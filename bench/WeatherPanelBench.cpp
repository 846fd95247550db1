// One frame of the weather panel with every node open on the default
// weather (the sky objects' scene trees closed), and Serialize of that
// weather, whose every field holds data: a drag records every frame.
//
// Targets: at most 0.3 ms a frame for the panel, at most 0.2 ms a Serialize.
#include <benchmark/benchmark.h>

#include <SKSE/API.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <game/Host.h>
#include <game/World.h>

#include "BenchLog.h"
#include "Gui/Panels/WeatherEditor.h"
#include "Hooks.h"
#include "Serialization/Serializer.h"
#include "TestGame.h"
#include "UiDriver.h"

namespace
{
	using Weather = RE::TESWeather;

	struct Bench
	{
		vtltest::TempFolders folders;
		std::unique_ptr<game::Host> host;
		std::unique_ptr<vtlui::Driver> ui;
		Weather* weather{ nullptr };

		Bench()
		{
			vtlbench::LogToFile(folders.home() / "Vantorel.log");
			host = std::make_unique<game::Host>(vtltest::Options(folders));
			host->Boot();
			SKSE::Init(host->loadInterface());
			VTL::Hooks::Install();
			host->LoadData();
			host->RunFrames(1);
			weather = RE::GetSkyState()->currentWeather;
			ui = std::make_unique<vtlui::Driver>([this] {
				ImGui::SetNextWindowSize(ImVec2(700.0f, 700.0f), ImGuiCond_Always);
				ImGui::Begin("Bench");
				VTL::WeatherEditor(weather);
				ImGui::End();
			});
			ui->Frame();
			OpenEveryNode();
		}

		void Open(ImGuiWindow* window, const std::vector<std::string>& path)
		{
			std::vector<vtlui::PathPart> parts{ "WeatherEditor" };
			for (const std::string& part : path) {
				parts.emplace_back(part.c_str());
			}
			vtlui::Item item{ "Bench", window->ID, "Bench" };
			for (const auto& part : parts) {
				item.id = part.Hash(item.id);
			}
			window->StateStorage.SetInt(item.id, 1);
		}

		// As clicks would leave them: every node of the panel and its nested
		// panels open, the six sky objects' nodes open, their trees closed.
		void OpenEveryNode()
		{
			ImGuiWindow* window = ui->Window("Bench");
			const char* times[] = { "Sunrise", "Day", "Sunset", "Night" };
			for (const char* group : { "General", "Directional Ambient", "Precipitation", "Sound", "Effects", "3D" }) {
				Open(window, { group });
			}
			for (const char* node : { "Imagespaces", "Volumetric Lighting", "Fog", "Colors", "Cloud Textures", "Wind" }) {
				Open(window, { "General", node });
			}
			for (const char* time : times) {
				Open(window, { "General", "Imagespaces", time });
				for (const char* node : { "HDR", "Cinematic", "Depth of Field" }) {
					Open(window, { "General", "Imagespaces", time, "ImageSpaceEditor", node });
				}
				Open(window, { "General", "Volumetric Lighting", time });
				for (const char* node : { "General", "Custom Color", "Density", "Phase Function", "Sampling Repartition" }) {
					Open(window, { "General", "Volumetric Lighting", time, "VOLIEditor", node });
				}
				Open(window, { "General", "Colors", time });
				Open(window, { "Directional Ambient", time });
			}
			Open(window, { "General", "Fog", "Day" });
			Open(window, { "General", "Fog", "Night" });
			const RE::NiNode* clouds = RE::GetSkyState()->clouds->root;
			for (std::uint32_t layer = 0; layer < clouds->children.capacity && layer < 32; ++layer) {
				if (const RE::NiAVObject* node = clouds->children.data[layer]) {
					const std::string label = std::string(node->name.c_str()) + "##" + std::to_string(layer);
					Open(window, { "General", "Cloud Textures", label });
					for (const char* time : times) {
						Open(window, { "General", "Cloud Textures", label, time });
					}
				}
			}
			Open(window, { "Precipitation", "Precipitation" });
			Open(window, { "Precipitation", "Thunder/Lighting" });
			for (const char* node : { "Visual Effect", "Sky Statics", "Aurora" }) {
				Open(window, { "Effects", node });
			}
			for (const char* node : { "Atmosphere", "Stars", "Sun", "Clouds", "Masser", "Secunda" }) {
				Open(window, { "3D", node });
			}
			ui->RunFrames(3);
			// A node deep inside must be drawn, or the frame measures too little.
			if (!ui->Locate(ui->Find("Bench", { "WeatherEditor", "General", "Cloud Textures", "CloudLayer07##7", "Night", "Alpha" }))) {
				std::fprintf(stderr, "the weather panel's nodes did not open\n");
				std::abort();
			}
		}
	};

	Bench& TheBench()
	{
		static Bench bench;
		return bench;
	}

	// ImGui's work only: the driver's frames also rasterise the draw data,
	// which the game's renderer does on the real platform.
	void BM_WeatherPanelEveryNodeOpen(benchmark::State& state)
	{
		Bench& bench = TheBench();
		for (auto _ : state) {
			ImGui::NewFrame();
			ImGui::SetNextWindowSize(ImVec2(700.0f, 700.0f), ImGuiCond_Always);
			ImGui::Begin("Bench");
			VTL::WeatherEditor(bench.weather);
			ImGui::End();
			ImGui::Render();
		}
		// How much the frame draws: every node open shows in the count.
		state.counters["vertices"] = static_cast<double>(ImGui::GetDrawData()->TotalVtxCount);
	}

	void BM_SerializeWeather(benchmark::State& state)
	{
		Bench& bench = TheBench();
		auto& store = VTL::Serializer::GetSingleton();
		for (auto _ : state) {
			store.Serialize(bench.weather);
		}
	}
}

BENCHMARK(BM_WeatherPanelEveryNodeOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SerializeWeather)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
