/*
 * Turns address library ids into offsets within the running game's image. The database is one
 * shared object: load reads the file that matches the runtime version, parse checks it whole
 * against the image size, and the lookups then search the sorted table in memory. Loading
 * therefore has to come before any lookup. A file that cannot be used, or an id that id2offset
 * cannot find, ends in report_and_fail, while find reports a missing id as an empty optional.
 */
#include "REL/Relocation.h"

#include <Windows.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "SKSE/Fatal.h"

namespace REL
{
	std::uintptr_t Module::base() { return reinterpret_cast<std::uintptr_t>(GetModuleHandleA(nullptr)); }

	std::size_t Module::size()
	{
		// DOS header: e_lfanew at 0x3C; PE32+ optional header at +0x18 of the
		// NT headers, SizeOfImage at +0x38 of it.
		const auto* image = reinterpret_cast<const std::uint8_t*>(base());
		std::int32_t peOffset = 0;
		std::memcpy(&peOffset, image + 0x3C, sizeof(peOffset));
		std::uint32_t sizeOfImage = 0;
		std::memcpy(&sizeOfImage, image + peOffset + 0x18 + 0x38, sizeof(sizeOfImage));
		return sizeOfImage;
	}

	IDDatabase& IDDatabase::get()
	{
		static IDDatabase database;
		return database;
	}

	void IDDatabase::load(std::uint32_t runtimeVersion)
	{
		char executable[4096]{};
		const DWORD length = GetModuleFileNameA(nullptr, executable, sizeof(executable));
		// A path that does not fit is cut and reported with the buffer's full size as its length,
		// so that result is refused along with 0.
		if (length == 0 || length >= sizeof(executable)) {
			SKSE::stl::report_and_fail("Failed to find the game executable");
		}
		const auto path = std::filesystem::path(executable).parent_path() / "Data" / "SKSE" / "Plugins" /
		                  format::FileName(runtimeVersion);

		std::ifstream in(path, std::ios::binary);
		if (!in) {
			SKSE::stl::report_and_fail(fmt::format("Failed to open the address library file {}", path.string()));
		}
		const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		// An empty string from parse means success; any text is the reason for refusing the file.
		const std::string error = in.bad() ? "unreadable" : parse(bytes, runtimeVersion, Module::size());
		if (!error.empty()) {
			SKSE::stl::report_and_fail(fmt::format("The address library file {} is malformed: {}", path.string(), error));
		}
	}

	// The table is replaced only after every check has passed, so a refused file leaves the
	// earlier entries in place.
	std::string IDDatabase::parse(std::span<const std::uint8_t> bytes, std::uint32_t runtimeVersion, std::size_t imageSize)
	{
		// Magic, runtime version, four bytes that are skipped unread, then the 64-bit entry count.
		constexpr std::size_t kHeaderSize = sizeof(format::kMagic) + 4 + 4 + 8;
		if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), format::kMagic, sizeof(format::kMagic)) != 0) {
			return "no address library header";
		}
		std::uint32_t runtime = 0;
		std::uint64_t count = 0;
		std::memcpy(&runtime, bytes.data() + sizeof(format::kMagic), sizeof(runtime));
		std::memcpy(&count, bytes.data() + sizeof(format::kMagic) + 8, sizeof(count));
		if (runtime != runtimeVersion) {
			return fmt::format("written for runtime {:08X}", runtime);
		}
		// The division rounds down, so the remainder is tested too; otherwise a partial entry at
		// the end would go unnoticed. Bounding the count first also keeps the allocation below
		// limited.
		if (count > (1u << 24) || count != (bytes.size() - kHeaderSize) / sizeof(format::Entry) ||
			(bytes.size() - kHeaderSize) % sizeof(format::Entry) != 0) {
			return fmt::format("{} entries announced in {} bytes", count, bytes.size());
		}
		std::vector<format::Entry> entries(count);
		if (count > 0) {
			std::memcpy(entries.data(), bytes.data() + kHeaderSize, count * sizeof(format::Entry));
		}
		// Sorted and unique: an id listed twice would name two offsets.
		if (std::adjacent_find(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.id >= b.id; }) !=
			entries.end()) {
			return "ids out of order or listed twice";
		}
		// An offset past the image would hand out an address outside the game.
		for (const auto& entry : entries) {
			if (entry.offset >= imageSize) {
				return fmt::format("id {} names offset {:X}, outside the image of {:X} bytes", entry.id, entry.offset, imageSize);
			}
		}
		_entries = std::move(entries);
		return {};
	}

	std::optional<std::size_t> IDDatabase::find(std::uint64_t id) const
	{
		// The binary search relies on the ascending order that parse enforces. It stops at the
		// first id not below the wanted one: among 10, 20 and 30, a search for 15 stops at 20,
		// which the comparison below rejects.
		const auto it = std::lower_bound(_entries.begin(), _entries.end(), id,
			[](const format::Entry& entry, std::uint64_t wanted) { return entry.id < wanted; });
		if (it == _entries.end() || it->id != id) {
			return std::nullopt;
		}
		return static_cast<std::size_t>(it->offset);
	}

	std::size_t IDDatabase::id2offset(std::uint64_t id, const std::source_location& where) const
	{
		const std::optional<std::size_t> offset = find(id);
		if (!offset) {
			// The caller's location goes into the report, and the dereference below counts on this
			// call not returning.
			SKSE::stl::report_and_fail(fmt::format("Failed to find the address library id {}", id), where);
		}
		return *offset;
	}
}
