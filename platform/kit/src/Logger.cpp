/*
 * Builds the log folder's path under the user's Documents folder, or gives nothing when the shell
 * cannot name that folder; it only composes the path and creates no directory.
 */
#include "SKSE/Logger.h"

#include <Windows.h>

namespace SKSE::log
{
	std::optional<std::filesystem::path> log_directory()
	{
		wchar_t* documents = nullptr;
		const HRESULT result = SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_DEFAULT, nullptr, &documents);
		if (FAILED(result) || documents == nullptr) {
			CoTaskMemFree(documents);
			return std::nullopt;
		}
		std::string narrow;
		for (const wchar_t* c = documents; *c != L'\0'; ++c) {
			narrow.push_back(static_cast<char>(*c));
		}
		CoTaskMemFree(documents);
		return std::filesystem::path(narrow) / "My Games" / "Skyrim Special Edition" / "SKSE";
	}
}
