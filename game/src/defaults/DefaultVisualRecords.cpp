// The values of the default world's records that shape the picture: image
// spaces, lighting templates, volumetric lighting and particle geometry.
// Plausible values, as a game's data would hold them; the image spaces'
// cinematic settings are neutral, so they leave the picture as it is.
#include <algorithm>
#include <iterator>

#include "world/WorldParts.h"
#include "defaults/DefaultsParts.h"
#include "game/World.h"

namespace game
{
	namespace
	{
		// The cast is unchecked: T must be the class of the form with this id, and an unknown id
		// gives a result the setters below would still write through. The forms therefore have to
		// be created before any of these calls.
		template <class T>
		T* Get(World& world, std::uint32_t formID)
		{
			return static_cast<T*>(world.LookupForm(formID));
		}

		// Only the adaptation speed, the white value and the sunlight scale differ between image
		// spaces; the other values are shared, so changing one here changes it for all four
		// records.
		void SetImageSpace(RE::TESImageSpace* imageSpace, float eyeAdaptSpeed, float white, float sunlightScale)
		{
			RE::ImageSpaceData& data = imageSpace->data;
			// The values are matched to the fields by position, with the parameters in first,
			// sixth and seventh place. Reordering the fields of the structure would move them
			// without an error, as they are all floats.
			data.hdr = { eyeAdaptSpeed, 7.0f, 0.6f, 0.5f, 0.3f, white, sunlightScale, 1.5f, 0.2f };
			data.cinematic = { 1.0f, 1.0f, 1.0f };
			data.tint = { 0.0f, 0.9f, 0.8f, 0.7f };
			data.depthOfField = { 0.0f, 2000.0f, 6000.0f, 2.0f };  // blur "0"
		}

		struct Rgb
		{
			float red;
			float green;
			float blue;
		};

		// Intensity, colour and density size set one record apart from another; the remaining
		// fields get the same constants in both.
		void SetVolumetric(RE::BGSVolumetricLighting* lighting, float intensity, Rgb colour, float densitySize)
		{
			lighting->intensity = intensity;
			lighting->customColorContribution = 0.4f;
			lighting->red = colour.red;
			lighting->green = colour.green;
			lighting->blue = colour.blue;
			lighting->densityContribution = 0.3f;
			lighting->densitySize = densitySize;
			lighting->densityWindSpeed = 5.0f;
			lighting->densityFallingSpeed = 2.0f;
			lighting->phaseFunctionContribution = 0.5f;
			lighting->phaseFunctionScattering = 0.6f;
			lighting->samplingRepartitionRangeFactor = 20.0f;
		}

		// The twelve settings, floats and integers by their index.
		struct Settings
		{
			// The callers fill this by position, so the order here is part of their meaning: seven
			// floats, four integers, then the density.
			float gravity, rotation, sizeX, sizeY, offsetMin, offsetMax, initialRotation;
			std::uint32_t subtexturesX, subtexturesY, type, boxSize;
			float density;
		};

		// Copies the settings into a union array in the order of the record's setting indices.
		// Each entry names the member it fills, because the integers must keep integer bits: a box
		// size of 4096 is stored as 0x00001000, whereas the float 4096.0 would be 0x45800000.
		void SetParticles(RE::BGSShaderParticleGeometryData* particles, const Settings& s, const char* texture)
		{
			using Value = RE::BGSShaderParticleGeometryData::SettingValue;
			const Value values[RE::BGSShaderParticleGeometryData::kSettingCount] = { { .f = s.gravity }, { .f = s.rotation }, { .f = s.sizeX }, { .f = s.sizeY },
				{ .f = s.offsetMin }, { .f = s.offsetMax }, { .f = s.initialRotation }, { .u = s.subtexturesX },
				{ .u = s.subtexturesY }, { .u = s.type }, { .u = s.boxSize }, { .f = s.density } };
			// Storage of exactly twelve, as the game's loader makes it.
			auto* data = static_cast<Value*>(HeapAllocate(sizeof(values)));
			// The local array ends with this call, so the record needs its own heap copy. The
			// pointer stored next replaces whatever the record held before, without freeing it.
			std::copy(std::begin(values), std::end(values), data);
			particles->data.data = data;
			// Size equals capacity, so the array is full and has no room for a further entry.
			particles->data.capacity = particles->data.size = RE::BGSShaderParticleGeometryData::kSettingCount;
			SetGameString(particles->particleTexture.textureName, texture);
		}

		// Each colour fills two neighbouring entries, so one call cannot give the two ends of an
		// axis different colours. The dark grey that follows them is the same for every caller.
		RE::DirectionalAmbientBlock Ambient(RE::Color x, RE::Color y, RE::Color z, float fresnelPower)
		{
			return { x, x, y, y, z, z, { 24, 24, 24, 0 }, fresnelPower };
		}

		// Writes two separate ambient blocks: the one inside the lighting data repeats the plain
		// ambient colour on all axes, while the template's own, set last, has fixed colours that
		// ignore the arguments.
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
			// The far fog is the near fog at half brightness, rounded down: the cave's 30, 34, 40
			// becomes 15, 17, 20. The casts are needed because the division yields int, which
			// braces will not narrow to a byte.
			data.fogColorFar = { static_cast<std::uint8_t>(fog.red / 2), static_cast<std::uint8_t>(fog.green / 2),
				static_cast<std::uint8_t>(fog.blue / 2), 0 };
			data.fogMax = 1.0f;
			// Lights fade over the outer half of the fog's range, from 3000 to 6000 in the cave
			// and from 4500 to 9000 in the dungeon.
			data.lightFadeStart = fogFar / 2.0f;
			data.lightFadeEnd = fogFar;
			// The template's own directional ambient colours, lit from above.
			lightingTemplate->directionalAmbient = Ambient({ 52, 48, 44, 0 }, { 44, 44, 48, 0 }, { 64, 60, 56, 0 }, 1.5f);
		}
	}

	// Overwrites records that LoadDefaultWorld has already created from its form table; the ids
	// here must match entries there, of the same type.
	void FillDefaultVisualRecords(World& world)
	{
		SetImageSpace(Get<RE::TESImageSpace>(world, 0x00000164), 0.7f, 2.0f, 1.8f);   // DefaultImageSpace
		SetImageSpace(Get<RE::TESImageSpace>(world, 0x0001A0E2), 0.4f, 1.2f, 1.0f);   // CaveImageSpace
		SetImageSpace(Get<RE::TESImageSpace>(world, 0x000A4B9F), 0.9f, 2.5f, 2.2f);   // SkyrimClearIS
		SetImageSpace(Get<RE::TESImageSpace>(world, 0x0200BD11), 0.5f, 1.6f, 0.9f);   // DLC1SoulCairnImageSpace

		// SkyrimClearVL: warm sunlight; SkyrimCloudyVL: grey and dimmer.
		SetVolumetric(Get<RE::BGSVolumetricLighting>(world, 0x01001920), 1.5f, { 1.0f, 0.85f, 0.6f }, 600.0f);
		SetVolumetric(Get<RE::BGSVolumetricLighting>(world, 0x01001923), 0.8f, { 0.7f, 0.72f, 0.78f }, 900.0f);

		// RainParticles and SnowParticles.
		SetParticles(Get<RE::BGSShaderParticleGeometryData>(world, 0x00108A45),
			{ 700.0f, 0.0f, 0.8f, 16.0f, -40.0f, 40.0f, 0.0f, 1, 1, RE::BGSShaderParticleGeometryData::kRain, 4096, 600.0f },
			"Effects\\RainDrop01.dds");
		// Snow uses square 4 by 4 particles and a texture split into 4 by 4 parts, against the
		// rain's narrow 0.8 by 16 streaks from an undivided one.
		SetParticles(Get<RE::BGSShaderParticleGeometryData>(world, 0x0010E3AA),
			{ 50.0f, 30.0f, 4.0f, 4.0f, -100.0f, 100.0f, 90.0f, 4, 4, RE::BGSShaderParticleGeometryData::kSnow, 4096, 300.0f },
			"Effects\\SnowFlake01.dds");

		SetLighting(Get<RE::BGSLightingTemplate>(world, 0x0003B3D4), { 38, 42, 50, 0 }, { 120, 108, 88, 0 }, { 30, 34, 40, 0 },
			6000.0f);  // CaveLightingTemplate
		SetLighting(Get<RE::BGSLightingTemplate>(world, 0x000A5E2C), { 46, 40, 34, 0 }, { 150, 120, 80, 0 }, { 40, 32, 26, 0 },
			9000.0f);  // DungeonLightingTemplate
	}
}
