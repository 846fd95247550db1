// The cost of an open form picker over 50,000 forms of one type, per frame,
// with and without a filter typed, against a naive combo that matches and
// submits every item every frame; and the cost of the re-filter that follows
// a typed letter.
//
// Targets: at most 0.05 ms a frame either way, at least 50 times faster than
// the naive combo, and at most 10 ms for the frames of a re-filter.
#include <benchmark/benchmark.h>

#include <SKSE/API.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <game/Host.h>
#include <game/World.h>

#include "Gui/Widgets/FormPicker.h"
#include "Gui/Widgets/FuzzyMatch.h"
#include "TestGame.h"
#include "UiDriver.h"

namespace
{
	constexpr std::uint32_t kForms = 50000;
	constexpr auto kType = RE::FormType::Keyword;
	constexpr const char* kFilter = "sp";

	// The combo as it would be without kept results or clipping: every item
	// matched and every shown item submitted, every frame.
	bool NaiveComboWithFilter(const char* label, std::int32_t& index, const std::vector<std::string>& items)
	{
		static char filter[256]{};
		const ImGuiID popup = ImHashStr("##ComboPopup", 0, ImGui::GetID(label));
		const bool wasOpen = ImGui::IsPopupOpen(popup, ImGuiPopupFlags_None);
		std::vector<std::pair<std::int32_t, std::int32_t>> shown;
		for (std::size_t i = 0; i < items.size(); ++i) {
			std::int32_t score = 0;
			if (wasOpen && filter[0] != '\0') {
				if (VTL::FuzzyMatch(filter, items[i].c_str(), score)) {
					shown.emplace_back(static_cast<std::int32_t>(i), score);
				}
			} else {
				shown.emplace_back(static_cast<std::int32_t>(i), 0);
			}
		}
		std::stable_sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
		if (!ImGui::BeginCombo(label, nullptr)) {
			return false;
		}
		if (!wasOpen) {
			std::memset(filter, 0, sizeof(filter));
			ImGui::SetKeyboardFocusHere(0);
		}
		ImGui::InputText("##filter", filter, sizeof(filter));
		bool chosen = false;
		if (ImGui::BeginListBox("##items", ImVec2(0.0f, ImGui::GetTextLineHeightWithSpacing() * 15.25f))) {
			for (const auto& [item, score] : shown) {
				ImGui::PushID(item);
				if (ImGui::Selectable(items[static_cast<std::size_t>(item)].c_str(), item == index)) {
					index = item;
					chosen = true;
				}
				ImGui::PopID();
			}
			ImGui::EndListBox();
		}
		ImGui::EndCombo();
		return chosen;
	}

	enum class Mode { Picker, Naive };

	// One game with 50,000 forms of one type, and one UI, for every benchmark.
	struct Bench
	{
		vtltest::TempFolders folders;
		std::unique_ptr<game::Host> host;
		std::unique_ptr<vtlui::Driver> ui;
		Mode mode{ Mode::Picker };
		RE::TESForm* form{ nullptr };
		std::vector<std::string> naiveLabels;
		std::int32_t naiveIndex{ -1 };

		Bench()
		{
			host = std::make_unique<game::Host>(vtltest::Options(folders));
			host->Boot();
			SKSE::Init(host->loadInterface());
			host->LoadData();
			// Editor ids such as "SnowPineRuin042": ten by ten by ten words, 50 numbers.
			static const char* const first[] = { "Forest", "Snow", "Cave", "Dwemer", "Nord", "Imperial", "Falmer", "River", "Marsh", "Ash" };
			static const char* const second[] = { "Pine", "Rock", "Wall", "Door", "Chest", "Tree", "Bridge", "Tower", "Ruin", "Shrine" };
			static const char* const third[] = { "Large", "Small", "Broken", "Mossy", "Snowy", "Dark", "Lit", "Old", "New", "Tall" };
			host->world().FillForms(kType, kForms, 0x00100000, [](std::uint32_t i) {
				return std::string(first[i % 10]) + second[(i / 10) % 10] + third[(i / 100) % 10] + std::to_string(i / 1000);
			});
			ui = std::make_unique<vtlui::Driver>([this] { Draw(); });
			// ImGui's work only: the rasteriser has a benchmark of its own.
			ui->input().SetRasterising(false);
			ui->Frame();
		}

		void Draw()
		{
			ImGui::SetNextWindowPos(ImVec2(20.0f, 20.0f), ImGuiCond_FirstUseEver);
			ImGui::SetNextWindowSize(ImVec2(600.0f, 200.0f), ImGuiCond_FirstUseEver);
			ImGui::Begin("Bench");
			if (mode == Mode::Picker) {
				VTL::FormPicker<kType, "Picker", true>(form);
			} else {
				if (naiveLabels.empty()) {
					naiveLabels = VTL::detail::PickerListOf<kType, "Picker", true>().labels;
				}
				NaiveComboWithFilter("Naive", naiveIndex, naiveLabels);
			}
			ImGui::End();
		}

		// Opens the combo of the mode with the filter typed.
		void Open(Mode m, const char* filter)
		{
			mode = m;
			ui->Frame();
			const char* label = m == Mode::Picker ? "Picker" : "Naive";
			const auto combo = ui->Find("Bench", { label });
			// Any open popup is closed, so the filter starts afresh.
			if (GImGui->OpenPopupStack.Size > 0) {
				ImGui::ClosePopupToLevel(0, false);
			}
			ui->Frame();
			if (!ui->Click(combo) || !ui->IsComboOpen(combo)) {
				std::abort();
			}
			ui->Type(filter);
			ui->RunFrames(3);
		}
	};

	Bench& TheBench()
	{
		static Bench bench;
		return bench;
	}

	void Frames(benchmark::State& state, Mode mode, const char* filter)
	{
		Bench& bench = TheBench();
		bench.Open(mode, filter);
		for (auto _ : state) {
			bench.ui->Frame();
		}
		state.SetLabel(std::to_string(kForms) + " forms");
	}

	void BM_PickerFrameUnfiltered(benchmark::State& state) { Frames(state, Mode::Picker, ""); }
	void BM_PickerFrameFiltered(benchmark::State& state) { Frames(state, Mode::Picker, kFilter); }
	void BM_NaiveFrameUnfiltered(benchmark::State& state) { Frames(state, Mode::Naive, ""); }
	void BM_NaiveFrameFiltered(benchmark::State& state) { Frames(state, Mode::Naive, kFilter); }

	// A letter typed ("s" becomes "sp") and the frame that shows the new list;
	// between rounds the letter is taken back (not timed).
	void BM_PickerRefilterAfterALetter(benchmark::State& state)
	{
		Bench& bench = TheBench();
		bench.Open(Mode::Picker, "s");
		for (auto _ : state) {
			bench.ui->input().Character('p');
			bench.ui->Frame();  // the field takes the letter
			bench.ui->Frame();  // the list is filtered anew
			state.PauseTiming();
			bench.ui->PressKey(ImGuiKey_Backspace);
			bench.ui->RunFrames(2);
			state.ResumeTiming();
		}
	}
}

BENCHMARK(BM_PickerFrameUnfiltered)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PickerFrameFiltered)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NaiveFrameUnfiltered)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NaiveFrameFiltered)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PickerRefilterAfterALetter)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
