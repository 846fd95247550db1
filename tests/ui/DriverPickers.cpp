// The UI driver on form pickers: the filtered combo with its filter field
// and its clipped list, chosen from by the mouse or by the keys.
#include <algorithm>
#include <cstring>
#include <optional>

#include "ShownText.h"
#include "UiDriver.h"

namespace vtlui
{
	namespace
	{
		constexpr const char* kFilterField = "##ComboWithFilter_inputText";
		constexpr const char* kList = "##ComboWithFilter_itemList";
		constexpr int kMaxSearchSteps = 60;
		constexpr int kMaxScanSteps = 5000;
		constexpr int kMaxKeySteps = 20000;

		// A form's row reads "EditorID [FormID]"; the editor id alone names it.
		bool RowIs(const std::string& row, std::string_view label)
		{
			if (row == label) {
				return true;
			}
			return row.size() > label.size() + 1 && row.compare(0, label.size(), label) == 0 && row[label.size()] == ' ' &&
				row[label.size() + 1] == '[';
		}

		// The rows of the list in view, each with its line.
		std::vector<ShownLine> RowsInView(const ImGuiWindow& list)
		{
			return Lines(GlyphsIn(DrawnIn(list).glyphs, list.InnerClipRect));
		}

		const ShownLine* Row(const std::vector<ShownLine>& rows, std::string_view label)
		{
			for (const ShownLine& row : rows) {
				if (RowIs(LineText(row), label)) {
					return &row;
				}
			}
			return nullptr;
		}

		// The list keeps its rows in its labels' order (editor ids as bytes),
		// after a "NONE" row that stands for no form.
		int Compare(std::string_view label, const std::string& row)
		{
			if (row == "NONE") {
				return label == row ? 0 : 1;
			}
			return std::strcmp(std::string(label).c_str(), row.c_str());
		}

		// Where `label` lies from the rows in view: -1 above, 1 below, 0 among.
		int Direction(const std::vector<ShownLine>& rows, std::string_view label)
		{
			if (rows.empty()) {
				return 0;
			}
			if (Compare(label, LineText(rows.back())) > 0) {
				return 1;
			}
			if (Compare(label, LineText(rows.front())) < 0) {
				return -1;
			}
			return 0;
		}

		// The row drawn with the selection's highlight.
		const ShownLine* FocusedRow(const ImGuiWindow& list, const std::vector<ShownLine>& rows)
		{
			const ImGuiStyle& style = GImGui->Style;
			const ImU32 highlights[] = { ImGui::GetColorU32(style.Colors[ImGuiCol_Header]),
				ImGui::GetColorU32(style.Colors[ImGuiCol_HeaderHovered]), ImGui::GetColorU32(style.Colors[ImGuiCol_HeaderActive]) };
			for (const DrawnTriangle& t : DrawnIn(list).triangles) {
				if (std::find(std::begin(highlights), std::end(highlights), t.colour) == std::end(highlights)) {
					continue;
				}
				ImRect box(t.points[0], t.points[0]);
				box.Add(t.points[1]);
				box.Add(t.points[2]);
				if (const ShownLine* row = LineIn(rows, box)) {
					return row;
				}
			}
			return nullptr;
		}
	}

	testing::AssertionResult Driver::OpenPicker(const Item& picker, std::string_view filter)
	{
		if (!IsComboOpen(picker)) {
			if (auto clicked = Click(picker); !clicked) {
				return clicked;
			}
		}
		const std::string popup = TopPopup();
		if (popup.empty() || !IsComboOpen(picker)) {
			return testing::AssertionFailure() << picker.path << " did not open";
		}
		if (!filter.empty()) {
			const Item field = Find(popup, { kFilterField });
			if (GImGui->ActiveId != field.id) {
				if (auto clicked = Click(field); !clicked) {
					return clicked;
				}
			}
			if (GImGui->ActiveId != field.id) {
				return testing::AssertionFailure() << picker.path << "'s filter field did not take the keyboard";
			}
			Type(filter);
		}
		// A list that has just appeared knows its size from the next frame on.
		const std::string name = FrameWindow(popup, { kList });
		for (int frame = 0; frame < 4; ++frame) {
			const ImGuiWindow* list = Window(name);
			if (list != nullptr && list->Active && !list->Hidden && !list->Appearing && list->ContentSize.y > 0.0f) {
				break;
			}
			Frame();
		}
		const ImGuiWindow* list = Window(name);
		if (list == nullptr || !list->Active) {
			return testing::AssertionFailure() << picker.path << " shows no list";
		}
		return testing::AssertionSuccess();
	}

	testing::AssertionResult Driver::Chosen(const Item& picker, std::string_view label)
	{
		if (IsComboOpen(picker)) {
			return testing::AssertionFailure() << picker.path << " stayed open after choosing \"" << label << "\"";
		}
		const std::string preview = ComboPreview(picker);
		if (preview.empty() || preview.compare(0, ImMin(preview.size(), label.size()), label.substr(0, preview.size())) != 0) {
			return testing::AssertionFailure() << picker.path << " shows \"" << preview << "\" after choosing \"" << label << "\"";
		}
		return testing::AssertionSuccess();
	}

	bool Driver::DragScrollbar(ImGuiWindow& window, float fraction)
	{
		if (window.ScrollMax.y <= 0.0f) {
			return false;
		}
		// The grab's middle follows the mouse along the bar's inner length.
		ImRect bar = ImGui::GetWindowScrollbarRect(&window, ImGuiAxis_Y);
		bar.Expand(ImVec2(-ImClamp(IM_FLOOR((bar.GetWidth() - 2.0f) * 0.5f), 0.0f, 3.0f),
			-ImClamp(IM_FLOOR((bar.GetHeight() - 2.0f) * 0.5f), 0.0f, 3.0f)));
		const float length = bar.GetHeight();
		const float avail = window.InnerRect.GetHeight();
		const float contents = window.ContentSize.y + window.WindowPadding.y * 2.0f;
		const float grab = ImClamp(length * avail / contents, GImGui->Style.GrabMinSize, length) / length;
		const float ratio = ImSaturate(window.Scroll.y / window.ScrollMax.y);
		const float x = bar.GetCenter().x;
		const auto at = [&](float f) { return bar.Min.y + length * (grab * 0.5f + f * (1.0f - grab)); };
		_frames.MouseMove(ImVec2(x, at(ratio)));
		Frame();
		_frames.MouseButton(ImGuiMouseButton_Left, true);
		Frame();
		_frames.MouseMove(ImVec2(x, at(ImSaturate(fraction))));
		Frame();
		_frames.MouseButton(ImGuiMouseButton_Left, false);
		Frame();
		return true;
	}

	testing::AssertionResult Driver::ChoosePicker(const Item& picker, std::string_view label, std::string_view filter)
	{
		if (auto opened = OpenPicker(picker, filter); !opened) {
			return opened;
		}
		const std::string list = FrameWindow(TopPopup(), { kList });
		ImGuiWindow& window = *Window(list);
		// Halve the list's scrolled range by its scrollbar while that moves it,
		// then wheel towards the row; a list out of order is gone through from
		// its top.
		float low = 0.0f, high = 1.0f;
		bool halving = true;
		float wheeled = 0.0f;
		const ShownLine* row = nullptr;
		std::vector<ShownLine> rows;
		for (int step = 0; step < kMaxSearchSteps; ++step) {
			rows = RowsInView(window);
			row = Row(rows, label);
			const int direction = Direction(rows, label);
			if (row != nullptr || window.ScrollMax.y <= 0.0f || direction == 0) {
				break;
			}
			if (halving) {
				(direction < 0 ? high : low) = window.Scroll.y / window.ScrollMax.y;
				const float before = window.Scroll.y;
				DragScrollbar(window, (low + high) * 0.5f);
				halving = window.Scroll.y != before;
				continue;
			}
			const float wheel = direction < 0 ? 1.0f : -1.0f;
			if ((wheeled != 0.0f && wheel != wheeled) || !Wheel(window, wheel)) {
				break;  // passed where it would be
			}
			wheeled = wheel;
		}
		if (row == nullptr && window.ScrollMax.y > 0.0f) {
			DragScrollbar(window, 0.0f);
			for (int step = 0; step < kMaxScanSteps; ++step) {
				rows = RowsInView(window);
				row = Row(rows, label);
				if (row != nullptr || !Wheel(window, -1.0f)) {
					break;
				}
			}
		}
		if (row == nullptr) {
			PressKey(ImGuiKey_Escape);  // the picker closes with nothing chosen
			return testing::AssertionFailure() << picker.path << " has no row \"" << label << "\""
											   << (filter.empty() ? "" : " for the filter \"" + std::string(filter) + "\"");
		}
		// A row cut by the list's edge is wheeled into view first.
		for (int step = 0; step < 4; ++step) {
			if (row->top >= window.InnerClipRect.Min.y && row->bottom <= window.InnerClipRect.Max.y) {
				break;
			}
			Wheel(window, row->top < window.InnerClipRect.Min.y ? 1.0f : -1.0f);
			rows = RowsInView(window);
			row = Row(rows, label);
			if (row == nullptr) {
				return testing::AssertionFailure() << picker.path << " lost the row \"" << label << "\" while scrolling";
			}
		}
		const std::string text = LineText(*row);
		_frames.MouseMove(ImVec2(window.InnerClipRect.GetCenter().x, (row->top + row->bottom) * 0.5f));
		Frame();
		if (GImGui->HoveredWindow != &window || HoveredId() == 0) {
			return testing::AssertionFailure() << picker.path << "'s row \"" << text << "\" is not under the mouse";
		}
		PressAndRelease(ImGuiMouseButton_Left);
		PastDoubleClick();
		return Chosen(picker, text);
	}

	testing::AssertionResult Driver::ChoosePickerByKeys(const Item& picker, std::string_view label, std::string_view filter)
	{
		if (auto opened = OpenPicker(picker, filter); !opened) {
			return opened;
		}
		ImGuiWindow& window = *Window(FrameWindow(TopPopup(), { kList }));
		const auto focused = [&]() -> std::optional<std::string> {
			const std::vector<ShownLine> rows = RowsInView(window);
			const ShownLine* row = FocusedRow(window, rows);
			return row != nullptr ? std::optional<std::string>(LineText(*row)) : std::nullopt;
		};
		const auto choose = [&](const std::string& text) {
			PressKey(ImGuiKey_Enter);
			PastDoubleClick();
			return Chosen(picker, text);
		};
		// A key that leaves the focus where it was has met the list's end.
		const auto press = [&](ImGuiKey key, const std::string& before) {
			PressKey(key);
			const auto after = focused();
			return after.has_value() && *after != before;
		};
		if (!focused()) {
			PressKey(ImGuiKey_DownArrow);  // nothing chosen yet: the first row
		}
		// Towards the row in the labels' order, a page at a time while it is
		// not in view.
		int last = 0;
		for (int step = 0; step < kMaxKeySteps; ++step) {
			const auto text = focused();
			if (!text || RowIs(*text, label)) {
				break;
			}
			const int direction = Compare(label, *text) < 0 ? -1 : 1;
			if (last != 0 && direction != last) {
				break;  // passed where it would be: the list is out of order
			}
			last = direction;
			const bool inView = Row(RowsInView(window), label) != nullptr;
			const ImGuiKey key = inView ? (direction < 0 ? ImGuiKey_UpArrow : ImGuiKey_DownArrow)
										: (direction < 0 ? ImGuiKey_PageUp : ImGuiKey_PageDown);
			if (!press(key, *text)) {
				break;
			}
		}
		// Else every row from the top, one at a time.
		if (const auto text = focused(); text && RowIs(*text, label)) {
			return choose(*text);
		}
		for (int step = 0; step < kMaxKeySteps; ++step) {
			const auto text = focused();
			if (!text || !press(ImGuiKey_PageUp, *text)) {
				break;
			}
		}
		for (int step = 0; step < kMaxKeySteps; ++step) {
			const auto text = focused();
			if (text && RowIs(*text, label)) {
				return choose(*text);
			}
			if (!text || !press(ImGuiKey_DownArrow, *text)) {
				break;
			}
		}
		PressKey(ImGuiKey_Escape);
		return testing::AssertionFailure() << picker.path << " has no row \"" << label << "\" reached by the keys"
										   << (filter.empty() ? "" : " for the filter \"" + std::string(filter) + "\"");
	}
}
