/*
 * Recovers text and shapes from the vertices ImGui leaves behind after a frame. DrawnIn picks the
 * windows that belong to a root and passes their draw lists to ReadDrawList, which matches quads
 * against the font atlas and files what it finds as glyphs or plain triangles. Lines then groups
 * glyphs into rows by pen height, and LineText rebuilds a row's characters and spacing from the
 * pen positions. GlyphsIn and LineIn narrow the result to a rectangle. The draw lists must still
 * be those of the frame in question, since the next frame rebuilds them.
 */
#include "ShownText.h"

#include <algorithm>
#include <cmath>

namespace vtlui
{
	namespace
	{
		// A glyph does not say which font it belongs to, and ReadGlyph needs the font for its
		// space width. Both pointers refer into the atlas and last only until its fonts are
		// rebuilt.
		struct AtlasGlyph
		{
			const ImFont* font;
			const ImFontGlyph* glyph;
		};

		std::vector<AtlasGlyph> AtlasGlyphs()
		{
			std::vector<AtlasGlyph> glyphs;
			for (const ImFont* font : ImGui::GetIO().Fonts->Fonts) {
				for (const ImFontGlyph& glyph : font->Glyphs) {
					// Glyphs without a visible picture or with an empty texture area, such as a
					// space, could not be matched to a quad.
					if (glyph.Visible && glyph.U1 > glyph.U0 && glyph.V1 > glyph.V0) {
						glyphs.push_back({ font, &glyph });
					}
				}
			}
			return glyphs;
		}

		const AtlasGlyph* GlyphAt(const std::vector<AtlasGlyph>& glyphs, ImVec2 uv)
		{
			for (const AtlasGlyph& g : glyphs) {
				// Edges count as inside, so where two glyphs touch the first one listed wins.
				// ReadGlyph asks with the middle of a quad, which keeps away from the edges.
				if (uv.x >= g.glyph->U0 && uv.x <= g.glyph->U1 && uv.y >= g.glyph->V0 && uv.y <= g.glyph->V1) {
					return &g;
				}
			}
			return nullptr;
		}

		bool Inside(const ImVec4& clip, ImVec2 point)
		{
			// The clip rectangle packs its left and top in x and y, its right and bottom in z and
			// w.
			return point.x >= clip.x && point.x <= clip.z && point.y >= clip.y && point.y <= clip.w;
		}

		// A glyph's quad as the font writes it: top left, top right, bottom
		// right, bottom left, indexed as two triangles. Text clipped on the
		// CPU keeps the shape with narrower corners.
		bool ReadGlyph(const std::vector<AtlasGlyph>& atlas, const ImDrawVert* v, const ImVec4& clip, DrawnGlyph& out,
			bool& isGlyph)
		{
			// Two answers are given: the return value says the glyph is shown, isGlyph says the
			// quad is a glyph at all. One that is clipped away returns false with isGlyph true, so
			// the caller does not take it for two triangles.
			isGlyph = false;
			const ImVec2 uvMin = v[0].uv, uvMax = v[2].uv;
			// Plain filled shapes sample a single texel, so their texture rectangle is empty and
			// fails here. The other tests demand an upright rectangle with its corners in the
			// expected order.
			if (!(uvMax.x > uvMin.x && uvMax.y > uvMin.y) || v[1].uv.x != uvMax.x || v[1].uv.y != uvMin.y ||
				v[3].uv.x != uvMin.x || v[3].uv.y != uvMax.y || v[1].pos.y != v[0].pos.y || v[3].pos.x != v[0].pos.x) {
				return false;
			}
			const AtlasGlyph* found = GlyphAt(atlas, ImVec2((uvMin.x + uvMax.x) * 0.5f, (uvMin.y + uvMax.y) * 0.5f));
			// A quad reaching past the glyph's right or bottom texture edge shows something
			// larger, such as an image. The small allowance absorbs float rounding.
			if (found == nullptr || uvMax.x > found->glyph->U1 + 1e-6f || uvMax.y > found->glyph->V1 + 1e-6f) {
				return false;
			}
			isGlyph = true;
			const ImFontGlyph& g = *found->glyph;
			// Pixels per texture unit, then the whole glyph's box.
			const float perU = (v[2].pos.x - v[0].pos.x) / (uvMax.x - uvMin.x);
			const float perV = (v[2].pos.y - v[0].pos.y) / (uvMax.y - uvMin.y);
			// Undoes the CPU's clipping. For a glyph spanning U 0.10 to 0.12, a quad from x = 50
			// to 60 showing 0.11 to 0.12 has 1000 pixels per unit, so the whole glyph runs from 40
			// to 60.
			const ImVec2 min(v[0].pos.x - (uvMin.x - g.U0) * perU, v[0].pos.y - (uvMin.y - g.V0) * perV);
			const ImVec2 max(min.x + (g.U1 - g.U0) * perU, min.y + (g.V1 - g.V0) * perV);
			out.box = ImRect(min, max);
			const ImVec2 centre = out.box.GetCenter();
			// Shown when its middle is on screen: inside the clip rectangle and
			// not cut away by the CPU's clipping.
			if (!Inside(clip, centre) || centre.x < v[0].pos.x || centre.x > v[2].pos.x || centre.y < v[0].pos.y ||
				centre.y > v[2].pos.y) {
				return false;
			}
			// How much larger than its font size the glyph is drawn: 8 units across 16 pixels
			// gives 2. A glyph without width falls back to 1.
			const float scale = g.X1 > g.X0 ? (max.x - min.x) / (g.X1 - g.X0) : 1.0f;
			out.codepoint = g.Codepoint;
			// X0 and Y0 are the glyph's offsets from the pen, so taking them off its corner gives
			// the pen.
			out.penX = min.x - g.X0 * scale;
			out.penY = min.y - g.Y0 * scale;
			out.advanceEnd = out.penX + g.AdvanceX * scale;
			out.space = found->font->GetCharAdvance(' ') * scale;
			return true;
		}
	}

	void ReadDrawList(const ImDrawList& list, Drawn& drawn)
	{
		const std::vector<AtlasGlyph> atlas = AtlasGlyphs();
		for (const ImDrawCmd& cmd : list.CmdBuffer) {
			if (cmd.UserCallback != nullptr) {
				continue;
			}
			// Indices count from the command's own vertex offset, not from the start of the
			// buffer.
			const ImDrawIdx* idx = list.IdxBuffer.Data + cmd.IdxOffset;
			const ImDrawVert* vtx = list.VtxBuffer.Data + cmd.VtxOffset;
			const unsigned int count = cmd.ElemCount;
			for (unsigned int k = 0; k + 3 <= count;) {
				const unsigned int a = idx[k];
				// The index pattern of a quad: with a = 8 it reads 8, 9, 10, 8, 10, 11.
				if (k + 6 <= count && idx[k + 1] == a + 1 && idx[k + 2] == a + 2 && idx[k + 3] == a && idx[k + 4] == a + 2 &&
					idx[k + 5] == a + 3) {
					DrawnGlyph glyph;
					bool isGlyph = false;
					if (ReadGlyph(atlas, vtx + a, cmd.ClipRect, glyph, isGlyph)) {
						drawn.glyphs.push_back(glyph);
					}
					// A glyph's six indices are used up whether it is shown or clipped. Another
					// kind of quad falls through and is read as two triangles in turn.
					if (isGlyph) {
						k += 6;
						continue;
					}
				}
				DrawnTriangle triangle{ { vtx[idx[k]].pos, vtx[idx[k + 1]].pos, vtx[idx[k + 2]].pos }, vtx[idx[k]].col };
				const ImVec2 centre((triangle.points[0].x + triangle.points[1].x + triangle.points[2].x) / 3.0f,
					(triangle.points[0].y + triangle.points[1].y + triangle.points[2].y) / 3.0f);
				// A triangle counts as shown by its centre alone, however much of it reaches into
				// or out of the clip rectangle.
				if (Inside(cmd.ClipRect, centre)) {
					drawn.triangles.push_back(triangle);
				}
				k += 3;
			}
		}
	}

	std::vector<ShownLine> Lines(std::vector<DrawnGlyph> glyphs)
	{
		std::sort(glyphs.begin(), glyphs.end(), [](const DrawnGlyph& l, const DrawnGlyph& r) {
			return l.penY != r.penY ? l.penY < r.penY : l.penX < r.penX;
		});
		std::vector<ShownLine> lines;
		float lineY = 0.0f;
		for (const DrawnGlyph& glyph : glyphs) {
			// Text beside a framed control sits a frame's padding lower than
			// plain text on the same row; the next row is a line further.
			const float tolerance = glyph.space;
			// lineY stays at the row's first, highest pen, so a row cannot creep downwards. With a
			// space of 4 and a row at 100, a pen at 103 joins it and one at 105 starts the next.
			if (lines.empty() || glyph.penY > lineY + tolerance) {
				lines.push_back({ glyph.box.Min.y, glyph.box.Max.y, {} });
				lineY = glyph.penY;
			}
			ShownLine& line = lines.back();
			line.glyphs.push_back(glyph);
			line.top = ImMin(line.top, glyph.box.Min.y);
			line.bottom = ImMax(line.bottom, glyph.box.Max.y);
		}
		for (ShownLine& line : lines) {
			// The first sort put height before x, so a row with slightly differing pen heights is
			// not yet in reading order.
			std::stable_sort(line.glyphs.begin(), line.glyphs.end(),
				[](const DrawnGlyph& l, const DrawnGlyph& r) { return l.penX < r.penX; });
		}
		return lines;
	}

	std::string LineText(const ShownLine& line)
	{
		std::string text;
		const DrawnGlyph* previous = nullptr;
		for (const DrawnGlyph& glyph : line.glyphs) {
			if (previous != nullptr && glyph.space > 0.0f) {
				const float gap = glyph.penX - previous->advanceEnd;
				// With a space of 4, a gap of 2 or less adds nothing, 8 adds two spaces, and
				// anything over 10 adds one tab.
				if (gap > glyph.space * 2.5f) {
					text += '\t';
				} else if (gap > glyph.space * 0.5f) {
					text.append(static_cast<std::size_t>(std::lround(gap / glyph.space)), ' ');
				}
			}
			// Up to four bytes of UTF-8 and the closing zero.
			char utf8[5];
			ImTextCharToUtf8(utf8, glyph.codepoint);
			text += utf8;
			previous = &glyph;
		}
		return text;
	}

	// Compares heights only and returns the first row whose middle lies in the rectangle, or null.
	// The pointer refers into `lines`, so it lasts only as long as that vector is unchanged.
	const ShownLine* LineIn(const std::vector<ShownLine>& lines, const ImRect& rect)
	{
		for (const ShownLine& line : lines) {
			const float middle = (line.top + line.bottom) * 0.5f;
			if (middle >= rect.Min.y && middle <= rect.Max.y) {
				return &line;
			}
		}
		return nullptr;
	}

	std::string LinesText(const std::vector<ShownLine>& lines)
	{
		std::string text;
		for (const ShownLine& line : lines) {
			text += LineText(line) + "\n";
		}
		return text;
	}

	namespace
	{
	// A window and the child windows drawn inside it (not its popups).
	bool DrawnInside(const ImGuiWindow& window, const ImGuiWindow& root)
	{
		// ImGui keeps windows that are no longer submitted, and their draw lists can be left from
		// an earlier frame.
		if (!window.Active || window.Hidden) {
			return false;
		}
		// The root is compared before the flags are tested, so it may itself be a popup. Above the
		// window, the climb goes on only through child windows that are not popups.
		for (const ImGuiWindow* at = &window; at != nullptr; at = at->ParentWindow) {
			if (at == &root) {
				return true;
			}
			if ((at->Flags & ImGuiWindowFlags_ChildWindow) == 0 || (at->Flags & ImGuiWindowFlags_Popup) != 0) {
				return false;
			}
		}
		return false;
	}
	}

	Drawn DrawnIn(const ImGuiWindow& root)
	{
		Drawn drawn;
		for (const ImGuiWindow* window : GImGui->Windows) {
			if (DrawnInside(*window, root)) {
				ReadDrawList(*window->DrawList, drawn);
			}
		}
		return drawn;
	}

	std::vector<DrawnGlyph> GlyphsIn(const std::vector<DrawnGlyph>& glyphs, const ImRect& rect)
	{
		std::vector<DrawnGlyph> inside;
		for (const DrawnGlyph& glyph : glyphs) {
			if (rect.Contains(glyph.box.GetCenter())) {
				inside.push_back(glyph);
			}
		}
		return inside;
	}
}
