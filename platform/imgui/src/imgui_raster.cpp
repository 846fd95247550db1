#include "imgui_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <emmintrin.h>

namespace vtlraster
{
	namespace
	{
		// Positions are snapped to 1/256 pixel, so edge functions are exact
		// integers: two triangles sharing an edge see the same edge with
		// opposite signs, and the top-left rule gives each pixel to one.
		constexpr int kSubpixelBits = 8;
		constexpr std::int64_t kOne = std::int64_t{ 1 } << kSubpixelBits;
		constexpr std::int64_t kHalf = kOne / 2;
		constexpr float kLimit = static_cast<float>(kOne) * (1 << 21);

		struct Colour
		{
			int r, g, b, a;  // 0-255
		};

		Colour Unpack(ImU32 c)
		{
			return { static_cast<int>((c >> IM_COL32_R_SHIFT) & 0xFF), static_cast<int>((c >> IM_COL32_G_SHIFT) & 0xFF),
				static_cast<int>((c >> IM_COL32_B_SHIFT) & 0xFF), static_cast<int>((c >> IM_COL32_A_SHIFT) & 0xFF) };
		}

		// x / 255 rounded, for x in [0, 255 * 255].
		inline int Div255(int x)
		{
			x += 128;
			return (x + (x >> 8)) >> 8;
		}

		// Nearest-texel sampling with the texture's numbers at hand.
		struct Sampler
		{
			const std::uint8_t* pixels;
			float width, height;
			int lastColumn, lastRow, pitch, bytesPerPixel;
			bool bgra;

			explicit Sampler(const Texture* t)
				: pixels(t != nullptr ? t->pixels : nullptr), width(t != nullptr ? static_cast<float>(t->width) : 0.0f),
				  height(t != nullptr ? static_cast<float>(t->height) : 0.0f), lastColumn(t != nullptr ? t->width - 1 : 0),
				  lastRow(t != nullptr ? t->height - 1 : 0), pitch(t != nullptr ? t->pitch : 0),
				  bytesPerPixel(t != nullptr ? t->bytesPerPixel : 4), bgra(t != nullptr && t->bgra)
			{}

			// Truncation is the floor for the texels there are; anything left
			// of or above the texture is clamped to its edge either way.
			__attribute__((always_inline)) Colour operator()(float u, float v) const
			{
				const int x = std::clamp(static_cast<int>(u * width), 0, lastColumn);
				const int y = std::clamp(static_cast<int>(v * height), 0, lastRow);
				const std::uint8_t* t = pixels + static_cast<std::ptrdiff_t>(y) * pitch + static_cast<std::ptrdiff_t>(x) * bytesPerPixel;
				if (bytesPerPixel == 1) {
					return { 255, 255, 255, t[0] };
				}
				return bgra ? Colour{ t[2], t[1], t[0], t[3] } : Colour{ t[0], t[1], t[2], t[3] };
			}
		};

		Colour Sample(const Texture* texture, float u, float v)
		{
			return texture != nullptr ? Sampler(texture)(u, v) : Colour{ 255, 255, 255, 255 };
		}

		// Vertex colour times texel, as the pixel shader does.
		inline __attribute__((always_inline)) Colour Modulate(const Colour& vertex, const Colour& texel)
		{
			return { Div255(vertex.r * texel.r), Div255(vertex.g * texel.g), Div255(vertex.b * texel.b), Div255(vertex.a * texel.a) };
		}

		// Source colour over the destination: source alpha for colour, one
		// plus inverse source alpha for alpha.
		inline __attribute__((always_inline)) void Blend(std::uint8_t* d, const Colour& s, int ri, int bi)
		{
			if (s.a == 0) {
				return;
			}
			if (s.a == 255) {
				d[ri] = static_cast<std::uint8_t>(s.r);
				d[1] = static_cast<std::uint8_t>(s.g);
				d[bi] = static_cast<std::uint8_t>(s.b);
				d[3] = 255;
				return;
			}
			const int inverse = 255 - s.a;
			d[ri] = static_cast<std::uint8_t>(Div255(s.r * s.a + d[ri] * inverse));
			d[1] = static_cast<std::uint8_t>(Div255(s.g * s.a + d[1] * inverse));
			d[bi] = static_cast<std::uint8_t>(Div255(s.b * s.a + d[bi] * inverse));
			d[3] = static_cast<std::uint8_t>(s.a + Div255(d[3] * inverse));
		}

		struct Point
		{
			std::int64_t x, y;
		};

		struct Edge
		{
			std::int64_t dx, dy;  // from its start to its end
			Point a;              // its start
			std::int64_t least;   // the smallest value that covers: 0 on a top or left edge, else 1

			// Positive inside a triangle of positive area.
			std::int64_t At(std::int64_t x, std::int64_t y) const { return dx * (y - a.y) - dy * (x - a.x); }
		};

		Edge MakeEdge(const Point& a, const Point& b)
		{
			const std::int64_t dx = b.x - a.x;
			const std::int64_t dy = b.y - a.y;
			// With y down and this winding, a top edge runs rightwards along a
			// row and a left edge runs upwards.
			const bool topLeft = (dy == 0 && dx > 0) || dy < 0;
			return { dx, dy, a, topLeft ? 0 : 1 };
		}

		// Narrows [first, last) of a row to the pixels an edge covers: with w
		// its value at pixel `base`, pixel base + k is covered while
		// w - step k >= least. Exact, in integers.
		void Narrow(const Edge& e, std::int64_t w, int base, int& first, int& last)
		{
			const std::int64_t step = e.dy * kOne;
			if (step == 0) {
				if (w < e.least) {
					last = first;
				}
			} else if (step > 0) {
				last = w < e.least ? first : std::min<std::int64_t>(last, base + (w - e.least) / step + 1);
			} else if (w < e.least) {
				first = static_cast<int>(std::max<std::int64_t>(first, base + (e.least - w + (-step) - 1) / (-step)));
			}
		}

		// A span of one colour over the surface, four bytes a pixel handled
		// as two lanes of two channels (the same arithmetic as Blend).
		void BlendSpan(std::uint8_t* d, int count, const Colour& s, bool bgra)
		{
			const std::uint32_t c0 = static_cast<std::uint32_t>(bgra ? s.b : s.r);
			const std::uint32_t c2 = static_cast<std::uint32_t>(bgra ? s.r : s.b);
			const std::uint32_t g = static_cast<std::uint32_t>(s.g);
			const std::uint32_t a = static_cast<std::uint32_t>(s.a);
			if (a == 255) {
				const std::uint32_t packed = c0 | (g << 8) | (c2 << 16) | (0xFFu << 24);
				for (int i = 0; i < count; ++i) {
					std::memcpy(d + 4 * i, &packed, 4);
				}
				return;
			}
			const std::uint32_t inverse = 255 - a;
			const std::uint32_t sourceRB = c0 * a | (c2 * a) << 16;
			const std::uint32_t sourceGA = g * a | (a * 255) << 16;
			const auto div255 = [](std::uint32_t lanes) {
				lanes += 0x00800080u;
				return ((lanes + ((lanes >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
			};
			int i = 0;
			// Four pixels at a time: each channel a 16-bit lane, the same sums.
			const __m128i zero = _mm_setzero_si128();
			const __m128i inverse16 = _mm_set1_epi16(static_cast<short>(inverse));
			const auto s16 = [](std::uint32_t v) { return static_cast<short>(static_cast<std::uint16_t>(v)); };
			const __m128i source16 = _mm_set_epi16(s16(a * 255), s16(c2 * a), s16(g * a), s16(c0 * a), s16(a * 255), s16(c2 * a),
				s16(g * a), s16(c0 * a));
			const __m128i rounding = _mm_set1_epi16(128);
			const auto blend = [&](__m128i lanes) {
				lanes = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(lanes, inverse16), source16), rounding);
				return _mm_srli_epi16(_mm_add_epi16(lanes, _mm_srli_epi16(lanes, 8)), 8);
			};
			for (; i + 4 <= count; i += 4) {
				const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 4 * i));
				const __m128i low = blend(_mm_unpacklo_epi8(pixels, zero));
				const __m128i high = blend(_mm_unpackhi_epi8(pixels, zero));
				_mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * i), _mm_packus_epi16(low, high));
			}
			for (; i < count; ++i) {
				std::uint32_t p = 0;
				std::memcpy(&p, d + 4 * i, 4);
				const std::uint32_t rb = div255((p & 0x00FF00FFu) * inverse + sourceRB);
				const std::uint32_t ga = div255(((p >> 8) & 0x00FF00FFu) * inverse + sourceGA);
				p = rb | ga << 8;
				std::memcpy(d + 4 * i, &p, 4);
			}
		}
	}

	void DrawTriangle(const Surface& surface, const Clip& clip, const ImDrawVert& a, const ImDrawVert& b, const ImDrawVert& c,
		const Texture* texture, ImVec2 origin)
	{
		const ImDrawVert* v[3] = { &a, &b, &c };
		Point p[3];
		for (int i = 0; i < 3; ++i) {
			const float x = (v[i]->pos.x - origin.x) * static_cast<float>(kOne);
			const float y = (v[i]->pos.y - origin.y) * static_cast<float>(kOne);
			// Far beyond any surface the integer edge functions would overflow.
			if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > kLimit || std::fabs(y) > kLimit) {
				return;
			}
			p[i] = { std::llround(x), std::llround(y) };
		}
		std::int64_t area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[1].y - p[0].y) * (p[2].x - p[0].x);
		if (area == 0) {
			return;
		}
		if (area < 0) {
			std::swap(p[1], p[2]);
			std::swap(v[1], v[2]);
			area = -area;
		}

		const auto floorPixel = [](std::int64_t s) { return static_cast<int>(std::clamp<std::int64_t>(s >> kSubpixelBits, -(1 << 24), 1 << 24)); };
		const auto ceilPixel = [](std::int64_t s) {
			return static_cast<int>(std::clamp<std::int64_t>((s + kOne - 1) >> kSubpixelBits, -(1 << 24), 1 << 24));
		};
		const int left = std::max({ clip.left, 0, floorPixel(std::min({ p[0].x, p[1].x, p[2].x })) });
		const int top = std::max({ clip.top, 0, floorPixel(std::min({ p[0].y, p[1].y, p[2].y })) });
		const int right = std::min({ clip.right, surface.width, ceilPixel(std::max({ p[0].x, p[1].x, p[2].x })) });
		const int bottom = std::min({ clip.bottom, surface.height, ceilPixel(std::max({ p[0].y, p[1].y, p[2].y })) });
		if (left >= right || top >= bottom) {
			return;
		}

		// Each vertex's weight is the edge facing it.
		const Edge e0 = MakeEdge(p[1], p[2]);
		const Edge e1 = MakeEdge(p[2], p[0]);
		const Edge e2 = MakeEdge(p[0], p[1]);
		const float inverseArea = 1.0f / static_cast<float>(area);
		const int ri = surface.bgra ? 2 : 0;
		const int bi = surface.bgra ? 0 : 2;

		const Colour c0 = Unpack(v[0]->col), c1 = Unpack(v[1]->col), c2 = Unpack(v[2]->col);
		const bool flatColour = v[0]->col == v[1]->col && v[1]->col == v[2]->col;
		const bool flatTexel = texture == nullptr || (v[0]->uv.x == v[1]->uv.x && v[1]->uv.x == v[2]->uv.x &&
		                                                 v[0]->uv.y == v[1]->uv.y && v[1]->uv.y == v[2]->uv.y);
		const Colour flatTexelColour = Sample(texture, v[0]->uv.x, v[0]->uv.y);
		const Sampler sampler(texture);
		const Colour flat = Modulate(c0, flatTexelColour);
		if (flatColour && flatTexel && flat.a == 0) {
			return;
		}

		const std::int64_t baseX = static_cast<std::int64_t>(left) * kOne + kHalf;
		for (int y = top; y < bottom; ++y) {
			const std::int64_t py = static_cast<std::int64_t>(y) * kOne + kHalf;
			const std::int64_t base0 = e0.At(baseX, py);
			const std::int64_t base1 = e1.At(baseX, py);
			const std::int64_t base2 = e2.At(baseX, py);
			int first = left;
			int last = right;
			Narrow(e0, base0, left, first, last);
			Narrow(e1, base1, left, first, last);
			Narrow(e2, base2, left, first, last);
			if (first >= last) {
				continue;
			}
			std::uint8_t* d = surface.pixels + static_cast<std::ptrdiff_t>(y) * surface.pitch + static_cast<std::ptrdiff_t>(first) * 4;
			if (flatColour && flatTexel) {
				BlendSpan(d, last - first, flat, surface.bgra);
				continue;
			}
			const std::int64_t step0 = e0.dy * kOne, step1 = e1.dy * kOne;
			std::int64_t w0 = base0 - step0 * (first - left);
			std::int64_t w1 = base1 - step1 * (first - left);
			for (int x = first; x < last; ++x, d += 4, w0 -= step0, w1 -= step1) {
				const float l0 = static_cast<float>(w0) * inverseArea;
				const float l1 = static_cast<float>(w1) * inverseArea;
				const float l2 = 1.0f - l0 - l1;
				Colour texel = flatTexelColour;
				if (!flatTexel) {
					texel = sampler(l0 * v[0]->uv.x + l1 * v[1]->uv.x + l2 * v[2]->uv.x, l0 * v[0]->uv.y + l1 * v[1]->uv.y + l2 * v[2]->uv.y);
					if (texel.a == 0) {
						continue;  // most of a glyph's box
					}
				}
				Colour vertex = c0;
				if (!flatColour) {
					vertex = { std::clamp(static_cast<int>(l0 * c0.r + l1 * c1.r + l2 * c2.r + 0.5f), 0, 255),
						std::clamp(static_cast<int>(l0 * c0.g + l1 * c1.g + l2 * c2.g + 0.5f), 0, 255),
						std::clamp(static_cast<int>(l0 * c0.b + l1 * c1.b + l2 * c2.b + 0.5f), 0, 255),
						std::clamp(static_cast<int>(l0 * c0.a + l1 * c1.a + l2 * c2.a + 0.5f), 0, 255) };
				}
				Blend(d, Modulate(vertex, texel), ri, bi);
			}
		}
	}
}
