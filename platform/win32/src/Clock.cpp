// The performance counter, in nanoseconds. Manual mode lets the simulated game
// say how much time each frame takes, so stepped frames are reproducible.
#include "Internal.h"
#include "VtlWin32Sim.h"

#include <atomic>
#include <chrono>

namespace
{
	std::atomic<bool> g_manual{ false };
	std::atomic<std::int64_t> g_manualNow{ 0 };
	std::atomic<bool> g_frequencyFails{ false };

	std::int64_t RealNow()
	{
		return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
	}
}

namespace vtlwin::sim
{
	void SetManualClock(bool manual)
	{
		// Manual time starts from the real time of the switch.
		if (manual && !g_manual.load()) {
			g_manualNow.store(RealNow());
		}
		g_manual.store(manual);
	}

	void AdvanceClock(std::int64_t nanoseconds) { g_manualNow.fetch_add(nanoseconds > 0 ? nanoseconds : 0); }

	void SetPerformanceFrequencyFault(bool fails) { g_frequencyFails.store(fails); }
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
	if (count == nullptr) {
		return FALSE;
	}
	count->QuadPart = g_manual.load() ? g_manualNow.load() : RealNow();
	return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
	if (frequency == nullptr || g_frequencyFails.load()) {
		return FALSE;
	}
	frequency->QuadPart = 1'000'000'000;
	return TRUE;
}
