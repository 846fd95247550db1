// The target panel on the guard with every node open and 1,500 tracked
// records (ImGui's work only), its record list alone (Behavior > Graph
// Tracking open), and, to compare, a list box that formats and draws all
// 1,001 lines the list may show.
//
// Targets: at most 0.3 ms a frame of the whole panel; the record list at
// least 5 times cheaper than the 1,001 formatted lines.
#include <benchmark/benchmark.h>

#include <SKSE/API.h>
#include <Windows.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <game/Host.h>
#include <game/Renderer.h>
#include <game/World.h>

#include "BenchLog.h"
#include "Format.h"
#include "Gui/Panels/TargetEditor.h"
#include "Hooks.h"
#include "Target.h"
#include "TestGame.h"
#include "UiDriver.h"
#include "Utils/GraphTracker.h"

namespace
{
	using VTL::GraphTracker;
	using Nodes = std::vector<vtlui::PathPart>;

	// The whole display: what is open is in view and drawn.
	void Begin()
	{
		ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
		ImGui::SetNextWindowSize(ImVec2(1280.0f, 720.0f));
		ImGui::Begin("Panels");
	}

	struct Bench
	{
		vtltest::TempFolders folders;
		std::unique_ptr<game::Host> host;
		std::unique_ptr<vtlui::Driver> ui;
		std::function<void()> panel;

		Bench()
		{
			host = std::make_unique<game::Host>(vtltest::Options(folders));
			host->Boot();
			SKSE::Init(host->loadInterface());
			VTL::Hooks::Install();
			const HWND frames = GetForegroundWindow();
			host->CreateDevice();
			SetForegroundWindow(frames);
			host->LoadData();
			host->RunFrames(1);
			vtlbench::LogToFile(folders.home() / "Vantorel.log");
			const auto* target = static_cast<RE::TESObjectREFR*>(host->world().LookupForm(0x0001A001));
			const RECT box = host->renderer().ScreenRect(*target);
			VTL::Target::GetSingleton()->PickAt((box.left + box.right) / 2, (box.top + box.bottom) / 2);
			ui = std::make_unique<vtlui::Driver>([this] {
				Begin();
				if (panel) {
					panel();
				}
				ImGui::End();
			});
			ui->Frame();
			GraphTracker::GetSingleton();
			GraphTracker::SetEnableTracking(true);
			std::lock_guard guard(GraphTracker::mutex);
			for (int n = 0; n < 1500; ++n) {
				GraphTracker::events.push_back({ GraphTracker::eEventReceived, VTL::Format("moveStart {}", n),
					GraphTracker::Time(GraphTracker::Ticks(17'000'000'000'000'000 + 10'000LL * n)) });
			}
		}

		void Show(std::function<void()> draw, const std::vector<Nodes>& nodes)
		{
			panel = std::move(draw);
			ui->Frame();
			ImGuiWindow* window = ui->Window("Panels");
			// Only the nodes asked for, not those of the benchmark before.
			window->StateStorage.Clear();
			for (const auto& path : nodes) {
				ImGuiID id = ImHashStr("Panels");
				for (const auto& part : path) {
					id = part.Hash(id);
				}
				window->StateStorage.SetInt(id, 1);
			}
			ui->RunFrames(2);
		}
	};

	Bench& TheBench()
	{
		static Bench bench;
		return bench;
	}

	void Frames(benchmark::State& state, std::function<void()> draw, const std::vector<Nodes>& nodes)
	{
		TheBench().Show(draw, nodes);
		for (auto _ : state) {
			ImGui::NewFrame();
			Begin();
			draw();
			ImGui::End();
			ImGui::Render();
		}
		// What a frame drew, to see that the nodes were open.
		state.counters["vertices"] = static_cast<double>(ImGui::GetDrawData()->TotalVtxCount);
	}

	const std::vector<Nodes> kTracking = { { "TargetEditor", "Behavior" }, { "TargetEditor", "Behavior", "Graph Tracking" } };

	void BM_TargetPanelFullyOpen(benchmark::State& state)
	{
		std::vector<Nodes> nodes = kTracking;
		for (const char* node : { "Transform", "ActorState", "Actor Values", "AI" }) {
			nodes.push_back({ "TargetEditor", node });
		}
		for (const char* node : { "Variables", "Event Simulator", "Graph", "Foot IK" }) {
			nodes.push_back({ "TargetEditor", "Behavior", node });
		}
		for (const char* graph : { "GuardBehavior##0", "GuardBehavior##1" }) {
			nodes.push_back({ "TargetEditor", "Behavior", "Graph", graph });
			nodes.push_back({ "TargetEditor", "Behavior", "Graph", graph, "Active Nodes" });
		}
		nodes.push_back({ "TargetEditor", "Behavior", "Foot IK", "Leg 0" });
		nodes.push_back({ "TargetEditor", "Behavior", "Foot IK", "Leg 1" });
		Frames(state, [] { VTL::TargetEditor(); }, nodes);
	}
	BENCHMARK(BM_TargetPanelFullyOpen)->Unit(benchmark::kMicrosecond);

	void BM_TargetPanelRecordList(benchmark::State& state) { Frames(state, [] { VTL::TargetEditor(); }, kTracking); }
	BENCHMARK(BM_TargetPanelRecordList)->Unit(benchmark::kMicrosecond);

	// What the list would cost if every line were formatted and drawn.
	void BM_AllRecordLinesFormatted(benchmark::State& state)
	{
		Frames(state,
			[] {
				if (!ImGui::BeginListBox("##AllLines")) {
					return;
				}
				std::lock_guard guard(GraphTracker::mutex);
				const auto& events = GraphTracker::events;
				for (std::size_t n = 0; n < 1001 && n < events.size(); ++n) {
					const GraphTracker::Event& event = events[events.size() - 1 - n];
					const std::string line = VTL::Format("{} {} {}", VTL::STargetEditor::TimeOfDay(event.time.time_since_epoch().count()),
						GraphTracker::GetEventTypeName(event.type), event.text);
					ImGui::TextUnformatted(line.c_str());
				}
				ImGui::EndListBox();
			},
			{});
	}
	BENCHMARK(BM_AllRecordLinesFormatted)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
