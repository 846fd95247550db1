// The record store with 10,000 recorded forms: recording every one of them,
// then one export through the outside writer's stand-in, which writes the
// plug-in file. Target: at most 0.2 s for the whole. Among them 2,500 water
// types and 2,500 cells (half of them interiors with their lighting) go
// through their record writers.
#include <benchmark/benchmark.h>

#include <RE/Skyrim.h>
#include <SKSE/API.h>

#include <memory>
#include <vector>

#include <game/Host.h>
#include <game/World.h>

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
