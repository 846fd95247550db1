#include "ShownShapes.h"

#include <cmath>
#include <map>
#include <optional>
#include <tuple>

#include "ShownText.h"

namespace vtlsoak
{
	namespace
	{
		std::optional<ShapeKind> RectangleKind(ImU32 colour)
		{
			struct Kind
			{
				ImGuiCol colour;
				ShapeKind kind;
			};
			// Buttons first: in the dark style a button's colour is that of a
			// hovered frame, and only the one frame under the mouse is drawn so.
			static constexpr Kind kKinds[] = {
				{ ImGuiCol_Button, ShapeKind::Button }, { ImGuiCol_ButtonHovered, ShapeKind::Button },
				{ ImGuiCol_ButtonActive, ShapeKind::Button }, { ImGuiCol_FrameBg, ShapeKind::Frame },
				{ ImGuiCol_FrameBgHovered, ShapeKind::Frame }, { ImGuiCol_FrameBgActive, ShapeKind::Frame },
				{ ImGuiCol_Header, ShapeKind::Header }, { ImGuiCol_HeaderHovered, ShapeKind::Header },
				{ ImGuiCol_HeaderActive, ShapeKind::Header }, { ImGuiCol_SliderGrab, ShapeKind::Grab },
				{ ImGuiCol_SliderGrabActive, ShapeKind::Grab },
			};
			for (const Kind& kind : kKinds) {
				if (ImGui::GetColorU32(kind.colour) == colour) {
					return kind.kind;
				}
			}
			return std::nullopt;
		}

		ImRect Bounds(const vtlui::DrawnTriangle& t)
		{
			ImRect box(t.points[0], t.points[0]);
			box.Add(t.points[1]);
			box.Add(t.points[2]);
			return box;
		}

		// Triangles of one colour that touch make one shape (an arrow with its
		// smoothed edge, a check mark's strokes).
		std::vector<ImRect> Clusters(const std::vector<ImRect>& boxes)
		{
			std::vector<ImRect> clusters;
			for (ImRect box : boxes) {
				box.Expand(1.0f);
				bool merged = true;
				while (merged) {
					merged = false;
					for (auto it = clusters.begin(); it != clusters.end(); ++it) {
						if (it->Overlaps(box)) {
							box.Add(*it);
							clusters.erase(it);
							merged = true;
							break;
						}
					}
				}
				clusters.push_back(box);
			}
			for (ImRect& cluster : clusters) {
				cluster.Expand(-1.0f);
			}
			return clusters;
		}

		// Pieces of a line of text parted by a gap wider than a few spaces.
		void AddTextPieces(const vtlui::ShownLine& line, ImGuiWindow& window, std::vector<Shape>& shapes)
		{
			std::optional<ImRect> piece;
			std::string text;
			const vtlui::DrawnGlyph* previous = nullptr;
			for (const vtlui::DrawnGlyph& glyph : line.glyphs) {
				if (previous != nullptr && piece) {
					const float gap = glyph.penX - previous->advanceEnd;
					if (gap > glyph.space * 2.5f) {
						shapes.push_back({ ShapeKind::Text, *piece, &window, std::move(text) });
						piece.reset();
						text.clear();
					} else if (gap > glyph.space * 0.5f) {
						text += ' ';
					}
				}
				const ImRect box(glyph.penX, line.top, glyph.advanceEnd, line.bottom);
				if (piece) {
					piece->Add(box);
				} else {
					piece = box;
				}
				char utf8[5];
				ImTextCharToUtf8(utf8, glyph.codepoint);
				text += utf8;
				previous = &glyph;
			}
			if (piece) {
				shapes.push_back({ ShapeKind::Text, *piece, &window, std::move(text) });
			}
		}
	}

	std::vector<Shape> ShapesIn(ImGuiWindow& window)
	{
		std::vector<Shape> shapes;
		if (window.DrawList == nullptr) {
			return shapes;
		}
		vtlui::Drawn drawn;
		vtlui::ReadDrawList(*window.DrawList, drawn);

		// Rectangles come as two triangles with the same bounds; one drawn
		// twice is still one.
		std::map<std::tuple<int, float, float, float, float>, int> seen;
		std::vector<ImRect> textTriangles;
		std::vector<ImRect> checkTriangles;
		const ImU32 text = ImGui::GetColorU32(ImGuiCol_Text);
		const ImU32 check = ImGui::GetColorU32(ImGuiCol_CheckMark);
		for (const vtlui::DrawnTriangle& triangle : drawn.triangles) {
			const ImRect box = Bounds(triangle);
			if (triangle.colour == text) {
				textTriangles.push_back(box);
			} else if (triangle.colour == check) {
				checkTriangles.push_back(box);
			} else if (const auto kind = RectangleKind(triangle.colour)) {
				const auto key = std::make_tuple(static_cast<int>(*kind), box.Min.x, box.Min.y, box.Max.x, box.Max.y);
				if (++seen[key] == 2) {
					shapes.push_back({ *kind, box, &window });
				}
			}
		}
		const float font = GImGui->FontSize;
		for (const ImRect& arrow : Clusters(textTriangles)) {
			// An arrow is about a font's size across: wider than high when it
			// points down (open), higher than wide when it points right.
			if (arrow.GetWidth() > font * 1.2f || arrow.GetHeight() > font * 1.2f) {
				continue;
			}
			if (arrow.GetWidth() > arrow.GetHeight() + 0.5f) {
				shapes.push_back({ ShapeKind::OpenArrow, arrow, &window });
			} else if (arrow.GetHeight() > arrow.GetWidth() + 0.5f) {
				shapes.push_back({ ShapeKind::ClosedArrow, arrow, &window });
			}
		}
		for (const ImRect& mark : Clusters(checkTriangles)) {
			shapes.push_back({ ShapeKind::CheckMark, mark, &window });
		}
		for (const vtlui::ShownLine& line : vtlui::Lines(drawn.glyphs)) {
			AddTextPieces(line, window, shapes);
		}
		return shapes;
	}

	std::vector<ImGuiWindow*> WindowsShown()
	{
		std::vector<ImGuiWindow*> shown;
		const ImGuiContext& g = *GImGui;
		// Front to back: the display order is back to front.
		for (int i = g.Windows.Size - 1; i >= 0; --i) {
			ImGuiWindow* window = g.Windows[i];
			if (!window->Active || window->Hidden || (window->Flags & ImGuiWindowFlags_NoMouseInputs) != 0 ||
				(window->Flags & ImGuiWindowFlags_Tooltip) != 0) {
				continue;
			}
			shown.push_back(window);
		}
		return shown;
	}
}
