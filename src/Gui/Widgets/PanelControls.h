#pragma once
// Controls the record panels share: RGB editors of a game colour kept as
// bytes and of one kept as floats (the scene-graph editors' colours too), a
// slider of an angle the game keeps in degrees, and a checkbox on flag bits
// (the scene-graph editors' too). Each shows the game value
// converted and writes it back only when the control reports a change, so a
// value the user leaves alone keeps every bit.

#include <RE/Skyrim.h>

#include <cstdint>

namespace VTL
{
	// A colour byte as the editor shows it: byte / 255, at most 1.
	float ColorByteToFloat(std::uint8_t byte);
	// Back to a byte: min(value x 255, 255) truncated toward zero, as the
	// export writes float colours; a value below 0 gives 0, so no byte wraps,
	// and NaN gives 255.
	std::uint8_t ColorFloatToByte(float value);

	// An RGB editor of three colour bytes. True when the user changed the
	// colour this frame; the three bytes then hold it.
	bool ColorEdit(const char* label, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue);
	// The same on a 4-byte game colour; its fourth byte is never touched.
	bool ColorEdit(const char* label, RE::Color* color);

	// An RGB editor of colour channels the game keeps as floats, RGBA when
	// `alpha` is given. ImGui's editor hands back every channel rounded to a
	// step of 1/255 when any one changes; a channel is stored only when what
	// it hands back differs from what it was shown, so an untouched channel
	// keeps every bit (a value between steps, above 1, NaN). True when a
	// channel was stored.
	bool FloatColorEdit(const char* label, float* red, float* green, float* blue, float* alpha = nullptr);
	// The same on the game's float colours, with and without alpha.
	bool FloatColorEdit(const char* label, RE::NiColor* color);
	bool FloatColorEdit(const char* label, RE::NiColorA* color);

	// ImGui's angle slider on an angle kept in degrees: the slider works on a
	// copy in radians (degrees / 57.29578), and the angle is stored back
	// (radians x 57.29578) only when the slider reports a change. True then.
	// `flags` are ImGui's slider flags.
	bool SliderDegrees(const char* label, float* degrees, float minDegrees, float maxDegrees,
		const char* format = "%.0f deg", int flags = 0);

	// A checkbox on one bit (or bits) of a field of flags, ticked while any
	// of them is set; a toggle sets or clears them, the others kept. True
	// then.
	template <class Int>
	bool BitCheckbox(const char* label, Int& field, Int bit);
}
