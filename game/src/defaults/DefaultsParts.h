#pragma once
// The default world's pieces, as its load puts them together.

#include <RE/Skyrim.h>

#include "game/World.h"

namespace game
{
	void LoadDefaultWorld(World& world);
	void LoadDefaultScenes(World& world);
	// The shrine's shapes with shader properties, materials and texture sets.
	RE::NiNode* ShaderShapes();
	void LinkDefaultRecords(World& world);
	// The shrine's effects node: every kind of extra data, a controller
	// manager, and a particle system with every kind of modifier.
	RE::NiNode* EffectNodes();
	// The values of the image spaces, lighting templates, volumetric lighting
	// and particle geometry.
	void FillDefaultVisualRecords(World& world);
	// Every field of the water types.
	void FillDefaultWater(World& world);
	// The cells' names, worldspace, water, the test room's lighting and pool.
	void FillDefaultCells(World& world);
	// The weathers' records in full, and the sky's objects and calendar.
	void FillDefaultWeathers(World& world);
	void LoadDefaultSky(World& world);
}
