// The lighting template's record: fourteen keys from its lighting data
// block and the directional ambient colours of its own block.
#include <gtest/gtest.h>

#include <cstring>

#include "Serialization/Entry.h"
#include "Serialization/LightingWriter.h"
#include "SerializerFixture.h"

using nlohmann::json;
namespace SS = VTL::SSerializer;

// Adds nothing to its base; it gives the test the writer's name, while Form comes from
// SerializerFixture.
class LightingWriter : public vtltest::SerializerFixture
{
};

namespace
{
	// Fills the first 28 bytes, seven colours of four bytes, with values that count up from first,
	// so that a swapped colour or channel shows in the text. From 200 the first colour is 200,
	// 201, 202, 203, written with its fourth byte in front as "203, 200, 201, 202", and the last
	// colour ends at 227. A first above 228 would wrap past 255.
	RE::DirectionalAmbientBlock Block(std::uint8_t first, float fresnelPower)
	{
		RE::DirectionalAmbientBlock block{};
		auto* bytes = reinterpret_cast<std::uint8_t*>(&block);
		for (std::uint8_t i = 0; i < 0x1C; ++i) {
			bytes[i] = static_cast<std::uint8_t>(first + i);
		}
		block.fresnelPower = fresnelPower;
		return block;
	}
}

TEST_F(LightingWriter, ALightingTemplateWritesItsDataBlockAndItsOwnDirectionalColours)
{
	auto* lighting = Form<RE::BGSLightingTemplate>(0x0003B3D4);
	RE::LightingDataBlock& data = lighting->data;
	data.ambient = { 1, 2, 3, 4 };
	data.directional = { 5, 6, 7, 8 };
	data.fogColorNear = { 9, 10, 11, 12 };
	// 0.1 has no exact float, so the record shows the float widened to a double,
	// 0.10000000149011612.
	data.fogNear = 0.1f;
	data.fogFar = 200.5f;
	// Both rotations are above the largest signed 32-bit value, so a writer that took them as
	// signed would print negative numbers.
	data.directionalXY = 4294967295u;
	data.directionalZ = 2147483648u;
	data.directionalFade = 0.25f;
	data.clipDistance = 3000.0f;
	data.fogPower = 1.75f;
	// A decoy: the expected record holds the colours from 200 on and the scale 2.5 of the
	// template's own block, so reading this one instead fails the test.
	data.directionalAmbient = Block(100, 9.0f);
	data.fogColorFar = { 13, 14, 15, 16 };
	data.fogMax = 0.5f;
	data.lightFadeStart = 1024.0f;
	data.lightFadeEnd = 4096.0f;
	data.inherits = -1;
	lighting->directionalAmbient = Block(200, 2.5f);

	const json expected = json::parse(R"({
		"AmbientColor": "4, 1, 2, 3",
		"DirectionalColor": "8, 5, 6, 7",
		"FogNearColor": "12, 9, 10, 11",
		"FogNear": 0.10000000149011612,
		"FogFar": 200.5,
		"DirectionalRotationXY": 4294967295,
		"DirectionalRotationZ": 2147483648,
		"DirectionalFade": 0.25,
		"FogClipDistance": 3000.0,
		"FogPower": 1.75,
		"FogFarColor": "16, 13, 14, 15",
		"FogMax": 0.5,
		"LightFadeStartDistance": 1024.0,
		"LightFadeEndDistance": 4096.0,
		"DirectionalAmbientColors": {
			"DirectionalXPlus": "203, 200, 201, 202",
			"DirectionalXMinus": "207, 204, 205, 206",
			"DirectionalYPlus": "211, 208, 209, 210",
			"DirectionalYMinus": "215, 212, 213, 214",
			"DirectionalZPlus": "219, 216, 217, 218",
			"DirectionalZMinus": "223, 220, 221, 222",
			"Specular": "227, 224, 225, 226",
			"Scale": 2.5
		}
	})");
	const json entry = SS::BuildEntry(*lighting);
	EXPECT_EQ(entry["Form"], expected);
	EXPECT_EQ(entry["FormKey"], "03B3D4:Skyrim.esm");
	// Unsigned, as the text shows it.
	EXPECT_EQ(entry["Form"]["DirectionalRotationXY"].dump(), "4294967295");

	// The fourteen keys alone are what a cell's lighting shares.
	const json keys = SS::LightingDataKeys(data);
	json fourteen = expected;
	fourteen.erase("DirectionalAmbientColors");
	EXPECT_EQ(keys, fourteen);
	EXPECT_EQ(keys.size(), 14u);
}
