#pragma once
// The NIF files the project ships, written as the plug-in saves them: the
// game's data (Meshes/Lantern.nif and Shrine.nif) and the seeds of the NIF
// fuzz target, from the default world's shrine and a lantern made here.
// vtl_write_nifs (scripts/write-nifs.sh) writes them into the source tree;
// a test writes them into a folder of its own and loads each.

#include <game/World.h>

#include <filesystem>
#include <vector>

namespace vtltest
{
	// Writes every file into `meshes` and `seeds` and returns them. The game
	// runs with its data loaded and without the plug-in's hooks: the one
	// seed saved without them comes first, then this installs them, as the
	// plug-in does, for the rest. Throws when a file cannot be written.
	std::vector<std::filesystem::path> WriteShippedNifs(game::World& world, const std::filesystem::path& meshes,
		const std::filesystem::path& seeds);

	// The seed kept from the format's first layout, to show that the load
	// refuses the version; nothing writes it again.
	inline constexpr const char* kOldVersionSeed = "version-1-lantern.nif";
}
