#pragma once
// The software rasteriser behind the Direct3D 11 back end: textured,
// vertex-coloured triangles, alpha-blended over an 8-bit RGBA (or BGRA)
// surface inside a clip rectangle, as ImGui's own Direct3D 11 pipeline draws
// them (source-alpha blending for colour; one plus inverse source alpha for
// the alpha channel; scissor test; no culling).
//
// Pixels are sampled at their centres, with positions snapped to 1/256
// pixel; an edge through a centre belongs to the triangle only when it is a
// top or left edge, so two triangles sharing an edge never blend a pixel
// twice. Textures are sampled at the nearest
// texel, which is exact for ImGui's pixel-aligned glyphs and shapes.

#include <imgui.h>

#include <cstdint>

namespace vtlraster
{
	struct Surface
	{
		std::uint8_t* pixels;
		int width;
		int height;
		int pitch;  // bytes a row
		bool bgra;
	};

	struct Texture
	{
		const std::uint8_t* pixels;
		int width;
		int height;
		int pitch;
		int bytesPerPixel;  // 4 (RGBA or BGRA) or 1 (a coverage mask)
		bool bgra;
	};

	// Pixels x in [left, right), y in [top, bottom).
	struct Clip
	{
		int left;
		int top;
		int right;
		int bottom;
	};

	// One triangle; positions are offset by `origin` (the draw data's
	// display position). Without a texture it is drawn as if with white.
	void DrawTriangle(const Surface& surface, const Clip& clip, const ImDrawVert& a, const ImDrawVert& b, const ImDrawVert& c,
		const Texture* texture, ImVec2 origin);
}
