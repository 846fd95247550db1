#pragma once
// What the game's picture takes from the records the editor's panels edit:
// the sky, haze and clouds of the current weather (SkyPicture.cpp), the
// image space in effect (the cell's, else the current weather's for the time
// of day), the weather's volumetric lighting glowing above the horizon
// and its precipitation, an interior's ambient colour on its ground and its
// sky only while the interior shows it.

#include <cstdint>

namespace game
{
	class World;

	// The game's own note of the time of day (0 sunrise, 1 day, 2 sunset,
	// 3 night) from the hour and the climate, made on the game's thread.
	void NoteTimeOfDay(const World& world, float hour);
	std::int32_t CurrentTimeOfDay();

	// The game's own note of the day fraction, with the time of day.
	void NoteDayFraction(const World& world, float hour);
	// And of the hour itself, which the picture from above darkens by at night.
	void NoteHour(float hour);
	float NotedHour();

	// The current weather's "Sky Upper" colour for the time of day.
	std::uint32_t SkyColour(const World& world);
	// The fog's haze over the ground's most distant rows: as many rows as
	// the near distance gives (the day's while the day fraction is at least
	// 0.5, else the night's), in the "Fog Near" colour of the time of day.
	struct Haze
	{
		int rows;
		std::uint32_t colour;
	};
	Haze HazeOf(const World& world, int groundRows);
	// A strip in the sky for each cloud layer whose node is shown.
	void DrawClouds(World& world, std::uint8_t* pixels, unsigned pitch, int horizon);

	// On the render thread, before a frame: points g_ImageSpaceState at the
	// data of the image space in effect, or at none.
	void UpdateImageSpace(World& world);

	// The colour of the ground: an interior's ambient colour (its lighting
	// template's while the cell inherits it), else the land's.
	std::uint32_t GroundColour(const World& world);
	// Outdoors, and in an interior whose "Show Sky" flag is set.
	bool SkyShown(const World& world);

	// Drawn into the frame in this order, after the scene.
	void DrawVolumetricGlow(World& world, std::uint8_t* pixels, unsigned pitch, int horizon);
	void DrawPrecipitation(World& world, std::uint8_t* pixels, unsigned pitch, std::uint64_t frame);
	void ApplyImageSpace(World& world, std::uint8_t* pixels, unsigned pitch);
}
