#pragma once
// What the game's picture takes from the records the editor's panels edit:
// the image space in effect (the cell's, else the current weather's for the
// time of day), the weather's volumetric lighting glowing above the horizon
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
