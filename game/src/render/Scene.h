#pragma once
// What the renderer draws and the pick finds: the references of the loaded
// cells, seen in perspective through the player camera's world-to-clip.

#include <RE/Skyrim.h>

#include <optional>

#include "game/World.h"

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

	// Every reference of the loaded cells: the interior cell's, or those of
	// every grid cell in row-major order.
	template <class F>
	void ForEachLoadedReference(const World& world, F&& visit);

	// The picture from straight above, spanning the frustum around the camera.
	void DrawOverheadView(const World& world, const RE::NiFrustum& frustum, std::uint8_t* pixels, std::uint32_t pitch, int width,
		int height);

	// The colour the renderer gives a reference (0xRRGGBB).
	std::uint32_t ReferenceColour(const World& world, const RE::TESObjectREFR& reference);

	template <class F>
	void ForEachLoadedReference(const World& world, F&& visit)
	{
		const RE::TES* tes = world.tes;
		if (tes == nullptr) {
			return;
		}
		const auto visitCell = [&](const RE::TESObjectCELL* cell) {
			if (cell != nullptr) {
				for (RE::TESObjectREFR* reference : cell->references) {
					visit(*reference);
				}
			}
		};
		if (tes->interiorCell != nullptr) {
			visitCell(tes->interiorCell);
			return;
		}
		if (tes->gridCells == nullptr) {
			return;
		}
		const std::uint32_t side = tes->gridCells->length;
		for (std::uint32_t i = 0; i < side * side; ++i) {
			visitCell(tes->gridCells->cells[i]);
		}
	}
}
