#include "Gui/PanelControls.h"

#include <imgui.h>

#include "Serialization/Encodings.h"

namespace VTL
{
	namespace
	{
		// The game's own factor between radians and degrees.
		constexpr float kDegreesPerRadian = 57.29578f;
	}

	float ColorByteToFloat(std::uint8_t byte)
	{
		const float value = static_cast<float>(byte) / 255.0f;
		return value < 1.0f ? value : 1.0f;
	}

	// The export turns float colours into bytes by the same rule.
	std::uint8_t ColorFloatToByte(float value) { return SSerializer::FloatColorByte(value); }

	bool ColorEdit(const char* label, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue)
	{
		float color[3] = { ColorByteToFloat(red), ColorByteToFloat(green), ColorByteToFloat(blue) };
		if (!ImGui::ColorEdit3(label, color)) {
			return false;
		}
		red = ColorFloatToByte(color[0]);
		green = ColorFloatToByte(color[1]);
		blue = ColorFloatToByte(color[2]);
		return true;
	}

	bool ColorEdit(const char* label, RE::Color* color) { return ColorEdit(label, color->red, color->green, color->blue); }

	bool SliderDegrees(const char* label, float* degrees, float minDegrees, float maxDegrees, const char* format)
	{
		// SliderAngle writes its value back on every call, changed or not; the
		// copy keeps that write away from the game's value.
		float radians = *degrees / kDegreesPerRadian;
		if (!ImGui::SliderAngle(label, &radians, minDegrees, maxDegrees, format)) {
			return false;
		}
		*degrees = radians * kDegreesPerRadian;
		return true;
	}
}
