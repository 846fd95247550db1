#include "imgui_raster.h"

#include <algorithm>
#include <cmath>

namespace vtlraster
{
	namespace
	{
		struct Colour
		{
			int r, g, b, a;  // 0-255
		};

		Colour Unpack(ImU32 c)
		{
			return { static_cast<int>((c >> IM_COL32_R_SHIFT) & 0xFF), static_cast<int>((c >> IM_COL32_G_SHIFT) & 0xFF),
				static_cast<int>((c >> IM_COL32_B_SHIFT) & 0xFF), static_cast<int>((c >> IM_COL32_A_SHIFT) & 0xFF) };
		}

		Colour Sample(const Texture* texture, float u, float v)
		{
			if (texture == nullptr) {
				return { 255, 255, 255, 255 };
			}
			const int x = std::clamp(static_cast<int>(std::floor(u * static_cast<float>(texture->width))), 0, texture->width - 1);
			const int y = std::clamp(static_cast<int>(std::floor(v * static_cast<float>(texture->height))), 0, texture->height - 1);
			const std::uint8_t* t = texture->pixels + static_cast<std::ptrdiff_t>(y) * texture->pitch +
			                        static_cast<std::ptrdiff_t>(x) * texture->bytesPerPixel;
			if (texture->bytesPerPixel == 1) {
				return { 255, 255, 255, t[0] };
			}
			return texture->bgra ? Colour{ t[2], t[1], t[0], t[3] } : Colour{ t[0], t[1], t[2], t[3] };
		}

		// Vertex colour times texel, as the pixel shader does.
		Colour Modulate(const Colour& vertex, const Colour& texel)
		{
			return { (vertex.r * texel.r + 127) / 255, (vertex.g * texel.g + 127) / 255, (vertex.b * texel.b + 127) / 255,
				(vertex.a * texel.a + 127) / 255 };
		}

		void Blend(std::uint8_t* d, const Colour& s, bool bgra)
		{
			if (s.a == 0) {
				return;
			}
			const int inverse = 255 - s.a;
			const int r = (s.r * s.a + d[bgra ? 2 : 0] * inverse + 127) / 255;
			const int g = (s.g * s.a + d[1] * inverse + 127) / 255;
			const int b = (s.b * s.a + d[bgra ? 0 : 2] * inverse + 127) / 255;
			d[bgra ? 2 : 0] = static_cast<std::uint8_t>(r);
			d[1] = static_cast<std::uint8_t>(g);
			d[bgra ? 0 : 2] = static_cast<std::uint8_t>(b);
			d[3] = static_cast<std::uint8_t>(s.a + (d[3] * inverse + 127) / 255);
		}

		struct Edge
		{
			float dx, dy;  // from its start to its end
			float ax, ay;  // its start
			bool topLeft;

			// Positive inside a triangle of positive area.
			float At(float x, float y) const { return dx * (y - ay) - dy * (x - ax); }
			bool Covers(float w) const { return w > 0.0f || (w == 0.0f && topLeft); }
		};

		Edge MakeEdge(const ImVec2& a, const ImVec2& b)
		{
			const float dx = b.x - a.x;
			const float dy = b.y - a.y;
			// With y down and this winding, a top edge runs rightwards along a
			// row and a left edge runs upwards.
			return { dx, dy, a.x, a.y, (dy == 0.0f && dx > 0.0f) || dy < 0.0f };
		}
	}

	void DrawTriangle(const Surface& surface, const Clip& clip, const ImDrawVert& a, const ImDrawVert& b, const ImDrawVert& c,
		const Texture* texture, ImVec2 origin)
	{
		const ImDrawVert* v[3] = { &a, &b, &c };
		ImVec2 p[3];
		for (int i = 0; i < 3; ++i) {
			p[i] = ImVec2(v[i]->pos.x - origin.x, v[i]->pos.y - origin.y);
		}
		float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[1].y - p[0].y) * (p[2].x - p[0].x);
		if (!(std::fabs(area) > 0.0f) || !std::isfinite(area)) {
			return;
		}
		if (area < 0.0f) {
			std::swap(p[1], p[2]);
			std::swap(v[1], v[2]);
			area = -area;
		}

		const int left = std::max({ clip.left, 0, static_cast<int>(std::floor(std::min({ p[0].x, p[1].x, p[2].x }))) });
		const int top = std::max({ clip.top, 0, static_cast<int>(std::floor(std::min({ p[0].y, p[1].y, p[2].y }))) });
		const int right = std::min({ clip.right, surface.width, static_cast<int>(std::ceil(std::max({ p[0].x, p[1].x, p[2].x }))) });
		const int bottom = std::min({ clip.bottom, surface.height, static_cast<int>(std::ceil(std::max({ p[0].y, p[1].y, p[2].y }))) });
		if (left >= right || top >= bottom) {
			return;
		}

		// Weights of the three vertices: each is the edge facing it.
		const Edge e0 = MakeEdge(p[1], p[2]);
		const Edge e1 = MakeEdge(p[2], p[0]);
		const Edge e2 = MakeEdge(p[0], p[1]);
		const float inverseArea = 1.0f / area;

		const Colour c0 = Unpack(v[0]->col), c1 = Unpack(v[1]->col), c2 = Unpack(v[2]->col);
		const bool flatColour = v[0]->col == v[1]->col && v[1]->col == v[2]->col;
		const bool flatTexel = texture == nullptr || (v[0]->uv.x == v[1]->uv.x && v[1]->uv.x == v[2]->uv.x &&
		                                                 v[0]->uv.y == v[1]->uv.y && v[1]->uv.y == v[2]->uv.y);
		const Colour flatTexelColour = Sample(texture, v[0]->uv.x, v[0]->uv.y);
		const Colour flat = Modulate(c0, flatTexelColour);

		for (int y = top; y < bottom; ++y) {
			const float py = static_cast<float>(y) + 0.5f;
			const float px = static_cast<float>(left) + 0.5f;
			float w0 = e0.At(px, py);
			float w1 = e1.At(px, py);
			float w2 = e2.At(px, py);
			std::uint8_t* d = surface.pixels + static_cast<std::ptrdiff_t>(y) * surface.pitch + static_cast<std::ptrdiff_t>(left) * 4;
			for (int x = left; x < right; ++x, d += 4, w0 -= e0.dy, w1 -= e1.dy, w2 -= e2.dy) {
				if (!e0.Covers(w0) || !e1.Covers(w1) || !e2.Covers(w2)) {
					continue;
				}
				if (flatColour && flatTexel) {
					Blend(d, flat, surface.bgra);
					continue;
				}
				const float l0 = w0 * inverseArea, l1 = w1 * inverseArea, l2 = w2 * inverseArea;
				Colour vertex = c0;
				if (!flatColour) {
					vertex = { static_cast<int>(l0 * c0.r + l1 * c1.r + l2 * c2.r + 0.5f), static_cast<int>(l0 * c0.g + l1 * c1.g + l2 * c2.g + 0.5f),
						static_cast<int>(l0 * c0.b + l1 * c1.b + l2 * c2.b + 0.5f), static_cast<int>(l0 * c0.a + l1 * c1.a + l2 * c2.a + 0.5f) };
				}
				Colour texel = flatTexelColour;
				if (!flatTexel) {
					const float u = l0 * v[0]->uv.x + l1 * v[1]->uv.x + l2 * v[2]->uv.x;
					const float t = l0 * v[0]->uv.y + l1 * v[1]->uv.y + l2 * v[2]->uv.y;
					texel = Sample(texture, u, t);
				}
				Blend(d, Modulate(vertex, texel), surface.bgra);
			}
		}
	}
}
