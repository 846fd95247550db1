// The UI driver's reading: the text a frame showed, tree nodes' state, and
// whether a control was drawn, enabled or reachable.
#include <cmath>

#include "ShownText.h"
#include "UiDriver.h"

namespace vtlui
{
	namespace
	{
		// Lines joined without the last newline, for text in one frame.
		std::string Joined(const std::vector<ShownLine>& lines)
		{
			std::string text = LinesText(lines);
			if (!text.empty()) {
				text.pop_back();
			}
			return text;
		}

		// Whether a row after an open tree node's row still belongs to it: what
		// the node holds is indented, so a row with text or a shape (the arrow
		// of a sibling node, a checkbox) in the indent does not.
		bool InIndent(const ShownLine& line, const std::vector<DrawnTriangle>& triangles, float left)
		{
			const float indent = GImGui->Style.IndentSpacing;
			for (const DrawnGlyph& glyph : line.glyphs) {
				if (glyph.box.Min.x < left + indent - 1.5f) {
					return true;
				}
			}
			for (const DrawnTriangle& t : triangles) {
				const float minX = ImMin(t.points[0].x, ImMin(t.points[1].x, t.points[2].x));
				const float centreY = (t.points[0].y + t.points[1].y + t.points[2].y) / 3.0f;
				if (minX >= left - 1.0f && minX <= left + indent * 0.75f && centreY >= line.top - 3.0f &&
					centreY <= line.bottom + 3.0f) {
					return true;
				}
			}
			return false;
		}

		// The arrow of a tree node points down when it is open: a triangle
		// wider than it is high, in the first square of the node's row.
		std::optional<bool> ArrowPointsDown(const Drawn& drawn, const ImRect& row)
		{
			const ImGuiStyle& style = GImGui->Style;
			const ImRect square(row.Min.x - 1.0f, row.Min.y - 1.0f, row.Min.x + GImGui->FontSize + style.FramePadding.x * 2.0f,
				row.Max.y + 1.0f);
			ImRect arrow(ImVec2(FLT_MAX, FLT_MAX), ImVec2(-FLT_MAX, -FLT_MAX));
			bool any = false;
			for (const DrawnTriangle& t : drawn.triangles) {
				if (square.Contains(t.points[0]) && square.Contains(t.points[1]) && square.Contains(t.points[2])) {
					for (const ImVec2& p : t.points) {
						arrow.Add(p);
					}
					any = true;
				}
			}
			if (!any || std::fabs(arrow.GetWidth() - arrow.GetHeight()) < 0.5f) {
				return std::nullopt;  // a leaf's bullet, or nothing
			}
			return arrow.GetWidth() > arrow.GetHeight();
		}
	}

	std::string Driver::ShownText(std::string_view window) const
	{
		const ImGuiWindow* found = Window(window);
		if (found == nullptr || !found->Active) {
			return "";
		}
		return LinesText(Lines(DrawnIn(*found).glyphs));
	}

	std::string Driver::ShownText(const Item& item)
	{
		if (const ImGuiTable* table = ImGui::TableFindByID(item.id); table != nullptr && table->OuterWindow != nullptr) {
			if (!table->OuterWindow->Active) {
				return "";
			}
			return LinesText(Lines(GlyphsIn(DrawnIn(*table->OuterWindow).glyphs, table->OuterRect)));
		}
		const auto rect = Locate(item);
		if (!rect) {
			return "";
		}
		const Drawn drawn = DrawnIn(*GImGui->NavWindow);
		const std::vector<ShownLine> lines = Lines(drawn.glyphs);
		std::vector<ShownLine> subtree;
		for (const ShownLine& line : lines) {
			if (subtree.empty()) {
				if (line.bottom > rect->Min.y && line.top < rect->Max.y && !GlyphsIn(line.glyphs, *rect).empty()) {
					subtree.push_back(line);
				}
			} else if (InIndent(line, drawn.triangles, rect->Min.x)) {
				break;
			} else {
				subtree.push_back(line);
			}
		}
		return LinesText(subtree);
	}

	std::string Driver::TextIn(const Item& item)
	{
		const auto rect = Locate(item);
		if (!rect) {
			return "";
		}
		return Joined(Lines(GlyphsIn(DrawnIn(*GImGui->NavWindow).glyphs, *rect)));
	}

	std::string Driver::ComboPreview(const Item& combo) { return TextIn(combo); }
	std::string Driver::ShownValue(const Item& control) { return TextIn(control); }

	std::optional<ImRect> Driver::TableCell(const Item& table, int row, int column)
	{
		const ImGuiTable* found = ImGui::TableFindByID(table.id);
		if (found == nullptr || found->OuterWindow == nullptr || !found->OuterWindow->Active || column < 0 ||
			column >= found->ColumnsCount || row < 0) {
			return std::nullopt;
		}
		const std::vector<ShownLine> lines = Lines(GlyphsIn(DrawnIn(*found->OuterWindow).glyphs, found->OuterRect));
		if (static_cast<std::size_t>(row) >= lines.size()) {
			return std::nullopt;
		}
		const ImRect& clip = found->Columns[column].ClipRect;
		const ShownLine& line = lines[static_cast<std::size_t>(row)];
		return ImRect(clip.Min.x, line.top, clip.Max.x, line.bottom);
	}

	std::string Driver::CellText(const Item& table, int row, int column)
	{
		const auto cell = TableCell(table, row, column);
		const ImGuiTable* found = ImGui::TableFindByID(table.id);
		if (!cell || found == nullptr) {
			return "";
		}
		return Joined(Lines(GlyphsIn(DrawnIn(*found->OuterWindow).glyphs, *cell)));
	}

	bool Driver::IsTreeNodeOpen(const Item& node) const
	{
		const ImGuiWindow* window = Window(node.window);
		if (window == nullptr) {
			return false;
		}
		// A node that was toggled, or set by SetNextItemOpen, keeps its state;
		// one open by default keeps none until it is toggled, and shows it by
		// its arrow.
		if (const int stored = window->StateStorage.GetInt(node.id, -1); stored != -1) {
			return stored != 0;
		}
		// Finding the node's row takes a frame, and scrolling it into view,
		// where its arrow is drawn, a few more; the driver is never const
		// itself, only seen so by callers that just read.
		auto& self = const_cast<Driver&>(*this);
		const auto row = self.Reveal(node);
		if (!row) {
			return false;
		}
		return ArrowPointsDown(DrawnIn(*GImGui->NavWindow), *row).value_or(false);
	}

	Presence Driver::PresenceOf(const Item& item)
	{
		if (Locate(item)) {
			return Presence::Drawn;
		}
		ImGuiWindow* window = Window(item.window);
		if (window == nullptr || !window->Active) {
			return Presence::NotDrawn;
		}
		// Not reachable by navigation: look for it under the mouse, over the
		// window's visible part, with the picture left undrawn meanwhile.
		const ImRect area = window->OuterRectClipped;
		constexpr float kStep = 12.0f;  // under the height and width of the smallest control
		_frames.SetRasterising(false);
		Presence presence = Presence::NotDrawn;
		for (float y = area.Min.y + kStep * 0.5f; y < area.Max.y && presence == Presence::NotDrawn; y += kStep) {
			for (float x = area.Min.x + kStep * 0.5f; x < area.Max.x; x += kStep) {
				_frames.MouseMove(ImVec2(x, y));
				Frame();
				if (HoveredId() == item.id) {
					presence = Presence::DrawnNotNavigable;
					break;
				}
			}
		}
		_frames.SetRasterising(true);
		return presence;
	}

	testing::AssertionResult Driver::IsEnabled(const Item& item) { return Hover(item); }
}
