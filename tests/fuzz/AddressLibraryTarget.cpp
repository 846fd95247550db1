// The address-library file a user installs, as the kit reads it: either it
// is loaded, and then every id resolves inside the game's image or is
// missing, or it is refused (the kit's fatal report stands on the refusal).
#include <REL/Relocation.h>
#include <SKSE/Interfaces.h>

#include <cstring>

#include <game/Image.h>

#include "FuzzSupport.h"

namespace
{
	// The runtime the seeds were written for: the simulated game's own.
	const std::uint32_t kRuntime = SKSE::MakeRuntimeVersion(1, 5, 97, 0);
	constexpr std::size_t kImageSize = game::Image::kImageSize;
	constexpr std::size_t kHeaderSize = 24;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
	using vtlfuzz::Check;
	REL::IDDatabase database;
	const std::string error = database.parse({ data, size }, kRuntime, kImageSize);
	if (!error.empty()) {
		Check(!database.loaded() && !database.find(0), "a refused file left entries behind");
		return 0;
	}
	// Loaded: each id of the file names its own offset, inside the image.
	for (std::size_t at = kHeaderSize; at + sizeof(REL::format::Entry) <= size; at += sizeof(REL::format::Entry)) {
		REL::format::Entry entry{};
		std::memcpy(&entry, data + at, sizeof(entry));
		const auto offset = database.find(entry.id);
		Check(offset.has_value(), "id " + std::to_string(entry.id) + " of the file does not resolve");
		Check(*offset == entry.offset, "id " + std::to_string(entry.id) + " resolves to another entry's offset");
		Check(*offset < kImageSize, "id " + std::to_string(entry.id) + " resolves outside the image");
		// Its neighbours resolve inside the image too, or not at all.
		for (const std::uint64_t near : { entry.id - 1, entry.id + 1 }) {
			const auto other = database.find(near);
			Check(!other || *other < kImageSize, "id " + std::to_string(near) + " resolves outside the image");
		}
	}
	return 0;
}
