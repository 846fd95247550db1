#pragma once
// What a frame drew, read back from its draw lists: the glyphs of the text
// shown (clipped ones left out) and the other triangles, and the text made of
// the glyphs, one line per row.
//
// A glyph is a quad whose texture corners fall in one glyph of the font
// atlas; spaces are drawn as nothing and come back from the gaps between
// glyphs.

#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <vector>

namespace vtlui
{
	struct DrawnGlyph
	{
		unsigned int codepoint{ 0 };
		ImRect box;          // where it is drawn, unclipped
		float penX{ 0.0f };  // where the text's pen stood for it
		float penY{ 0.0f };
		float advanceEnd{ 0.0f };
		float space{ 0.0f };  // the width of a space in its font and size
	};

	struct DrawnTriangle
	{
		ImVec2 points[3];
		ImU32 colour{ 0 };  // of its first corner
	};

	struct Drawn
	{
		std::vector<DrawnGlyph> glyphs;
		std::vector<DrawnTriangle> triangles;
	};

	// Adds what `list` drew last frame.
	void ReadDrawList(const ImDrawList& list, Drawn& drawn);
	// What a window and the child windows inside it (not its popups) drew.
	Drawn DrawnIn(const ImGuiWindow& root);
	std::vector<DrawnGlyph> GlyphsIn(const std::vector<DrawnGlyph>& glyphs, const ImRect& rect);

	struct ShownLine
	{
		float top{ 0.0f };
		float bottom{ 0.0f };
		std::vector<DrawnGlyph> glyphs;  // left to right
	};

	// The glyphs in rows of text, top to bottom.
	std::vector<ShownLine> Lines(std::vector<DrawnGlyph> glyphs);

	// One row's text: a gap of a space or two is spaces, a wider one a tab.
	std::string LineText(const ShownLine& line);
	// The line whose rows `rect` spans most of (a selected row's highlight).
	const ShownLine* LineIn(const std::vector<ShownLine>& lines, const ImRect& rect);
	// Each line's text ended by a newline.
	std::string LinesText(const std::vector<ShownLine>& lines);
}
