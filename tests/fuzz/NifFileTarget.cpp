// NIF files of any bytes through the game's stream load: never a crash; a
// load either keeps its top-level objects, which go with the stream, or
// fails with one line in the game's log and an empty list; either way no
// block of the game's heap is left behind.
#include <game/Classes.h>
#include <game/Host.h>
#include <game/Nif.h>
#include <game/World.h>

#include <algorithm>
#include <fstream>
#include <memory>

#include "FuzzSupport.h"

namespace
{
	using vtlfuzz::Check;

	std::unique_ptr<game::Host> g_host;
	std::filesystem::path g_file;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	const auto folder = vtlfuzz::ScratchFolder("nif-file");
	std::filesystem::create_directories(folder / "game");
	game::HostOptions options;
	options.gameDir = folder / "game";
	g_host = std::make_unique<game::Host>(std::move(options));
	g_host->Boot();
	g_host->LoadData();
	g_file = folder / "game" / "input.nif";
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
	{
		std::ofstream out(g_file, std::ios::binary | std::ios::trunc);
		out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
	}
	auto& log = g_host->world().log;
	log.clear();
	const std::size_t blocks = game::LiveHeapBlocks();
	{
		game::NifStream stream;
		const bool loaded = RE::VCall<bool>(stream.get(), RE::NiStream::kLoad, g_file.c_str());
		if (loaded) {
			// A load that keeps its objects logs only the links it cleared.
			Check(std::all_of(log.begin(), log.end(), [](const std::string& line) { return line.rfind("NIF load cleared a link: ", 0) == 0; }),
				"a load that kept its objects logged a failure");
		} else {
			Check(stream.topObjects().empty(), "a failed load kept top-level objects");
			Check(log.size() == 1 && log[0].rfind("NIF load failed: ", 0) == 0, "a failed load did not log one line");
		}
	}
	Check(game::LiveHeapBlocks() == blocks, "the load left game-heap blocks behind");
	return 0;
}
