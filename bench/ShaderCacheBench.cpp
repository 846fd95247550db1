// The shader cache's costs, with the plug-in loaded into the game and the
// game's HLSL sources in its data folder.
//
// Targets:
//   - BM_TechniqueBegin: with both shaders cached, a technique begin costs at
//     most 1 us; compare custom/1 with custom/0 (custom shaders off) for the
//     cache's share of it;
//   - BM_Compile32Keys/W: 32 keys compiled by W workers take at most
//     1 / (0.7 * W) of the time one worker takes, for each W up to the pool
//     size (the processors this process may run on, less four: pin it with
//     taskset to measure a given set of cores);
//   - BM_ColdStart and BM_WarmStart, sync (0) and async (1): the time until a
//     frame binds the cache's shaders on every served pass, from a fresh
//     process (run each cold case alone: --benchmark_filter=BM_ColdStart/1)
//     and after "Clear custom shader cache"; "longest_begin_us" is the
//     longest technique begin on the way, at most 20 us when async, and
//     "first_frame_begin_us" the longest on the first frame, at most 5 us
//     when async on a quiet machine (medians over the iterations).
#include <benchmark/benchmark.h>

#include <RE/RenderPass.h>

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include <game/Display.h>
#include <game/Shaders.h>

#include "BenchGame.h"
#include "Core/ShaderCache.h"

namespace
{
	game::Host& ShaderGame()
	{
		static game::Host& host = []() -> game::Host& {
			game::Host& h = vtlbench::Game();
			const auto folder = std::filesystem::current_path() / "Data" / "SKSE" / "plugins" / "VTL" / "Shaders";
			std::filesystem::create_directories(folder);
			std::filesystem::copy(VTL_SHADERS_DIR, folder, std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
			return h;
		}();
		return host;
	}

	bool g_compiledBefore = false;

	void BM_TechniqueBegin(benchmark::State& state)
	{
		ShaderGame();
		auto& cache = VTL::ShaderCache::Instance();
		RE::BSShader* sky = game::PassShaderOfType(2);
		cache.isEnabled = state.range(0) != 0;
		cache.isAsync = false;
		if (cache.isEnabled) {
			g_compiledBefore = true;
			cache.GetVertexShader(*sky, game::Technique::kSkyDome);
			cache.GetPixelShader(*sky, game::Technique::kSkyDome);
		}
		for (auto _ : state) {
			benchmark::DoNotOptimize(game::BeginTechnique(sky, game::Technique::kSkyDome, game::Technique::kSkyDome, false));
		}
		cache.isEnabled = false;
		cache.isAsync = true;
	}

	void BM_Compile32Keys(benchmark::State& state)
	{
		ShaderGame();
		g_compiledBefore = true;
		VTL::ShaderCache cache(static_cast<std::int32_t>(state.range(0)));
		RE::BSShader& water = *game::PassShaderOfType(3);
		for (auto _ : state) {
			cache.Clear();
			for (std::uint32_t key = 0; key < 32; ++key) {
				cache.GetPixelShader(water, key);
			}
			for (std::uint32_t key = 0; key < 32;) {
				if (cache.GetPixelShader(water, key) != nullptr) {
					++key;
				} else {
					std::this_thread::sleep_for(std::chrono::microseconds(200));
				}
			}
		}
	}

	struct Start
	{
		int frames{ 0 };
		double longestBegin{ 0 };
		double firstFrameBegin{ 0 };
	};

	// Frames until one binds the cache's shaders on every served pass; the
	// game times its passes' technique begins.
	Start RunUntilBound()
	{
		game::Host& host = ShaderGame();
		auto& cache = VTL::ShaderCache::Instance();
		Start start;
		game::ShaderState().longestPassTechnique = 0;
		for (bool bound = false; !bound; ++start.frames) {
			host.RunFrames(1);
			const double longest = static_cast<double>(game::ShaderState().longestPassTechnique) / 1000.0;
			game::ShaderState().longestPassTechnique = 0;
			start.longestBegin = std::max(start.longestBegin, longest);
			if (start.frames == 0) {
				start.firstFrameBegin = longest;
			}
			bound = true;
			for (std::size_t pool = 0; pool < RE::kRenderPassPoolCount; ++pool) {
				for (std::uint32_t i = 0; i < game::Display().passesQueued[pool]; ++i) {
					const RE::BSRenderPass& pass = RE::GetRenderPassPools()[pool].passes[i];
					const auto technique = static_cast<std::int32_t>(pass.passEnum);
					game::BeginTechnique(pass.shader, technique, technique, false);
					const bool served = pass.shader != game::ImagespaceShaderOf(game::ImagespaceEffect::EndOfFrame);
					if (served && game::ShaderState().vertexShader != cache.GetVertexShader(*pass.shader, pass.passEnum)) {
						bound = false;
					}
				}
			}
		}
		return start;
	}

	// Medians over the iterations: a shared machine's spikes land in single ones.
	void Report(benchmark::State& state, std::vector<Start> starts)
	{
		const auto median = [&](auto field) {
			std::vector<double> values;
			for (const Start& start : starts) {
				values.push_back(static_cast<double>(start.*field));
			}
			std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
			return values[values.size() / 2];
		};
		state.counters["frames"] = median(&Start::frames);
		state.counters["longest_begin_us"] = median(&Start::longestBegin);
		state.counters["first_frame_begin_us"] = median(&Start::firstFrameBegin);
	}

	// The processors this process may run on, as a pinned run (taskset) limits them.
	int AllowedProcessors()
	{
		cpu_set_t set;
		CPU_ZERO(&set);
		if (sched_getaffinity(0, sizeof(set), &set) != 0) {
			return static_cast<int>(std::thread::hardware_concurrency());
		}
		return CPU_COUNT(&set);
	}

	void BM_ColdStart(benchmark::State& state)
	{
		if (g_compiledBefore) {
			state.SkipWithError("not a fresh process: run this case alone");
			return;
		}
		ShaderGame();
		auto& cache = VTL::ShaderCache::Instance();
		cache.isAsync = state.range(0) != 0;
		cache.isEnabled = true;
		g_compiledBefore = true;
		std::vector<Start> starts;
		for (auto _ : state) {
			starts.push_back(RunUntilBound());
		}
		Report(state, starts);
		cache.isEnabled = false;
		cache.isAsync = true;
	}

	void BM_WarmStart(benchmark::State& state)
	{
		ShaderGame();
		auto& cache = VTL::ShaderCache::Instance();
		cache.isEnabled = true;
		cache.isAsync = true;
		RunUntilBound();
		g_compiledBefore = true;
		cache.isAsync = state.range(0) != 0;
		std::vector<Start> starts;
		for (auto _ : state) {
			cache.Clear();
			starts.push_back(RunUntilBound());
		}
		Report(state, starts);
		cache.isEnabled = false;
		cache.isAsync = true;
	}
}

BENCHMARK(BM_ColdStart)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WarmStart)->Arg(0)->Arg(1)->Iterations(9)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TechniqueBegin)->Arg(0)->Arg(1);
BENCHMARK(BM_Compile32Keys)
	->DenseRange(1, VTL::ShaderCache::WorkerCount(AllowedProcessors()))
	->Unit(benchmark::kMillisecond)
	->UseRealTime();
BENCHMARK_MAIN();
