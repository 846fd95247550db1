/*
 * Lets the Win32 sources share error codes, paths and variables.
 */
#pragma once
#include <Windows.h>

#include <string>

namespace vtlwin::detail
{
	void SetLastError(DWORD code);
	std::string MainModulePath();
	/* `found`, never null, tells empty from unset. */
	std::string EnvironmentValue(const std::string& name, bool* found);
}
