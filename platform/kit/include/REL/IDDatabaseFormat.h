#pragma once
// The address-library file: which offset in the running game's image each id
// names. The game writes it when it starts; the kit reads it at SKSE::Init.
//
//   8 bytes  magic "VTLADDR1"
//   u32      runtime word of the game that wrote it
//   u32      reserved, 0
//   u64      number of entries
//   entries  { u64 id; u64 offset; } sorted by id, ids unique
//
// Little-endian. The file is Data/SKSE/Plugins/version-<major>-<minor>-<build>-<sub>.bin
// in the game's folder, named after the runtime it describes.

#include <cstdint>
#include <string>

namespace REL::format
{
	inline constexpr char kMagic[8] = { 'V', 'T', 'L', 'A', 'D', 'D', 'R', '1' };

	struct Entry
	{
		std::uint64_t id;
		std::uint64_t offset;
	};

	inline std::string FileName(std::uint32_t runtime)
	{
		return "version-" + std::to_string(runtime >> 24) + "-" + std::to_string((runtime >> 16) & 0xFF) + "-" +
		       std::to_string((runtime >> 4) & 0xFFF) + "-" + std::to_string(runtime & 0xF) + ".bin";
	}
}
