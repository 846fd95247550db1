#include "Gui/Widgets/PanelControls.h"

#include <imgui.h>

#include <limits>

#include "Serialization/Encodings.h"

namespace VTL
{
	namespace
	{
		// The game's own factor between radians and degrees.
		constexpr float kDegreesPerRadian = 57.29578f;

		// What ImGui's colour editor hands back for a float channel it shows
		// but the user did not touch: the channel rounded to a whole step of
		// 1/255 (half away from zero), over 255. Its cast of a value beyond
		// int's range, NaN included, gives INT_MIN on x86-64; so does this one.
		float ShownChannel(float value)
		{
			const float steps = value * 255.0f + (value >= 0.0f ? 0.5f : -0.5f);
			constexpr float kIntRange = 2147483648.0f;
			const int step = steps >= -kIntRange && steps < kIntRange ? static_cast<int>(steps) : std::numeric_limits<int>::min();
			return static_cast<float>(step) / 255.0f;
		}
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

	bool FloatColorEdit(const char* label, float* red, float* green, float* blue, float* alpha)
	{
		float* const channels[4] = { red, green, blue, alpha };
		const int count = alpha != nullptr ? 4 : 3;
		float edited[4]{};
		for (int i = 0; i < count; ++i) {
			edited[i] = *channels[i];
		}
		const bool edit = alpha != nullptr ? ImGui::ColorEdit4(label, edited) : ImGui::ColorEdit3(label, edited);
		if (!edit) {
			return false;
		}
		bool changed = false;
		for (int i = 0; i < count; ++i) {
			if (edited[i] != ShownChannel(*channels[i])) {
				*channels[i] = edited[i];
				changed = true;
			}
		}
		return changed;
	}

	bool FloatColorEdit(const char* label, RE::NiColor* color) { return FloatColorEdit(label, &color->red, &color->green, &color->blue); }

	bool FloatColorEdit(const char* label, RE::NiColorA* color)
	{
		return FloatColorEdit(label, &color->red, &color->green, &color->blue, &color->alpha);
	}

	bool SliderDegrees(const char* label, float* degrees, float minDegrees, float maxDegrees, const char* format, int flags)
	{
		// SliderAngle writes its value back on every call, changed or not; the
		// copy keeps that write away from the game's value.
		float radians = *degrees / kDegreesPerRadian;
		if (!ImGui::SliderAngle(label, &radians, minDegrees, maxDegrees, format, flags)) {
			return false;
		}
		*degrees = radians * kDegreesPerRadian;
		return true;
	}

	template <class Int>
	bool BitCheckbox(const char* label, Int& field, Int bit)
	{
		bool set = (field & bit) != 0;
		if (!ImGui::Checkbox(label, &set)) {
			return false;
		}
		field = static_cast<Int>(set ? field | bit : field & static_cast<Int>(~bit));
		return true;
	}
	template bool BitCheckbox<std::uint8_t>(const char*, std::uint8_t&, std::uint8_t);
	template bool BitCheckbox<std::uint16_t>(const char*, std::uint16_t&, std::uint16_t);
	template bool BitCheckbox<std::int32_t>(const char*, std::int32_t&, std::int32_t);
	template bool BitCheckbox<std::uint32_t>(const char*, std::uint32_t&, std::uint32_t);
	template bool BitCheckbox<std::uint64_t>(const char*, std::uint64_t&, std::uint64_t);
}
