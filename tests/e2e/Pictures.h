#pragma once
// Pictures the game presents, read back from its PNG screenshots.

#include <stb_image.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

namespace vtltest
{
	struct Picture
	{
		int width{ 0 };
		int height{ 0 };
		std::vector<std::uint32_t> pixels;  // RGBA, red in the low byte

		std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
	};

	inline Picture ReadPng(const std::filesystem::path& file)
	{
		Picture picture;
		int channels = 0;
		stbi_uc* data = stbi_load(file.c_str(), &picture.width, &picture.height, &channels, 4);
		if (data != nullptr) {
			picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
			std::memcpy(picture.pixels.data(), data, picture.pixels.size() * 4);
			stbi_image_free(data);
		}
		return picture;
	}

	// Where two pictures of one size differ: the count and the bounding box.
	struct Difference
	{
		int count{ 0 };
		int left{ 1 << 30 }, top{ 1 << 30 }, right{ -1 }, bottom{ -1 };
	};

	inline Difference Compare(const Picture& a, const Picture& b)
	{
		Difference d;
		for (int y = 0; y < a.height; ++y) {
			for (int x = 0; x < a.width; ++x) {
				if (a.at(x, y) != b.at(x, y)) {
					++d.count;
					d.left = std::min(d.left, x);
					d.top = std::min(d.top, y);
					d.right = std::max(d.right, x);
					d.bottom = std::max(d.bottom, y);
				}
			}
		}
		return d;
	}
}
