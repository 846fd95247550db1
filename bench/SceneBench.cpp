// The scene-graph editor on a graph of N nodes (every node with ten
// children until N are made): one frame with Edit open on the root, whose
// work is mostly the stream it makes and registers the whole graph with; and
// the save and load of the graph through the game's stream, as "Save" and the
// NIF panel's "Load" run them.
//
// Targets: at most 1 ms a frame with Edit open on a 10,000-node graph, and
// linear from 1,000 nodes; "Save" and "Load" of that graph at most 50 ms each.
#include <benchmark/benchmark.h>

#include <SKSE/API.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <deque>
#include <memory>

#include <game/Classes.h>
#include <game/Host.h>
#include <game/World.h>

#include "Gui/NiObjectEditor.h"
#include "Hooks.h"
#include "TestGame.h"
#include "UiDriver.h"
#include "Utils/ClassRegistry.h"

namespace
{
	RE::NiNode* Graph(int count)
	{
		auto* root = game::New<RE::NiNode>(game::GameClass::FadeNode);
		root->IncRefCount();
		RE::BSFixedString_Set(&root->name, "Root");
		std::deque<RE::NiNode*> open{ root };
		int made = 1;
		while (made < count) {
			RE::NiNode* parent = open.front();
			open.pop_front();
			for (int i = 0; i < 10 && made < count; ++i, ++made) {
				auto* child = game::New<RE::NiNode>(game::GameClass::Node);
				RE::BSFixedString_Set(&child->name, "Node");
				child->local.translate = { static_cast<float>(i), 0.0f, 1.0f };
				game::AttachChild(parent, child);
				open.push_back(child);
			}
		}
		return root;
	}

	struct Bench
	{
		vtltest::TempFolders folders;
		std::unique_ptr<game::Host> host;
		std::unique_ptr<vtlui::Driver> ui;
		RE::NiNode* shown{ nullptr };

		Bench()
		{
			host = std::make_unique<game::Host>(vtltest::Options(folders));
			host->Boot();
			SKSE::Init(host->loadInterface());
			VTL::Hooks::Install();
			host->LoadData();
			VTL::RegisterGameClasses();
			VTL::SNiObjectEditor::RegisterEditors();
			ui = std::make_unique<vtlui::Driver>([this] { Draw(); });
			ui->Frame();
		}

		void Draw()
		{
			ImGui::Begin("Scene");
			if (shown != nullptr) {
				VTL::SNiObjectEditor::Edit(shown);
			}
			ImGui::End();
		}

		// The root's tree node open, as a click leaves it.
		void Show(RE::NiNode* root)
		{
			shown = root;
			ui->Frame();
			ImGuiWindow* window = ui->Window("Scene");
			window->StateStorage.SetInt(ui->Find("Scene", { "", "<BSFadeNode> Root" }).id, 1);
			ui->Frame();
		}
	};

	Bench& TheBench()
	{
		static Bench bench;
		return bench;
	}

	void BM_EditOpenOnTheRoot(benchmark::State& state)
	{
		Bench& bench = TheBench();
		RE::NiNode* root = Graph(static_cast<int>(state.range(0)));
		bench.Show(root);
		for (auto _ : state) {
			ImGui::NewFrame();
			bench.Draw();
			ImGui::Render();
		}
		bench.shown = nullptr;
		state.SetComplexityN(state.range(0));
		root->DecRefCount();
	}

	std::string File(Bench& bench) { return (bench.folders.game() / "Bench.nif").string(); }

	void BM_Save(benchmark::State& state)
	{
		Bench& bench = TheBench();
		RE::NiNode* root = Graph(static_cast<int>(state.range(0)));
		for (auto _ : state) {
			RE::NiStream* stream = VTL::SNiObjectEditor::CreateStream();
			RE::NiObjectArray_Add(&stream->topObjects, root);
			RE::VCall<bool>(stream, RE::NiStream::kSave, File(bench).c_str());
			VTL::SNiObjectEditor::DestroyStream(stream);
		}
		root->DecRefCount();
	}

	void BM_Load(benchmark::State& state)
	{
		Bench& bench = TheBench();
		RE::NiNode* root = Graph(static_cast<int>(state.range(0)));
		RE::NiStream* saving = VTL::SNiObjectEditor::CreateStream();
		RE::NiObjectArray_Add(&saving->topObjects, root);
		RE::VCall<bool>(saving, RE::NiStream::kSave, File(bench).c_str());
		VTL::SNiObjectEditor::DestroyStream(saving);
		root->DecRefCount();
		for (auto _ : state) {
			RE::NiStream* stream = VTL::SNiObjectEditor::CreateStream();
			benchmark::DoNotOptimize(RE::VCall<bool>(stream, RE::NiStream::kLoad, File(bench).c_str()));
			VTL::SNiObjectEditor::DestroyStream(stream);  // the loaded graph goes with it
		}
	}
}

BENCHMARK(BM_EditOpenOnTheRoot)->Arg(1000)->Arg(3000)->Arg(10000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Save)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
