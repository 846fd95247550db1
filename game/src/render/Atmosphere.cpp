/*
 * Works out what the weather, climate and current cell do to the picture, and paints it straight
 * into rows of four-byte pixels whose first three bytes are red, green and blue. The noted time of
 * day picks the entry used from the weather's lists. UpdateImageSpace publishes the chosen image
 * space in the game's global state, and ApplyImageSpace reads it back from there, so the update
 * has to come first for a change to show. The drawing functions look up what they need on each
 * call and leave the pixels alone when it is absent.
 */
#include "render/Atmosphere.h"

#include <algorithm>
#include <atomic>

#include "world/WorldParts.h"
#include "game/Renderer.h"
#include "game/World.h"

namespace game
{
	namespace
	{
		using Particles = RE::BGSShaderParticleGeometryData;

		// 0 is sunrise, 1 day, 2 sunset and 3 night. It indexes the weather's lists, so it must
		// stay in that range.
		std::atomic<std::int32_t> g_timeOfDay{ 1 };
		// Noon until the game's first update notes its hour.
		std::atomic<float> g_hour{ 12.0f };

		// The cell's inherit flag of its ambient colour.
		constexpr std::int32_t kInheritAmbient = 0x1;

		// Rows above the horizon that the volumetric lighting lights.
		constexpr int kGlowRows = 64;

		template <class T>
		T* Global(World& world, std::uint64_t id)
		{
			// Nothing checks T against what the image holds under this id, so the caller must name
			// the right type. The callers test the result for null.
			return reinterpret_cast<T*>(world.image().AddressOf(id));
		}

		// An interior cell wins over the cell the player stands in. The result can be null.
		RE::TESObjectCELL* CurrentCell(const World& world)
		{
			if (world.tes != nullptr && world.tes->interiorCell != nullptr) {
				return world.tes->interiorCell;
			}
			return world.player != nullptr ? world.player->parentCell : nullptr;
		}

		// Checks the form's own type tag before the cast, so null or a form of another kind gives
		// null. T and the tag must name the same type, as nothing ties them together.
		template <class T>
		T* FormOfType(RE::TESForm* form, RE::FormType type)
		{
			return form != nullptr && form->formType == type ? static_cast<T*>(form) : nullptr;
		}

		RE::TESImageSpace* CellImageSpace(RE::TESObjectCELL* cell)
		{
			if (cell == nullptr) {
				return nullptr;
			}
			RE::ExtraDataList& list = cell->extraList;
			constexpr auto type = static_cast<std::uint32_t>(RE::ExtraDataType::kCellImageSpace);
			RE::TESForm* found = nullptr;
			LockRead(&list.lock);
			// The presence flags tell whether such an entry exists, which spares a walk through
			// the list.
			if (list.presence != nullptr && list.presence->HasType(type)) {
				for (RE::BSExtraData* entry = list.data; entry != nullptr; entry = entry->next) {
					if (entry->GetType() == type) {
						found = static_cast<RE::ExtraCellImageSpace*>(entry)->imageSpace;
						// Leaves the loop instead of returning, so that the read lock is released
						// below.
						break;
					}
				}
			}
			UnlockRead(&list.lock);
			return FormOfType<RE::TESImageSpace>(found, RE::FormType::ImageSpace);
		}

		RE::TESWeather* CurrentWeather(const World& world) { return world.sky != nullptr ? world.sky->currentWeather : nullptr; }

		// Weather is seen outdoors only.
		bool Outdoors(const World& world) { return world.tes == nullptr || world.tes->interiorCell == nullptr; }

		float Channel(std::uint8_t byte) { return static_cast<float>(byte) / 255.0f; }
		// Adding a half rounds to the nearest value, so a byte that goes through Channel and back
		// is unchanged. Values outside 0 to 1 are clamped first.
		std::uint8_t Byte(float value) { return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); }

		// Scatters neighbouring numbers over the whole 32-bit range. The same input gives the same
		// result, so raindrops and flakes need no stored positions.
		std::uint32_t Hash(std::uint32_t value)
		{
			value ^= value >> 16;
			value *= 0x7FEB352Du;
			value ^= value >> 15;
			value *= 0x846CA68Bu;
			value ^= value >> 16;
			return value;
		}

		// The right and bottom edges are not painted themselves, and the rectangle is clipped to
		// the picture, so it may lie partly or wholly outside. The colour is 0xRRGGBB; the fourth
		// byte of each pixel is kept.
		void Fill(std::uint8_t* pixels, unsigned pitch, int left, int top, int right, int bottom, std::uint32_t rgb)
		{
			left = std::max(left, 0);
			top = std::max(top, 0);
			right = std::min(right, Renderer::kWidth);
			bottom = std::min(bottom, Renderer::kHeight);
			for (int y = top; y < bottom; ++y) {
				std::uint8_t* row = pixels + static_cast<std::size_t>(y) * pitch;
				for (int x = left; x < right; ++x) {
					row[x * 4 + 0] = static_cast<std::uint8_t>(rgb >> 16);
					row[x * 4 + 1] = static_cast<std::uint8_t>(rgb >> 8);
					row[x * 4 + 2] = static_cast<std::uint8_t>(rgb);
				}
			}
		}
	}

	void NoteTimeOfDay(const World& world, float hour)
	{
		const RE::TESClimate* climate = world.sky != nullptr ? world.sky->currentClimate : nullptr;
		if (climate == nullptr) {
			// Without a climate the last noted time of day stays.
			return;
		}
		// Climate times count in steps of ten minutes: 36 is 6:00 and 45 is 7:30.
		const auto hours = [](std::uint8_t timing) { return static_cast<float>(timing) / 6.0f; };
		const RE::TESClimate::Timing& timing = climate->timing;
		// Night is what remains when no range below matches, which covers both sides of midnight.
		// Each range includes its start and not its end, so they do not overlap.
		std::int32_t time = 3;
		if (hour >= hours(timing.sunriseBegin) && hour < hours(timing.sunriseEnd)) {
			time = 0;
		} else if (hour >= hours(timing.sunriseEnd) && hour < hours(timing.sunsetBegin)) {
			time = 1;
		} else if (hour >= hours(timing.sunsetBegin) && hour < hours(timing.sunsetEnd)) {
			time = 2;
		}
		g_timeOfDay.store(time);
	}

	std::int32_t CurrentTimeOfDay() { return g_timeOfDay.load(); }

	void NoteHour(float hour) { g_hour.store(hour); }
	float NotedHour() { return g_hour.load(); }

	void UpdateImageSpace(World& world)
	{
		auto* state = Global<RE::ImageSpaceState>(world, RE::ID::g_ImageSpaceState);
		if (state == nullptr) {
			return;
		}
		RE::TESImageSpace* imageSpace = CellImageSpace(CurrentCell(world));
		// The weather's image space is only a fallback for a cell that has none of its own.
		if (imageSpace == nullptr && CurrentWeather(world) != nullptr) {
			imageSpace = FormOfType<RE::TESImageSpace>(CurrentWeather(world)->imageSpaces[CurrentTimeOfDay()], RE::FormType::ImageSpace);
		}
		// Points into the form itself, so later changes to the form's settings show in the picture
		// without another update.
		RE::ImageSpaceData* data = imageSpace != nullptr ? &imageSpace->data : nullptr;
		if (state->data != data) {
			state->data = data;
		}
	}

	std::uint32_t GroundColour(const World& world)
	{
		if (world.tes == nullptr || world.tes->interiorCell == nullptr) {
			return kGroundColour;
		}
		// The cell's own ambient colour, its template's while it inherits it
		// (or has no lighting of its own).
		const RE::TESObjectCELL* cell = world.tes->interiorCell;
		const auto* lighting = FormOfType<RE::BGSLightingTemplate>(cell->lightingTemplate, RE::FormType::LightingMaster);
		// Tests for missing lighting first, which makes it valid to read the cell's own ambient
		// colour below.
		const bool inherited = cell->lighting == nullptr || (cell->lighting->inherits & kInheritAmbient) != 0;
		const RE::Color* ambient = nullptr;
		if (!inherited) {
			ambient = &cell->lighting->ambient;
		} else if (lighting != nullptr) {
			ambient = &lighting->data.ambient;
		}
		if (ambient == nullptr) {
			return kGroundColour;
		}
		// Packed as 0xRRGGBB: red 0x40, green 0x30 and blue 0x20 give 0x403020.
		return static_cast<std::uint32_t>(ambient->red) << 16 | static_cast<std::uint32_t>(ambient->green) << 8 | ambient->blue;
	}

	// Outdoors the sky is shown; an interior shows it only if its flag says so.
	bool SkyShown(const World& world)
	{
		const RE::TESObjectCELL* cell = world.tes != nullptr ? world.tes->interiorCell : nullptr;
		return cell == nullptr || (cell->cellFlags & RE::TESObjectCELL::kShowSky) != 0;
	}

	void DrawVolumetricGlow(World& world, std::uint8_t* pixels, unsigned pitch, int horizon)
	{
		const bool* enabled = Global<bool>(world, RE::ID::g_VolumetricLightingEnabled);
		const RE::TESWeather* weather = CurrentWeather(world);
		if (enabled == nullptr || !*enabled || weather == nullptr || !Outdoors(world)) {
			return;
		}
		const auto* lighting = FormOfType<RE::BGSVolumetricLighting>(weather->volumetricLighting[CurrentTimeOfDay()],
			RE::FormType::VolumetricLighting);
		// Written as a negated comparison so that an intensity that is not a number is turned away
		// too.
		if (lighting == nullptr || !(lighting->intensity > 0.0f)) {
			return;
		}
		// Sunlight, turned toward the custom colour by its contribution.
		const float custom = std::clamp(lighting->customColorContribution, 0.0f, 1.0f);
		// Each channel moves from the sunlight value toward the custom one: red 0.5 at a
		// contribution of 0.5 gives 0.75.
		const float colour[3] = { 1.0f + (lighting->red - 1.0f) * custom, 0.95f + (lighting->green - 0.95f) * custom,
			0.85f + (lighting->blue - 0.85f) * custom };
		// An intensity of 2 gives 0.5, and the cap keeps the strength at 7.5 or less.
		const float strength = std::min(lighting->intensity, 30.0f) * 0.25f;
		// Both ends are clipped, so a horizon near or beyond the picture's edge writes no row
		// outside it.
		for (int y = std::max(horizon - kGlowRows, 0); y < std::min(horizon, Renderer::kHeight); ++y) {
			// Brightest at the horizon, gone at the top of the band.
			const float falloff = static_cast<float>(kGlowRows - (horizon - y)) / kGlowRows;
			std::uint8_t* row = pixels + static_cast<std::size_t>(y) * pitch;
			for (int x = 0; x < Renderer::kWidth; ++x) {
				for (int c = 0; c < 3; ++c) {
					// The glow is added to what is already drawn, so it can only brighten; Byte
					// stops it at full white.
					row[x * 4 + c] = Byte(Channel(row[x * 4 + c]) + colour[c] * strength * falloff);
				}
			}
		}
	}

	void DrawPrecipitation(World& world, std::uint8_t* pixels, unsigned pitch, std::uint64_t frame)
	{
		const RE::TESWeather* weather = CurrentWeather(world);
		if (weather == nullptr || !Outdoors(world)) {
			return;
		}
		// The precipitation the sky took when it applied the weather.
		const auto* particles = FormOfType<Particles>(world.appliedPrecipitation, RE::FormType::ShaderParticleGeometryData);
		// The size is checked first because the settings below are read at fixed indexes.
		if (particles == nullptr || particles->data.data == nullptr || particles->data.size < Particles::kSettingCount) {
			return;
		}
		const Particles::SettingValue* settings = particles->data.data;
		// The type is read as a whole number, the other settings used here as floats from the same
		// kind of value.
		const std::uint32_t type = settings[Particles::kParticleType].u;
		if (type != Particles::kRain && type != Particles::kSnow) {
			return;
		}
		const float density = settings[Particles::kParticleDensity].f;
		// Zero, negative or non-numeric densities give no particles, and 4000 is the most that are
		// drawn.
		const int count = density > 0.0f ? static_cast<int>(std::min(density, 4000.0f)) : 0;
		// Pixels fallen per frame, from 2 to 22: a gravity of 500 gives 7.
		const float fall = 2.0f + std::clamp(settings[Particles::kGravityVelocity].f, 0.0f, 2000.0f) / 100.0f;
		// Rain falls as streaks as long as the drops are tall, snow as flakes
		// as wide as they are.
		const bool rain = type == Particles::kRain;
		const int width = rain ? 1 : static_cast<int>(std::clamp(settings[Particles::kParticleSizeX].f, 2.0f, 16.0f));
		const int height = rain ? static_cast<int>(std::clamp(settings[Particles::kParticleSizeY].f * 1.5f, 2.0f, 64.0f)) : width;
		const std::uint32_t colour = rain ? kRainColour : kSnowColour;
		// The path is longer than the picture by one particle, so each one leaves fully at the
		// bottom before it comes back in above the top edge.
		const auto span = static_cast<std::uint64_t>(Renderer::kHeight + height);
		for (int i = 0; i < count; ++i) {
			const auto n = static_cast<std::uint32_t>(i);
			// Even numbers pick the column and odd ones the starting height, so the two are
			// unrelated and no two particles share a hash input.
			const int x = static_cast<int>(Hash(n * 2u) % Renderer::kWidth);
			const auto start = static_cast<std::uint64_t>(Hash(n * 2u + 1u) % span);
			// The position depends only on the index, the frame number and the settings, so
			// drawing the same frame again gives the same picture. Taking off the height at the
			// end lets y begin above the picture.
			const int y = static_cast<int>((start + static_cast<std::uint64_t>(static_cast<float>(frame) * fall)) % span) - height;
			Fill(pixels, pitch, x, y, x + width, y + height, colour);
		}
	}

	void ApplyImageSpace(World& world, std::uint8_t* pixels, unsigned pitch)
	{
		const bool* enabled = Global<bool>(world, RE::ID::g_EndOfFrameImageSpaceEnabled);
		const auto* state = Global<RE::ImageSpaceState>(world, RE::ID::g_ImageSpaceState);
		if (enabled == nullptr || !*enabled || state == nullptr || state->data == nullptr) {
			return;
		}
		const RE::ImageSpaceData::Cinematic cinematic = state->data->cinematic;
		const RE::ImageSpaceData::Tint tint = state->data->tint;
		// Neutral settings leave the picture as it is, to the bit.
		if (cinematic.saturation == 1.0f && cinematic.brightness == 1.0f && cinematic.contrast == 1.0f && tint.amount == 0.0f) {
			return;
		}
		const float tintColour[3] = { tint.red, tint.green, tint.blue };
		for (int y = 0; y < Renderer::kHeight; ++y) {
			std::uint8_t* row = pixels + static_cast<std::size_t>(y) * pitch;
			for (int x = 0; x < Renderer::kWidth; ++x) {
				std::uint8_t* pixel = row + x * 4;
				float c[3] = { Channel(pixel[0]), Channel(pixel[1]), Channel(pixel[2]) };
				// Taken once from the untouched pixel, so the three channels are all adjusted
				// against the same grey.
				const float luminance = 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2];
				for (int k = 0; k < 3; ++k) {
					// A saturation of 0 leaves only the grey, 1 keeps the colour and more pushes
					// it away from the grey.
					float value = luminance + (c[k] - luminance) * cinematic.saturation;
					value *= cinematic.brightness;
					// Blends toward the tint colour scaled by the pixel's luminance, so dark
					// places stay dark: an amount of 1 replaces the colour, 0 keeps it.
					value += (luminance * tintColour[k] - value) * tint.amount;
					// Contrast turns around the middle value: at 2, 0.75 becomes 1 and 0.25
					// becomes 0. Each step works on the result of the one before, so changing
					// their order changes the picture.
					value = (value - 0.5f) * cinematic.contrast + 0.5f;
					pixel[k] = Byte(value);
				}
			}
		}
	}
}
