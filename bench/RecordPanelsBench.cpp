// The image space, lighting template, volumetric lighting and particle
// geometry panels and their records: one frame of each panel with every node
// open (ImGui's work only), Serialize of one form of each type, and Serialize
// plus Export of 10,000 such forms against the same for 10,000 forms whose
// "Form" is null.
//
// Targets: at most 0.05 ms a panel frame; at most 20 us a Serialize; the
// 10,000 records at most three times the 10,000 bare entries.
#include <benchmark/benchmark.h>

#include <SKSE/API.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <game/Host.h>
#include <game/World.h>

#include "Gui/Panels/ImageSpaceEditor.h"
#include "Gui/Panels/LightingTemplateEditor.h"
#include "Gui/Panels/SPGDEditor.h"
#include "Gui/Panels/VOLIEditor.h"
#include "Hooks.h"
#include "Serialization/Serializer.h"
#include "BenchLog.h"
#include "TestGame.h"
#include "UiDriver.h"

namespace
{
	constexpr std::uint32_t kForms = 10000;

	template <class T>
	T* Form(game::World& world, std::uint32_t formID)
	{
		return static_cast<T*>(world.LookupForm(formID));
	}

	struct Bench
	{
		vtltest::TempFolders folders;
		std::unique_ptr<game::Host> host;
		std::unique_ptr<vtlui::Driver> ui;
		std::function<void()> panel;
		RE::TESImageSpace* imageSpace{ nullptr };
		RE::BGSLightingTemplate* lighting{ nullptr };
		RE::BGSVolumetricLighting* volumetric{ nullptr };
		RE::BGSShaderParticleGeometryData* particles{ nullptr };
		std::vector<RE::TESForm*> records;
		std::vector<RE::TESForm*> bare;

		Bench()
		{
			folders.InstallWriter();
			host = std::make_unique<game::Host>(vtltest::Options(folders));
			host->Boot();
			SKSE::Init(host->loadInterface());
			VTL::Hooks::Install();
			host->LoadData();
			vtlbench::LogToFile(folders.home() / "Vantorel.log");
			game::World& world = host->world();
			imageSpace = Form<RE::TESImageSpace>(world, 0x000A4B9F);
			lighting = Form<RE::BGSLightingTemplate>(world, 0x0003B3D4);
			volumetric = Form<RE::BGSVolumetricLighting>(world, 0x01001920);
			particles = Form<RE::BGSShaderParticleGeometryData>(world, 0x00108A45);
			MakeForms(world);
			ui = std::make_unique<vtlui::Driver>([this] {
				ImGui::Begin("Panels");
				if (panel) {
					panel();
				}
				ImGui::End();
			});
			ui->Frame();
		}

		// Copies of the four default records, a quarter of each type, and as
		// many statics, spread over the three plug-in files.
		void MakeForms(game::World& world)
		{
			RE::TESFile* files[] = { world.file("Skyrim.esm"), world.file("Update.esm"), world.file("Dawnguard.esm") };
			const RE::TESForm* models[] = { imageSpace, lighting, volumetric, particles };
			const std::size_t sizes[] = { sizeof(RE::TESImageSpace), sizeof(RE::BGSLightingTemplate), sizeof(RE::BGSVolumetricLighting),
				sizeof(RE::BGSShaderParticleGeometryData) };
			for (std::uint32_t i = 0; i < kForms; ++i) {
				const RE::TESForm* model = models[i % 4];
				RE::TESForm* form = world.CreateForm(model->formType, 0x00300000 + i, nullptr, { files[0], files[i % 3] });
				// The record's data after the form's own fields.
				std::memcpy(reinterpret_cast<std::uint8_t*>(form) + sizeof(RE::TESForm),
					reinterpret_cast<const std::uint8_t*>(model) + sizeof(RE::TESForm), sizes[i % 4] - sizeof(RE::TESForm));
				records.push_back(form);
				bare.push_back(world.CreateForm(RE::FormType::Static, 0x00400000 + i, nullptr, { files[0], files[i % 3] }));
			}
		}

		// Draws `draw` with the nodes of `nodes` open, as clicks would.
		void Show(std::function<void()> draw, const std::vector<vtlui::Path>& nodes)
		{
			panel = std::move(draw);
			ui->Frame();
			ImGuiWindow* window = ui->Window("Panels");
			for (const auto& path : nodes) {
				window->StateStorage.SetInt(ui->Find("Panels", path).id, 1);
			}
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
	void Frames(benchmark::State& state, std::function<void()> draw, const std::vector<vtlui::Path>& nodes)
	{
		Bench& bench = TheBench();
		bench.Show(draw, nodes);
		for (auto _ : state) {
			ImGui::NewFrame();
			ImGui::Begin("Panels");
			draw();
			ImGui::End();
			ImGui::Render();
		}
	}

	void BM_ImageSpacePanel(benchmark::State& state)
	{
		auto* imageSpace = TheBench().imageSpace;
		Frames(state, [imageSpace] { VTL::ImageSpaceEditor(imageSpace); },
			{ { "ImageSpaceEditor", "HDR" }, { "ImageSpaceEditor", "Cinematic" }, { "ImageSpaceEditor", "Depth of Field" } });
	}

	void BM_LightingTemplatePanel(benchmark::State& state)
	{
		auto* lighting = TheBench().lighting;
		Frames(state, [lighting] { VTL::LightingTemplateEditor(lighting); },
			{ { "##LightingTemplateEditor", "Ambient" }, { "##LightingTemplateEditor", "Fog" }, { "##LightingTemplateEditor", "Directional" } });
	}

	void BM_VolumetricLightingPanel(benchmark::State& state)
	{
		auto* volumetric = TheBench().volumetric;
		Frames(state, [volumetric] { VTL::VOLIEditor(volumetric); },
			{ { "VOLIEditor", "General" }, { "VOLIEditor", "Custom Color" }, { "VOLIEditor", "Density" }, { "VOLIEditor", "Phase Function" },
				{ "VOLIEditor", "Sampling Repartition" } });
	}

	void BM_ParticleGeometryPanel(benchmark::State& state)
	{
		auto* particles = TheBench().particles;
		Frames(state, [particles] { VTL::SPGDEditor(particles); }, {});
	}

	// One Serialize of one form: its entry built and stored.
	void Serialize(benchmark::State& state, RE::TESForm* form)
	{
		static VTL::Serializer store;
		for (auto _ : state) {
			store.Serialize(form);
		}
	}

	void BM_SerializeImageSpace(benchmark::State& state) { Serialize(state, TheBench().imageSpace); }
	void BM_SerializeLightingTemplate(benchmark::State& state) { Serialize(state, TheBench().lighting); }
	void BM_SerializeVolumetricLighting(benchmark::State& state) { Serialize(state, TheBench().volumetric); }
	void BM_SerializeParticleGeometry(benchmark::State& state) { Serialize(state, TheBench().particles); }

	// Every form recorded, then one export through the writer's stand-in,
	// each in a store of its own.
	// The export's share (its JSON text, written to the log and handed to
	// the writer, which writes the file) grows with the text's length.
	void SerializeAndExport(benchmark::State& state, const std::vector<RE::TESForm*>& forms, const char* file)
	{
		VTL::Serializer store;
		double serializing = 0.0;
		for (auto _ : state) {
			const auto start = std::chrono::steady_clock::now();
			for (RE::TESForm* form : forms) {
				store.Serialize(form);
			}
			serializing += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
			store.Export(file);
		}
		state.counters["forms"] = static_cast<double>(store.GetEntryCount());
		state.counters["serialize_ms"] = serializing / static_cast<double>(state.iterations());
	}

	void BM_SerializeAndExport10000Records(benchmark::State& state)
	{
		SerializeAndExport(state, TheBench().records, "Data\\VantorelRecordsBench.esp");
	}
	void BM_SerializeAndExport10000BareEntries(benchmark::State& state)
	{
		SerializeAndExport(state, TheBench().bare, "Data\\VantorelBareBench.esp");
	}
}

BENCHMARK(BM_ImageSpacePanel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LightingTemplatePanel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VolumetricLightingPanel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticleGeometryPanel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SerializeImageSpace)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SerializeLightingTemplate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SerializeVolumetricLighting)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SerializeParticleGeometry)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SerializeAndExport10000BareEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerializeAndExport10000Records)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
