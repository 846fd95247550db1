/*
 * Finds the Documents folder, opens the log file below it and appends lines that reach the disk
 * one by one, and turns packed runtime numbers and message types into text for those lines. Each
 * failure on the way leaves the stream closed, and Line then drops its text, so callers need no
 * check.
 */
#include "host/HostLog.h"

#include <Windows.h>

#include <SKSE/Interfaces.h>

#include <system_error>

namespace game
{
	namespace
	{
		// The folder the game's own files in Documents are named after.
		constexpr const char* kGameFolder = "Skyrim Special Edition";

		std::filesystem::path LogFolder()
		{
			wchar_t* documents = nullptr;
			if (FAILED(SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_DEFAULT, nullptr, &documents)) || documents == nullptr) {
				// Freed on failure too: the shell asks for this whatever the result, and freeing
				// null does nothing.
				CoTaskMemFree(documents);
				return {};
			}
			// The stand-in's folder names are 8-bit text, one code unit each.
			std::string folder;
			for (const wchar_t* c = documents; *c != L'\0'; ++c) {
				folder.push_back(static_cast<char>(*c));
			}
			CoTaskMemFree(documents);
			return std::filesystem::path(folder) / "My Games" / kGameFolder / "SKSE";
		}
	}

	HostLog::HostLog()
	{
		const std::filesystem::path folder = LogFolder();
		if (folder.empty()) {
			return;
		}
		std::error_code ec;
		std::filesystem::create_directories(folder, ec);
		_file = folder / "skse64.log";
		_out.open(_file, std::ios::trunc);
	}

	void HostLog::Line(std::string_view text)
	{
		if (_out.is_open()) {
			_out << text << '\n';
			_out.flush();
		}
	}

	std::string RuntimeText(std::uint32_t runtime)
	{
		return std::to_string(runtime >> 24) + "." + std::to_string((runtime >> 16) & 0xFF) + "." +
		       std::to_string((runtime >> 4) & 0xFFF) + "." + std::to_string(runtime & 0xF);
	}

	std::string MessageText(std::uint32_t type)
	{
		using M = SKSE::MessagingInterface;
		const std::string number = "message " + std::to_string(type);
		switch (type) {
		case M::kPostLoad:
			return number + " (post load)";
		case M::kPostPostLoad:
			return number + " (post-post load)";
		case M::kInputLoaded:
			return number + " (input loaded)";
		case M::kDataLoaded:
			return number + " (data loaded)";
		default:
			return number;
		}
	}
}
