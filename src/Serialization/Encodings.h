#pragma once
// How the record writers put game values into JSON. The outside plug-in
// writer reads these texts, so each format is part of its contract.
//
// Floats go in as they are: a JSON number holds a double, and every float
// widens to a double exactly. Integers and flags go in as they are too.

#include <RE/Skyrim.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <string>

namespace RE
{
	// "{alpha}, {red}, {green}, {blue}".
	void to_json(nlohmann::json& json, const Color& color);
	// {"X", "Y", "Z"}.
	void to_json(nlohmann::json& json, const NiPoint3& point);
	// The eight members "DirectionalXPlus" ... "DirectionalZMinus", "Specular"
	// (colour texts) and "Scale" (the Fresnel power).
	void to_json(nlohmann::json& json, const DirectionalAmbientBlock& block);

	namespace detail
	{
		// The string's text, of the length its pool entry records; "" when empty.
		void to_json(nlohmann::json& json, const BSFixedString<char>& string);
	}
}

namespace VTL::SSerializer
{
	// Three colour bytes: "255, {red}, {green}, {blue}".
	std::string ByteColorText(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
	// Three float colour components, nominally 0 to 1: "255, {}, {}, {}", each
	// component scaled to 0-255 by FloatColorByte.
	std::string FloatColorText(float red, float green, float blue);
	// c x 255 in float arithmetic, 255 when that is not below 255 (or not a
	// number), 0 when it is below 0, truncated toward zero.
	std::uint8_t FloatColorByte(float component);

	// The form key "{:06X}:{}": the low 24 bits of the form id and the file
	// name of the regular plug-in loaded at the id's top byte; for no form, the
	// text "null" (a string, not a JSON null).
	std::string GetFormKey(const RE::TESForm* form);
	// The file name of the regular plug-in loaded at the top byte of the form
	// id, as UTF-8; "" when no loaded regular plug-in has that index (forms of
	// light plug-ins, forms made while the game runs).
	std::string GetMasterName(std::uint32_t formID);
	// The name of the file that holds the form's live version (the last of its
	// defining files), as UTF-8; "" when the form has no defining files.
	std::string GetOverrideName(const RE::TESForm& form);

	// The keys of the time-of-day set, by time-of-day index.
	inline constexpr std::array<const char*, 4> kTimeOfDayKeys{ "Sunrise", "Day", "Sunset", "Night" };

	// {"Sunrise", "Day", "Sunset", "Night"}: the values of index 0 to 3, each
	// by its own encoding.
	template <class T>
	nlohmann::json TimeOfDaySet(const T (&values)[4])
	{
		nlohmann::json set = nlohmann::json::object();
		for (std::size_t time = 0; time < kTimeOfDayKeys.size(); ++time) {
			set[kTimeOfDayKeys[time]] = values[time];
		}
		return set;
	}
}
