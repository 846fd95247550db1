#pragma once
// What the input folder registers in the image, and the free camera's frame.

#include "game/Image.h"
#include "game/World.h"

namespace game
{
	void RegisterInput(Image& image, World& world);
	void RegisterControls(Image& image, World& world);
	void RegisterFreeCamera(Image& image, World& world);
	// The free camera's frame, while it is on: its state's update and rotation.
	void UpdateFreeCamera(World& world);
}
