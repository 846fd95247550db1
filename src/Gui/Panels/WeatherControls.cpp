/*
 * Shows byte-sized weather fields as sliders in readable units and converts an edited value back.
 * The shown value is computed afresh from the byte on each call, and an untouched control returns
 * before the write, because the truncating round trip could otherwise lower the byte frame after
 * frame.
 */
#include "Gui/Panels/WeatherControls.h"

#include <imgui.h>

#include <algorithm>

#include "Serialization/WeatherWriter.h"

namespace VTL::SWeatherControls
{
	namespace
	{
		constexpr float kDegreesPerRadian = 57.29578f;

		// NaN gives `low`.
		float Clamp(float value, float low, float high) { return value >= low ? std::min(value, high) : low; }

		// Truncated toward zero, its low 8 bits.
		std::uint8_t LowByte(float value) { return static_cast<std::uint8_t>(static_cast<std::int32_t>(value) & 0xFF); }
	}

	bool ByteSlider(const char* label, std::uint8_t& byte, float scale)
	{
		float value = static_cast<float>(byte) / 255.0f * scale;
		if (!ImGui::SliderFloat(label, &value, 0.0f, scale, "%.3f", ImGuiSliderFlags_AlwaysClamp)) {
			return false;
		}
		// At scale 1 a value of 0.5 gives 127.5 and stores 127.
		byte = LowByte(Clamp(value, 0.0f, scale) / scale * 255.0f);
		return true;
	}

	bool ByteAngle(const char* label, std::uint8_t& byte, float range)
	{
		// SliderAngle holds its value in radians though its bounds are degrees: byte 64 at range
		// 360 is 90.35 degrees, or 1.577 radians.
		float radians = static_cast<float>(byte) * range / 255.0f / kDegreesPerRadian;
		if (!ImGui::SliderAngle(label, &radians, 0.0f, range, "%.0f deg", ImGuiSliderFlags_AlwaysClamp)) {
			return false;
		}
		byte = LowByte(Clamp(radians * kDegreesPerRadian, 0.0f, range) / range * 255.0f);
		return true;
	}

	bool ByteInteger(const char* label, std::uint8_t& byte, std::uint8_t min)
	{
		const std::uint8_t max = 255;
		std::uint8_t value = byte;
		if (!ImGui::SliderScalar(label, ImGuiDataType_U8, &value, &min, &max, nullptr, ImGuiSliderFlags_AlwaysClamp)) {
			return false;
		}
		byte = std::max(value, min);
		return true;
	}

	bool CloudSpeed(const char* label, std::uint8_t& x, std::uint8_t& y)
	{
		const float shown[2] = { SSerializer::CloudSpeed(x), SSerializer::CloudSpeed(y) };
		float value[2] = { shown[0], shown[1] };
		if (!ImGui::SliderFloat2(label, value, -0.1f, 0.1f, "%.3f", ImGuiSliderFlags_AlwaysClamp)) {
			return false;
		}
		std::uint8_t* bytes[2] = { &x, &y };
		for (int i = 0; i < 2; ++i) {
			// Exact comparison works because value starts as a copy of shown. A typed 0.05 stores
			// 190, since 0.15 x 1270 is 190.5.
			if (value[i] != shown[i]) {
				*bytes[i] = LowByte((Clamp(value[i], -0.1f, 0.1f) + 0.1f) * 1270.0f);
			}
		}
		return true;
	}
}
