// The game's picture follows the records the panels edit: the image space
// in effect, the weather's precipitation and volumetric lighting, and an
// interior's lighting template.
#include <gtest/gtest.h>

#include <game/Renderer.h>

#include "Gui/Panels/ImageSpaceEditor.h"
#include "Gui/Panels/LightingTemplateEditor.h"
#include "Gui/Panels/SPGDEditor.h"
#include "Gui/Panels/VOLIEditor.h"
#include "PanelFixture.h"

namespace
{
	class Picture : public vtltest::PanelFixture
	{
	protected:
		// A point of the ground that no reference covers.
		static constexpr int kGroundX = 10;
		static constexpr int kGroundY = 700;
		// Just above the horizon, where the volumetric lighting glows.
		static constexpr int kGlowY = game::Renderer::kHeight * 2 / 5 - 1;

		std::uint32_t Frame()
		{
			host->RunFrames(1);
			return Pixel(kGroundX, kGroundY);
		}

		void ShowWeather(std::uint32_t formID) { world().sky->currentWeather = Form<RE::TESWeather>(formID); }
	};

	bool Darker(std::uint32_t a, std::uint32_t b)
	{
		for (int shift : { 0, 8, 16 }) {
			if (((a >> shift) & 0xFF) >= ((b >> shift) & 0xFF)) {
				return false;
			}
		}
		return true;
	}
}

TEST_F(Picture, LowerBrightnessDarkensTheGroundWhileTheEndOfFrameEffectIsOn)
{
	auto* imageSpace = Form<RE::TESImageSpace>(0x000A4B9F);  // the clear weather's, all day
	panel = [imageSpace] { VTL::ImageSpaceEditor(imageSpace); };
	ui.Frame();
	EXPECT_EQ(Frame(), game::kGroundColour);
	ASSERT_TRUE(OpenInPanel({ "ImageSpaceEditor", "Cinematic" }));
	ASSERT_TRUE(ui.SetValue(InPanel({ "ImageSpaceEditor", "Cinematic", "Brightness" }), "0.5"));
	const std::uint32_t dimmed = Frame();
	EXPECT_TRUE(Darker(dimmed, game::kGroundColour)) << std::hex << dimmed;

	*RE::GetEndOfFrameImageSpaceEnabled() = false;
	EXPECT_EQ(Frame(), game::kGroundColour);
	*RE::GetEndOfFrameImageSpaceEnabled() = true;
	EXPECT_EQ(Frame(), dimmed);

	// A cell's own image space (the test room's neutral one) comes before
	// the weather's: the room's ground keeps its template's ambient colour.
	world().tes->interiorCell = Form<RE::TESObjectCELL>(0x00016DF5);
	const RE::Color ambient = Form<RE::BGSLightingTemplate>(0x0003B3D4)->data.ambient;
	EXPECT_EQ(Frame(), static_cast<std::uint32_t>(ambient.red << 16 | ambient.green << 8 | ambient.blue));
	world().tes->interiorCell = nullptr;
	EXPECT_EQ(Frame(), dimmed);
}

TEST_F(Picture, SnowTurnsTheRainWeathersStreaksIntoFlakes)
{
	auto* rain = Form<RE::BGSShaderParticleGeometryData>(0x00108A45);
	EXPECT_EQ(Form<RE::TESWeather>(0x0010A241)->precipitation, rain);
	panel = [rain] { VTL::SPGDEditor(rain); };
	ui.Frame();
	// The clear weather has no precipitation.
	host->RunFrames(1);
	EXPECT_EQ(CountPixels(game::kRainColour), 0);

	ShowWeather(0x0010A241);
	host->RunFrames(1);
	const int streaks = CountPixels(game::kRainColour);
	EXPECT_GT(streaks, 0);
	EXPECT_EQ(CountPixels(game::kSnowColour), 0);

	ASSERT_TRUE(ui.ChooseComboEntry(InPanel({ "SPGDEditor", "Shader" }), { "kSnow" }));
	host->RunFrames(1);
	EXPECT_EQ(CountPixels(game::kRainColour), 0);
	const int flakes = CountPixels(game::kSnowColour);
	EXPECT_GT(flakes, 0);

	// Fewer particles, fewer flakes; none at all without density.
	ASSERT_TRUE(ui.SetValue(InPanel({ "SPGDEditor", "Particle Density" }), "100"));
	host->RunFrames(1);
	EXPECT_LT(CountPixels(game::kSnowColour), flakes);
	ASSERT_TRUE(ui.SetValue(InPanel({ "SPGDEditor", "Particle Density" }), "0"));
	host->RunFrames(1);
	EXPECT_EQ(CountPixels(game::kSnowColour), 0);
}

TEST_F(Picture, IntensityZeroRemovesTheVolumetricGlow)
{
	auto* lighting = Form<RE::BGSVolumetricLighting>(0x01001920);  // the clear weather's, all day
	panel = [lighting] { VTL::VOLIEditor(lighting); };
	ui.Frame();
	const std::uint32_t sky = Pixel(10, 10);
	host->RunFrames(1);
	const std::uint32_t glowing = Pixel(10, kGlowY);
	EXPECT_NE(glowing, sky);
	EXPECT_TRUE(Darker(sky, glowing)) << std::hex << glowing;

	// Off with the game's switch, and with no intensity.
	*RE::GetVolumetricLightingEnabled() = false;
	host->RunFrames(1);
	EXPECT_EQ(Pixel(10, kGlowY), sky);
	*RE::GetVolumetricLightingEnabled() = true;
	host->RunFrames(1);
	EXPECT_EQ(Pixel(10, kGlowY), glowing);
	ASSERT_TRUE(OpenInPanel({ "VOLIEditor", "General" }));
	ASSERT_TRUE(ui.SetValue(InPanel({ "VOLIEditor", "General", "Intensity" }), "0"));
	host->RunFrames(1);
	EXPECT_EQ(Pixel(10, kGlowY), sky);
}

TEST_F(Picture, TheTestRoomsTemplateAmbientColourIsItsGround)
{
	auto* room = Form<RE::TESObjectCELL>(0x00016DF5);
	auto* lighting = Form<RE::BGSLightingTemplate>(0x0003B3D4);
	ASSERT_EQ(room->lightingTemplate, lighting);
	panel = [lighting] { VTL::LightingTemplateEditor(lighting); };
	ui.Frame();
	world().tes->interiorCell = room;
	const RE::Color ambient = lighting->data.ambient;
	EXPECT_EQ(Frame(), static_cast<std::uint32_t>(ambient.red << 16 | ambient.green << 8 | ambient.blue));

	ASSERT_TRUE(OpenInPanel({ "##LightingTemplateEditor", "Ambient" }));
	const vtlui::Item colour = InPanel({ "##LightingTemplateEditor", "Ambient", "Ambient Color" });
	ASSERT_TRUE(ui.SetValue(ui.Within(colour, { "##X" }), "200"));
	ASSERT_TRUE(ui.SetValue(ui.Within(colour, { "##Z" }), "17"));
	EXPECT_EQ(Frame(), static_cast<std::uint32_t>(200 << 16 | ambient.green << 8 | 17));

	// Outdoors the land keeps its colour.
	world().tes->interiorCell = nullptr;
	EXPECT_EQ(Frame(), game::kGroundColour);
}
