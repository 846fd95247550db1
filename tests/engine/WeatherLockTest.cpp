// The engine-system registry and the weather lock, against the running game,
// whose sky moves on to another weather every two game hours by itself.
#include <gtest/gtest.h>

#include "EngineSystems.h"
#include "KitFixture.h"

using vtltest::KitFixture;

namespace
{
	RE::TESWeather* Weather(std::uint32_t formID) { return static_cast<RE::TESWeather*>(RE::GameForm_LookupByFormID(formID)); }

	// A system the registry does not hold.
	class OtherSystem : public VTL::EngineSystem
	{
	public:
		void Update(std::int64_t) override {}
	};

	// Real seconds in which, at the default world's time scale (20), more
	// than two game hours pass.
	constexpr double kPastAWeatherChange = 400.0;
}

TEST_F(KitFixture, TheRegistryIsBuiltOnceAndKnowsOnlyItsSystems)
{
	VTL::EngineSystemRegistry& registry = VTL::CreateEngineSystems();
	auto* lock = VTL::GetSystem<VTL::WeatherEditorSystem>();
	ASSERT_NE(lock, nullptr);
	EXPECT_EQ(lock->lockedWeather, nullptr);
	EXPECT_EQ(&VTL::CreateEngineSystems(), &registry);
	EXPECT_EQ(VTL::GetSystem<VTL::WeatherEditorSystem>(), lock);
	EXPECT_EQ(VTL::GetSystem<OtherSystem>(), nullptr);
}

TEST_F(KitFixture, ALockedWeatherIsForcedOnlyWhenTheSkyHasAnother)
{
	auto* lock = VTL::GetSystem<VTL::WeatherEditorSystem>();
	RE::Sky* sky = world().sky;
	auto* clear = Weather(0x81A);
	auto* rain = Weather(0x10A241);
	ASSERT_EQ(sky->currentWeather, clear);

	// No lock, or the lock already current: no call to the game's force.
	VTL::UpdateEngineSystems(16000);
	lock->lockedWeather = clear;
	VTL::UpdateEngineSystems(16000);
	EXPECT_EQ(world().forceWeatherCalls, 0u);

	lock->lockedWeather = rain;
	VTL::UpdateEngineSystems(16000);
	EXPECT_EQ(world().forceWeatherCalls, 1u);
	EXPECT_EQ(sky->currentWeather, rain);
	EXPECT_EQ(sky->overrideWeather, rain);
	VTL::UpdateEngineSystems(16000);
	EXPECT_EQ(world().forceWeatherCalls, 1u);

	// Without a sky the lock waits.
	world().sky = nullptr;
	lock->lockedWeather = clear;
	VTL::UpdateEngineSystems(16000);
	EXPECT_EQ(world().forceWeatherCalls, 1u);
	world().sky = sky;
	VTL::UpdateEngineSystems(16000);
	EXPECT_EQ(sky->currentWeather, clear);
}

TEST_F(KitFixture, TheGameCannotChangeALockedWeather)
{
	RE::Sky* sky = world().sky;
	auto* clear = Weather(0x81A);

	// Unlocked, the game's own change stands.
	host->RunFrames(1, kPastAWeatherChange);
	VTL::UpdateEngineSystems(16000);
	ASSERT_EQ(world().weatherChanges, 1u);
	EXPECT_NE(sky->currentWeather, clear);

	auto* lock = VTL::GetSystem<VTL::WeatherEditorSystem>();
	lock->lockedWeather = clear;
	VTL::UpdateEngineSystems(16000);
	EXPECT_EQ(sky->currentWeather, clear);
	for (int frame = 0; frame < 3; ++frame) {
		host->RunFrames(1, kPastAWeatherChange);
		EXPECT_NE(sky->currentWeather, clear);  // the game moved on
		VTL::UpdateEngineSystems(16000);
		EXPECT_EQ(sky->currentWeather, clear);  // and the lock undid it
	}
	EXPECT_EQ(world().weatherChanges, 4u);
}
