// The volumetric lighting panel through real frames.
#include <gtest/gtest.h>

#include "ColourChannels.h"
#include "Gui/Panels/VOLIEditor.h"
#include "PanelFixture.h"

using nlohmann::json;

namespace
{
	// Types, clicks and drags on the panel's controls, then checks both the live fields and the
	// entry saved for the record. Each test fetches the lighting, has Show draw the panel and open
	// its nodes, and only then acts on controls. The fields are read through pointers into the
	// same object that the panel edits.
	constexpr std::uint32_t kClearLighting = 0x01001920;

	class VolumetricLightingPanel : public vtltest::PanelFixture
	{
	protected:
		// The first frame has to be drawn before the nodes can be found and opened. A failed
		// ASSERT_TRUE leaves only this helper; the calling test is marked failed but goes on.
		void Show(RE::BGSVolumetricLighting* lighting)
		{
			panel = [lighting] { VTL::VOLIEditor(lighting); };
			ui.Frame();
			for (const char* node : { "General", "Custom Color", "Density", "Phase Function", "Sampling Repartition" }) {
				ASSERT_TRUE(OpenInPanel({ "VOLIEditor", node })) << node;
			}
		}
	};

	std::vector<vtlui::PathPart> At(const char* node, const char* label) { return { "VOLIEditor", node, label }; }
}

TEST_F(VolumetricLightingPanel, EveryControlWritesItsFieldAndSaveHandsTheWriterTheRecord)
{
	auto* l = Form<RE::BGSVolumetricLighting>(kClearLighting);
	Show(l);
	std::vector<Row> rows = {
		{ At("General", "Intensity"), "2.75", &l->intensity, 2.75, "/Intensity", 2.75 },
		{ At("Custom Color", "Contribution"), "0.125", &l->customColorContribution, 0.125, "/CustomColorContribution", 0.125 },
		{ At("Density", "Contribution"), "0.25", &l->densityContribution, 0.25, "/DensityContribution", 0.25 },
		{ At("Density", "Size"), "750.5", &l->densitySize, 750.5, "/DensitySize", 750.5 },
		{ At("Density", "Wind Speed"), "12.5", &l->densityWindSpeed, 12.5, "/DensityWindSpeed", 12.5 },
		{ At("Density", "Falling Speed"), "7.75", &l->densityFallingSpeed, 7.75, "/DensityFallingSpeed", 7.75 },
		{ At("Phase Function", "Contribution"), "0.375", &l->phaseFunctionContribution, 0.375, "/PhaseFunctionContribution", 0.375 },
		{ At("Phase Function", "Scattering"), "-0.625", &l->phaseFunctionScattering, -0.625, "/PhaseFunctionScattering", -0.625 },
		{ At("Sampling Repartition", "Range Factor"), "42.5", &l->samplingRepartitionRangeFactor, 42.5, "/SamplingRepartitionRangeFactor",
			42.5 },
	};
	// The colour's floats, each a key of its own.
	const char* parts[3] = { "##X", "##Y", "##Z" };
	// In the same order as the parts and keys, since one index joins all three arrays with the
	// typed bytes.
	float* channels[3] = { &l->red, &l->green, &l->blue };
	const char* keys[3] = { "/ColorR", "/ColorG", "/ColorB" };
	const int bytes[3] = { 51, 102, 204 };
	for (int i = 0; i < 3; ++i) {
		// Divided in float, as the field is one: 51 gives 0.2f, which is not the double 0.2.
		const float value = static_cast<float>(bytes[i]) / 255.0f;
		rows.push_back({ { "VOLIEditor", "Custom Color", "Color", parts[i] }, std::to_string(bytes[i]), channels[i], value, keys[i], value });
	}

	SetRows(rows);
	// Twelve controls were changed, yet the form counts as recorded once.
	EXPECT_EQ(Recorded(), 1u);
	const json entry = SavedEntry(*l);
	EXPECT_EQ(entry["Form"], Expected(rows));
	// Nine single controls and three colour channels; a key beyond these would make the entry
	// larger.
	EXPECT_EQ(entry["Form"].size(), 12u);
}

TEST_F(VolumetricLightingPanel, TypingOneColourChannelLeavesTheOtherTwoAsTheyWereInTheRecordToo)
{
	auto* l = Form<RE::BGSVolumetricLighting>(kClearLighting);
	Show(l);
	float* const live[] = { &l->red, &l->green, &l->blue };
	// Values that a trip through bytes would alter: 1.5 lies above 1, 0.123 * 255 is 31.365 and
	// 0.3 * 255 is 76.5. A panel that rewrote all three channels on one edit would lose them.
	const float start[] = { 1.5f, 0.123f, 0.3f };
	EXPECT_TRUE(vtlui::TypeEachChannelAlone(ui, InPanel(At("Custom Color", "Color")), live, start));
	EXPECT_EQ(Recorded(), 1u);
	// Blue was typed last; the record holds red and green as they were.
	const json form = SavedEntry(*l)["Form"];
	// The saved number is the float widened to double, so the expected one is widened from a float
	// too; a plain 0.123 would not be equal.
	EXPECT_EQ(form["ColorR"], static_cast<double>(1.5f));
	EXPECT_EQ(form["ColorG"], static_cast<double>(0.123f));
	EXPECT_EQ(form["ColorB"], static_cast<double>(100.0f / 255.0f));
}

TEST_F(VolumetricLightingPanel, ItsSlidersAndDragsKeepTheirRanges)
{
	auto* l = Form<RE::BGSVolumetricLighting>(kClearLighting);
	Show(l);
	// Drags started near a bound and pulled past it stop there; sliders
	// clicked at their ends take their bounds.
	struct Case
	{
		std::vector<vtlui::PathPart> path;
		float* field;
		float min;
		float max;
		bool slider;
	};
	const Case cases[] = {
		{ At("General", "Intensity"), &l->intensity, 0.0f, 30.0f, false },
		{ At("Density", "Wind Speed"), &l->densityWindSpeed, 0.0f, 100.0f, false },
		{ At("Density", "Falling Speed"), &l->densityFallingSpeed, 0.0f, 100.0f, false },
		{ At("Sampling Repartition", "Range Factor"), &l->samplingRepartitionRangeFactor, 1.0f, 80.0f, false },
		{ At("Custom Color", "Contribution"), &l->customColorContribution, 0.0f, 1.0f, true },
		{ At("Density", "Contribution"), &l->densityContribution, 0.0f, 1.0f, true },
		{ At("Phase Function", "Contribution"), &l->phaseFunctionContribution, 0.0f, 1.0f, true },
		{ At("Density", "Size"), &l->densitySize, 0.1f, 10000.0f, true },
		{ At("Phase Function", "Scattering"), &l->phaseFunctionScattering, -1.0f, 1.0f, true },
	};
	for (const Case& c : cases) {
		// Only the path and the field matter here; the other members of the row are filler.
		const vtlui::Item item = Control(Row{ c.path, "", c.field, 0.0, "", nullptr });
		if (c.slider) {
			ASSERT_TRUE(ui.ClickAt(item, 0.01f, 0.5f)) << item.path;
			EXPECT_EQ(*c.field, c.min) << item.path;
			ASSERT_TRUE(ui.ClickAt(item, 0.99f, 0.5f)) << item.path;
			EXPECT_EQ(*c.field, c.max) << item.path;
		} else {
			*c.field = c.min + (c.max - c.min) / 100.0f;
			// The start is a hundredth of the range above the minimum, for example 0.3 for
			// Intensity and 1.79 for Range Factor, so 150 pixels to the left would pass the bound
			// if nothing held it.
			ASSERT_TRUE(ui.Drag(item, ImVec2(-150.0f, 0.0f))) << item.path;
			EXPECT_EQ(*c.field, c.min) << item.path;
			*c.field = c.max - (c.max - c.min) / 100.0f;
			ASSERT_TRUE(ui.Drag(item, ImVec2(150.0f, 0.0f))) << item.path;
			EXPECT_EQ(*c.field, c.max) << item.path;
		}
	}
}
