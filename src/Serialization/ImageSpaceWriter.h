#pragma once
// The record of an image space: one object per block of its data, and the
// blur codes that its depth of field packs into the upper half of a float.

#include <RE/Skyrim.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>

namespace RE
{
	// {"Hdr", "Cinematic", "Tint", "DepthOfField"}.
	void to_json(nlohmann::json& json, const TESImageSpace& imageSpace);
	void to_json(nlohmann::json& json, const ImageSpaceData::HDR& hdr);
	void to_json(nlohmann::json& json, const ImageSpaceData::Cinematic& cinematic);
	// "Amount" and "Color", the float colour text of the tint.
	void to_json(nlohmann::json& json, const ImageSpaceData::Tint& tint);
	// "Strength", "Distance", "Range", and "BlurRadius" and "Sky" decoded
	// from the blur code.
	void to_json(nlohmann::json& json, const ImageSpaceData::DepthOfField& depthOfField);
}

namespace VTL::SSerializer
{
	// One blur code: the upper 16 bits of 2 + 8 x radius + 4 x (1 when the
	// sky is left out of the blur), as a 32-bit float.
	struct BlurCode
	{
		std::uint16_t code;
		const char* name;
		std::int32_t radius;
		bool sky;
	};

	// The sixteen codes, in code order.
	inline constexpr std::array<BlurCode, 16> kBlurCodes{ {
		{ 0x4000, "0", 0, true },
		{ 0x40C0, "NoSky 0", 0, false },
		{ 0x4120, "1", 1, true },
		{ 0x4160, "NoSky 1", 1, false },
		{ 0x4190, "2", 2, true },
		{ 0x41B0, "NoSky 2", 2, false },
		{ 0x41D0, "3", 3, true },
		{ 0x41F0, "NoSky 3", 3, false },
		{ 0x4208, "4", 4, true },
		{ 0x4218, "NoSky 4", 4, false },
		{ 0x4228, "5", 5, true },
		{ 0x4238, "NoSky 5", 5, false },
		{ 0x4248, "6", 6, true },
		{ 0x4258, "NoSky 6", 6, false },
		{ 0x4268, "7", 7, true },
		{ 0x4278, "NoSky 7", 7, false },
	} };

	// The upper 16 bits of the blur float.
	std::uint16_t GetBlurCode(float blurRadius);
	// The blur float with its upper 16 bits replaced by `code`, its lower 16
	// bits as they were.
	float SetBlurCode(float blurRadius, std::uint16_t code);
}
