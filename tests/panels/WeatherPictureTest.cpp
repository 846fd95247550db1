// The game's picture follows the weather panel: the sky is the weather's
// "Sky Upper" colour of the time of day, and when the panel forces the
// weather again the sky takes its precipitation and hides the strips of its
// disabled cloud layers.
#include <gtest/gtest.h>

#include <game/Renderer.h>

#include "WeatherPanelFixture.h"

namespace
{
	using Weather = RE::TESWeather;

	class WeatherPicture : public vtltest::WeatherPanelFixture
	{
	protected:
		std::uint32_t At(int x, int y)
		{
			host->RunFrames(1);
			return Pixel(x, y);
		}
	};
}

TEST_F(WeatherPicture, TheSkyIsTheSkyUpperColourOfTheTimeOfDay)
{
	auto* clear = Form<Weather>(kClear);
	Show(clear);
	EXPECT_EQ(At(10, 10), 0x6EA0DCu);
	ASSERT_TRUE(OpenNodes({ "General", "Colors", "Day" }));
	ASSERT_TRUE(ui.SetValue(Control({ "General", "Colors", "Day", "Sky Upper", "##X" }), "20"));
	EXPECT_EQ(At(10, 10), 0x14A0DCu);
	// By night the night's colour.
	world().calendar->gameHour->value = 23.0f;
	host->RunFrames(1);
	const RE::Color night = clear->colorData[Weather::kSkyUpper][Weather::kNight];
	EXPECT_EQ(At(10, 10), static_cast<std::uint32_t>(night.red << 16 | night.green << 8 | night.blue));
}

TEST_F(WeatherPicture, ADisabledCloudLayerDisappearsWhenThePanelForcesTheWeather)
{
	auto* clear = Form<Weather>(kClear);
	Show(clear);
	const std::uint32_t sky = At(10, 10);
	// Layer 0's strip lies across rows 16 to 23 from column 40.
	EXPECT_NE(At(100, 20), sky);
	// Disabled in the record alone, the layer stays until the weather is applied.
	clear->cloudLayerDisabledBits |= 1u;
	EXPECT_NE(At(100, 20), sky);
	clear->cloudLayerDisabledBits &= ~1u;

	ASSERT_TRUE(OpenNodes({ "General", "Cloud Textures", "CloudLayer00##0" }));
	ASSERT_TRUE(ui.Click(Control({ "General", "Cloud Textures", "CloudLayer00##0", "Enabled" })));
	EXPECT_EQ(At(100, 20), sky);
	ASSERT_TRUE(ui.Click(Control({ "General", "Cloud Textures", "CloudLayer00##0", "Enabled" })));
	EXPECT_NE(At(100, 20), sky);
}

TEST_F(WeatherPicture, APrecipitationChosenInThePanelFallsOnceTheWeatherIsForced)
{
	auto* clear = Form<Weather>(kClear);
	Show(clear);
	host->RunFrames(1);
	EXPECT_EQ(CountPixels(game::kRainColour), 0);
	// Set behind the sky's back, it waits for the weather to be applied.
	clear->precipitation = Form(0x00108A45);
	host->RunFrames(1);
	EXPECT_EQ(CountPixels(game::kRainColour), 0);
	clear->precipitation = nullptr;

	ASSERT_TRUE(OpenNodes({ "Precipitation", "Precipitation" }));
	ASSERT_TRUE(ui.ChoosePicker(Control({ "Precipitation", "Precipitation", "Shader Particle" }), "RainParticles"));
	host->RunFrames(1);
	EXPECT_GT(CountPixels(game::kRainColour), 0);
	ASSERT_TRUE(ui.ChoosePicker(Control({ "Precipitation", "Precipitation", "Shader Particle" }), "NONE"));
	host->RunFrames(1);
	EXPECT_EQ(CountPixels(game::kRainColour), 0);
}
