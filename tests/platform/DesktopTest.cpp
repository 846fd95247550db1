// The Windows stand-in's desktop, keyboard layout and performance counter.
#include <Windows.h>
#include <VtlWin32Sim.h>
#include <gtest/gtest.h>

#include <tuple>

namespace
{
	// A framed window whose client area starts at (100, 50).
	HWND MakeWindow()
	{
		// The frame's widths are given as left, top, right and bottom.
		return vtlwin::sim::CreateWindow("game", { 100, 50 }, 640, 480, { 8, 31, 8, 8 });
	}
}

TEST(Desktop, WindowAndClientRectanglesAndPointConversions)
{
	HWND window = MakeWindow();
	RECT rect{};
	ASSERT_TRUE(GetWindowRect(window, &rect));
	// The frame lies outside the client area: 100 - 8 = 92, 50 - 31 = 19, 100 + 640 + 8 = 748 and
	// 50 + 480 + 8 = 538.
	EXPECT_EQ(std::tie(rect.left, rect.top, rect.right, rect.bottom), std::make_tuple(92, 19, 748, 538));
	ASSERT_TRUE(GetClientRect(window, &rect));
	EXPECT_EQ(std::tie(rect.left, rect.top, rect.right, rect.bottom), std::make_tuple(0, 0, 640, 480));

	POINT p{ 110, 70 };
	ASSERT_TRUE(ScreenToClient(window, &p));
	EXPECT_EQ(std::tie(p.x, p.y), std::make_tuple(10, 20));
	ASSERT_TRUE(ClientToScreen(window, &p));
	EXPECT_EQ(std::tie(p.x, p.y), std::make_tuple(110, 70));

	vtlwin::sim::DestroyWindow(window);
	// A destroyed window's handle is refused by the later calls instead of giving old values.
	EXPECT_FALSE(IsWindow(window));
	EXPECT_FALSE(ScreenToClient(window, &p));
	EXPECT_FALSE(GetWindowRect(window, &rect));
}

TEST(Desktop, TheNewestWindowIsInFrontUntilAnotherIsBroughtForward)
{
	HWND game = MakeWindow();
	EXPECT_EQ(GetForegroundWindow(), game);
	HWND other = vtlwin::sim::CreateWindow("other", { 0, 0 }, 100, 100);
	EXPECT_EQ(GetForegroundWindow(), other);
	EXPECT_TRUE(SetForegroundWindow(game));
	EXPECT_EQ(GetForegroundWindow(), game);
	EXPECT_FALSE(SetForegroundWindow(reinterpret_cast<HWND>(0x1234)));
}

TEST(Desktop, TheCursorStaysInsideItsClipRectangleAndTheDesktop)
{
	POINT p{};
	ASSERT_TRUE(SetCursorPos(5000, -20));
	ASSERT_TRUE(GetCursorPos(&p));
	// The desktop is 1920 by 1080, so the last column is 1919. Each axis is limited on its own.
	EXPECT_EQ(std::tie(p.x, p.y), std::make_tuple(1919, 0));

	const RECT clip{ 100, 100, 200, 150 };
	ASSERT_TRUE(ClipCursor(&clip));
	ASSERT_TRUE(GetCursorPos(&p));
	EXPECT_EQ(std::tie(p.x, p.y), std::make_tuple(199, 100));  // moved inside at once; right edge excluded
	SetCursorPos(150, 120);
	GetCursorPos(&p);
	EXPECT_EQ(std::tie(p.x, p.y), std::make_tuple(150, 120));
	SetCursorPos(0, 1000);
	GetCursorPos(&p);
	// The left edge belongs to the clip rectangle and the bottom one does not, hence 100 but 149.
	EXPECT_EQ(std::tie(p.x, p.y), std::make_tuple(100, 149));

	RECT got{};
	ASSERT_TRUE(GetClipCursor(&got));
	EXPECT_EQ(std::tie(got.left, got.top, got.right, got.bottom), std::make_tuple(100, 100, 200, 150));
	// Null lifts the clip, after which the rectangle reported is the whole desktop.
	ClipCursor(nullptr);
	GetClipCursor(&got);
	EXPECT_EQ(std::tie(got.left, got.top, got.right, got.bottom), std::make_tuple(0, 0, 1920, 1080));

	vtlwin::sim::SetCursorQueryFault(true);
	EXPECT_FALSE(GetCursorPos(&p));
	// The fault is a setting of the simulation and stays on until it is cleared, so it would reach
	// later tests.
	vtlwin::sim::SetCursorQueryFault(false);
	EXPECT_TRUE(GetCursorPos(&p));
}

TEST(KeyboardLayout, TheUsLayoutTranslatesSetOneScanCodes)
{
	const HKL us = GetKeyboardLayout(0);
	struct Case
	{
		UINT scan;
		UINT extended;  // MAPVK_VSC_TO_VK_EX
		UINT plain;     // MAPVK_VSC_TO_VK
	};
	// The two modes differ for the modifier keys: the extended one tells left from right (0xA2 for
	// left control), the plain one gives the common code (0x11). Codes without a key give 0 in
	// both.
	const Case cases[] = {
		{ 0x01, 0x1B, 0x1B },  // escape
		{ 0x0B, '0', '0' },
		{ 0x1E, 'A', 'A' },
		{ 0x2C, 'Z', 'Z' },
		{ 0x1C, 0x0D, 0x0D },  // enter
		{ 0x1D, 0xA2, 0x11 },  // left control
		{ 0x2A, 0xA0, 0x10 },  // left shift
		{ 0x36, 0xA1, 0x10 },  // right shift
		{ 0x38, 0xA4, 0x12 },  // left alt
		{ 0x41, 0x76, 0x76 },  // F7
		{ 0x47, 0x24, 0x24 },  // keypad 7 reads as home
		{ 0x4A, 0x6D, 0x6D },  // keypad -
		{ 0x4E, 0x6B, 0x6B },  // keypad +
		{ 0x58, 0x7B, 0x7B },  // F12
		{ 0x9C, 0, 0 },        // no such code in set 1
		{ 0xC7, 0, 0 },
	};
	for (const auto& c : cases) {
		EXPECT_EQ(MapVirtualKeyExA(c.scan, MAPVK_VSC_TO_VK_EX, us), c.extended) << c.scan;
		EXPECT_EQ(MapVirtualKeyExA(c.scan, MAPVK_VSC_TO_VK, us), c.plain) << c.scan;
	}
	EXPECT_EQ(MapVirtualKeyExA('A', MAPVK_VK_TO_VSC, us), 0x1Eu);
	// Without a layout the same scan code translates to nothing.
	EXPECT_EQ(MapVirtualKeyExA(0x1E, MAPVK_VSC_TO_VK_EX, nullptr), 0u);
}

TEST(PerformanceCounter, RunsInNanosecondsAndStandsStillInManualModeUntilAdvanced)
{
	LARGE_INTEGER frequency{}, a{}, b{};
	ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
	EXPECT_EQ(frequency.QuadPart, 1'000'000'000);
	QueryPerformanceCounter(&a);
	QueryPerformanceCounter(&b);
	// Two reads may fall on the same tick, so equality is allowed while the clock runs.
	EXPECT_LE(a.QuadPart, b.QuadPart);

	vtlwin::sim::SetManualClock(true);
	QueryPerformanceCounter(&a);
	QueryPerformanceCounter(&b);
	EXPECT_EQ(a.QuadPart, b.QuadPart);
	// About one frame at 60 Hz. With 1,000,000,000 ticks a second, the advance in nanoseconds
	// equals the difference in ticks.
	vtlwin::sim::AdvanceClock(16'666'667);
	QueryPerformanceCounter(&b);
	EXPECT_EQ(b.QuadPart - a.QuadPart, 16'666'667);
	// The clock's mode outlives the test, so it is put back.
	vtlwin::sim::SetManualClock(false);
}
