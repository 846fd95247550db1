// The sky: the current climate and weather, forcing a weather, and the
// climate's hours.
#include <algorithm>
#include <atomic>

#include "world/WorldParts.h"
#include "image/Traps.h"
#include "game/World.h"

namespace game
{
	namespace
	{
		// Hold the last computed hours for SunriseEnd and SunsetBegin, which read them without a
		// null test; RegisterSky has to run before either.
		float* g_sunriseEndHour = nullptr;
		float* g_sunsetBeginHour = nullptr;
		RE::Calendar** g_calendarCell = nullptr;

		RE::Sky* GetSkyState() { return TheWorld().sky; }

		// Makes the weather current at once. Without override an earlier override weather stays in
		// place. A null weather is accepted and logged with an empty argument, but the sky must
		// exist.
		void ForceWeather(RE::Sky* sky, RE::TESWeather* weather, bool override)
		{
			++TheWorld().forceWeatherCalls;
			LogOverheadCall(TheWorld(), "ForceWeather", weather != nullptr ? std::to_string(weather->formID) : "");
			// Has to come before the next assignment, or the previous weather would be lost.
			sky->lastWeather = sky->currentWeather;
			sky->currentWeather = weather;
			if (override) {
				sky->overrideWeather = weather;
			}
			// Forcing the weather it has applies it again.
			ApplyWeather(TheWorld());
		}

		void Refresh(RE::Sky*) { ++TheWorld().skyRefreshCalls; }

		// Climate times count in steps of ten minutes, six to the hour: 36 is 6.0 and 39 is 6.5.
		float Hours(std::uint8_t timingByte) { return static_cast<float>(timingByte) / 6.0f; }

		// Null when there is no sky or no climate. A result that is not null also proves the sky
		// is there, which the callers rely on when they read its flags.
		const RE::TESClimate::Timing* Timing(RE::Sky* sky)
		{
			return sky != nullptr && sky->currentClimate != nullptr ? &sky->currentClimate->timing : nullptr;
		}

		float SunriseBegin(RE::Sky* sky)
		{
			const auto* timing = Timing(sky);
			return timing ? Hours(timing->sunriseBegin) : 0.0f;
		}

		// Sunrise end and sunset begin are cached, refreshed when the sky marks
		// them changed.
		float SunriseEnd(RE::Sky* sky)
		{
			const auto* timing = Timing(sky);
			// Without a climate the flag stays set, so the hour is computed at the first call
			// after one appears. Until then the caller gets whatever the cache holds.
			if (timing != nullptr && (sky->updateFlags & RE::Sky::kSunriseEndChanged) != 0) {
				*g_sunriseEndHour = Hours(timing->sunriseEnd);
				sky->updateFlags &= ~RE::Sky::kSunriseEndChanged;
			}
			return *g_sunriseEndHour;
		}

		float SunsetBegin(RE::Sky* sky)
		{
			const auto* timing = Timing(sky);
			if (timing != nullptr && (sky->updateFlags & RE::Sky::kSunsetBeginChanged) != 0) {
				*g_sunsetBeginHour = Hours(timing->sunsetBegin);
				// Clears its own flag only, so the sunrise hour is still refreshed when it is next
				// asked for.
				sky->updateFlags &= ~RE::Sky::kSunsetBeginChanged;
			}
			return *g_sunsetBeginHour;
		}

		float SunsetEnd(RE::Sky* sky)
		{
			const auto* timing = Timing(sky);
			return timing ? Hours(timing->sunsetEnd) : 0.0f;
		}

		// Changes the game's update found due, for the render thread to make:
		// the sky's weather is read and set there (the picture, the overlay).
		std::atomic<std::uint32_t> g_dueWeatherChanges{ 0 };

		// Half an hour beyond sunrise and sunset, held within the day: a sunset that ends at 23.75
		// gives 23.99, not 24.25. Without a climate the hours count as 0, so dawn is 0 and dusk
		// 0.5.
		float Dawn(RE::Sky* sky) { return std::max(SunriseBegin(sky) - 0.5f, 0.0f); }
		float Dusk(RE::Sky* sky) { return std::min(SunsetEnd(sky) + 0.5f, 23.99f); }
	}

	// Gathers the hours passed and marks a change as due once a full period is reached. Hours do
	// not add up while the sky or the data handler is missing.
	void AdvanceWeather(World& world, float hoursPassed)
	{
		static float sinceChange = 0.0f;
		if (world.sky == nullptr || world.dataHandler == nullptr) {
			return;
		}
		sinceChange += hoursPassed;
		if (sinceChange < kHoursPerWeather) {
			return;
		}
		// Starts again from zero and drops the excess, so one long step, even of several periods,
		// makes a single change due.
		sinceChange = 0.0f;
		g_dueWeatherChanges.fetch_add(1);
	}

	void ChangeDueWeather(World& world)
	{
		// The exchange takes the whole count and clears it in one step. A change that becomes due
		// during the loop is kept for the next call.
		for (std::uint32_t due = g_dueWeatherChanges.exchange(0); due > 0; --due) {
			NextWeather(world);
		}
	}

	// Only chooses the weather. The clouds and the applied state follow when ApplyWeatherIfChanged
	// sees that the current weather differs from the applied one.
	void NextWeather(World& world)
	{
		RE::Sky* sky = world.sky;
		if (sky == nullptr || world.dataHandler == nullptr) {
			return;
		}
		// The next weather of the form store, after the current one. The
		// game's own change ends an override.
		const auto& weathers = world.dataHandler->GetFormArray(RE::FormType::Weather);
		// An empty store would make the modulo below divide by zero.
		if (weathers.size == 0) {
			return;
		}
		// Stays 0 when the current weather is null or not in the store, so the first one is taken.
		// Of three weathers, the one at index 2 is followed by index 0.
		std::uint32_t next = 0;
		for (std::uint32_t i = 0; i < weathers.size; ++i) {
			if (weathers.data[i] == sky->currentWeather) {
				next = (i + 1) % weathers.size;
			}
		}
		sky->lastWeather = sky->currentWeather;
		sky->currentWeather = static_cast<RE::TESWeather*>(weathers.data[next]);
		sky->overrideWeather = nullptr;
		++world.weatherChanges;
	}

	void ApplyWeather(World& world)
	{
		RE::Sky* sky = world.sky;
		const RE::TESWeather* weather = sky != nullptr ? sky->currentWeather : nullptr;
		// Recorded before the clouds are looked at, so the weather counts as applied even when
		// there are no cloud nodes to change.
		world.appliedWeather = weather;
		world.appliedPrecipitation = weather != nullptr ? weather->precipitation : nullptr;
		++world.weatherApplications;
		RE::NiNode* clouds = sky != nullptr && sky->clouds != nullptr ? sky->clouds->root : nullptr;
		if (weather == nullptr || clouds == nullptr || clouds->children.data == nullptr) {
			return;
		}
		// The child array may be shorter or longer than the weather's layers, so the loop stops at
		// the smaller count.
		const auto slots = std::min<std::uint32_t>(clouds->children.capacity, RE::TESWeather::kCloudLayerCount);
		for (std::uint32_t layer = 0; layer < slots; ++layer) {
			if (RE::NiAVObject* node = clouds->children.data[layer]) {
				// Bit n stands for layer n: binary 101 hides layers 0 and 2. The other layers are
				// shown again explicitly, since the previous weather may have hidden them.
				if ((weather->cloudLayerDisabledBits >> layer & 1u) != 0) {
					node->flags |= RE::NiAVObject::kHidden;
				} else {
					node->flags &= ~RE::NiAVObject::kHidden;
				}
			}
		}
	}

	// Compares pointers, so forcing the same weather again goes unnoticed here; ForceWeather
	// applies it directly for that reason.
	void ApplyWeatherIfChanged(World& world)
	{
		if (world.sky != nullptr && world.sky->currentWeather != world.appliedWeather) {
			ApplyWeather(world);
		}
	}

	// Gives 0 at night, 1 by day and a straight ramp between. With sunrise from 6 to 7, dawn is
	// 5.5 and hour 6.25 gives 0.75 / 1.5 = 0.5. It reads the climate itself, so it changes neither
	// the cached hours nor the sky's flags. Without a climate it is always day.
	float DayFraction(const RE::Sky* sky, float hour)
	{
		const RE::TESClimate* climate = sky != nullptr ? sky->currentClimate : nullptr;
		if (climate == nullptr) {
			return 1.0f;
		}
		const RE::TESClimate::Timing& timing = climate->timing;
		const float dawn = std::max(Hours(timing.sunriseBegin) - 0.5f, 0.0f);
		const float sunriseEnd = Hours(timing.sunriseEnd);
		const float sunsetBegin = Hours(timing.sunsetBegin);
		const float dusk = std::min(Hours(timing.sunsetEnd) + 0.5f, 23.99f);
		// The strict comparisons also guarantee that the divisor is above zero; the same holds for
		// the evening ramp.
		if (dawn < hour && hour < sunriseEnd) {
			return (hour - dawn) / (sunriseEnd - dawn);
		}
		if (sunriseEnd <= hour && hour <= sunsetBegin) {
			return 1.0f;
		}
		if (sunsetBegin < hour && hour < dusk) {
			return (dusk - hour) / (dusk - sunsetBegin);
		}
		return 0.0f;
	}

	void PublishCalendar(World& world) { *g_calendarCell = world.calendar; }

	// Marks both cached hours as changed. Setting the climate field alone would leave SunriseEnd
	// and SunsetBegin returning the old climate's hours.
	void SetClimate(RE::Sky* sky, RE::TESClimate* climate)
	{
		sky->currentClimate = climate;
		sky->updateFlags |= RE::Sky::kSunriseEndChanged | RE::Sky::kSunsetBeginChanged;
	}

	void RegisterSky(Image& image, World&)
	{
		image.AddFunction(RE::ID::GetSkyState, reinterpret_cast<const void*>(&GetSkyState));
		image.AddFunction(RE::ID::SkyState_ForceWeather, reinterpret_cast<const void*>(&ForceWeather));
		image.AddFunction(RE::ID::SkyState_Refresh, reinterpret_cast<const void*>(&Refresh));
		image.AddFunction(RE::ID::SkyState_GetSunriseBeginHour, reinterpret_cast<const void*>(&SunriseBegin));
		image.AddFunction(RE::ID::SkyState_GetSunriseEndHour, reinterpret_cast<const void*>(&SunriseEnd));
		image.AddFunction(RE::ID::SkyState_GetSunsetBeginHour, reinterpret_cast<const void*>(&SunsetBegin));
		image.AddFunction(RE::ID::SkyState_GetSunsetEndHour, reinterpret_cast<const void*>(&SunsetEnd));
		image.AddFunction(RE::ID::SkyState_GetDawnHour, reinterpret_cast<const void*>(&Dawn));
		image.AddFunction(RE::ID::SkyState_GetDuskHour, reinterpret_cast<const void*>(&Dusk));
		g_sunriseEndHour = image.AddGlobal<float>(RE::ID::g_SunriseEndHour);
		g_sunsetBeginHour = image.AddGlobal<float>(RE::ID::g_SunsetBeginHour);
		g_calendarCell = image.AddGlobal<RE::Calendar*>(RE::ID::g_Calendar);
	}
}
