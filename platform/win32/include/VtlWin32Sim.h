#pragma once
// The simulated operating system's side of the Windows stand-in: what the
// loader, the desktop and the tests set up behind the Windows calls. The
// plug-in never includes this header.

#include <Windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vtlwin::sim
{
	// The main module is what GetModuleHandleA(nullptr) returns: the game's image.
	VTL_WIN32_API_CPP void SetMainModule(void* base, std::size_t size, std::string filePath);

	// Records the protection of pages that the simulated loader mapped itself, so
	// that VirtualProtect can hand back the previous one.
	VTL_WIN32_API_CPP void RegisterPages(void* base, std::size_t size, DWORD protect);

	// Fault injection: when set and it returns true for a page, VirtualProtect of
	// that page fails and changes nothing.
	VTL_WIN32_API_CPP void SetProtectFault(std::function<bool(void* page)> fault);

	// Fault injection: when set and it returns true for a request (its exact
	// address and size), VirtualProtect fails and changes nothing. Finer than
	// the page fault: one entry of a table can be refused while its page's
	// other entries are not.
	VTL_WIN32_API_CPP void SetProtectRequestFault(std::function<bool(void* address, std::size_t size)> fault);

	// Fault injection: when set and it returns true for a request at a fixed
	// address, VirtualAlloc there fails as if the memory were taken.
	VTL_WIN32_API_CPP void SetAllocFault(std::function<bool(void* address)> fault);

	// Message boxes never block: each one is logged to stderr and kept here.
	struct MessageBoxRecord
	{
		std::string caption;
		std::string text;
	};
	VTL_WIN32_API_CPP std::vector<MessageBoxRecord> MessageBoxes();
}
