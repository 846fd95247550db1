#pragma once
// A float colour's editor with its channels typed one at a time: the typed
// channel holds what was typed (as a byte, over 255), and every other channel
// keeps every bit it had.
//
//   float* live[] = { &tint.red, &tint.green, &tint.blue };
//   EXPECT_TRUE(vtlui::TypeEachChannelAlone(ui, ui.Find("W", { "Tint" }), live, { 0.3f, 0.3f, 1.5f }));

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <span>
#include <string>

#include "UiDriver.h"

namespace vtlui
{
	// For each channel n of `live` (red, green, blue, then alpha): puts
	// `start` into every channel, draws a frame, types `byte` into channel n
	// of `editor` and compares every channel by its bits.
	inline testing::AssertionResult TypeEachChannelAlone(Driver& ui, const Item& editor, std::span<float* const> live,
		std::span<const float> start, int byte = 100)
	{
		static constexpr const char* kChannels[] = { "##X", "##Y", "##Z", "##W" };
		if (live.size() != start.size() || live.size() > std::size(kChannels)) {
			return testing::AssertionFailure() << editor.path << ": " << live.size() << " channels, " << start.size() << " values";
		}
		const float typed = static_cast<float>(byte) / 255.0f;
		for (std::size_t n = 0; n < live.size(); ++n) {
			for (std::size_t m = 0; m < live.size(); ++m) {
				*live[m] = start[m];
			}
			ui.Frame();
			if (auto set = ui.SetValue(ui.Within(editor, { kChannels[n] }), std::to_string(byte)); !set) {
				return set;
			}
			for (std::size_t m = 0; m < live.size(); ++m) {
				const float expected = m == n ? typed : start[m];
				if (std::bit_cast<std::uint32_t>(*live[m]) != std::bit_cast<std::uint32_t>(expected)) {
					return testing::AssertionFailure() << editor.path << ": typing " << byte << " into channel " << n << " left channel " << m
													   << " at " << *live[m] << ", not " << expected;
				}
			}
		}
		return testing::AssertionSuccess();
	}
}
