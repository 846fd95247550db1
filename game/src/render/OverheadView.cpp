// The picture while the camera is orthographic: the world from straight
// above, spanning exactly the camera's frustum around it. Each cell's ground
// has its own land colour with a darker border; the loaded references are
// drawn over it unless hidden or disabled; night darkens everything.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/Atmosphere.h"
#include "render/Scene.h"
#include "game/Display.h"
#include "game/Renderer.h"
#include "game/World.h"

namespace game
{
	namespace
	{
		constexpr double kCellSize = 4096.0;
		// A reference from above: a square this many world units wide.
		constexpr double kReferenceSize = 512.0;

		std::uint32_t Darker(std::uint32_t rgb)
		{
			return ((rgb >> 1) & 0x7F7F7F);
		}

		void Put(std::uint8_t* pixel, std::uint32_t rgb)
		{
			pixel[0] = static_cast<std::uint8_t>(rgb >> 16);
			pixel[1] = static_cast<std::uint8_t>(rgb >> 8);
			pixel[2] = static_cast<std::uint8_t>(rgb);
			pixel[3] = 255;
		}
	}

	std::uint32_t CellLandColour(int x, int y)
	{
		std::uint32_t h = (static_cast<std::uint32_t>(x) * 0x9E3779B1u ^ static_cast<std::uint32_t>(y) * 0x85EBCA77u) + 0x5BD1E995u;
		h ^= h >> 15;
		h *= 0x2C1B3C6Du;
		h ^= h >> 12;
		// Channels between 64 and 223: never the border's colour, never black.
		const auto channel = [&](int shift) { return 64u + ((h >> shift) & 0x7F) + ((h >> (shift + 8)) & 0x1F); };
		return channel(0) << 16 | channel(8) << 8 | channel(16);
	}

	std::uint32_t CellBorderColour(int x, int y) { return Darker(CellLandColour(x, y)); }

	bool IsNight(float hour) { return hour < 5.0f || hour >= 19.0f; }

	OverheadSpan OverheadSpanOf(const World& world, const RE::NiFrustum& frustum)
	{
		const RE::NiPoint3 eye = world.player != nullptr ? world.player->position : RE::NiPoint3{ 0, 0, 0 };
		return { eye.x + static_cast<double>(frustum.left), eye.x + static_cast<double>(frustum.right),
			eye.y + static_cast<double>(frustum.bottom), eye.y + static_cast<double>(frustum.top) };
	}

	void DrawOverheadView(const World& world, const RE::NiFrustum& frustum, std::uint8_t* pixels, std::uint32_t pitch, int width, int height)
	{
		const OverheadSpan span = OverheadSpanOf(world, frustum);
		const double perColumn = (span.right - span.left) / width;
		const double perRow = (span.top - span.bottom) / height;
		// The hour the game's update noted: the render thread draws while the
		// game's thread moves the clock on.
		const bool night = IsNight(NotedHour());
		const bool land = IsObjectTypeShown(RE::ObjectType::Land);

		for (int row = 0; row < height; ++row) {
			std::uint8_t* line = pixels + static_cast<std::size_t>(row) * pitch;
			const double wy = span.top - (row + 0.5) * perRow;
			const double cy = std::floor(wy / kCellSize);
			const double fy = wy - cy * kCellSize;
			for (int column = 0; column < width; ++column) {
				const double wx = span.left + (column + 0.5) * perColumn;
				const double cx = std::floor(wx / kCellSize);
				const double fx = wx - cx * kCellSize;
				std::uint32_t rgb = 0;
				const int x = static_cast<int>(cx);
				const int y = static_cast<int>(cy);
				if (land && world.cellBounds.Contains(x, y)) {
					const bool border = fx < perColumn || fx >= kCellSize - perColumn || fy < perRow || fy >= kCellSize - perRow;
					rgb = border ? CellBorderColour(x, y) : CellLandColour(x, y);
				}
				Put(line + column * 4, night ? Darker(rgb) : rgb);
			}
		}

		ForEachLoadedReference(world, [&](const RE::TESObjectREFR& reference) {
			if (!IsDrawn(reference)) {
				return;
			}
			const double half = kReferenceSize / 2;
			const int left = std::max(0, static_cast<int>(std::floor((reference.position.x - half - span.left) / perColumn)));
			const int right = std::min(width, static_cast<int>(std::ceil((reference.position.x + half - span.left) / perColumn)));
			const int top = std::max(0, static_cast<int>(std::floor((span.top - (reference.position.y + half)) / perRow)));
			const int bottom = std::min(height, static_cast<int>(std::ceil((span.top - (reference.position.y - half)) / perRow)));
			const std::uint32_t colour = ReferenceColour(world, reference);
			for (int row = top; row < bottom; ++row) {
				for (int column = left; column < right; ++column) {
					Put(pixels + static_cast<std::size_t>(row) * pitch + static_cast<std::size_t>(column) * 4, night ? Darker(colour) : colour);
				}
			}
		});
	}
}
