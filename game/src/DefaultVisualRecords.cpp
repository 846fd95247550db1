// The values of the default world's records that shape the picture:
// lighting templates (and, beside them, the image spaces, volumetric
// lighting and particle geometry). Plausible values, as a game's data would
// hold them.
#include "Internal.h"
#include "game/World.h"

namespace game
{
	namespace
	{
		// Writes fixed values into records that already exist. FillDefaultVisualRecords looks each
		// record up by form ID through Get and hands it to the setter for its kind, which writes
		// straight into the record's data and keeps nothing back. What differs between records
		// comes in as arguments, while the values they share sit in the setters. The forms have to
		// be created before the entry function runs, since the setters write through the pointer
		// at once.
		template <class T>
		T* Get(World& world, std::uint32_t formID)
		{
			// The cast is unchecked: T has to match the type the form was created with, or the
			// setters would write over unrelated memory.
			return static_cast<T*>(world.LookupForm(formID));
		}

		RE::DirectionalAmbientBlock Ambient(RE::Color x, RE::Color y, RE::Color z, float fresnelPower)
		{
			// Each axis colour goes in twice, once for either direction, so opposite sides get the
			// same light; the seventh colour is a fixed grey.
			return { x, x, y, y, z, z, { 24, 24, 24, 0 }, fresnelPower };
		}

		void SetLighting(RE::BGSLightingTemplate* lightingTemplate, RE::Color ambient, RE::Color directional, RE::Color fog,
			float fogFar)
		{
			RE::LightingDataBlock& data = lightingTemplate->data;
			data.ambient = ambient;
			data.directional = directional;
			data.fogColorNear = fog;
			data.fogNear = 0.0f;
			data.fogFar = fogFar;
			data.directionalXY = 45;
			data.directionalZ = 60;
			data.directionalFade = 1.0f;
			data.clipDistance = 0.0f;
			data.fogPower = 1.0f;
			data.directionalAmbient = Ambient(ambient, ambient, ambient, 1.0f);
			// The far fog is the near fog halved by integer division: the cave's 30, 34, 40
			// becomes 15, 17, 20. The casts are needed because the division yields int, which a
			// brace list does not narrow to a byte.
			data.fogColorFar = { static_cast<std::uint8_t>(fog.red / 2), static_cast<std::uint8_t>(fog.green / 2),
				static_cast<std::uint8_t>(fog.blue / 2), 0 };
			data.fogMax = 1.0f;
			// The light fade is tied to the fog's far distance: 3000 to 6000 for the cave, 4500 to
			// 9000 for the dungeon.
			data.lightFadeStart = fogFar / 2.0f;
			data.lightFadeEnd = fogFar;
			// The template's own directional ambient colours, lit from above.
			lightingTemplate->directionalAmbient = Ambient({ 52, 48, 44, 0 }, { 44, 44, 48, 0 }, { 64, 60, 56, 0 }, 1.5f);
		}
	}

	void FillDefaultVisualRecords(World& world)
	{
		SetLighting(Get<RE::BGSLightingTemplate>(world, 0x0003B3D4), { 38, 42, 50, 0 }, { 120, 108, 88, 0 }, { 30, 34, 40, 0 },
			6000.0f);  // CaveLightingTemplate
		SetLighting(Get<RE::BGSLightingTemplate>(world, 0x000A5E2C), { 46, 40, 34, 0 }, { 150, 120, 80, 0 }, { 40, 32, 26, 0 },
			9000.0f);  // DungeonLightingTemplate
	}
}
