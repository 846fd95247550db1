// The default world's weathers in full: colours for every time of day, fog,
// wind, cloud layers, thunder, flags, the aurora and visual effect, and the
// sky they are drawn in, with its six objects and the clouds' layer nodes,
// and the calendar that holds the game's time.
// By day each weather keeps the sky colour and the fog the picture has
// always had.
#include <algorithm>
#include <cstdio>

#include "world/WorldParts.h"
#include "defaults/DefaultsParts.h"
#include "game/Classes.h"
#include "game/Renderer.h"
#include "game/World.h"

namespace game
{
	namespace
	{
		using Weather = RE::TESWeather;

		struct Look
		{
			std::uint32_t formID;
			std::uint32_t skyByDay;     // the "Sky Upper" colour by day, 0xRRGGBB
			float fogDayNear;
			float fogNightNear;
			std::uint8_t classification;
			std::uint8_t windSpeed;
			std::uint8_t cloudLayers;   // layers with a texture, from layer 0
			std::uint32_t disabledLayers;
			const char* cloudTexture;   // "{}" is filled with the layer number
		};

		// The day's fog near distance of the default weathers gives the haze
		// its 48 rows (see SkyPicture.cpp).
		constexpr Look kLooks[] = {
			{ 0x0000081A, 0x6EA0DC, 2500.0f, 1500.0f, 1, 40, 8, 1u << 5, "Sky\\SkyrimClouds%02u.dds" },      // SkyrimClear
			{ 0x0000C821, 0x96A0AA, 2500.0f, 1200.0f, 2, 90, 6, 1u << 4, "Sky\\SkyrimCloudy%02u.dds" },      // SkyrimCloudy
			{ 0x0010A241, 0x646E78, 2500.0f, 1000.0f, 4, 160, 6, 1u << 1, "Sky\\SkyrimOvercast%02u.dds" },  // SkyrimOvercastRain
			{ 0x000C8220, 0xC8CDD7, 2500.0f, 800.0f, 8, 220, 4, 1u << 3, "Sky\\SkyrimSnow%02u.dds" },       // SkyrimStormSnow
			{ 0x0200D9F2, 0x5A3C78, 2500.0f, 2000.0f, 0, 20, 3, 1u << 2, "DLC01\\Sky\\SoulCairn%02u.dds" },  // DLC1SoulCairnWeather
		};

		RE::Color Rgb(std::uint32_t rgb)
		{
			return { static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb), 0 };
		}

		// The colour scaled by a factor per channel (warm mornings, blue nights).
		RE::Color Shade(RE::Color c, float r, float g, float b)
		{
			const auto channel = [](std::uint8_t v, float f) {
				return static_cast<std::uint8_t>(std::min(static_cast<float>(v) * f, 255.0f));
			};
			return { channel(c.red, r), channel(c.green, g), channel(c.blue, b), 0 };
		}

		RE::Color AtTime(RE::Color day, std::uint32_t time)
		{
			switch (time) {
			case Weather::kSunrise:
				return Shade(day, 1.1f, 0.85f, 0.7f);
			case Weather::kSunset:
				return Shade(day, 1.2f, 0.75f, 0.6f);
			case Weather::kNight:
				return Shade(day, 0.2f, 0.25f, 0.4f);
			default:
				return day;
			}
		}

		// Each colour type's colour by day, after the sky and the fog.
		constexpr std::uint32_t kTypeColours[Weather::kColorTypeCount] = { 0, kFogColour, 0xD2D7DC, 0x5A6470, 0xFFF0D2,
			0xFFFAE6, 0xFFFFFF, 0x8CAAD2, 0xB4C8DC, 0xDCDCC8, 0xC8C8C8, 0x646E78, 0x96A0AA, 0xA0A0A0, 0x80808C, 0xFFE6B4,
			0xC8D2E6 };

		void FillColours(Weather* weather, const Look& look)
		{
			for (std::uint32_t type = 0; type < Weather::kColorTypeCount; ++type) {
				const RE::Color day = Rgb(type == Weather::kSkyUpper ? look.skyByDay : kTypeColours[type]);
				for (std::uint32_t time = 0; time < Weather::kTimeOfDayCount; ++time) {
					RE::Color colour = AtTime(day, time);
					colour.alpha = 255;
					weather->colorData[type][time] = colour;
				}
			}
		}

		void FillClouds(Weather* weather, const Look& look)
		{
			for (std::uint32_t layer = 0; layer < Weather::kCloudLayerCount; ++layer) {
				if (layer < look.cloudLayers) {
					char path[64];
					std::snprintf(path, sizeof(path), look.cloudTexture, layer);
					SetGameString(weather->cloudTextures[layer], path);
				}
				// Speeds around the still byte 127, some drifting east, some west.
				weather->cloudLayerSpeedX[layer] = static_cast<std::uint8_t>(127 + static_cast<int>(layer % 5) * 9 - 18);
				weather->cloudLayerSpeedY[layer] = static_cast<std::uint8_t>(127 + static_cast<int>(layer % 3) * 6 - 6);
				const RE::Color cloud = Shade(Rgb(0xE6EBF0), 1.0f - 0.01f * static_cast<float>(layer), 1.0f, 1.0f);
				for (std::uint32_t time = 0; time < Weather::kTimeOfDayCount; ++time) {
					RE::Color colour = AtTime(cloud, time);
					colour.alpha = 255;
					weather->cloudColors[layer][time] = colour;
					weather->cloudAlphas[layer][time] = time == Weather::kNight ? 0.5f : 1.0f - 0.02f * static_cast<float>(layer);
				}
			}
			weather->cloudLayerDisabledBits = look.disabledLayers;
		}

		void FillData(Weather* weather, const Look& look)
		{
			Weather::Data& data = weather->data;
			data.windSpeed = look.windSpeed;
			data.transDelta = 16;
			data.sunGlare = look.classification == 1 ? 200 : 80;
			data.sunDamage = look.classification == 1 ? 128 : 0;
			data.precipitationBeginFadeIn = 64;
			data.precipitationEndFadeOut = 192;
			data.thunderLightningBeginFadeIn = 96;
			data.thunderLightningEndFadeOut = 160;
			data.thunderLightningFrequency = look.classification == 4 ? 60 : 255;
			data.flags = static_cast<std::uint8_t>(look.classification | (look.classification == 8 ? Weather::kAlwaysVisible : 0));
			data.lightningRed = 255;
			data.lightningGreen = 250;
			data.lightningBlue = 230;
			data.visualEffectBegin = 32;
			data.visualEffectEnd = 224;
			data.windDirection = 64;
			data.windDirectionRange = 32;

			Weather::FogData& fog = weather->fogData;
			fog.dayNear = look.fogDayNear;
			fog.dayFar = look.fogDayNear * 40.0f;
			fog.dayPower = 1.0f;
			fog.dayMax = 1.0f;
			fog.nightNear = look.fogNightNear;
			fog.nightFar = look.fogNightNear * 30.0f;
			fog.nightPower = 1.2f;
			fog.nightMax = 0.9f;
		}

		void FillAmbient(Weather* weather)
		{
			for (std::uint32_t time = 0; time < Weather::kTimeOfDayCount; ++time) {
				const RE::Color up = AtTime(Rgb(0x8C96A0), time);
				const RE::Color side = AtTime(Rgb(0x646E78), time);
				const RE::Color down = AtTime(Rgb(0x46505A), time);
				weather->directionalAmbient[time] = { side, side, side, side, up, down, AtTime(Rgb(0x3C3C3C), time),
					time == Weather::kNight ? 0.5f : 1.0f };
			}
		}

		RE::NiNode* NamedNode(const char* name)
		{
			auto* node = New<RE::NiNode>(GameClass::Node);
			if (name != nullptr) {
				SetGameString(node->name, name);
			}
			return node;
		}

		template <class Object>
		Object* SkyObjectWith(World& world, RE::NiNode* root)
		{
			auto* object = world.Create<Object>();
			root->IncRefCount();  // the sky object's count
			object->root = root;
			return object;
		}

		// The clouds' root: slot n holds layer n's node. One layer has no name,
		// two share one, and slot 2 is empty (the game's array keeps holes).
		RE::NiNode* CloudsRoot()
		{
			RE::NiNode* root = NamedNode("Clouds");
			const char* names[] = { "CloudLayer00", "CloudLayer01", nullptr, nullptr, "CloudLayerHigh", "CloudLayerHigh",
				"CloudLayer06", "CloudLayer07" };
			constexpr std::uint16_t kSlots = 8;
			auto& children = root->children;
			children.data = static_cast<RE::NiAVObject**>(HeapAllocate(sizeof(RE::NiAVObject*) * kSlots));
			children.capacity = kSlots;
			children.size = kSlots;
			children.freeIndex = 2;
			for (std::uint16_t slot = 0; slot < kSlots; ++slot) {
				RE::NiNode* layer = slot == 2 ? nullptr : NamedNode(names[slot]);
				if (layer != nullptr) {
					layer->IncRefCount();  // the root's count
					layer->parent = root;
				}
				children.data[slot] = layer;
			}
			return root;
		}
	}

	void FillDefaultWeathers(World& world)
	{
		for (const Look& look : kLooks) {
			auto* weather = static_cast<Weather*>(world.LookupForm(look.formID));
			FillColours(weather, look);
			FillClouds(weather, look);
			FillData(weather, look);
			FillAmbient(weather);
			SetGameString(weather->auroraModel, "Sky\\Aurora.nif");
			weather->visualEffect = look.classification == 4 ? world.LookupForm(0x0010F5D7) : nullptr;  // FXLightningEffect
		}
	}

	void LoadDefaultSky(World& world)
	{
		RE::Sky* sky = world.sky;
		sky->atmosphere = SkyObjectWith<RE::Atmosphere>(world, NamedNode("Atmosphere"));
		sky->stars = SkyObjectWith<RE::Stars>(world, NamedNode("Stars"));
		sky->sun = SkyObjectWith<RE::Sun>(world, NamedNode("Sun"));
		sky->clouds = SkyObjectWith<RE::Clouds>(world, CloudsRoot());
		sky->masser = SkyObjectWith<RE::Moon>(world, NamedNode("Masser"));
		sky->secunda = SkyObjectWith<RE::Moon>(world, NamedNode("Secunda"));
		for (RE::SkyObject* object : { static_cast<RE::SkyObject*>(sky->atmosphere), static_cast<RE::SkyObject*>(sky->sun),
				 static_cast<RE::SkyObject*>(sky->masser), static_cast<RE::SkyObject*>(sky->secunda) }) {
			AttachChild(object->root, NamedNode("Glow"));
		}
		world.calendar = world.Create<RE::Calendar>();
		world.calendar->gameHour = static_cast<RE::TESGlobal*>(world.LookupForm(0x38));
		world.calendar->gameDaysPassed = static_cast<RE::TESGlobal*>(world.LookupForm(0x39));
		world.calendar->timeScale = static_cast<RE::TESGlobal*>(world.LookupForm(0x3A));
		for (RE::SkyObject* object : { static_cast<RE::SkyObject*>(sky->atmosphere), static_cast<RE::SkyObject*>(sky->stars),
				 static_cast<RE::SkyObject*>(sky->sun), static_cast<RE::SkyObject*>(sky->clouds),
				 static_cast<RE::SkyObject*>(sky->masser), static_cast<RE::SkyObject*>(sky->secunda) }) {
			UpdateWorldTransforms(object->root);
		}
	}
}
