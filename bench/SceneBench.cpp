// The scene-graph editor on a graph of N nodes (every node with ten
// children until N are made), and the save and load of that graph through the
// game's stream, as "Save" and the NIF panel's "Load" run them.
//
// Each frame of Edit makes a stream and registers the whole graph with it
// for the object choosers, then destroys it. That work is timed apart
// (BM_StreamWork: what one frame's stream costs) and left out of the frame
// figures, as the main window's benchmark leaves the rasteriser out: each
// frame iteration times the frame, then the same stream work alone, and
// reports the difference as its time ("with_stream_us" and "stream_us" give
// both parts).
//
// Targets on the 10,000-node graph: at most 0.2 ms a frame without the
// stream, with the root open and the rest closed, and with one path open
// (the root and one chain of nodes down to a leaf); with a shape's shader
// property > material > texture set also open, at most 0.3 ms (its two nested
// contexts make and register a stream each inside Edit's, timed apart in the
// same nesting); "Save" and "Load" at most
// 50 ms each. The stream work is the game's own and has no target here; on a
// loaded machine run with --benchmark_repetitions and read the medians, as
// the difference is small beside the stream.
#include <benchmark/benchmark.h>

#include <SKSE/API.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <chrono>
#include <deque>
#include <memory>
#include <vector>

#include <game/Classes.h>
#include <game/Host.h>
#include <game/Materials.h>
#include <game/World.h>

#include "Gui/SceneGraph/NiObjectEditor.h"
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

		// The root's tree node open, as a click leaves it; with `path`, also
		// each child node from the root's first child down to a leaf; with
		// `shader` (the root's last child), that shape's property, material and
		// texture set. False when the deepest open node's editors were not drawn.
		bool Show(RE::NiNode* root, bool path, bool shader)
		{
			shown = root;
			ui->Frame();
			ImGuiWindow* window = ui->Window("Scene");
			const vtlui::Item rootItem = ui->Find("Scene", { "", vtlui::PathPart::Pointer(root) });
			vtlui::Item item = rootItem;
			window->StateStorage.SetInt(item.id, 1);
			for (RE::NiNode* node = root; path && node->children.capacity > 0;) {
				node = static_cast<RE::NiNode*>(node->children.data[0]);
				item = ui->Within(item, { "[Child] <NiNode> Node###Child##0" });
				window->StateStorage.SetInt(item.id, 1);
			}
			bool drawn = true;
			if (path) {
				ui->RunFrames(2);
				drawn = ui->PresenceOf(ui->Within(item, { "Add Child" })) != vtlui::Presence::NotDrawn;
			}
			if (shader) {
				item = ui->Within(rootItem, { "[Child] <BSTriShape> Shape###Child##" + std::to_string(root->children.size - 1) });
				for (const char* node : { "[Property] <BSLightingShaderProperty>##0", "[Material] <BSLightingShaderMaterialFacegenTint>",
						 "[Texture Set] <BSShaderTextureSet>" }) {
					window->StateStorage.SetInt(item.id, 1);
					item = ui->Within(item, { node });
				}
				window->StateStorage.SetInt(item.id, 1);
				item = ui->Within(item, { 0, "0", "Browse" });
			}
			ui->RunFrames(2);
			return drawn && ui->PresenceOf(path && !shader ? ui->Within(item, { "Add Child" }) : item) != vtlui::Presence::NotDrawn;
		}
	};

	Bench& TheBench()
	{
		static Bench bench;
		return bench;
	}

	// What one frame of Edit does with its stream; `nested` more streams made
	// while it lives, as the open material and texture-set contexts make
	// theirs inside Edit's.
	void StreamWork(RE::NiObject* root, int nested = 0)
	{
		RE::NiStream* stream = VTL::SNiObjectEditor::CreateStream();
		RE::RegisterStreamables(root, stream);
		if (nested > 0) {
			StreamWork(root, nested - 1);
		}
		VTL::SNiObjectEditor::DestroyStream(stream);
	}

	double Seconds(std::chrono::steady_clock::duration span) { return std::chrono::duration<double>(span).count(); }

	// A shape lit through a property whose material has five texture slots.
	void AddLitShape(RE::NiNode* root)
	{
		auto* shape = game::New<RE::BSTriShape>(game::GameClass::TriShape);
		RE::BSFixedString_Set(&shape->name, "Shape");
		auto* property = game::New<RE::BSLightingShaderProperty>(game::GameClass::LightingShaderProperty);
		property->emissiveColor = game::NewColor({ 1.0f, 0.5f, 0.0f });
		auto* material = static_cast<RE::BSLightingShaderMaterialBase*>(game::NewMaterial(game::GameClass::FaceTintMaterial));
		auto* set = game::New<RE::BSShaderTextureSet>(game::GameClass::TextureSet);
		for (int i = 0; i < RE::BSShaderTextureSet::kSlots; ++i) {
			RE::BSFixedString_Set(&set->textures[i], "Textures\\Bench\\Texture.dds");
		}
		game::SetTextureSet(material, set);
		game::SetMaterial(property, material);
		property->IncRefCount();
		shape->properties[0] = property;
		game::AttachChild(root, shape);
	}

	// ImGui's work only, as the main window's benchmark; the stream work
	// alone (one stream per open context) is taken off each frame.
	void Frames(benchmark::State& state, bool path, bool shader = false)
	{
		using Clock = std::chrono::steady_clock;
		Bench& bench = TheBench();
		RE::NiNode* root = Graph(static_cast<int>(state.range(0)));
		if (shader) {
			AddLitShape(root);
		}
		const int nestedStreams = shader ? 2 : 0;
		if (!bench.Show(root, path, shader)) {
			state.SkipWithError("the open path was not drawn");
		}
		double frames = 0.0;
		double streams = 0.0;
		for (auto _ : state) {
			const Clock::time_point start = Clock::now();
			ImGui::NewFrame();
			bench.Draw();
			ImGui::Render();
			const Clock::time_point drawn = Clock::now();
			StreamWork(root, nestedStreams);
			const Clock::time_point end = Clock::now();
			frames += Seconds(drawn - start);
			streams += Seconds(end - drawn);
			state.SetIterationTime(Seconds(drawn - start) - Seconds(end - drawn));
		}
		const double count = static_cast<double>(state.iterations());
		state.counters["with_stream_us"] = frames / count * 1e6;
		state.counters["stream_us"] = streams / count * 1e6;
		bench.shown = nullptr;
		root->DecRefCount();
	}

	void BM_EditRootOpen(benchmark::State& state) { Frames(state, false); }
	void BM_EditOnePathOpen(benchmark::State& state) { Frames(state, true); }
	void BM_EditShaderPathOpen(benchmark::State& state) { Frames(state, true, true); }

	void BM_StreamWork(benchmark::State& state)
	{
		TheBench();
		RE::NiNode* root = Graph(static_cast<int>(state.range(0)));
		for (auto _ : state) {
			StreamWork(root);
		}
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

// Fixed counts: the time reported is a small part of each iteration's.
BENCHMARK(BM_EditRootOpen)->Arg(10000)->UseManualTime()->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditOnePathOpen)->Arg(10000)->UseManualTime()->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditShaderPathOpen)->Arg(10000)->UseManualTime()->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StreamWork)->Arg(1000)->Arg(3000)->Arg(10000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Save)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
