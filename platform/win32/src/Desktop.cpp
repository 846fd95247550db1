// The simulated desktop: top-level windows with a frame around their client
// area, the foreground window, and the cursor with its confinement.
#include "Internal.h"
#include "VtlWin32Sim.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>

namespace
{
	// Frame holds the border thickness on each side, and only GetWindowRect adds it to the client
	// rectangle.
	struct Window
	{
		std::string title;
		RECT client;  // screen coordinates
		vtlwin::sim::WindowFrame frame;
	};

	// Every field is read and written under lock. Confine and Find do not take it themselves:
	// their callers already hold it, and locking a std::mutex twice on one thread is undefined.
	struct Desktop
	{
		std::mutex lock;
		LONG width{ 1920 };
		LONG height{ 1080 };
		POINT cursor{ 960, 540 };
		RECT clip{ 0, 0, 1920, 1080 };
		std::map<std::uintptr_t, Window> windows;
		// Starts above zero and only grows, so 0 can mean "no window" and a destroyed window's
		// handle is not handed out again.
		std::uintptr_t nextHandle{ 0x10010 };
		std::uintptr_t foreground{ 0 };
		bool cursorFails{ false };

		RECT Screen() const { return { 0, 0, width, height }; }

		// The cursor always lies inside the clip rectangle.
		void Confine()
		{
			// Right and bottom are exclusive: a clip of 0 to 1920 allows x up to 1919. The inner
			// max serves an empty clip, where right - 1 would fall below left and std::clamp would
			// be undefined; the cursor then sits on left.
			cursor.x = std::clamp(cursor.x, clip.left, std::max(clip.left, clip.right - 1));
			cursor.y = std::clamp(cursor.y, clip.top, std::max(clip.top, clip.bottom - 1));
		}

		// The pointer leads into the map, so it may be used only while the lock is held;
		// DestroyWindow could erase the entry after that.
		Window* Find(HWND window)
		{
			const auto it = windows.find(reinterpret_cast<std::uintptr_t>(window));
			return it != windows.end() ? &it->second : nullptr;
		}
	};

	Desktop& TheDesktop()
	{
		static Desktop desktop;
		return desktop;
	}

	// Rectangles that do not meet give an empty one instead of a negative size: x ranges 0 to 10
	// and 20 to 30 give left 20 and right 10, which is raised to 20.
	RECT Intersect(const RECT& a, const RECT& b)
	{
		RECT r{ std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom) };
		if (r.right < r.left) {
			r.right = r.left;
		}
		if (r.bottom < r.top) {
			r.bottom = r.top;
		}
		return r;
	}

	constexpr DWORD kInvalidWindowHandle = 1400;
}

namespace vtlwin::sim
{
	void SetDesktopSize(int width, int height)
	{
		auto& d = TheDesktop();
		std::lock_guard guard(d.lock);
		d.width = width;
		d.height = height;
		// A resize drops the confinement set by ClipCursor. Shrinking to 800x600 moves a cursor at
		// 960,540 to 799,540.
		d.clip = d.Screen();
		d.Confine();
	}

	HWND CreateWindow(std::string title, POINT clientOrigin, int clientWidth, int clientHeight, WindowFrame frame)
	{
		auto& d = TheDesktop();
		std::lock_guard guard(d.lock);
		const auto handle = d.nextHandle;
		d.nextHandle += 0x10;
		d.windows[handle] = { std::move(title),
			{ clientOrigin.x, clientOrigin.y, clientOrigin.x + clientWidth, clientOrigin.y + clientHeight }, frame };
		// A new window takes the foreground at once, whichever window had it.
		d.foreground = handle;
		return reinterpret_cast<HWND>(handle);
	}

	void DestroyWindow(HWND window)
	{
		auto& d = TheDesktop();
		std::lock_guard guard(d.lock);
		d.windows.erase(reinterpret_cast<std::uintptr_t>(window));
		// No other window is promoted, so GetForegroundWindow gives null until one is created or
		// chosen.
		if (d.foreground == reinterpret_cast<std::uintptr_t>(window)) {
			d.foreground = 0;
		}
	}

	void SetCursorQueryFault(bool fails)
	{
		auto& d = TheDesktop();
		std::lock_guard guard(d.lock);
		d.cursorFails = fails;
	}
}

BOOL GetCursorPos(POINT* point)
{
	auto& d = TheDesktop();
	std::lock_guard guard(d.lock);
	if (point == nullptr || d.cursorFails) {
		vtlwin::detail::SetLastError(5);  // ERROR_ACCESS_DENIED
		return FALSE;
	}
	*point = d.cursor;
	return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
	auto& d = TheDesktop();
	std::lock_guard guard(d.lock);
	// A position outside the clip is not refused: it is moved to the nearest allowed point and the
	// call succeeds.
	d.cursor = { x, y };
	d.Confine();
	return TRUE;
}

BOOL ClipCursor(const RECT* rect)
{
	auto& d = TheDesktop();
	std::lock_guard guard(d.lock);
	// Null lifts the confinement. Otherwise the part on the screen is stored, so GetClipCursor may
	// return less than was asked for.
	d.clip = rect != nullptr ? Intersect(*rect, d.Screen()) : d.Screen();
	d.Confine();
	return TRUE;
}

BOOL GetClipCursor(RECT* rect)
{
	auto& d = TheDesktop();
	std::lock_guard guard(d.lock);
	if (rect == nullptr) {
		return FALSE;
	}
	*rect = d.clip;
	return TRUE;
}

HWND GetForegroundWindow()
{
	auto& d = TheDesktop();
	std::lock_guard guard(d.lock);
	return reinterpret_cast<HWND>(d.foreground);
}

BOOL SetForegroundWindow(HWND window)
{
	auto& d = TheDesktop();
	std::lock_guard guard(d.lock);
	if (d.Find(window) == nullptr) {
		return FALSE;
	}
	d.foreground = reinterpret_cast<std::uintptr_t>(window);
	return TRUE;
}

BOOL IsWindow(HWND window)
{
	auto& d = TheDesktop();
	std::lock_guard guard(d.lock);
	return d.Find(window) != nullptr ? TRUE : FALSE;
}

namespace
{
	// Runs `use` on the window and the caller's output under the desktop's
	// lock; an unknown window or no output is an invalid handle.
	template <class Out, class Use>
	BOOL WithWindow(HWND window, Out* out, Use use)
	{
		auto& d = TheDesktop();
		std::lock_guard guard(d.lock);
		const Window* w = d.Find(window);
		if (w == nullptr || out == nullptr) {
			vtlwin::detail::SetLastError(kInvalidWindowHandle);
			return FALSE;
		}
		// The callback runs with the lock held, so it must not call a function that locks the
		// desktop again.
		use(*w, *out);
		return TRUE;
	}
}

BOOL GetWindowRect(HWND window, RECT* rect)
{
	return WithWindow(window, rect, [](const Window& w, RECT& r) {
		// A client area of 100,100 to 740,580 with a frame of 8, 31, 8, 8 gives 92,69 to 748,588.
		r = { w.client.left - w.frame.left, w.client.top - w.frame.top, w.client.right + w.frame.right,
			w.client.bottom + w.frame.bottom };
	});
}

BOOL GetClientRect(HWND window, RECT* rect)
{
	return WithWindow(window, rect, [](const Window& w, RECT& r) {
		r = { 0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top };
	});
}

BOOL ScreenToClient(HWND window, POINT* point)
{
	return WithWindow(window, point, [](const Window& w, POINT& p) {
		p.x -= w.client.left;
		p.y -= w.client.top;
	});
}

BOOL ClientToScreen(HWND window, POINT* point)
{
	return WithWindow(window, point, [](const Window& w, POINT& p) {
		p.x += w.client.left;
		p.y += w.client.top;
	});
}
