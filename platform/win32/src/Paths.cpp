/*
 * Converts paths between slash styles by swapping separators one for one in a copy; nothing else
 * is changed.
 */
#include "VtlPaths.h"

#include <algorithm>

std::string vtlwin::ToNativePath(std::string_view path)
{
	std::string native(path);
	std::replace(native.begin(), native.end(), '\\', '/');
	return native;
}

std::string vtlwin::ToWindowsPath(std::string_view path)
{
	std::string windows(path);
	std::replace(windows.begin(), windows.end(), '/', '\\');
	return windows;
}
