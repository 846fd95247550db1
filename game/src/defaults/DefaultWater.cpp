// The values of the default world's water types: every field of each holds
// a value of its own, so that a field written to the wrong place shows.
#include "defaults/DefaultsParts.h"
#include "game/World.h"

namespace game
{
	namespace
	{
		struct WaterLook
		{
			RE::Color shallow;
			RE::Color deep;
			RE::Color reflection;
			float windDirection[3];
			std::uint8_t flags;
			std::int8_t opacity;
		};

		// `k` keeps the three water types apart.
		void SetWater(RE::TESWaterForm* water, int k, const WaterLook& look)
		{
			const float f = static_cast<float>(k);
			water->damagePerSecond = static_cast<std::uint16_t>(10 + k);
			// The texture paths and the sun's specular power and magnitude and the
			// reflectivity stay as the water's loads left them: the plug-in's
			// fix-up of each load sets them.
			water->opacity = look.opacity;
			water->flags = look.flags;
			water->fresnelAmount = 0.35f + f / 100.0f;
			water->fogNearAbove = 150.0f + f;
			water->fogFarAbove = 4500.0f + f;
			water->shallowColor = look.shallow;
			water->deepColor = look.deep;
			water->reflectionColor = look.reflection;
			water->displacementStartingSize = 0.25f + f / 100.0f;
			water->displacementForce = 0.55f + f / 100.0f;
			water->displacementVelocity = 0.65f + f / 100.0f;
			water->displacementFalloff = 0.75f + f / 100.0f;
			water->displacementDampener = 10.5f + f;
			water->noiseFalloff = 3000.0f + f;
			for (int n = 0; n < 3; ++n) {
				const float layer = static_cast<float>(n);
				water->windDirection[n] = look.windDirection[n];
				water->windSpeed[n] = 0.1f + layer / 10.0f + f / 100.0f;
				water->uvScale[n] = 500.0f + 100.0f * layer + f;
				water->amplitudeScale[n] = 0.15f + layer / 10.0f + f / 100.0f;
			}
			water->fogAmountAbove = 0.6f + f / 100.0f;
			water->fogAmountUnder = 0.8f + f / 100.0f;
			water->fogNearUnder = 20.0f + f;
			water->fogFarUnder = 900.0f + f;
			water->refractionMagnitude = 40.0f + f;
			water->specularPower = 2500.0f + f;
			water->specularRadius = 3500.0f + f;
			water->specularBrightness = 35.0f + f;
			water->reflectionMagnitude = 0.85f + f / 100.0f;
			water->sunSparkleMagnitude = 2.5f + f;
			water->depthReflections = 0.2f + f / 100.0f;
			water->depthRefraction = 0.3f + f / 100.0f;
			water->depthNormals = 0.4f + f / 100.0f;
			water->depthSpecularLighting = 0.5f + f / 100.0f;
			water->sunSparklePower = 5500.0f + f;
			water->flowmapScale = 0.7f + f / 100.0f;
			water->linearVelocity = { 1.5f + f, -2.5f, 0.5f };
			water->angularVelocity = { 0.25f, 0.75f + f, -1.25f };
		}
	}

	void FillDefaultWater(World& world)
	{
		using RE::TESWaterForm;
		// DefaultWater: the exterior's; LakeCalmWater: the test room's pool,
		// its flow map on with blended normals; RiverWater: damaging.
		SetWater(static_cast<TESWaterForm*>(world.LookupForm(0x00000018)), 0,
			{ { 0x30, 0x60, 0xC0, 0xFF }, { 0x10, 0x20, 0x50, 0xFF }, { 0xC8, 0xD2, 0xDC, 0xFF }, { 0.0f, 90.0f, 180.0f }, 0x00, 70 });
		SetWater(static_cast<TESWaterForm*>(world.LookupForm(0x0001A7E6)), 1,
			{ { 0x28, 0x78, 0x8C, 0xFF }, { 0x0C, 0x28, 0x3C, 0xFF }, { 0xB4, 0xC8, 0xD2, 0xFF }, { 45.0f, 30.0f, 120.0f },
				TESWaterForm::kEnableFlowmap | TESWaterForm::kBlendNormals, 55 });
		SetWater(static_cast<TESWaterForm*>(world.LookupForm(0x0010D3C2)), 2,
			{ { 0x46, 0x6E, 0x64, 0xFF }, { 0x14, 0x32, 0x2D, 0xFF }, { 0xBE, 0xC8, 0xC3, 0xFF }, { 270.0f, 200.0f, 15.0f },
				TESWaterForm::kCausesDamage | TESWaterForm::kEnableFlowmap, 85 });
	}
}
