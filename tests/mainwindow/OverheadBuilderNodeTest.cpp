// The main window's "Overhead Builder" node: typed values stay in range, and
// "Build" starts a build whose frustum spans exactly one block.
#include <gtest/gtest.h>

#include <game/Cameras.h>

#include "Gui.h"
#include "MainWindowFixture.h"
#include "Utils/OverheadBuilder.h"

namespace
{
	// Values are typed into the sliders as text or set on the builder directly, "Build" and "Stop"
	// are clicked, and the result is read from the OverheadBuilder singleton. The last test calls
	// the builder's Process itself, standing in for camera frames, to follow an edited frustum
	// from the builder's copy to the game's camera.
	class OverheadBuilderNode : public vtltest::MainWindowFixture
	{
	protected:
		// The slider turned into a text field (Ctrl+Click), the text typed, Enter.
		testing::AssertionResult TypeValue(const char* label, const char* text)
		{
			if (auto opened = Open({ "Overhead Builder" }); !opened) {
				return opened;
			}
			return ui.SetValue(In({ "Overhead Builder", label }), text);
		}

		// The same object the window edits, so the tests see a change at once and must set
		// whatever they rely on.
		VTL::OverheadBuilder& builder = VTL::OverheadBuilder::GetSingleton();
	};
}

TEST_F(OverheadBuilderNode, TypedValuesOutsideTheSlidersRangesAreClamped)
{
	struct Case
	{
		const char* label;
		const char* text;
		// A float for both fields, so whole cells and fractional hours fit one table.
		float expected;
	};
	const Case cases[] = {
		{ "Half Grid", "-1", 0.0f },
		{ "Half Grid", "99", 10.0f },
		{ "Half Grid", "7", 7.0f },
		{ "Shooting Time", "-3", 0.0f },
		{ "Shooting Time", "30", 24.0f },
		{ "Shooting Time", "6.5", 6.5f },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::string(c.label) + " " + c.text);
		ASSERT_TRUE(TypeValue(c.label, c.text));
		// Compared as string_view, so the text counts and not the pointer. The half grid is an
		// integer and is converted for the shared check.
		const float value = std::string_view(c.label) == "Half Grid" ? static_cast<float>(builder.halfGrid) : builder.shootingHour;
		EXPECT_EQ(value, c.expected);
	}
}

TEST_F(OverheadBuilderNode, BuildSpansOneBlockAndHidesTheEditor)
{
	struct Case
	{
		std::int16_t halfGrid;
		// 2048 * (2 * halfGrid + 1), so a half grid of 4 gives 2048 * 9 = 18432.
		float extent;
	};
	const Case cases[] = { { 0, 2048.0f }, { 4, 18432.0f }, { 10, 43008.0f } };
	for (const Case& c : cases) {
		SCOPED_TRACE(c.halfGrid);
		// Reset on each pass, since the Build before it left the editor hidden and the builder
		// active.
		VTL::Gui::isShown.store(true);
		builder.active = false;
		builder.halfGrid = c.halfGrid;
		builder.minCell = { -7, 3 };
		ASSERT_TRUE(Open({ "Overhead Builder" }));
		ASSERT_TRUE(Click({ "Overhead Builder", "Build" }));
		EXPECT_TRUE(builder.active);
		EXPECT_TRUE(builder.firstShot);
		EXPECT_TRUE(builder.orthographic);
		EXPECT_EQ(builder.frustumLeft, -c.extent);
		EXPECT_EQ(builder.frustumRight, c.extent);
		EXPECT_EQ(builder.frustumBottom, -c.extent);
		EXPECT_EQ(builder.frustumTop, c.extent);
		// The centre of the first block: with a half grid of 4 it is (-7 + 4, 3 + 4) = (-3, 7).
		EXPECT_EQ(builder.currentCell.x, -7 + c.halfGrid);
		EXPECT_EQ(builder.currentCell.y, 3 + c.halfGrid);
		EXPECT_FALSE(VTL::Gui::isShown.load());
	}
	// "Stop" ends it.
	ASSERT_TRUE(Click({ "Overhead Builder", "Stop" }));
	EXPECT_FALSE(builder.active);
}

TEST_F(OverheadBuilderNode, AFrustumEditedInTheCameraNodeStaysOnTheGameCameraWhileNoBuildRuns)
{
	RE::NiCamera* camera = game::PlayerCameraNode(world());
	ASSERT_NE(camera, nullptr);
	builder.Process(0);  // the first camera frame: the copy is the camera's
	// The copy must already be taken before the edits, because the loop below expects Process to
	// carry it to the camera.
	ASSERT_FALSE(builder.captureFrustum);
	ASSERT_TRUE(Open({ "Camera", "Frustum" }));
	ASSERT_TRUE(ui.SetValue(In({ "Camera", "Frustum", "Left" }), "-123.5"));
	ASSERT_TRUE(ui.SetValue(In({ "Camera", "Frustum", "Far" }), "4321"));
	// Several frames, so an edit that reached the camera once and was then overwritten would be
	// caught. Both typed numbers are exact as floats, so equality holds.
	for (int frame = 0; frame < 3; ++frame) {
		builder.Process(0);
		EXPECT_EQ(camera->viewFrustum.left, -123.5f);
		EXPECT_EQ(camera->viewFrustum.farPlane, 4321.0f);
	}
	EXPECT_FALSE(builder.active);
}
