// The image space panel through real frames: every control writes its live
// field and records the image space; "Save" hands the writer its record;
// the blur radius combo over the sixteen codes.
#include <gmock/gmock.h>

#include <bit>

#include "ColourChannels.h"
#include "Gui/Panels/ImageSpaceEditor.h"
#include "PanelFixture.h"
#include "Serialization/Entry.h"

using nlohmann::json;
using testing::HasSubstr;

namespace
{
	constexpr std::uint32_t kClearImageSpace = 0x000A4B9F;

	class ImageSpacePanel : public vtltest::PanelFixture
	{
	protected:
		// Returns nothing because ASSERT_TRUE leaves the enclosing function with a bare return.
		// All three nodes are opened here, since the controls inside a closed one cannot be
		// reached.
		void Show(RE::TESImageSpace* imageSpace)
		{
			// Counts the frames in which the editor reports a change, not the edits, so typing one
			// number can add more than one.
			panel = [this, imageSpace] { changes += VTL::ImageSpaceEditor(imageSpace) ? 1 : 0; };
			ui.Frame();
			ASSERT_TRUE(OpenInPanel({ "ImageSpaceEditor", "HDR" }));
			ASSERT_TRUE(OpenInPanel({ "ImageSpaceEditor", "Cinematic" }));
			ASSERT_TRUE(OpenInPanel({ "ImageSpaceEditor", "Depth of Field" }));
		}

		vtlui::Item Blur() const { return InPanel({ "ImageSpaceEditor", "Depth of Field", "Blur Radius" }); }

		int changes{ 0 };
	};

	// Builds the full path from the panel's root, so rows need only name their node and label.
	std::vector<vtlui::PathPart> At(const char* node, const char* label) { return { "ImageSpaceEditor", node, label }; }
}

TEST_F(ImageSpacePanel, EveryControlWritesItsFieldAndSaveHandsTheWriterTheRecord)
{
	auto* imageSpace = Form<RE::TESImageSpace>(kClearImageSpace);
	Show(imageSpace);
	// A reference to the live data: the rows keep pointers into it, so they read what the panel
	// has just written.
	RE::ImageSpaceData& d = imageSpace->data;
	// Each row holds the control's path, the text to type, the live field with its expected value,
	// and the place in the record with the value expected there. "White" expects
	// 0.10000000149011612 because 0.1 has no exact float and the record widens the stored float to
	// a double.
	std::vector<Row> rows = {
		{ At("HDR", "Eye Adapt Speed"), "1.5", &d.hdr.eyeAdaptSpeed, 1.5, "/Hdr/EyeAdaptSpeed", 1.5 },
		{ At("HDR", "Eye Adapt Strength"), "2.25", &d.hdr.eyeAdaptStrength, 2.25, "/Hdr/EyeAdaptStrength", 2.25 },
		{ At("HDR", "Bloom Blur Radius"), "3.5", &d.hdr.bloomBlurRadius, 3.5, "/Hdr/BloomBlurRadius", 3.5 },
		{ At("HDR", "Bloom Threshold"), "0.75", &d.hdr.bloomThreshold, 0.75, "/Hdr/BloomThreshold", 0.75 },
		{ At("HDR", "Bloom Scale"), "1.25", &d.hdr.bloomScale, 1.25, "/Hdr/BloomScale", 1.25 },
		{ At("HDR", "Receive Bloom Threshold"), "0.625", &d.hdr.receiveBloomThreshold, 0.625, "/Hdr/ReceiveBloomThreshold", 0.625 },
		{ At("HDR", "White"), "0.1", &d.hdr.white, 0.1f, "/Hdr/White", 0.10000000149011612 },
		{ At("HDR", "Sunlight Scale"), "1.875", &d.hdr.sunlightScale, 1.875, "/Hdr/SunlightScale", 1.875 },
		{ At("HDR", "Sky Scale"), "1.125", &d.hdr.skyScale, 1.125, "/Hdr/SkyScale", 1.125 },
		{ At("Cinematic", "Saturation"), "0.875", &d.cinematic.saturation, 0.875, "/Cinematic/Saturation", 0.875 },
		{ At("Cinematic", "Tint Amount"), "0.375", &d.tint.amount, 0.375, "/Tint/Amount", 0.375 },
		{ At("Cinematic", "Brightness"), "1.0625", &d.cinematic.brightness, 1.0625, "/Cinematic/Brightness", 1.0625 },
		{ At("Cinematic", "Contrast"), "1.4375", &d.cinematic.contrast, 1.4375, "/Cinematic/Contrast", 1.4375 },
		{ At("Depth of Field", "Strength"), "0.3125", &d.depthOfField.strength, 0.3125, "/DepthOfField/Strength", 0.3125 },
		{ At("Depth of Field", "Distance"), "1750", &d.depthOfField.distance, 1750.0, "/DepthOfField/Distance", 1750.0 },
		{ At("Depth of Field", "Range"), "3500", &d.depthOfField.range, 3500.0, "/DepthOfField/Range", 3500.0 },
	};
	// The channels are typed as bytes but stored as floats, while the record joins them into one
	// text with a leading 255. They therefore need rows of their own kind.
	Append(rows, ColourRows<float>(At("Cinematic", "Tint Color"), { 128, 64, 32 }, { &d.tint.red, &d.tint.green, &d.tint.blue },
		"/Tint/Color", "255, 128, 64, 32"));

	// Showing the panel and opening its nodes must not count as a change.
	EXPECT_EQ(Recorded(), 0u);
	SetRows(rows);
	// Only a lower bound, since one row may report several times while its text is typed.
	EXPECT_GE(changes, static_cast<int>(rows.size()));
	EXPECT_EQ(Recorded(), 1u);
	ASSERT_TRUE(ui.ChooseComboEntry(Blur(), { "NoSky 3" }));
	EXPECT_EQ(d.depthOfField.blurRadius, 30.0f);

	// The combo is not among the rows, so its two keys are added by hand: the one code for "NoSky
	// 3" is saved as a radius of 3 and a sky of false. The whole form is then compared, so a
	// missing or surplus key fails too.
	json expected = Expected(rows);
	expected["DepthOfField"]["BlurRadius"] = 3;
	expected["DepthOfField"]["Sky"] = false;
	const json entry = SavedEntry(*imageSpace);
	EXPECT_EQ(entry["Form"], expected);
	EXPECT_EQ(entry["FormKey"], "0A4B9F:Skyrim.esm");
}

TEST_F(ImageSpacePanel, TypingOneTintChannelLeavesTheOtherTwoAsTheyWereAndTheRecordTheirBytes)
{
	auto* imageSpace = Form<RE::TESImageSpace>(kClearImageSpace);
	Show(imageSpace);
	auto& tint = imageSpace->data.tint;
	float* const live[] = { &tint.red, &tint.green, &tint.blue };
	// Chosen so that a trip through bytes would show: 0.3 falls between two byte steps and 1.5
	// lies above the range. An untouched channel that was rewritten from its byte would no longer
	// equal its start.
	const float start[] = { 0.3f, 0.3f, 1.5f };
	EXPECT_TRUE(vtlui::TypeEachChannelAlone(ui, InPanel(At("Cinematic", "Tint Color")), live, start));
	EXPECT_EQ(Recorded(), 1u);
	// Blue was typed last: red and green keep their 76 (0.3 x 255 = 76.5).
	EXPECT_EQ(SavedEntry(*imageSpace)["Form"]["Tint"]["Color"], "255, 76, 76, 100");
}

TEST_F(ImageSpacePanel, EachBlurNameStoresItsCodeAndExportsItsRadiusAndSky)
{
	auto* imageSpace = Form<RE::TESImageSpace>(kClearImageSpace);
	Show(imageSpace);
	float& blur = imageSpace->data.depthOfField.blurRadius;
	// Names go in pairs, so the index gives both parts: half of it is the radius, and an even
	// index means with sky. Index 7 is "NoSky 3", radius 3 without sky.
	const char* names[16] = { "0", "NoSky 0", "1", "NoSky 1", "2", "NoSky 2", "3", "NoSky 3", "4", "NoSky 4", "5", "NoSky 5", "6",
		"NoSky 6", "7", "NoSky 7" };
	ASSERT_EQ(VTL::BlurRadiusNames.size(), 16u);
	auto name = VTL::BlurRadiusNames.begin();
	for (int k = 0; k < 16; ++k, ++name) {
		// The map lists the names in code order, as the combo does.
		EXPECT_STREQ(name->second, names[k]);
		// Starts each round from the same value with an empty lower half, which is what lets the
		// next check compare whole floats.
		blur = 2.0f;
		ASSERT_TRUE(ui.ChooseComboEntry(Blur(), { names[k] })) << names[k];
		// The codes are the upper halves of floats four apart, from 2 to 62. Index 7 gives 2 + 4 x
		// 7 = 30, whose bits are 0x41F00000, so its code is 0x41F0.
		EXPECT_EQ(blur, static_cast<float>(2 + 4 * k)) << names[k];
		EXPECT_EQ(name->first, std::bit_cast<std::uint32_t>(blur) >> 16) << names[k];
		// Builds the record directly, so every name is checked without saving sixteen times.
		const json depth = VTL::SSerializer::BuildEntry(*imageSpace)["Form"]["DepthOfField"];
		EXPECT_EQ(depth["BlurRadius"], k / 2) << names[k];
		EXPECT_EQ(depth["Sky"], k % 2 == 0) << names[k];
	}

	// Only the upper half is the code; the lower half stays.
	blur = std::bit_cast<float>(0x41D0ABCDu);
	// Goes from "3" (0x41D0) to "1" (0x4120, the upper half of 10.0) and must carry the 0xABCD
	// over unchanged.
	ASSERT_TRUE(ui.ChooseComboEntry(Blur(), { "1" }));
	EXPECT_EQ(std::bit_cast<std::uint32_t>(blur), 0x4120ABCDu);
}

TEST_F(ImageSpacePanel, TheBlurPreviewNamesTheCodeOrShowsItInHex)
{
	auto* imageSpace = Form<RE::TESImageSpace>(kClearImageSpace);
	Show(imageSpace);
	float& blur = imageSpace->data.depthOfField.blurRadius;
	struct Case
	{
		float value;
		const char* preview;
	};
	// The first three are known codes, including both ends of the list. 26.5 has the upper half
	// 0x41D4, which matches no name, and 0.0 shows that the hex is padded to four digits.
	const Case cases[] = { { 2.0f, "0" }, { 26.0f, "3" }, { 62.0f, "NoSky 7" }, { 26.5f, "Custom (0x41D4)" }, { 0.0f, "Custom (0x0000)" } };
	for (const Case& c : cases) {
		blur = c.value;
		// The value was written past the panel, so a frame has to be drawn before the preview can
		// show it.
		ui.Frame();
		EXPECT_EQ(ui.ComboPreview(Blur()), c.preview) << c.value;
	}
	// A custom code still takes a chosen name.
	blur = 26.5f;
	ASSERT_TRUE(ui.ChooseComboEntry(Blur(), { "NoSky 3" }));
	// Only the code is compared here: 0x41D4 has become 0x41F0, so an unknown start does not block
	// the choice.
	EXPECT_EQ(std::bit_cast<std::uint32_t>(blur) >> 16, 0x41F0u);
	EXPECT_EQ(Recorded(), 1u);
}
