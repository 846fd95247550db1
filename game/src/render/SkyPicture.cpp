// What the picture takes from the current weather's record: the sky's colour
// and the haze of its fog for the time of day, and its cloud layers, one
// strip each, whose nodes the sky hides for the disabled layers when it
// applies the weather.
#include <algorithm>
#include <atomic>

#include "render/Atmosphere.h"
#include "world/WorldParts.h"
#include "game/Renderer.h"
#include "game/World.h"

namespace game
{
	namespace
	{
		using Weather = RE::TESWeather;

		std::atomic<float> g_dayFraction{ 1.0f };

		// A ground row r rows below the horizon shows the distance
		// kFogReach / r: the haze covers the rows beyond the fog's near
		// distance. A near distance of 2500 gives kFogRows rows.
		constexpr float kFogReach = 2500.0f * static_cast<float>(kFogRows);

		const Weather* CurrentWeather(const World& world) { return world.sky != nullptr ? world.sky->currentWeather : nullptr; }

		std::uint32_t Rgb(const RE::Color& colour)
		{
			return static_cast<std::uint32_t>(colour.red) << 16 | static_cast<std::uint32_t>(colour.green) << 8 | colour.blue;
		}
	}

	void NoteDayFraction(const World& world, float hour) { g_dayFraction.store(DayFraction(world.sky, hour)); }

	std::uint32_t SkyColour(const World& world)
	{
		const Weather* weather = CurrentWeather(world);
		return weather != nullptr ? Rgb(weather->colorData[Weather::kSkyUpper][CurrentTimeOfDay()]) : kDefaultSkyColour;
	}

	Haze HazeOf(const World& world, int groundRows)
	{
		const Weather* weather = CurrentWeather(world);
		if (weather == nullptr) {
			return { std::min(kFogRows, groundRows), kFogColour };
		}
		const float near = g_dayFraction.load() >= 0.5f ? weather->fogData.dayNear : weather->fogData.nightNear;
		// A near distance at or before the eye (or not a number) hazes all the ground.
		int rows = groundRows;
		if (near > 0.0f) {
			rows = static_cast<int>(std::min(kFogReach / near, static_cast<float>(groundRows)));
		}
		return { rows, Rgb(weather->colorData[Weather::kFogNear][CurrentTimeOfDay()]) };
	}

	void DrawClouds(World& world, std::uint8_t* pixels, unsigned pitch, int horizon)
	{
		const Weather* weather = CurrentWeather(world);
		const RE::NiNode* root = world.sky != nullptr && world.sky->clouds != nullptr ? world.sky->clouds->root : nullptr;
		if (weather == nullptr || root == nullptr || root->children.data == nullptr) {
			return;
		}
		const std::int32_t time = CurrentTimeOfDay();
		const auto slots = std::min<std::uint32_t>(root->children.capacity, Weather::kCloudLayerCount);
		for (std::uint32_t layer = 0; layer < slots; ++layer) {
			const RE::NiAVObject* node = root->children.data[layer];
			if (node == nullptr || node->IsHidden()) {
				continue;
			}
			// Layer n's strip: rows by its number, a place across the sky of its own.
			const int top = 16 + static_cast<int>(layer % 8) * 14;
			const int left = 40 + static_cast<int>(layer * 157 % (Renderer::kWidth - 320));
			const int bottom = std::min(top + 8, horizon);
			const RE::Color colour = weather->cloudColors[layer][time];
			const float alpha = std::clamp(weather->cloudAlphas[layer][time], 0.0f, 1.0f);
			const float cloud[3] = { static_cast<float>(colour.red), static_cast<float>(colour.green), static_cast<float>(colour.blue) };
			for (int y = top; y < bottom; ++y) {
				std::uint8_t* row = pixels + static_cast<std::size_t>(y) * pitch;
				for (int x = left; x < left + 240; ++x) {
					for (int c = 0; c < 3; ++c) {
						const float under = static_cast<float>(row[x * 4 + c]);
						row[x * 4 + c] = static_cast<std::uint8_t>(under + (cloud[c] - under) * alpha + 0.5f);
					}
				}
			}
		}
	}
}
