// The game's own weather changes on its threads: its update finds a change
// due as game hours pass, while the render thread applies the sky's weather
// to the picture every frame (ThreadSanitizer saw the change and the read
// race; found by the soak, --seed 3102 --steps 772).
#include <gtest/gtest.h>

#include <RE/Skyrim.h>

#include <game/Host.h>
#include <game/World.h>

#include "TestGame.h"

TEST(ThreadedWeather, TheGamesChangesAreMadeWhereThePictureTakesThem)
{
	// With the plug-in, as the soak runs it: its hooks take the game's
	// shader passes.
	vtltest::TempFolders folders;
	folders.InstallPlugin();
	folders.InstallShaders();
	game::Host host(vtltest::Options(folders));
	host.Start();
	game::World& world = host.world();
	// A game hour every frame: a change every other frame.
	auto* scale = static_cast<RE::TESGlobal*>(world.LookupForm(0x3A));
	ASSERT_NE(scale, nullptr);
	scale->value = 3600.0f * 60.0f;
	const std::uint32_t before = world.weatherChanges;
	host.RunThreaded(120);
	EXPECT_GE(world.weatherChanges - before, 50u);
	// The picture took the last one.
	EXPECT_EQ(world.appliedWeather, world.sky->currentWeather);
}
