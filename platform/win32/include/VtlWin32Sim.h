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

	// The desktop. It starts 1920 x 1080 with no window and the cursor at its
	// centre.
	VTL_WIN32_API_CPP void SetDesktopSize(int width, int height);

	// The frame around a window's client area, in pixels on each side.
	struct WindowFrame
	{
		LONG left{ 0 };
		LONG top{ 0 };
		LONG right{ 0 };
		LONG bottom{ 0 };
	};

	// A top-level window whose client area starts at `clientOrigin` (screen
	// coordinates). A new window comes to the front.
	VTL_WIN32_API_CPP HWND CreateWindow(std::string title, POINT clientOrigin, int clientWidth, int clientHeight,
		WindowFrame frame = {});
	VTL_WIN32_API_CPP void DestroyWindow(HWND window);

	// Fault injection: GetCursorPos fails while set.
	VTL_WIN32_API_CPP void SetCursorQueryFault(bool fails);

	// The performance counter: in manual mode it stands still until advanced,
	// so frames stepped by the game see the time the game says has passed.
	VTL_WIN32_API_CPP void SetManualClock(bool manual);
	VTL_WIN32_API_CPP void AdvanceClock(std::int64_t nanoseconds);
	// Fault injection: QueryPerformanceFrequency fails while set.
	VTL_WIN32_API_CPP void SetPerformanceFrequencyFault(bool fails);
}
