// The record store with 10,000 recorded forms: recording every one of them,
// and the export through the outside writer's stand-in, which writes the
// plug-in file. Among them 2,500 weathers of about 31 KB each, 2,500 water
// types and 2,500 cells (half of them interiors with their lighting) go
// through their record writers.
//
// Goal: the export at most 1.3 times the floor of its texts. The floor, timed
// in the same iterations on the same document: the indented text (the log
// line's), the compact text (the writer's), and the writer parsing the compact
// text and writing its file. Each export's counters give the document's size,
// the floor and its parts, and the ratio.
#include <benchmark/benchmark.h>

#include <RE/Skyrim.h>
#include <SKSE/API.h>

#include <chrono>
#include <memory>
#include <unordered_map>
#include <vector>

#include <game/Host.h>
#include <game/World.h>

#include "Serialization/Entry.h"
#include "Serialization/Serializer.h"
#include "BenchLog.h"
#include "TestGame.h"

namespace
{
	constexpr std::uint32_t kForms = 10000;

	// One game per process: made at the first use, with the stand-in writer
	// installed and the plug-in's log written to a file as in the game.
	struct Game
	{
		vtltest::TempFolders folders;
		std::unique_ptr<game::Host> host;
		std::vector<RE::TESForm*> forms;

		Game()
		{
			folders.InstallWriter();
			host = std::make_unique<game::Host>(vtltest::Options(folders));
			host->Boot();
			SKSE::Init(host->loadInterface());
			host->LoadData();
			vtlbench::LogToFile(folders.home() / "Vantorel.log");

			// Weathers, cells and water types with their references, and
			// statics, spread over the three plug-in files.
			game::World& world = host->world();
			RE::TESFile* files[] = { world.file("Skyrim.esm"), world.file("Update.esm"), world.file("Dawnguard.esm") };
			const auto* rain = static_cast<RE::TESWeather*>(world.LookupForm(0x0010A241));
			for (std::uint32_t i = 0; i < kForms; ++i) {
				const std::uint32_t formID = 0x00200000 + i;
				RE::TESFile* master = files[0];
				RE::TESFile* live = files[i % 3];
				switch (i % 4) {
				case 0: {
					auto* weather = static_cast<RE::TESWeather*>(world.CreateForm(RE::FormType::Weather, formID, nullptr, { master, live }));
					std::copy(std::begin(rain->imageSpaces), std::end(rain->imageSpaces), weather->imageSpaces);
					std::copy(std::begin(rain->volumetricLighting), std::end(rain->volumetricLighting), weather->volumetricLighting);
					weather->precipitation = rain->precipitation;
					weather->sounds = rain->sounds;
					forms.push_back(weather);
					break;
				}
				case 1: {
					auto* cell = static_cast<RE::TESObjectCELL*>(world.CreateForm(RE::FormType::Cell, formID, nullptr, { master, live }));
					world.AddCellExtraForm(cell, RE::ExtraDataType::kCellImageSpace, world.LookupForm(0x0001A0E2));
					world.AddCellExtraForm(cell, RE::ExtraDataType::kCellWaterType, world.LookupForm(0x0001A7E6));
					cell->lightingTemplate = world.LookupForm(0x0003B3D4);
					if (i % 8 == 1) {
						cell->cellFlags = RE::TESObjectCELL::kInterior;
						cell->lighting = world.Create<RE::LightingDataBlock>();
					}
					forms.push_back(cell);
					break;
				}
				case 2: {
					auto* water = static_cast<RE::TESWaterForm*>(world.CreateForm(RE::FormType::Water, formID, nullptr, { master, live }));
					water->imageSpace = world.LookupForm(0x0200BD11);
					water->contactSpell = world.LookupForm(0x0001B1C1);
					forms.push_back(water);
					break;
				}
				default:
					forms.push_back(world.CreateForm(RE::FormType::Static, formID, nullptr, { master, live }));
					break;
				}
			}
		}
	};

	Game& TheGame()
	{
		static Game game;
		return game;
	}

	void BM_SerializeAndExport10000Forms(benchmark::State& state)
	{
		Game& game = TheGame();
		auto& store = VTL::Serializer::GetSingleton();
		for (auto _ : state) {
			for (RE::TESForm* form : game.forms) {
				store.Serialize(form);
			}
			store.Export("Data\\VantorelBench.esp");
		}
		state.counters["forms"] = static_cast<double>(store.GetEntryCount());
	}
	BENCHMARK(BM_SerializeAndExport10000Forms)->Unit(benchmark::kMillisecond);

	// The export alone, of a store that holds every form, beside the floor of
	// the same document. The floor's entries are built as the store builds
	// its own, each kept under its form in a map of the store's kind filled in
	// the same order, and moved into one array in the map's order, as the
	// export lends them: the same texts from trees laid out alike in memory
	// (a tree read back from text is laid out in the order a dump walks it,
	// and dumps several times faster), so the floor's plug-in file must equal
	// the export's.
	void BM_Export10000Forms(benchmark::State& state)
	{
		using Clock = std::chrono::steady_clock;
		Game& game = TheGame();
		auto& store = VTL::Serializer::GetSingleton();
		std::unordered_map<const RE::TESForm*, nlohmann::json> entries;
		for (RE::TESForm* form : game.forms) {
			store.Serialize(form);
			entries[form] = VTL::SSerializer::BuildEntry(*form);
		}
		nlohmann::json document;
		for (auto& [form, entry] : entries) {
			document.push_back(std::move(entry));
		}
		const std::string exportFile = VTL::SSerializer::InWorkingFolder("Data/VantorelBench.esp");
		// The writer the store loaded, found again by the store's own search.
		using Writer = int (*)(const char* path, const char* json);
		const auto writer = reinterpret_cast<Writer>(GetProcAddress(LoadLibraryA(VTL::SSerializer::kWriterLibrary), "Export"));
		if (writer == nullptr) {
			state.SkipWithError("no writer");
			return;
		}
		const std::string floorFile = VTL::SSerializer::InWorkingFolder("Data/VantorelFloor.esp");

		Clock::duration exports{}, indented{}, compact{}, written{};
		std::size_t indentedBytes = 0, compactBytes = 0;
		for (auto _ : state) {
			const auto start = Clock::now();
			store.Export("Data\\VantorelBench.esp");
			const auto exported = Clock::now();
			const std::string log = VTL::SSerializer::ToJsonText(document, 4);
			const auto logged = Clock::now();
			const std::string text = VTL::SSerializer::ToJsonText(document, -1);
			const auto dumped = Clock::now();
			const int result = writer(floorFile.c_str(), text.c_str());
			const auto end = Clock::now();
			if (result != 0) {
				state.SkipWithError("the writer failed");
				return;
			}
			state.SetIterationTime(std::chrono::duration<double>(exported - start).count());
			exports += exported - start;
			indented += logged - exported;
			compact += dumped - logged;
			written += end - dumped;
			indentedBytes = log.size();
			compactBytes = text.size();
		}
		if (vtltest::ReadFile(floorFile) != vtltest::ReadFile(exportFile)) {
			state.SkipWithError("the floor wrote another file than the export");
			return;
		}

		const auto perIteration = [&](Clock::duration total) {
			return benchmark::Counter(std::chrono::duration<double, std::milli>(total).count(), benchmark::Counter::kAvgIterations);
		};
		const Clock::duration floor = indented + compact + written;
		state.counters["bytes"] = static_cast<double>(compactBytes);
		state.counters["indented_bytes"] = static_cast<double>(indentedBytes);
		state.counters["floor_ms"] = perIteration(floor);
		state.counters["dump4_ms"] = perIteration(indented);
		state.counters["dump_ms"] = perIteration(compact);
		state.counters["writer_ms"] = perIteration(written);
		state.counters["ratio"] = std::chrono::duration<double>(exports) / std::chrono::duration<double>(floor);
	}
	BENCHMARK(BM_Export10000Forms)->Unit(benchmark::kMillisecond)->UseManualTime();

	// The records alone, each form's writer run: no export.
	void BM_Serialize10000Forms(benchmark::State& state)
	{
		Game& game = TheGame();
		auto& store = VTL::Serializer::GetSingleton();
		for (auto _ : state) {
			for (RE::TESForm* form : game.forms) {
				store.Serialize(form);
			}
		}
	}
	BENCHMARK(BM_Serialize10000Forms)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
