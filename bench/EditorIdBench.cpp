// The editor-id getter's cost per call: the store behind one reader/writer
// lock, read without contention and with a writer setting ids all the while,
// against a plain hash lookup without any lock.
//
// Targets:
//   - uncontended, the getter costs at most twice the plain lookup;
//   - with a writer active, readers still make progress (no target on the
//     figure: it shows what the lock costs when the game sets ids).
#include <benchmark/benchmark.h>

#include <RE/TESForm.h>

#include <atomic>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "GameHooks.h"

namespace
{
	constexpr std::size_t kForms = 1024;

	// Forms as the getter sees them: only their form id is read.
	std::vector<RE::TESForm>& Forms()
	{
		static std::vector<RE::TESForm> forms = [] {
			std::vector<RE::TESForm> made(2 * kForms);
			for (std::size_t i = 0; i < made.size(); ++i) {
				made[i].formID = static_cast<std::uint32_t>(0x00010000 + i * 3);
				const std::string id = "EditorID" + std::to_string(i);
				VTL::Hooks::TESForm_SetFormEditorID::thunk(&made[i], id.c_str());
			}
			return made;
		}();
		return forms;
	}

	void BM_GetterUncontended(benchmark::State& state)
	{
		auto& forms = Forms();
		std::size_t i = 0;
		for (auto _ : state) {
			benchmark::DoNotOptimize(VTL::Hooks::TESForm_GetFormEditorID::thunk(&forms[i]));
			i = (i + 1) % kForms;
		}
	}
	BENCHMARK(BM_GetterUncontended);

	void BM_GetterWithWriter(benchmark::State& state)
	{
		auto& forms = Forms();
		std::atomic<bool> stop{ false };
		// The writer sets the ids of the other half of the forms over and over.
		std::thread writer([&] {
			std::size_t j = 0;
			while (!stop.load(std::memory_order_relaxed)) {
				VTL::Hooks::TESForm_SetFormEditorID::thunk(&forms[kForms + j], "Loading");
				j = (j + 1) % kForms;
			}
		});
		std::size_t i = 0;
		for (auto _ : state) {
			benchmark::DoNotOptimize(VTL::Hooks::TESForm_GetFormEditorID::thunk(&forms[i]));
			i = (i + 1) % kForms;
		}
		stop = true;
		writer.join();
	}
	BENCHMARK(BM_GetterWithWriter);

	void BM_PlainHashLookup(benchmark::State& state)
	{
		std::unordered_map<std::uint32_t, std::string> map;
		for (std::size_t i = 0; i < kForms; ++i) {
			map[static_cast<std::uint32_t>(0x00010000 + i * 3)] = "EditorID" + std::to_string(i);
		}
		std::size_t i = 0;
		for (auto _ : state) {
			const auto it = map.find(static_cast<std::uint32_t>(0x00010000 + i * 3));
			benchmark::DoNotOptimize(it != map.end() ? it->second.c_str() : "");
			i = (i + 1) % kForms;
		}
	}
	BENCHMARK(BM_PlainHashLookup);
}

BENCHMARK_MAIN();
