#pragma once
// The weather panel's byte controls: each shows its byte converted, works
// on a copy and writes the byte back only when the control reports a
// change. A typed value is clamped to the control's range first, so no
// byte wraps.

#include <cstdint>

namespace VTL::SWeatherControls
{
	// b / 255 x `scale` shown, range 0 to `scale`; v / scale x 255 stored.
	bool ByteSlider(const char* label, std::uint8_t& byte, float scale = 1.0f);
	// An angle slider of b x `range` / 255 degrees, 0 to `range` degrees.
	bool ByteAngle(const char* label, std::uint8_t& byte, float range);
	// The raw byte, `min` to 255.
	bool ByteInteger(const char* label, std::uint8_t& byte, std::uint8_t min);
	// The two cloud speeds, b / 1270 - 0.1 each, -0.1 to 0.1; only the
	// component whose shown value changed is written back (the other's
	// round trip through its truncated conversion would lower it).
	bool CloudSpeed(const char* label, std::uint8_t& x, std::uint8_t& y);
}
