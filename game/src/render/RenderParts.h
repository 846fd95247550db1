#pragma once
// What the render folder registers in the image, and the player camera and
// shader passes the frame runs.

#include "game/Image.h"
#include "game/World.h"

namespace game
{
	void RegisterShaders(Image& image, World& world);
	// The renderer state, the constant-buffer pools, the lighting define
	// builder and the shader objects the frame's passes draw with.
	void RegisterShaderObjects(Image& image, World& world);
	void RegisterDisplay(Image& image, World& world);
	void RegisterRenderPasses(Image& image, World& world);
	void RegisterCameras(Image& image, World& world);
	void RegisterPick(Image& image, World& world);
	// The render-target manager, which saves the game's render target.
	void RegisterRenderTargets(Image& image);
	// Gives the player camera its scene graph and fields of view.
	void SetUpPlayerCamera(World& world);
	// The camera object's transform and world-to-clip, after the player and the frustum.
	void UpdatePlayerCamera(World& world);
	// Each frame's draws: one technique begin per game shader.
	void RenderShaderPasses();
}
