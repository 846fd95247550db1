// The weather's record, member by member against a table of all 50, on a
// weather whose every field holds a value of its own; and the conversions,
// nulls and empty lists of its edge cases.
#include <gtest/gtest.h>

#include <game/World.h>

#include <set>

#include "Serialization/Encodings.h"
#include "Serialization/Entry.h"
#include "SerializerFixture.h"

using nlohmann::json;
namespace SS = VTL::SSerializer;

namespace
{
	using Weather = RE::TESWeather;
	constexpr std::uint32_t kRain = 0x0010A241;

	// Populated changes the weather that Form returns and hands back the same pointer, so a test
	// can build the record from it and still read single fields, such as the texture names, for
	// its expected values.
	class WeatherWriter : public vtltest::SerializerFixture
	{
	protected:
		// Every field of the rain weather set to a value that names it.
		Weather* Populated()
		{
			auto* w = Form<Weather>(kRain);
			// The eight slots run day near, day far, night near, night far, day power, night
			// power, day max, night max, while the record names them by day and night. No two
			// values are alike, so a swapped pair shows up, and each is exact in binary, so it
			// survives widening to double.
			w->fogData = { 100.0f, 200.0f, 300.0f, 400.0f, 1.5f, 2.5f, 0.75f, 0.25f };
			// Red carries the colour type and green the time of day, so a transposed index changes
			// the text: type 3 at time 1 must come out as "255, 3, 1, 7", alpha first.
			for (std::uint32_t type = 0; type < Weather::kColorTypeCount; ++type) {
				for (std::uint32_t time = 0; time < 4; ++time) {
					w->colorData[type][time] = { static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(time), 7, 255 };
				}
			}
			for (std::uint32_t time = 0; time < 4; ++time) {
				const RE::Color c{ static_cast<std::uint8_t>(10 + time), 20, 30, 0 };
				w->directionalAmbient[time] = { c, c, c, c, c, c, { 1, 2, 3, 4 }, 0.5f * static_cast<float>(time) };
			}
			// Zeroed first, so a member that isn't set below can't carry over a value the form
			// already had.
			w->data = {};
			w->data.windSpeed = 128;
			w->data.transDelta = 64;
			w->data.sunGlare = 51;
			w->data.sunDamage = 255;
			w->data.precipitationBeginFadeIn = 0;
			w->data.precipitationEndFadeOut = 102;
			w->data.thunderLightningBeginFadeIn = 204;
			w->data.thunderLightningEndFadeOut = 17;
			w->data.thunderLightningFrequency = 15;
			w->data.flags = 0x34;
			w->data.lightningRed = 255;
			w->data.lightningGreen = 128;
			w->data.lightningBlue = 0;
			w->data.visualEffectBegin = 200;
			w->data.visualEffectEnd = 201;
			// The two angles have different divisors: 90 of 360 and 45 of 180 both come out as
			// 0.25.
			w->data.windDirection = 90;
			w->data.windDirectionRange = 45;
			for (std::uint32_t layer = 0; layer < 32; ++layer) {
				// 127 is the byte for standing still: 127 / 1270 - 0.1 is 0. The ends of the range
				// are put on layers 0 and 1 further down, giving about -0.1 and 0.1008.
				w->cloudLayerSpeedX[layer] = 127;
				w->cloudLayerSpeedY[layer] = static_cast<std::uint8_t>(layer);
				for (std::uint32_t time = 0; time < 4; ++time) {
					w->cloudColors[layer][time] = { static_cast<std::uint8_t>(layer), static_cast<std::uint8_t>(time), 1, 2 };
					w->cloudAlphas[layer][time] = 0.25f * static_cast<float>(time);
				}
			}
			w->cloudLayerSpeedX[0] = 0;
			w->cloudLayerSpeedX[1] = 255;
			// A set bit switches a layer off, so layer 5 alone must read Enabled false.
			w->cloudLayerDisabledBits = 1u << 5;
			RE::BSFixedString_Release(&w->cloudTextures[3]);
			RE::BSFixedString_Set(&w->cloudTextures[3], "Sky\\Layer3.dds");
			RE::BSFixedString_Release(&w->cloudTextures[4]);
			RE::BSFixedString_Set(&w->cloudTextures[4], "");
			w->imageSpaces[1] = nullptr;  // no Day image space
			w->visualEffect = Form(0x0010F5D7);
			return w;
		}
	};

	// Builds the object keyed by time of day that many members share. The arguments follow the
	// index order of the weather's arrays, 0 for Sunrise to 3 for Night.
	json TimeSet(json sunrise, json day, json sunset, json night)
	{
		return { { "Sunrise", std::move(sunrise) }, { "Day", std::move(day) }, { "Sunset", std::move(sunset) },
			{ "Night", std::move(night) } };
	}

	// Widens a float without rounding it again. The record's numbers come from float arithmetic,
	// so 51 / 255 must be compared as the float nearest 0.2, which isn't equal to the double 0.2.
	double F(float value) { return static_cast<double>(value); }

	constexpr const char* kTimes[] = { "Sunrise", "Day", "Sunset", "Night" };
	// Indexed by colour type, so the order must match the first index of colorData and there must
	// be a name for each of the kColorTypeCount types.
	constexpr const char* kColourKeys[] = { "SkyUpperColor", "FogNearColor", "CloudLayerColor", "AmbientColor", "SunlightColor",
		"SunColor", "StarsColor", "SkyLowerColor", "HorizonColor", "EffectLightingColor", "CloudLodDiffuseColor",
		"CloudLodAmbientColor", "FogFarColor", "SkyStaticsColor", "WaterMultiplierColor", "SunGlareColor", "MoonGlareColor" };
	// y / 1270 - 0.1 in float arithmetic, widened, for the bytes 0 to 31.
	constexpr double kYSpeeds[] = { -0.10000000149011612, -0.099212601780891418, -0.098425194621086121, -0.09763779491186142,
		-0.096850395202636719, -0.096062995493412018, -0.095275595784187317, -0.094488188624382019, -0.093700788915157318,
		-0.092913389205932617, -0.092125982046127319, -0.091338582336902618, -0.090551182627677917, -0.089763782918453217,
		-0.088976383209228516, -0.088188976049423218, -0.087401576340198517, -0.086614176630973816, -0.085826769471168518,
		-0.085039369761943817, -0.084251970052719116, -0.083464570343494415, -0.082677170634269714, -0.081889763474464417,
		-0.081102363765239716, -0.080314964056015015, -0.079527556896209717, -0.078740157186985016, -0.077952757477760315,
		-0.077165357768535614, -0.076377958059310913, -0.075590550899505615 };
}

TEST_F(WeatherWriter, EveryMemberOfAFullyPopulatedWeather)
{
	Weather* w = Populated();
	// Held by value: a reference into the temporary entry would dangle after this statement.
	const json record = SS::BuildEntry(*w)["Form"];

	std::vector<std::pair<std::string, json>> rows = {
		{ "FogDistanceDayNear", 100.0 },
		{ "FogDistanceDayFar", 200.0 },
		{ "FogDistanceDayMax", 0.75 },
		{ "FogDistanceDayPower", 1.5 },
		{ "FogDistanceNightNear", 300.0 },
		{ "FogDistanceNightFar", 400.0 },
		{ "FogDistanceNightMax", 0.25 },
		{ "FogDistanceNightPower", 2.5 },
	};
	json ambient = json::object();
	for (std::uint32_t time = 0; time < 4; ++time) {
		const std::string c = "0, " + std::to_string(10 + time) + ", 20, 30";
		ambient[kTimes[time]] = { { "DirectionalXPlus", c }, { "DirectionalXMinus", c }, { "DirectionalYPlus", c },
			{ "DirectionalYMinus", c }, { "DirectionalZPlus", c }, { "DirectionalZMinus", c }, { "Specular", "4, 1, 2, 3" },
			{ "Scale", 0.5 * time } };
	}
	rows.emplace_back("DirectionalAmbientLightingColors", ambient);
	for (std::uint32_t type = 0; type < Weather::kColorTypeCount; ++type) {
		const std::string t = std::to_string(type);
		rows.emplace_back(kColourKeys[type],
			TimeSet("255, " + t + ", 0, 7", "255, " + t + ", 1, 7", "255, " + t + ", 2, 7", "255, " + t + ", 3, 7"));
	}
	// Byte conversions in float arithmetic, then widened.
	const std::vector<std::pair<std::string, json>> bytes = {
		{ "WindSpeed", 0.501960813999176 },
		{ "TransDelta", 256.0 },
		{ "SunGlare", F(51.0f / 255.0f) },
		{ "SunDamage", 1.0 },
		{ "WindDirection", 0.25 },
		{ "WindDirectionRange", 0.25 },
		{ "PrecipitationBeginFadeIn", 0.0 },
		{ "PrecipitationEndFadeOut", F(102.0f / 255.0f) },
		{ "ThunderLightningBeginFadeIn", F(204.0f / 255.0f) },
		{ "ThunderLightningEndFadeOut", F(17.0f / 255.0f) },
		{ "ThunderLightningFrequency", F(15.0f / 255.0f) },
		{ "LightningColor", "255, 255, 128, 0" },
		{ "Flags", 0x34u },
		{ "VisualEffectBegin", 200u },
		{ "VisualEffectEnd", 201u },
		{ "Precipitation", "108A45:Skyrim.esm" },
		{ "ImageSpaces", TimeSet("000164:Skyrim.esm", "null", "00BD11:Dawnguard.esm", "000164:Skyrim.esm") },
	};
	rows.insert(rows.end(), bytes.begin(), bytes.end());
	json textures = json::array();
	json clouds = json::array();
	for (std::uint32_t layer = 0; layer < 32; ++layer) {
		// Layers 0 to 5 keep a texture of their own, apart from 3 and 4. Layer 4's empty text must
		// come out as a JSON null, just as the layers from 6 up do; a missing form is instead the
		// text "null".
		textures.push_back(layer < 6 && layer != 3 && layer != 4 ? json(w->cloudTextures[layer].c_str()) : json(nullptr));
		const std::string l = std::to_string(layer);
		clouds.push_back({ { "Enabled", layer != 5 },
			{ "XSpeed", layer == 0 ? -0.10000000149011612 : (layer == 1 ? 0.10078739374876022 : 0.0) },
			{ "YSpeed", kYSpeeds[layer] },
			{ "Colors", TimeSet("2, " + l + ", 0, 1", "2, " + l + ", 1, 1", "2, " + l + ", 2, 1", "2, " + l + ", 3, 1") },
			{ "Alphas", TimeSet(0.0, 0.25, 0.5, 0.75) } });
	}
	// Replaces the null that the loop put in this place with the name Populated gave layer 3.
	textures[3] = "Sky\\Layer3.dds";
	rows.emplace_back("CloudTextures", textures);
	rows.emplace_back("Clouds", clouds);
	rows.emplace_back("VisualEffect", "10F5D7:Skyrim.esm");
	rows.emplace_back("Aurora", json{ { "File", "Sky\\Aurora.nif" } });
	// Two bare strings in braces make a JSON array, whereas the nested pair given for Aurora makes
	// an object.
	rows.emplace_back("SkyStatics", json{ "01A340:Skyrim.esm", "01A341:Skyrim.esm" });
	// An id that finds nothing, and one that finds a static: "null" with their types.
	rows.emplace_back("Sounds", json::parse(R"([{"Sound":"03C7B2:Skyrim.esm","Type":1},{"Sound":"03C7B3:Skyrim.esm","Type":2},
		{"Sound":"null","Type":3},{"Sound":"null","Type":0}])"));
	rows.emplace_back("VolumetricLighting", TimeSet("001923:Update.esm", "null", "null", "001923:Update.esm"));

	// 8 fog distances, the ambient colours, 17 colours, the 17 rows of bytes, and 7 more from
	// CloudTextures to VolumetricLighting make 50. A new member of the record needs a row here and
	// a new count in both tests.
	ASSERT_EQ(rows.size(), 50u);
	std::set<std::string> keys;
	for (const auto& [key, expected] : rows) {
		keys.insert(key);
		// Has to stop the test: on a const json, operator[] with a key that isn't there is
		// undefined behaviour.
		ASSERT_TRUE(record.contains(key)) << key;
		EXPECT_EQ(record[key], expected) << key;
	}
	// The set drops duplicates, so 50 distinct keys, all found in a record of 50 members, prove
	// that the record holds these and no others.
	EXPECT_EQ(keys.size(), 50u);
	EXPECT_EQ(record.size(), 50u);
	EXPECT_EQ(record["CloudTextures"].size(), 32u);
	EXPECT_EQ(record["Clouds"].size(), 32u);
}

// Absent values take four forms here: an empty array for lists, the text "null" for forms, a JSON
// null for cloud textures and an empty text for the aurora's file.
TEST_F(WeatherWriter, AnEmptyWeatherWritesNullsEmptyTextsAndEmptyLists)
{
	auto* w = Form<Weather>(0x0000C821);  // SkyrimCloudy: no statics, sounds or forms
	for (RE::BSFixedString& texture : w->cloudTextures) {
		RE::BSFixedString_Release(&texture);
	}
	RE::BSFixedString_Release(&w->auroraModel);
	const json record = SS::BuildEntry(*w)["Form"];
	EXPECT_EQ(record["SkyStatics"], json::array());
	EXPECT_EQ(record["Sounds"], json::array());
	EXPECT_EQ(record["Aurora"], json({ { "File", "" } }));
	EXPECT_EQ(record["Precipitation"], "null");
	EXPECT_EQ(record["VisualEffect"], "null");
	EXPECT_EQ(record["ImageSpaces"], TimeSet("null", "null", "null", "null"));
	// The vector overload makes an array of 32 nulls, so the list keeps its full length even when
	// no layer has a texture.
	EXPECT_EQ(record["CloudTextures"], json(std::vector<std::nullptr_t>(32, nullptr)));
	EXPECT_EQ(record["Clouds"].size(), 32u);
	// Same count as for the full weather: an empty member is still written, never left out.
	EXPECT_EQ(record.size(), 50u);
}
