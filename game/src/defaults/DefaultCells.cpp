// The default world's cells as the cell panel edits them: the player's cell
// with its water, and the test room with its name, sky, lighting, inherited
// values and a pool.
#include "world/WorldParts.h"
#include "defaults/DefaultsParts.h"
#include "game/Engine.h"
#include "game/World.h"

namespace game
{
	namespace
	{
		// The room's own lighting; what it inherits comes from its template.
		void SetRoomLighting(RE::LightingDataBlock& data)
		{
			data.ambient = { 64, 56, 44, 0 };
			data.directional = { 180, 150, 110, 0 };
			data.fogColorNear = { 26, 28, 34, 0 };
			data.fogNear = 64.0f;
			data.fogFar = 5200.0f;
			data.directionalXY = 120;
			data.directionalZ = 35;
			data.directionalFade = 0.85f;
			data.clipDistance = 7500.0f;
			data.fogPower = 1.25f;
			data.directionalAmbient = { { 70, 62, 50, 0 }, { 58, 52, 44, 0 }, { 66, 60, 52, 0 }, { 54, 50, 46, 0 },
				{ 80, 74, 64, 0 }, { 40, 38, 36, 0 }, { 30, 30, 30, 0 }, 1.75f };
			data.fogColorFar = { 18, 20, 26, 0 };
			data.fogMax = 0.9f;
			data.lightFadeStart = 2600.0f;
			data.lightFadeEnd = 5400.0f;
			// The ambient colour, directional fade and light fade distances
			// come from the template.
			data.inherits = 0x1 | 0x40 | 0x400;
		}
	}

	void FillDefaultCells(World& world)
	{
		// The player's cell has the exterior's water.
		world.AddCellExtraForm(world.player->parentCell, RE::ExtraDataType::kCellWaterType, world.LookupForm(0x18));

		auto* room = static_cast<RE::TESObjectCELL*>(world.LookupForm(0x00016DF5));
		SetGameString(room->fullName, "Vantorel Test Room");
		room->cellFlags |= RE::TESObjectCELL::kShowSky;
		room->lighting = world.Create<RE::LightingDataBlock>();
		SetRoomLighting(*room->lighting);
		// A pool of the room's water type.
		world.CreateReference(world.LookupForm(0x0001A7E6), room, 0x0001A010, { 0, -1200, 0 }, { world.file("Skyrim.esm") });
	}

	void World::MovePlayerTo(RE::TESObjectCELL* cell)
	{
		if (player == nullptr || cell == nullptr) {
			return;
		}
		// Out of the old cell's references, into the new one's.
		if (RE::TESObjectCELL* old = player->parentCell) {
			RE::BSTArray<RE::TESObjectREFR*>& references = old->references;
			std::uint32_t kept = 0;
			for (std::uint32_t i = 0; i < references.size; ++i) {
				if (references.data[i] != player) {
					references.data[kept++] = references.data[i];
				}
			}
			references.size = kept;
		}
		MoveReferenceToCell(player, cell);
		tes->interiorCell = cell->IsInterior() ? cell : nullptr;
	}
}
