/*
 * Blocks the calling thread until a predicate holds or a deadline passes.
 */
#pragma once
// Polls, every millisecond, for what another thread makes true.

#include <chrono>
#include <functional>
#include <thread>

namespace vtltest
{
	inline bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10))
	{
		const auto end = std::chrono::steady_clock::now() + timeout;
		// The condition is tested before the clock, so even a zero timeout checks once.
		while (!done()) {
			if (std::chrono::steady_clock::now() > end) {
				return false;
			}
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
		}
		return true;
	}
}
