/*
 * Turns an image space into a JSON object with one nested object per data block, and unpacks the
 * blur setting held in the upper half of a float. The form's to_json assigns each block, and
 * nlohmann finds the matching overload by the block's type. The depth of field overload takes the
 * code from GetBlurCode and looks it up in kBlurCodes. SetBlurCode is the inverse step, putting a
 * code back into such a float.
 */
#include "Serialization/ImageSpaceWriter.h"

#include <bit>

#include "Serialization/Encodings.h"

namespace RE
{
	void to_json(nlohmann::json& json, const TESImageSpace& imageSpace)
	{
		nlohmann::json object = nlohmann::json::object();
		object["Hdr"] = imageSpace.data.hdr;
		object["Cinematic"] = imageSpace.data.cinematic;
		object["Tint"] = imageSpace.data.tint;
		object["DepthOfField"] = imageSpace.data.depthOfField;
		json = std::move(object);
	}

	void to_json(nlohmann::json& json, const ImageSpaceData::HDR& hdr)
	{
		nlohmann::json object = nlohmann::json::object();
		object["EyeAdaptSpeed"] = hdr.eyeAdaptSpeed;
		object["BloomBlurRadius"] = hdr.bloomBlurRadius;
		object["BloomThreshold"] = hdr.bloomThreshold;
		object["BloomScale"] = hdr.bloomScale;
		object["ReceiveBloomThreshold"] = hdr.receiveBloomThreshold;
		object["White"] = hdr.white;
		object["SunlightScale"] = hdr.sunlightScale;
		object["SkyScale"] = hdr.skyScale;
		object["EyeAdaptStrength"] = hdr.eyeAdaptStrength;
		json = std::move(object);
	}

	void to_json(nlohmann::json& json, const ImageSpaceData::Cinematic& cinematic)
	{
		nlohmann::json object = nlohmann::json::object();
		object["Saturation"] = cinematic.saturation;
		object["Brightness"] = cinematic.brightness;
		object["Contrast"] = cinematic.contrast;
		json = std::move(object);
	}

	void to_json(nlohmann::json& json, const ImageSpaceData::Tint& tint)
	{
		nlohmann::json object = nlohmann::json::object();
		object["Amount"] = tint.amount;
		// The three channels become one text value, so the object has no key per channel.
		object["Color"] = VTL::SSerializer::FloatColorText(tint.red, tint.green, tint.blue);
		json = std::move(object);
	}

	void to_json(nlohmann::json& json, const ImageSpaceData::DepthOfField& depthOfField)
	{
		// A code of none of the sixteen rows counts as the widest blur
		// without the sky, as "NoSky 7" does.
		const std::uint16_t code = VTL::SSerializer::GetBlurCode(depthOfField.blurRadius);
		std::int32_t radius = 7;
		bool sky = false;
		// A blur float of 30.0 has the bits 0x41F00000, so its code 0x41F0 finds the row "NoSky 3"
		// and gives radius 3 and sky false.
		for (const auto& row : VTL::SSerializer::kBlurCodes) {
			if (row.code == code) {
				radius = row.radius;
				sky = row.sky;
				break;
			}
		}
		nlohmann::json object = nlohmann::json::object();
		object["Strength"] = depthOfField.strength;
		object["Distance"] = depthOfField.distance;
		object["Range"] = depthOfField.range;
		object["BlurRadius"] = radius;
		object["Sky"] = sky;
		json = std::move(object);
	}
}

namespace VTL::SSerializer
{
	// Works on the bits, not the numeric value: floats from 30.0 up to just below 30.125 share the
	// code 0x41F0.
	std::uint16_t GetBlurCode(float blurRadius) { return static_cast<std::uint16_t>(std::bit_cast<std::uint32_t>(blurRadius) >> 16); }

	// Code 0x4120 put into a float with the bits 0x41F01234 gives 0x41201234, from which
	// GetBlurCode reads 0x4120 again.
	float SetBlurCode(float blurRadius, std::uint16_t code)
	{
		const std::uint32_t lower = std::bit_cast<std::uint32_t>(blurRadius) & 0xFFFFu;
		return std::bit_cast<float>(static_cast<std::uint32_t>(code) << 16 | lower);
	}
}
