#pragma once
// The one place where Windows-style paths (with '\') become native ones, and
// native ones become Windows-style text again.

#include <string>
#include <string_view>

#ifndef VTL_WIN32_API_CPP
#	define VTL_WIN32_API_CPP __attribute__((visibility("default")))
#endif

namespace vtlwin
{
	VTL_WIN32_API_CPP std::string ToNativePath(std::string_view path);
	// The text a Windows path would have: native separators become '\\'.
	VTL_WIN32_API_CPP std::string ToWindowsPath(std::string_view path);
}
