#include "REL/Relocation.h"

#include <Windows.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <fstream>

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
		if (length == 0 || length >= sizeof(executable)) {
			SKSE::stl::report_and_fail("Failed to find the game executable");
		}
		const auto path = std::filesystem::path(executable).parent_path() / "Data" / "SKSE" / "Plugins" /
		                  format::FileName(runtimeVersion);

		std::ifstream in(path, std::ios::binary);
		if (!in) {
			SKSE::stl::report_and_fail(fmt::format("Failed to open the address library file {}", path.string()));
		}
		char magic[sizeof(format::kMagic)]{};
		std::uint32_t runtime = 0;
		std::uint32_t reserved = 0;
		std::uint64_t count = 0;
		in.read(magic, sizeof(magic));
		in.read(reinterpret_cast<char*>(&runtime), sizeof(runtime));
		in.read(reinterpret_cast<char*>(&reserved), sizeof(reserved));
		in.read(reinterpret_cast<char*>(&count), sizeof(count));
		if (!in || std::memcmp(magic, format::kMagic, sizeof(magic)) != 0 || runtime != runtimeVersion ||
			count > (1u << 24)) {
			SKSE::stl::report_and_fail(fmt::format("The address library file {} is malformed", path.string()));
		}
		std::vector<format::Entry> entries(count);
		in.read(reinterpret_cast<char*>(entries.data()), static_cast<std::streamsize>(count * sizeof(format::Entry)));
		if (!in || !std::is_sorted(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.id < b.id; })) {
			SKSE::stl::report_and_fail(fmt::format("The address library file {} is malformed", path.string()));
		}
		_entries = std::move(entries);
	}

	std::size_t IDDatabase::id2offset(std::uint64_t id, const std::source_location& where) const
	{
		const auto it = std::lower_bound(_entries.begin(), _entries.end(), id,
			[](const format::Entry& entry, std::uint64_t wanted) { return entry.id < wanted; });
		if (it == _entries.end() || it->id != id) {
			SKSE::stl::report_and_fail(fmt::format("Failed to find the address library id {}", id), where);
		}
		return static_cast<std::size_t>(it->offset);
	}
}
