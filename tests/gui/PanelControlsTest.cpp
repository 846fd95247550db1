// The record panels' shared controls through real frames: the RGB editors of
// colour bytes and of float colours, and the slider of an angle kept in degrees.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <limits>

#include "ColourChannels.h"
#include "GuiFixture.h"
#include "Gui/Widgets/PanelControls.h"

// Draws the colour editors and the degree slider through the fixture's content callback, then
// moves, drags or types in them and compares the caller's variables afterwards. Each callback
// captures the test's locals by reference and adds up the frames in which a control reported a
// change. Idle frames come before the edits, so a control that writes back a converted value
// without input shows up as a change or a drifted value. The byte conversions need no window and
// are checked by a plain test.
class PanelControlsTest : public vtltest::GuiFixture
{
};

TEST(PanelControls, EveryColourByteRoundTripsAndFractionsOutsideTheRangeDoNotWrap)
{
	// The counter is an int because a std::uint8_t could never reach 256 and the loop would not
	// end.
	for (int byte = 0; byte < 256; ++byte) {
		const auto b = static_cast<std::uint8_t>(byte);
		EXPECT_EQ(VTL::ColorFloatToByte(VTL::ColorByteToFloat(b)), b) << byte;
	}
	EXPECT_EQ(VTL::ColorByteToFloat(255), 1.0f);
	EXPECT_NEAR(VTL::ColorByteToFloat(128), 0.50196f, 1e-5f);

	struct Case
	{
		float value;
		std::uint8_t byte;
	};
	// The expected bytes drop the fraction: 0.999 * 255 = 254.745 gives 254, and 0.5 gives 127.
	// Wrapping would turn 1.5, scaled to 382, into 126 instead of 255. NaN fails every ordered
	// comparison, so its result depends on how a clamp is written; here it must be 255.
	const Case cases[] = {
		{ 1.0f, 255 }, { 1.5f, 255 }, { 0.999f, 254 }, { 0.5f, 127 }, { 0.0f, 0 }, { -0.2f, 0 }, { -1000.0f, 0 },
		{ std::numeric_limits<float>::quiet_NaN(), 255 }, { std::numeric_limits<float>::infinity(), 255 },
	};
	for (const Case& c : cases) {
		EXPECT_EQ(VTL::ColorFloatToByte(c.value), c.byte) << c.value;
	}
}

TEST_F(PanelControlsTest, TheColourEditorWritesOnlyOnAChangeAndNeverTheFourthByte)
{
	RE::Color color{ 128, 255, 7, 0xA5 };
	std::uint8_t rgb[3] = { 10, 20, 30 };
	int changes = 0;
	int byteChanges = 0;
	content = [&] {
		changes += VTL::ColorEdit("Colour", &color) ? 1 : 0;
		byteChanges += VTL::ColorEdit("Bytes", rgb[0], rgb[1], rgb[2]) ? 1 : 0;
	};
	ui.RunFrames(3);
	ASSERT_TRUE(ui.Hover(InTest({ "Colour", "##X" })));
	ui.RunFrames(100);
	EXPECT_EQ(changes, 0);
	EXPECT_EQ(color.red, 128);
	EXPECT_EQ(color.green, 255);

	// Dragging red changes red alone; the others come back as they were.
	ASSERT_TRUE(ui.Drag(InTest({ "Colour", "##X" }), ImVec2(-40.0f, 0.0f)));
	EXPECT_GT(changes, 0);
	EXPECT_LT(color.red, 128);
	EXPECT_EQ(color.green, 255);
	EXPECT_EQ(color.blue, 7);
	EXPECT_EQ(color.alpha, 0xA5);

	ASSERT_TRUE(ui.Drag(InTest({ "Bytes", "##Z" }), ImVec2(40.0f, 0.0f)));
	EXPECT_GT(byteChanges, 0);
	EXPECT_EQ(rgb[0], 10);
	EXPECT_EQ(rgb[1], 20);
	EXPECT_GT(rgb[2], 30);
}

TEST_F(PanelControlsTest, TheFloatColourEditorStoresTheTypedChannelAloneAndLeavesTheOthersBitForBit)
{
	// Channels between steps of 1/255, above 1, below 0, beyond int's range
	// once scaled, NaN and -0: each must come back as it was.
	const float nan = std::numeric_limits<float>::quiet_NaN();
	struct Case
	{
		std::array<float, 4> start;
		bool alpha;
	};
	const Case cases[] = {
		{ { 0.3f, 0.3f, 1.5f }, false },
		{ { 0.1234f, -0.25f, nan }, false },
		{ { 0.70711f, 2.5f, 0.0001f, 0.33333f }, true },
		{ { -0.0f, 1.0e10f, 0.5f, nan }, true },
	};
	std::array<float, 4> live{};
	bool alpha = false;
	int changes = 0;
	// The callback reads live and alpha anew each frame, so it serves every case; a null fourth
	// pointer asks for three channels.
	content = [&] { changes += VTL::FloatColorEdit("Colour", &live[0], &live[1], &live[2], alpha ? &live[3] : nullptr) ? 1 : 0; };
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::PrintToString(c.start));
		alpha = c.alpha;
		const std::size_t count = c.alpha ? 4 : 3;
		// Shown and hovered but not touched: nothing is written.
		live = c.start;
		ui.Frame();
		// Drops changes counted while typing in the previous case.
		changes = 0;
		ASSERT_TRUE(ui.Hover(InTest({ "Colour", "##X" })));
		ui.RunFrames(20);
		using Bits = std::array<std::uint32_t, 4>;
		// Bits are compared because NaN is unequal to itself, while -0 equals 0 and would hide a
		// lost sign.
		EXPECT_EQ(std::bit_cast<Bits>(live), std::bit_cast<Bits>(c.start));
		EXPECT_EQ(changes, 0);

		float* const channels[] = { &live[0], &live[1], &live[2], &live[3] };
		EXPECT_TRUE(vtlui::TypeEachChannelAlone(ui, InTest({ "Colour" }), std::span(channels, count), std::span(c.start.data(), count)));
		EXPECT_GE(changes, static_cast<int>(count)) << "a change for each typed channel";
	}
}

TEST_F(PanelControlsTest, TheDegreeSliderKeepsAnUntouchedAngleExactlyAndStoresDegrees)
{
	float angle = 90.0f;
	int changes = 0;
	content = [&] { changes += VTL::SliderDegrees("Angle", &angle, 0.0f, 360.0f) ? 1 : 0; };
	ui.RunFrames(100);
	EXPECT_EQ(angle, 90.0f);
	EXPECT_EQ(changes, 0);

	ASSERT_TRUE(ui.Drag(InTest({ "Angle" }), ImVec2(60.0f, 0.0f)));
	EXPECT_GT(changes, 0);
	EXPECT_GT(angle, 90.0f);
	EXPECT_LE(angle, 360.0f);
	// Lets the drag settle before the value is sampled; after that it must hold exactly.
	ui.RunFrames(10);
	const float dragged = angle;
	ui.RunFrames(50);
	EXPECT_EQ(angle, dragged);
}
