// Writes the NIF files the project ships into the source tree:
// game/data/Meshes/Lantern.nif and Shrine.nif, and the NIF fuzz target's
// seeds in tests/fuzz/corpus/nif_file, as the plug-in saves them from the
// default world. Run after a change to the file format (with a new format
// version) or to the default world's shrine: scripts/write-nifs.sh.
#include <SKSE/API.h>
#include <spdlog/spdlog.h>

#include <game/Host.h>

#include <cstdio>
#include <exception>
#include <filesystem>

#include "ShippedNifs.h"
#include "TestGame.h"

int main(int argc, char** argv)
{
	const std::filesystem::path source = argc > 1 ? argv[1] : VTL_SOURCE_DIR;
	try {
		// The skin hook logs every bone it registers.
		spdlog::set_level(spdlog::level::off);
		vtltest::TempFolders folders;
		game::Host host(vtltest::Options(folders));
		host.Boot();
		SKSE::Init(host.loadInterface());
		host.LoadData();
		for (const auto& file : vtltest::WriteShippedNifs(host.world(), source / "game" / "data" / "Meshes",
				 source / "tests" / "fuzz" / "corpus" / "nif_file")) {
			std::printf("%s\n", file.string().c_str());
		}
	} catch (const std::exception& e) {
		std::fprintf(stderr, "vtl_write_nifs: %s\n", e.what());
		return 1;
	}
	return 0;
}
