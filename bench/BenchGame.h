#pragma once
// The game with the plug-in linked in, started once for a benchmark program
// in folders of its own under the temporary folder (removed at exit).

#include <Windows.h>

#include <SKSE/Interfaces.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <game/Host.h>

extern "C" bool SKSEPlugin_Load(const SKSE::LoadInterface* skse);

namespace vtlbench
{
	inline game::Host& Game()
	{
		static game::Host* host = [] {
			const char* base = std::getenv("TMPDIR");
			std::string pattern = std::string(base && *base ? base : "/tmp") + "/vtlbench-XXXXXX";
			static const std::filesystem::path root = ::mkdtemp(pattern.data());
			std::atexit([] {
				std::error_code ec;
				std::filesystem::remove_all(root, ec);
			});
			const auto home = root / "home";
			std::filesystem::create_directories(home);
			SetEnvironmentVariableA("HOME", home.c_str());
			game::HostOptions options;
			options.gameDir = root / "game";
			auto* h = new game::Host(std::move(options));
			h->Boot();
			SKSEPlugin_Load(h->loadInterface());
			h->SendMessage(SKSE::MessagingInterface::kPostLoad);
			h->SendMessage(SKSE::MessagingInterface::kPostPostLoad);
			h->CreateDevice();
			h->LoadData();
			h->SendMessage(SKSE::MessagingInterface::kDataLoaded);
			// One frame of the game's: its back buffer is bound as the target.
			h->RunFrames(1);
			return h;
		}();
		return *host;
	}
}
