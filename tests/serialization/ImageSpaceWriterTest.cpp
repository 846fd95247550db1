// The image space's and the volumetric lighting's records: block by block,
// the tint's float colour text and the blur code's decoding.
#include <gtest/gtest.h>

#include <bit>

#include "Serialization/Entry.h"
#include "Serialization/ImageSpaceWriter.h"
#include "SerializerFixture.h"

using nlohmann::json;
namespace SS = VTL::SSerializer;

class ImageSpaceWriter : public vtltest::SerializerFixture
{
};

// Fills every field with a value that can be told from its neighbours, so swapped fields within a
// block would show.
TEST_F(ImageSpaceWriter, EachBlockIsAnObjectOfItsOwn)
{
	auto* imageSpace = Form<RE::TESImageSpace>(0x00000164);
	// The last float carries the blur code in its upper half: 0x4120 decodes to radius 1 with sky,
	// and 0xABCD below it is ignored. The 0.1f shows the widening to double.
	imageSpace->data = { { 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 0.1f, 7.0f, 8.0f, 9.0f }, { 10.0f, 11.0f, 12.0f }, { 13.0f, 0.5f, 1.0f, 0.0f },
		{ 14.0f, 15.0f, 16.0f, std::bit_cast<float>(0x4120ABCDu) } };
	const json expected = json::parse(R"({
		"Hdr": { "EyeAdaptSpeed": 1.0, "BloomBlurRadius": 2.0, "BloomThreshold": 3.0, "BloomScale": 4.0,
			"ReceiveBloomThreshold": 5.0, "White": 0.10000000149011612, "SunlightScale": 7.0, "SkyScale": 8.0,
			"EyeAdaptStrength": 9.0 },
		"Cinematic": { "Saturation": 10.0, "Brightness": 11.0, "Contrast": 12.0 },
		"Tint": { "Amount": 13.0, "Color": "255, 127, 255, 0" },
		"DepthOfField": { "Strength": 14.0, "Distance": 15.0, "Range": 16.0, "BlurRadius": 1, "Sky": true }
	})");
	// Going through BuildEntry also checks that an image space form is handed to this writer.
	EXPECT_EQ(SS::BuildEntry(*imageSpace)["Form"], expected);
}

// The tint's first float is its amount and stays out of the colour text, whose alpha is always 255
// in these cases.
TEST_F(ImageSpaceWriter, TheTintColourIsScaledCappedAndTruncated)
{
	struct Case
	{
		RE::ImageSpaceData::Tint tint;
		const char* text;
	};
	// Each component is multiplied by 255, limited to 0 to 255 and cut off, not rounded: 0.999
	// gives 254.745 and so 254, 0.002 gives 0.51 and so 0.
	const Case cases[] = {
		{ { 0.0f, 0.5f, 1.0f, 0.0f }, "255, 127, 255, 0" },
		{ { 0.0f, 0.999f, 1.5f, 0.002f }, "255, 254, 255, 0" },
		{ { 0.0f, 100.0f, -0.5f, 0.2f }, "255, 255, 0, 51" },
	};
	for (const Case& c : cases) {
		EXPECT_EQ(json(c.tint)["Color"], c.text) << c.text;
	}
}

TEST_F(ImageSpaceWriter, BlurCodesGiveTheirRadiusAndSkyAndAnyOtherCodeTheWidestWithoutSky)
{
	struct Case
	{
		std::uint16_t code;
		int radius;
		bool sky;
	};
	// Read as the upper half of a float, the codes for radius r are 8r + 2 with sky and 8r + 6
	// without: 0x41D0 is 26.0, radius 3 with sky. Matching is exact, so 0x41D4, which is 26.5,
	// falls back to radius 7 without sky, the same result as the real code 0x4278.
	const Case cases[] = {
		{ 0x4000, 0, true }, { 0x40C0, 0, false }, { 0x4120, 1, true }, { 0x4160, 1, false }, { 0x4190, 2, true },
		{ 0x41B0, 2, false }, { 0x41D0, 3, true }, { 0x41F0, 3, false }, { 0x4208, 4, true }, { 0x4218, 4, false },
		{ 0x4228, 5, true }, { 0x4238, 5, false }, { 0x4248, 6, true }, { 0x4258, 6, false }, { 0x4268, 7, true },
		{ 0x4278, 7, false }, { 0x0000, 7, false }, { 0x41D4, 7, false }, { 0xFFFF, 7, false },
	};
	for (const Case& c : cases) {
		// The lower half of the float plays no part.
		const RE::ImageSpaceData::DepthOfField depth{ 0.0f, 0.0f, 0.0f, std::bit_cast<float>(static_cast<std::uint32_t>(c.code) << 16 | 0x1234u) };
		const json object = depth;
		EXPECT_EQ(object["BlurRadius"], c.radius) << std::hex << c.code;
		EXPECT_EQ(object["Sky"], c.sky) << std::hex << c.code;
	}
	EXPECT_EQ(SS::GetBlurCode(26.5f), 0x41D4);
	// Setting a code replaces the upper half only; the lower 0xABCD survives.
	EXPECT_EQ(std::bit_cast<std::uint32_t>(SS::SetBlurCode(std::bit_cast<float>(0x41D0ABCDu), 0x4120)), 0x4120ABCDu);
}

TEST_F(ImageSpaceWriter, AVolumetricLightingWritesItsTwelveFloatsInOrder)
{
	auto* lighting = Form<RE::BGSVolumetricLighting>(0x01001923);
	using L = RE::BGSVolumetricLighting;
	// Paired with the key names by index, so a change to one array needs the same change at the
	// same place in the other.
	float L::*fields[12] = { &L::intensity, &L::customColorContribution, &L::red, &L::green, &L::blue, &L::densityContribution,
		&L::densitySize, &L::densityWindSpeed, &L::densityFallingSpeed, &L::phaseFunctionContribution, &L::phaseFunctionScattering,
		&L::samplingRepartitionRangeFactor };
	const char* keys[12] = { "Intensity", "CustomColorContribution", "ColorR", "ColorG", "ColorB", "DensityContribution", "DensitySize",
		"DensityWindSpeed", "DensityFallingSpeed", "PhaseFunctionContribution", "PhaseFunctionScattering",
		"SamplingRepartitionRangeFactor" };
	// Twelve distinct values, one per float from 0x20 on.
	for (int i = 0; i < 12; ++i) {
		// Halves from 0.5 to 11.5 are exact in float and double, so the comparison below needs no
		// tolerance.
		lighting->*fields[i] = 0.5f + static_cast<float>(i);
	}
	const json record = SS::BuildEntry(*lighting)["Form"];
	// With the count fixed at twelve and each key checked by name below, no further key can slip
	// in.
	ASSERT_EQ(record.size(), 12u);
	for (int i = 0; i < 12; ++i) {
		EXPECT_EQ(record[keys[i]], 0.5 + i) << keys[i];
	}
}
