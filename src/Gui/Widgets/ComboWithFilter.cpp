#include "Gui/Widgets/ComboWithFilter.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cstring>

#include "Gui/Widgets/FuzzyMatch.h"

namespace VTL
{
	namespace
	{
		constexpr std::size_t kFilterSize = 256;
		constexpr std::int32_t kMaxRows = 15;

		// One filter text and one focused item serve every combo: only one
		// combo popup is open at a time.
		char filterText[kFilterSize]{};
		std::int32_t focusedIndex = -1;

		// The filtered list, kept while the filter text and the list stay the
		// same, so an open popup over a long list costs no matching per frame.
		// A list is known by its storage: callers keep their lists as built.
		struct FilterResult
		{
			const std::vector<std::string>* items{ nullptr };
			const std::string* data{ nullptr };
			std::size_t size{ 0 };
			std::string pattern;
			std::vector<std::int32_t> shown;     // item indices, best match first
			std::vector<std::int32_t> position;  // item index -> place in `shown`, or -1

			bool IsFor(const std::vector<std::string>& list, const char* text) const
			{
				return items == &list && data == list.data() && size == list.size() && pattern == text;
			}
		};
		FilterResult g_filter;

		void Refilter(const std::vector<std::string>& items)
		{
			struct Kept
			{
				std::int32_t index;
				std::int32_t score;
			};
			std::vector<Kept> kept;
			for (std::size_t i = 0; i < items.size(); ++i) {
				std::int32_t score = 0;
				if (FuzzyMatch(filterText, items[i].c_str(), score)) {
					kept.push_back({ static_cast<std::int32_t>(i), score });
				}
			}
			// Equal scores keep the list's order.
			std::stable_sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.score > b.score; });

			g_filter.items = &items;
			g_filter.data = items.data();
			g_filter.size = items.size();
			g_filter.pattern = filterText;
			g_filter.shown.clear();
			g_filter.shown.reserve(kept.size());
			g_filter.position.assign(items.size(), -1);
			for (const Kept& k : kept) {
				g_filter.position[static_cast<std::size_t>(k.index)] = static_cast<std::int32_t>(g_filter.shown.size());
				g_filter.shown.push_back(k.index);
			}
		}

		bool KeyPressed(ImGuiKey key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), true); }

		// ImGui shows a label only up to a "##", which game text may hold:
		// the text is drawn whole, as ImGui would have placed it.
		void RenderWhole(ImDrawList* drawList, ImVec2 min, ImVec2 max, const std::string& text, ImVec2 align, const ImRect* clip)
		{
			const char* end = text.c_str() + text.size();
			const ImVec2 size = ImGui::CalcTextSize(text.c_str(), end, false);
			ImGui::RenderTextClippedEx(drawList, min, max, text.c_str(), end, &size, align, clip);
			// ImGui's log (copy to clipboard, file) takes the text as its own widgets give it.
			if (GImGui->LogEnabled) {
				ImGui::LogRenderedText(&min, text.c_str(), end);
			}
		}

		// A list row whose id is its label's, as Selectable(label) has, with
		// the whole label shown.
		bool Row(const std::string& label, bool selected)
		{
			ImGuiWindow* window = ImGui::GetCurrentWindow();
			const ImVec2 pos = window->DC.CursorPos;
			// An empty label hashes to the id below it.
			ImGui::PushOverrideID(window->GetID(label.c_str(), label.c_str() + label.size()));
			const bool pressed = ImGui::Selectable("", selected);
			ImGui::PopID();
			const ImRect& bb = GImGui->LastItemData.Rect;
			RenderWhole(window->DrawList, pos, ImVec2(window->WorkRect.Max.x, pos.y + GImGui->FontSize), label,
				GImGui->Style.SelectableTextAlign, &bb);
			return pressed;
		}

		// The shown items: the filtered ones while filtering, else all in order.
		struct Shown
		{
			bool filtering;
			std::int32_t count;

			std::int32_t ItemAt(std::int32_t place) const { return filtering ? g_filter.shown[static_cast<std::size_t>(place)] : place; }
			// The place of an item among the shown ones, or -1.
			std::int32_t PlaceOf(std::int32_t item) const
			{
				if (item < 0 || static_cast<std::size_t>(item) >= (filtering ? g_filter.position.size() : static_cast<std::size_t>(count))) {
					return -1;
				}
				return filtering ? g_filter.position[static_cast<std::size_t>(item)] : item;
			}
		};
	}

	bool ComboWithFilter(const char* label, std::int32_t& index, const std::vector<std::string>& items)
	{
		ImGuiContext& g = *GImGui;
		ImGuiWindow* window = ImGui::GetCurrentWindow();
		if (window->SkipItems) {
			return false;
		}

		const auto n = static_cast<std::int32_t>(items.size());
		const std::string* preview = index >= 0 && index < n ? &items[static_cast<std::size_t>(index)] : nullptr;

		const ImGuiID comboId = window->GetID(label);
		const ImGuiID popupId = ImHashStr("##ComboPopup", 0, comboId);
		const bool wasOpen = ImGui::IsPopupOpen(popupId, ImGuiPopupFlags_None);
		const bool filtering = wasOpen && filterText[0] != '\0';

		if (filtering) {
			if (!g_filter.IsFor(items, filterText)) {
				Refilter(items);
			}
			const bool focusKept = focusedIndex >= 0 && focusedIndex < n && g_filter.position[static_cast<std::size_t>(focusedIndex)] >= 0;
			if (!focusKept && !g_filter.shown.empty()) {
				focusedIndex = g_filter.shown.front();
			}
		}
		const Shown shown{ filtering, filtering ? static_cast<std::int32_t>(g_filter.shown.size()) : n };
		const std::int32_t rows = std::min(shown.count, kMaxRows);

		const ImGuiStyle& style = g.Style;
		if ((g.NextWindowData.Flags & ImGuiNextWindowDataFlags_HasSizeConstraint) == 0) {
			const float height = (g.FontSize + style.ItemSpacing.y) * static_cast<float>(rows + 3) - style.ItemSpacing.y +
				style.WindowPadding.y * 2.0f;
			ImGui::SetNextWindowSizeConstraints(ImVec2(0.0f, 0.0f), ImVec2(FLT_MAX, height));
		}

		// The preview goes where BeginCombo would put it: in the combo's
		// frame, left of the arrow button.
		const ImVec2 framePos = window->DC.CursorPos;
		const ImRect frame(framePos, ImVec2(framePos.x + ImGui::CalcItemWidth(),
										 framePos.y + ImGui::CalcTextSize(label, nullptr, true).y + style.FramePadding.y * 2.0f));
		const bool open = ImGui::BeginCombo(label, nullptr, ImGuiComboFlags_None);
		if (preview != nullptr && window->ClipRect.Overlaps(frame)) {
			const float previewEnd = std::max(frame.Min.x, frame.Max.x - ImGui::GetFrameHeight());
			if (g.LogEnabled) {
				ImGui::LogSetNextTextDecoration("{", "}");
			}
			RenderWhole(window->DrawList, ImVec2(frame.Min.x + style.FramePadding.x, frame.Min.y + style.FramePadding.y),
				ImVec2(previewEnd, frame.Max.y), *preview, ImVec2(0.0f, 0.0f), nullptr);
		}
		if (!open) {
			return false;
		}

		const bool opened = !wasOpen;
		if (opened) {
			focusedIndex = index;
			std::memset(filterText, 0, sizeof(filterText));
		}

		ImGui::PushStyleColor(ImGuiCol_FrameBg, ImVec4(240.0f / 255.0f, 240.0f / 255.0f, 240.0f / 255.0f, 1.0f));
		ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.0f, 0.0f, 0.0f, 1.0f));
		ImGui::PushItemWidth(-FLT_MIN);
		if (opened) {
			ImGui::SetKeyboardFocusHere(0);
		}
		ImGui::InputText("##ComboWithFilter_inputText", filterText, kFilterSize, ImGuiInputTextFlags_AutoSelectAll);
		ImGui::PopStyleColor(2);

		std::int32_t move = 0;
		if (KeyPressed(ImGuiKey_UpArrow)) {
			move = -1;
		} else if (KeyPressed(ImGuiKey_DownArrow)) {
			move = 1;
		} else if (KeyPressed(ImGuiKey_PageUp)) {
			move = -rows;
		} else if (KeyPressed(ImGuiKey_PageDown)) {
			move = rows;
		}
		if (move != 0) {
			if (filtering) {
				const std::int32_t place = shown.PlaceOf(focusedIndex);
				if (place >= 0) {
					focusedIndex = shown.ItemAt(std::clamp(place + move, 0, shown.count - 1));
				}
			} else {
				const std::int32_t sum = focusedIndex + move;
				focusedIndex = sum < 0 ? 0 : std::min(sum, n - 1);
			}
		}

		bool clicked = false;
		const float listHeight = ImGui::GetTextLineHeightWithSpacing() * (static_cast<float>(rows) + 0.25f) + g.Style.FramePadding.y * 2.0f;
		if (ImGui::BeginListBox("##ComboWithFilter_itemList", ImVec2(0.0f, listHeight))) {
			const bool scrollToFocus = move != 0 || ImGui::IsWindowAppearing();
			const std::int32_t focusedPlace = shown.PlaceOf(focusedIndex);
			// Only the rows in view are submitted; the focused one always is, so
			// it can be scrolled to and be the popup's default focus.
			ImGuiListClipper clipper;
			clipper.Begin(shown.count, ImGui::GetTextLineHeightWithSpacing());
			if (focusedPlace >= 0) {
				clipper.ForceDisplayRangeByIndices(focusedPlace, focusedPlace + 1);
			}
			while (clipper.Step()) {
				for (std::int32_t place = clipper.DisplayStart; place < clipper.DisplayEnd; ++place) {
					const std::int32_t item = shown.ItemAt(place);
					ImGui::PushID(item);
					const bool selected = item == focusedIndex;
					if (Row(items[static_cast<std::size_t>(item)], selected)) {
						clicked = true;
						index = item;
						ImGui::CloseCurrentPopup();
					}
					if (selected) {
						ImGui::SetItemDefaultFocus();
						if (scrollToFocus) {
							ImGui::SetScrollHereY(0.5f);
						}
					}
					ImGui::PopID();
				}
			}
			ImGui::EndListBox();
		}

		if (KeyPressed(ImGuiKey_Enter)) {
			// Enter accepts the focused item, and nothing when it names none of
			// the shown items (an empty list, or a current value not in it).
			const bool accepted = shown.PlaceOf(focusedIndex) >= 0;
			if (accepted) {
				index = focusedIndex;
			}
			ImGui::CloseCurrentPopup();
			ImGui::PopItemWidth();
			ImGui::EndCombo();
			if (accepted) {
				ImGui::MarkItemEdited(g.LastItemData.ID);
			}
			return accepted;
		}
		if (KeyPressed(ImGuiKey_Escape)) {
			ImGui::CloseCurrentPopup();
			ImGui::PopItemWidth();
			ImGui::EndCombo();
			return false;
		}
		ImGui::PopItemWidth();
		ImGui::EndCombo();
		if (clicked) {
			ImGui::MarkItemEdited(g.LastItemData.ID);
			return true;
		}
		return false;
	}
}
