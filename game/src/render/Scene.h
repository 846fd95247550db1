#pragma once
// What the renderer draws and the pick finds: the references of the loaded
// cells, seen in perspective through the player camera's world-to-clip.

#include <RE/Skyrim.h>

#include <optional>

#include "game/World.h"
#include "world/WorldParts.h"

namespace game
{
	// Empty for a reference that is not seen.
	struct ScreenBox
	{
		int left{ 0 };
		int top{ 0 };
		int right{ 0 };   // outside
		int bottom{ 0 };  // outside

		bool Contains(float x, float y) const { return x >= left && x < right && y >= top && y < bottom; }
		float CentreX() const { return 0.5f * static_cast<float>(left + right); }
		float CentreY() const { return 0.5f * static_cast<float>(top + bottom); }
	};

	// The first row of the ground; the sky lies above it.
	int HorizonRow(int height);

	struct ScreenPoint
	{
		float x;
		float y;
	};

	// Where a point of the world appears on a picture of the given size,
	// projected by the camera object's world-to-clip; none when it lies
	// behind the camera or far outside the picture.
	std::optional<ScreenPoint> ScreenPointOf(const World& world, const RE::NiPoint3& at, int width, int height);

	// Where an enabled reference appears on a picture of the given size: the
	// bounds of its box (a size by its base's type, at its scale) projected
	// by the camera object's world-to-clip.
	ScreenBox ScreenBoxOf(const World& world, const RE::TESObjectREFR& reference, int width, int height);

	// The picture from straight above, spanning the frustum around the camera.
	void DrawOverheadView(const World& world, const RE::NiFrustum& frustum, std::uint8_t* pixels, std::uint32_t pitch, int width,
		int height);

	// The colour the renderer gives a reference (0xRRGGBB).
	std::uint32_t ReferenceColour(const World& world, const RE::TESObjectREFR& reference);
}
