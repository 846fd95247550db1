// The water type's record: its 55 keys, each read from its own offset of
// the water form, and their encodings.
#include <gmock/gmock.h>

#include <cstring>
#include <string>
#include <vector>

#include "Serialization/Encodings.h"
#include "Serialization/Entry.h"
#include "Serialization/WaterWriter.h"
#include "SerializerFixture.h"

using nlohmann::json;
namespace SS = VTL::SSerializer;

namespace
{
	// The float keys by the offset of their field in the water form.
	struct FloatKey
	{
		const char* key;
		std::size_t offset;
	};
	// These 39 rows and the 16 keys listed in the first test make up the record. An offset counts
	// bytes from the start of the form, so a field read from the wrong place shows up as a wrong
	// value under its key.
	constexpr FloatKey kFloatKeys[] = {
		{ "DepthNormals", 0x1A8 }, { "DepthReflections", 0x1A0 }, { "DepthRefraction", 0x1A4 },
		{ "DepthSpecularLighting", 0x1AC }, { "DisplacementDampner", 0x128 }, { "DisplacementFalloff", 0x124 },
		{ "DisplacementFoce", 0x11C }, { "DisplacementStartingSize", 0x118 }, { "DisplacementVelocity", 0x120 },
		{ "FogAboveWaterAmount", 0x154 }, { "FogAboveWaterDistanceFarPlane", 0xF4 }, { "FogAboveWaterDistanceNearPlane", 0xF0 },
		{ "FogUnderWaterAmount", 0x15C }, { "FogUnderWaterDistanceFarPlane", 0x164 }, { "FogUnderWaterDistanceNearPlane", 0x160 },
		{ "NoiseFalloff", 0x130 }, { "NoiseLayerOneAmplitudeScale", 0x188 }, { "NoiseLayerOneUvScale", 0x17C },
		{ "NoiseLayerOneWindDirection", 0x134 }, { "NoiseLayerOneWindSpeed", 0x140 }, { "NoiseLayerThreeAmplitudeScale", 0x190 },
		{ "NoiseLayerThreeUvScale", 0x184 }, { "NoiseLayerThreeWindDirection", 0x13C }, { "NoiseLayerThreeWindSpeed", 0x148 },
		{ "NoiseLayerTwoAmplitudeScale", 0x18C }, { "NoiseLayerTwoUvScale", 0x180 }, { "NoiseLayerTwoWindDirection", 0x138 },
		{ "NoiseLayerTwoWindSpeed", 0x144 }, { "SpecularBrightness", 0x178 }, { "SpecularPower", 0x16C },
		{ "SpecularRadius", 0x174 }, { "SpecularSunPower", 0xE0 }, { "SpecularSunSparkleMagnitude", 0x198 },
		{ "SpecularSunSparklePower", 0x1B0 }, { "SpecularSunSpecularMagnitude", 0x19C }, { "WaterFresnel", 0xE8 },
		{ "WaterReflectionMagnitude", 0x194 }, { "WaterReflectivity", 0xE4 }, { "WaterRefractionMagnitude", 0x168 },
	};

	// Copies the bytes of value to offset, so the test does not lean on the names of the form's
	// members. T decides how many bytes are written: callers name it where a bare number would be
	// an int and spill into the fields behind, as with the single bytes at 0xB8 and 0xB9.
	template <class T>
	void Put(RE::TESWaterForm* water, std::size_t offset, T value)
	{
		std::memcpy(reinterpret_cast<std::uint8_t*>(water) + offset, &value, sizeof(value));
	}

	void PutString(RE::TESWaterForm* water, std::size_t offset, const char* text)
	{
		// The field is a BSFixedString object and not the characters themselves, so it is set
		// through the string's own function and not by copying bytes.
		RE::BSFixedString_Set(reinterpret_cast<RE::BSFixedString*>(reinterpret_cast<std::uint8_t*>(water) + offset), text);
	}

	// A value of its own for the float at each offset.
	float FloatAt(std::size_t offset) { return static_cast<float>(offset) / 8.0f + 0.25f; }
}

class WaterWriter : public vtltest::SerializerFixture
{
protected:
	// A water type that no file loaded, every field set by its offset.
	RE::TESWaterForm* Fixture()
	{
		auto* water = static_cast<RE::TESWaterForm*>(world().CreateForm(RE::FormType::Water, 0x00000D70, nullptr));
		// Each float gets a value worked out from its offset: 0x168 is 360, which gives 360 / 8 +
		// 0.25 = 45.25. These values are exact in a float and differ from offset to offset, so two
		// keys that are mixed up cannot pass.
		for (const FloatKey& row : kFloatKeys) {
			Put(water, row.offset, FloatAt(row.offset));
		}
		Put<std::uint16_t>(water, 0x38, 65535);
		PutString(water, 0x80, "Water\\One.dds");
		PutString(water, 0x90, "Water\\Two.dds");
		PutString(water, 0xA0, "Water\\Three.dds");
		PutString(water, 0xB0, "Water\\Flow.dds");
		Put<std::uint8_t>(water, 0xB8, 0xFF);
		Put<std::uint8_t>(water, 0xB9, 0x19);
		Put<RE::TESForm*>(water, 0xC0, Form(0x00012345));
		Put<RE::TESForm*>(water, 0xC8, Form(0x0003C7B3));
		// The fourth byte is written first, so this colour becomes "4, 1, 2, 3".
		Put<RE::Color>(water, 0xF8, { 1, 2, 3, 4 });
		Put<RE::Color>(water, 0xFC, { 5, 6, 7, 8 });
		Put<RE::Color>(water, 0x100, { 9, 10, 11, 12 });
		Put<float>(water, 0x1B4, 0.5f);  // the flow map scale: no key
		Put<RE::TESForm*>(water, 0x1F8, Form(0x0001B1C1));
		Put<RE::TESForm*>(water, 0x240, nullptr);
		Put<RE::NiPoint3>(water, 0x248, { 1.5f, -2.0f, 0.25f });
		Put<RE::NiPoint3>(water, 0x254, { -3.0f, 4.5f, 100.0f });
		return water;
	}
};

TEST_F(WaterWriter, EveryKeyComesFromItsOwnOffsetAndNoOtherKeyIsWritten)
{
	const json record = SS::BuildEntry(*Fixture())["Form"];
	// The nested braces become a JSON object because each inner list is a pair that starts with a
	// string.
	json expected = {
		{ "AngularVelocity", { { "X", -3.0 }, { "Y", 4.5 }, { "Z", 100.0 } } },
		{ "DamagePerSecond", 65535 },
		{ "DeepColor", "8, 5, 6, 7" },
		{ "Flags", 25 },
		{ "FlowNormalsNoiseTexture", "Water\\Flow.dds" },
		{ "ImageSpace", "null" },
		{ "LinearVelocity", { { "X", 1.5 }, { "Y", -2.0 }, { "Z", 0.25 } } },
		{ "Material", "012345:Skyrim.esm" },
		{ "NoiseLayerOneTexture", "Water\\One.dds" },
		{ "NoiseLayerThreeTexture", "Water\\Three.dds" },
		{ "NoiseLayerTwoTexture", "Water\\Two.dds" },
		{ "Opacity", -1 },
		{ "OpenSound", "03C7B3:Skyrim.esm" },
		{ "ReflectionColor", "12, 9, 10, 11" },
		{ "ShallowColor", "4, 1, 2, 3" },
		{ "Spell", "01B1C1:Skyrim.esm" },
	};
	for (const FloatKey& row : kFloatKeys) {
		expected[row.key] = static_cast<double>(FloatAt(row.offset));
	}
	// A key found in both tables would be stored once and make this count fall short of 16 + 39 =
	// 55.
	EXPECT_EQ(expected.size(), 55u);
	EXPECT_EQ(record, expected);
	// Sorted in the text: the first key and the last.
	const std::string text = record.dump();
	EXPECT_TRUE(text.starts_with(R"({"AngularVelocity":)")) << text;
	// The closing brace right after the value shows that no key follows it.
	EXPECT_NE(text.find(R"("WaterRefractionMagnitude":)" + record["WaterRefractionMagnitude"].dump() + "}"), std::string::npos);
}

TEST_F(WaterWriter, BytesKeepTheirSignednessAndFloatsTheirExactValue)
{
	struct Case
	{
		std::size_t offset;
		std::uint8_t byte;
		const char* key;
		const char* text;
	};
	// The same byte reads differently by field: 0xFF is -1 as the signed opacity but 255 as the
	// unsigned flags, and 0x80 is the lowest opacity, -128.
	const Case cases[] = {
		{ 0xB8, 0xFF, "Opacity", "-1" },
		{ 0xB8, 0x7F, "Opacity", "127" },
		{ 0xB8, 0x80, "Opacity", "-128" },
		{ 0xB9, 0x19, "Flags", "25" },
		{ 0xB9, 0xFF, "Flags", "255" },
	};
	RE::TESWaterForm* water = Fixture();
	for (const Case& c : cases) {
		Put(water, c.offset, c.byte);
		// Converts the form directly, without BuildEntry around it, and compares the printed text,
		// in which a sign or a decimal point cannot go unnoticed.
		EXPECT_EQ(json(*water)[c.key].dump(), c.text) << c.key << " " << int{ c.byte };
	}
	Put<std::uint16_t>(water, 0x38, 65535);
	EXPECT_EQ(json(*water)["DamagePerSecond"].dump(), "65535");
	Put(water, 0x168, 0.1f);
	EXPECT_EQ(json(*water)["WaterRefractionMagnitude"].dump(), "0.10000000149011612");
	// The image space as a form key once there is one.
	Put<RE::TESForm*>(water, 0x240, Form(0x0200BD11));
	// The top byte 02 of the id stands for Dawnguard.esm and is left out of the digits, so
	// 0x0200BD11 becomes 00BD11 and the file's name.
	EXPECT_EQ(json(*water)["ImageSpace"], "00BD11:Dawnguard.esm");
}

TEST(PointWriter, APointIsAnObjectOfItsThreeFloats)
{
	EXPECT_EQ(json(RE::NiPoint3{ 1.5f, -2.0f, 0.25f }).dump(), R"({"X":1.5,"Y":-2.0,"Z":0.25})");
}
