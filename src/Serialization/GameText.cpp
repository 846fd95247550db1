#include "Serialization/GameText.h"

#include <array>
#include <cstdint>

namespace VTL::SSerializer
{
	namespace
	{
		// Windows-1252 0x80-0x9F; the five bytes the code page leaves undefined
		// map to the control characters of the same number, as Windows maps them.
		constexpr std::array<char32_t, 32> kRow80{
			0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
			0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
			0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
			0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
		};

		void AppendUTF8(std::string& out, char32_t c)
		{
			if (c < 0x80) {
				out.push_back(static_cast<char>(c));
			} else if (c < 0x800) {
				out.push_back(static_cast<char>(0xC0 | (c >> 6)));
				out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
			} else {
				out.push_back(static_cast<char>(0xE0 | (c >> 12)));
				out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
				out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
			}
		}
	}

	bool IsValidUTF8(std::string_view text)
	{
		std::size_t i = 0;
		const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(text[at]); };
		const auto continuation = [&](std::size_t at, std::uint8_t low = 0x80, std::uint8_t high = 0xBF) {
			return at < text.size() && byte(at) >= low && byte(at) <= high;
		};
		while (i < text.size()) {
			const std::uint8_t lead = byte(i);
			if (lead < 0x80) {
				i += 1;
			} else if (lead >= 0xC2 && lead <= 0xDF) {
				if (!continuation(i + 1)) {
					return false;
				}
				i += 2;
			} else if (lead >= 0xE0 && lead <= 0xEF) {
				// E0 needs A0.. (no overlong form), ED at most 9F (no surrogates).
				const std::uint8_t low = lead == 0xE0 ? 0xA0 : 0x80;
				const std::uint8_t high = lead == 0xED ? 0x9F : 0xBF;
				if (!continuation(i + 1, low, high) || !continuation(i + 2)) {
					return false;
				}
				i += 3;
			} else if (lead >= 0xF0 && lead <= 0xF4) {
				// F0 needs 90.. (no overlong form), F4 at most 8F (up to U+10FFFF).
				const std::uint8_t low = lead == 0xF0 ? 0x90 : 0x80;
				const std::uint8_t high = lead == 0xF4 ? 0x8F : 0xBF;
				if (!continuation(i + 1, low, high) || !continuation(i + 2) || !continuation(i + 3)) {
					return false;
				}
				i += 4;
			} else {
				return false;
			}
		}
		return true;
	}

	std::string ToUTF8(std::string_view text)
	{
		if (IsValidUTF8(text)) {
			return std::string(text);
		}
		std::string out;
		out.reserve(text.size() * 2);
		for (const char c : text) {
			const auto b = static_cast<std::uint8_t>(c);
			if (b < 0x80 || b >= 0xA0) {
				AppendUTF8(out, b);  // ASCII, and Latin-1 from 0xA0 on
			} else {
				AppendUTF8(out, kRow80[b - 0x80]);
			}
		}
		return out;
	}
}
