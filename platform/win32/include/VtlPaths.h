#pragma once
// The one place where Windows-style paths (with '\') become native ones.

#include <string>
#include <string_view>

#ifndef VTL_WIN32_API_CPP
#	define VTL_WIN32_API_CPP __attribute__((visibility("default")))
#endif

namespace vtlwin
{
	VTL_WIN32_API_CPP std::string ToNativePath(std::string_view path);
}
