#pragma once
// Record-panel tests: a panel drawn in a window "Panels" beside the main
// window, on the default world's forms, worked with real input; the spy
// writer keeps what "Save" hands the outside writer.

#include <gtest/gtest.h>
#include <imgui.h>
#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <iterator>
#include <type_traits>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "MainWindowFixture.h"
#include "Serialization/Encodings.h"
#include "Serialization/Serializer.h"

namespace vtltest
{
	// One control set to an exact value: where it is (the panel's path,
	// nodes included), what is typed, the live field it must write and
	// what the record must then hold there.
	struct PanelRow
	{
		std::vector<vtlui::PathPart> path;
		std::string text;
		std::variant<float*, std::uint32_t*, std::uint8_t*> live;
		double liveValue;
		// Under "Form" (a JSON pointer); empty when a later row of the
		// same key (another channel of a colour) says what it holds.
		std::string key;
		nlohmann::json exported;
		int component{ -1 };  // component n of a two-value control
	};


	class PanelFixture : public MainWindowFixture
	{
	protected:
		void BeforeData() override { folders.InstallWriter(VTL_SPY_WRITER_PATH); }

		void SetUp() override
		{
			MainWindowFixture::SetUp();
			after = [this] {
				ImGui::SetNextWindowPos(ImVec2(560.0f, 10.0f), ImGuiCond_FirstUseEver);
				ImGui::SetNextWindowSize(ImVec2(700.0f, 700.0f), ImGuiCond_FirstUseEver);
				ImGui::Begin("Panels");
				if (panel) {
					panel();
				}
				ImGui::End();
			};
			ui.Frame();
		}

		template <class T = RE::TESForm>
		static T* Form(std::uint32_t formID)
		{
			return static_cast<T*>(RE::GameForm_LookupByFormID(formID));
		}

		vtlui::Item InPanel(vtlui::Path path) const { return ui.Find("Panels", path); }
		vtlui::Item InPanel(const std::vector<vtlui::PathPart>& path) const
		{
			vtlui::Item item{ "Panels", ImHashStr("Panels"), "Panels" };
			for (const auto& part : path) {
				item.id = part.Hash(item.id);
				item.path += " > " + part.Text();
			}
			return item;
		}

		// Opens the tree node at the end of a path in the panel.
		testing::AssertionResult OpenInPanel(vtlui::Path path) { return ui.Open(InPanel(path)); }

		// A control of the panel whose own id is `id`, at `path` under it.
		vtlui::Item Under(const char* id, const std::vector<vtlui::PathPart>& path) const
		{
			std::vector<vtlui::PathPart> full{ id };
			full.insert(full.end(), path.begin(), path.end());
			return InPanel(full);
		}

		// Opens the nodes of a path under the panel's id, outermost first.
		testing::AssertionResult OpenUnder(const char* id, const std::vector<vtlui::PathPart>& nodes)
		{
			std::vector<vtlui::PathPart> path;
			for (const auto& node : nodes) {
				path.push_back(node);
				if (auto opened = ui.Open(Under(id, path)); !opened) {
					return opened;
				}
			}
			return testing::AssertionSuccess();
		}

		// How many forms the record store holds; 0 before its first use.
		static std::size_t Recorded() { return VTL::Serializer::GetSingleton().GetEntryCount(); }

		// Presses "Save" and gives the entry of the form that the writer got.
		nlohmann::json SavedEntry(const RE::TESForm& form)
		{
			if (auto saved = Click({ "Save" }); !saved) {
				ADD_FAILURE() << saved.message();
				return nullptr;
			}
			const SpyWriter spy(folders.writerFolder() / "QuarrowWrapper.dll");
			if (!spy.loaded() || spy.calls() == 0) {
				ADD_FAILURE() << "the writer was not called";
				return nullptr;
			}
			const nlohmann::json entries = nlohmann::json::parse(spy.json(spy.calls() - 1));
			for (const auto& entry : entries) {
				if (entry["FormKey"] == VTL::SSerializer::GetFormKey(&form)) {
					return entry;
				}
			}
			ADD_FAILURE() << VTL::SSerializer::GetFormKey(&form) << " was not saved";
			return nullptr;
		}

		using Row = PanelRow;

		vtlui::Item Control(const Row& row) const
		{
			const vtlui::Item item = InPanel(row.path);
			return row.component >= 0 ? ui.Component(item, row.component) : item;
		}

		// Types each row's value into its control and checks its live field.
		void SetRows(const std::vector<Row>& rows)
		{
			for (const Row& row : rows) {
				const vtlui::Item item = Control(row);
				ASSERT_TRUE(ui.SetValue(item, row.text)) << item.path;
				std::visit([&](auto* field) { EXPECT_EQ(static_cast<double>(*field), row.liveValue) << item.path; }, row.live);
			}
		}

		// The record the rows give, key by key.
		static nlohmann::json Expected(const std::vector<Row>& rows)
		{
			nlohmann::json record = nlohmann::json::object();
			for (const Row& row : rows) {
				if (!row.key.empty()) {
					record[nlohmann::json::json_pointer(row.key)] = row.exported;
				}
			}
			return record;
		}

		static void Append(std::vector<Row>& rows, std::vector<Row> more)
		{
			rows.insert(rows.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
		}

		// The three channels of a colour edit, typed as bytes; the record
		// holds `exported` under `key` once all three are set.
		template <class Channel>
		static std::vector<Row> ColourRows(std::vector<vtlui::PathPart> path, std::array<int, 3> bytes, std::array<Channel*, 3> live,
			const std::string& key, nlohmann::json exported)
		{
			std::vector<Row> rows;
			const char* parts[3] = { "##X", "##Y", "##Z" };
			for (int i = 0; i < 3; ++i) {
				std::vector<vtlui::PathPart> at = path;
				at.emplace_back(parts[i]);
				const double value = std::is_same_v<Channel, float> ? static_cast<double>(static_cast<float>(bytes[i]) / 255.0f) : bytes[i];
				rows.push_back({ at, std::to_string(bytes[i]), live[i], value, i == 2 ? key : "", i == 2 ? exported : nullptr });
			}
			return rows;
		}

		// What the window "Panels" holds, drawn after the main window.
		std::function<void()> panel;

	};
}
