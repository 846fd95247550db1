#pragma once
// The test acts as a plug-in: it links the kit and initialises it against a
// running game (booted, data loaded, no plug-in libraries installed).

#include <gtest/gtest.h>

#include <RE/Skyrim.h>
#include <SKSE/API.h>

#include <memory>

#include <game/World.h>

#include "TestGame.h"

namespace vtltest
{
	class KitFixture : public testing::Test
	{
	protected:
		void StartGame(game::HostOptions options)
		{
			host = std::make_unique<game::Host>(std::move(options));
			host->Boot();
			SKSE::Init(host->loadInterface());
			host->LoadData();
		}

		void SetUp() override { StartGame(Options(folders)); }

		game::World& world() { return host->world(); }

		TempFolders folders;
		std::unique_ptr<game::Host> host;
	};
}
