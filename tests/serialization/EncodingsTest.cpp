// The value encodings every record writer uses, the game text conversion and
// the JSON text the outside writer receives, byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Serialization/Encodings.h"
#include "Serialization/GameText.h"
#include "Serialization/Serializer.h"
#include "SerializerFixture.h"

using nlohmann::json;
using vtltest::SerializerFixture;
namespace SS = VTL::SSerializer;

class FixedString : public SerializerFixture
{
};

namespace
{
	std::string Compact(const json& document) { return SS::ToJsonText(document, -1); }
}

TEST(Encodings, ColourTextsGiveAlphaThenRedGreenBlue)
{
	struct Case
	{
		RE::Color color;
		const char* text;
	};
	const Case cases[] = {
		{ { 10, 20, 30, 255 }, "255, 10, 20, 30" },
		{ { 0, 0, 0, 0 }, "0, 0, 0, 0" },
		{ { 255, 1, 100, 7 }, "7, 255, 1, 100" },
	};
	for (const auto& c : cases) {
		EXPECT_EQ(json(c.color), c.text);
	}
	EXPECT_EQ(SS::ByteColorText(10, 20, 30), "255, 10, 20, 30");
	EXPECT_EQ(SS::ByteColorText(0, 255, 9), "255, 0, 255, 9");
}

TEST(Encodings, FloatColourComponentsAreScaledClampedAndTruncated)
{
	struct Case
	{
		float component;
		int byte;
	};
	const float nan = std::numeric_limits<float>::quiet_NaN();
	const float infinity = std::numeric_limits<float>::infinity();
	const Case cases[] = {
		{ 0.5f, 127 }, { 1.0f, 255 }, { 0.999f, 254 }, { 1.5f, 255 }, { 0.0f, 0 }, { 0.1f, 25 },
		{ 254.9f / 255.0f, 254 },
		// Out of range: above (and a NaN) clamps to 255, below to 0.
		{ infinity, 255 }, { nan, 255 }, { -nan, 255 }, { -0.001f, 0 }, { -0.5f, 0 }, { -1.0f, 0 }, { -infinity, 0 },
	};
	for (const auto& c : cases) {
		EXPECT_EQ(SS::FloatColorByte(c.component), c.byte) << c.component;
	}
	EXPECT_EQ(SS::FloatColorText(0.5f, 1.0f, 0.999f), "255, 127, 255, 254");
	EXPECT_EQ(SS::FloatColorText(nan, -0.5f, 0.3f), "255, 255, 0, 76");
}

TEST(Encodings, TheDirectionalAmbientObjectHasItsEightMembers)
{
	const RE::DirectionalAmbientBlock block{ { 1, 2, 3, 4 }, { 5, 6, 7, 8 }, { 9, 10, 11, 12 }, { 13, 14, 15, 16 },
		{ 17, 18, 19, 20 }, { 21, 22, 23, 24 }, { 25, 26, 27, 28 }, 0.1f };
	EXPECT_EQ(Compact(block),
		R"({"DirectionalXMinus":"8, 5, 6, 7","DirectionalXPlus":"4, 1, 2, 3","DirectionalYMinus":"16, 13, 14, 15",)"
		R"("DirectionalYPlus":"12, 9, 10, 11","DirectionalZMinus":"24, 21, 22, 23","DirectionalZPlus":"20, 17, 18, 19",)"
		R"("Scale":0.10000000149011612,"Specular":"28, 25, 26, 27"})");
}

TEST(Encodings, ATimeOfDaySetNamesItsFourValues)
{
	const float fog[4]{ 0.1f, 1.0f, 2.5f, -3.0f };
	EXPECT_EQ(Compact(SS::TimeOfDaySet(fog)), R"({"Day":1.0,"Night":-3.0,"Sunrise":0.10000000149011612,"Sunset":2.5})");
	const RE::Color colors[4]{ { 1, 2, 3, 4 }, {}, {}, { 9, 9, 9, 9 } };
	EXPECT_EQ(Compact(SS::TimeOfDaySet(colors)), R"({"Day":"0, 0, 0, 0","Night":"9, 9, 9, 9","Sunrise":"4, 1, 2, 3","Sunset":"0, 0, 0, 0"})");
}

TEST(GameText, ValidUTF8IsKeptAndAnyOtherTextIsReadAsWindows1252)
{
	struct Case
	{
		std::string game;
		std::string utf8;
	};
	const Case cases[] = {
		{ "", "" },
		{ "Skyrim.esm", "Skyrim.esm" },
		{ "Caf\xC3\xA9.esp", "Caf\xC3\xA9.esp" },                   // already UTF-8
		{ "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80" },                 // four bytes
		{ "Caf\xE9.esp", "Caf\xC3\xA9.esp" },                       // e acute
		{ "\x80 \x9F \xA0 \xFF", "\xE2\x82\xAC \xC5\xB8 \xC2\xA0 \xC3\xBF" },
		{ "\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D" },  // undefined in the code page
		// Each of these breaks UTF-8, so the whole text is taken as Windows-1252.
		{ "\xC3\xA9\xE9", "\xC3\x83\xC2\xA9\xC3\xA9" },
		{ "\xC0\xAF", "\xC3\x80\xC2\xAF" },                         // overlong
		{ "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC" },         // a surrogate
		{ "\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC" },  // above U+10FFFF
		{ "\xE2\x82", "\xC3\xA2\xE2\x80\x9A" },                     // cut short
	};
	for (const auto& c : cases) {
		const std::string converted = SS::ToUTF8(c.game);
		EXPECT_EQ(converted, c.utf8) << c.game;
		EXPECT_TRUE(SS::IsValidUTF8(converted));
		// What comes out is accepted by the strict JSON writer.
		EXPECT_NO_THROW(Compact(converted));
	}
}

TEST(JsonText, TheTextsFollowTheWritersRules)
{
	struct Case
	{
		json document;
		const char* compact;
		const char* indented;
	};
	const Case cases[] = {
		{ json(), "null", "null" },
		{ json::array(), "[]", "[]" },
		{ json::object(), "{}", "{}" },
		// Keys in byte order, whatever order they were added in.
		{ json{ { "b", 1 }, { "B", 2 }, { "a", json{ { "z", nullptr }, { "Z", true } } } }, R"({"B":2,"a":{"Z":true,"z":null},"b":1})",
			"{\n    \"B\": 2,\n    \"a\": {\n        \"Z\": true,\n        \"z\": null\n    },\n    \"b\": 1\n}" },
		// Floats widened to doubles, shortest round trip, whole values with ".0",
		// values that are not finite as null.
		{ json::array({ 0.1f, 1.0f, 255.0f, -0.0f, 16777216.0f, std::numeric_limits<float>::infinity(),
			  std::numeric_limits<float>::quiet_NaN() }),
			"[0.10000000149011612,1.0,255.0,-0.0,16777216.0,null,null]",
			"[\n    0.10000000149011612,\n    1.0,\n    255.0,\n    -0.0,\n    16777216.0,\n    null,\n    null\n]" },
		{ json::array({ std::uint8_t{ 255 }, std::int8_t{ -1 }, std::uint32_t{ 4294967295u }, std::int32_t{ -2147483647 - 1 }, false }),
			"[255,-1,4294967295,-2147483648,false]", "[\n    255,\n    -1,\n    4294967295,\n    -2147483648,\n    false\n]" },
		// Only quotes, backslashes and control characters are escaped.
		{ json("\"\\/\b\f\n\r\t\x01\x1f\x7f Caf\xC3\xA9 \xE2\x82\xAC"), R"("\"\\/\b\f\n\r\t\u0001\u001f)"
			"\x7f Caf\xC3\xA9 \xE2\x82\xAC\"",
			R"("\"\\/\b\f\n\r\t\u0001\u001f)"
			"\x7f Caf\xC3\xA9 \xE2\x82\xAC\"" },
	};
	for (const auto& c : cases) {
		EXPECT_EQ(SS::ToJsonText(c.document, -1), c.compact);
		EXPECT_EQ(SS::ToJsonText(c.document, 4), c.indented);
	}
	// Text that is not UTF-8 is refused with the library's type error 316.
	try {
		SS::ToJsonText(json("Caf\xE9"), -1);
		ADD_FAILURE() << "no error";
	} catch (const json::type_error& error) {
		EXPECT_EQ(error.id, 316);
	}
}

TEST_F(FixedString, GivesTheTextOfItsPoolEntryOrNothing)
{
	RE::BSFixedString path;
	EXPECT_EQ(json(path), "");
	RE::BSFixedString_Set(&path, "Sky\\Clouds\\Layer01.dds");
	EXPECT_EQ(json(path), "Sky\\Clouds\\Layer01.dds");
	EXPECT_EQ(Compact(path), R"("Sky\\Clouds\\Layer01.dds")");
	// The length is the entry's 24-bit field, whatever the bits above it hold.
	auto* entry = const_cast<RE::BSStringPoolEntry*>(path.entry());
	ASSERT_NE(entry, nullptr);
	EXPECT_EQ(entry->length(), 22u);
	entry->lengthAndFlags |= 0xFF000000u;
	EXPECT_EQ(json(path), "Sky\\Clouds\\Layer01.dds");
	// Game text in the code page becomes UTF-8.
	RE::BSFixedString_Set(&path, "Caf\xE9");
	EXPECT_EQ(json(path), "Caf\xC3\xA9");
	RE::BSFixedString_Release(&path);
	EXPECT_EQ(json(path), "");
}
