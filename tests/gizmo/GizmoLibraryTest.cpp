// The gizmo library in real ImGui frames: handles grabbed and dragged with the
// UI driver's screen drags, seen by a perspective camera.
#include <gtest/gtest.h>

#include <ImGuizmo.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "GizmoCamera.h"
#include "UiDriver.h"

using vtltest::GizmoCamera;
using vtltest::Point;
using vtltest::RowOf;
using vtltest::Dot;
using vtltest::Cross;
using vtltest::Unit;

namespace
{
	// Drives ImGuizmo inside real ImGui frames and checks what the mouse does to the matrices. The
	// fixture's frame callback draws the gizmos in its list and records vertices, hover and use,
	// while the tests change that list, run frames and drag between points projected by the same
	// camera. Handle positions are derived from the world length of an 80-pixel axis, so they
	// follow the camera's distance. A table of drags covers the handles one by one, and the last
	// test checks the matrix component functions without any UI.
	constexpr float kPi = 3.14159265f;

	// A matrix turned about Z by `degrees`, at `at`.
	std::vector<float> Turned(float degrees, Point at)
	{
		// Degrees become radians here; 30 degrees gives c = 0.866 and s = 0.5, so row 0 is (0.866,
		// 0.5, 0).
		const float c = std::cos(degrees * kPi / 180.0f), s = std::sin(degrees * kPi / 180.0f);
		// Sixteen floats, row after row, for row vectors: the position sits in elements 12 to 14.
		return { c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, at.x, at.y, at.z, 1 };
	}

	// One gizmo to draw. Manipulate edits the matrix in place, and changes counts the frames in
	// which it reported an edit; nothing resets the count, so tests replace the whole entry to
	// start afresh.
	struct Gizmo
	{
		ImGuizmo::OPERATION operation;
		ImGuizmo::MODE mode;
		std::vector<float> matrix;
		int changes{ 0 };
	};

	// Holds what the frame callback draws and what it saw. The tests write gizmos, camera and
	// cover between frames, and read the other fields after RunFrames; those describe the latest
	// frame.
	class GizmoLibrary : public testing::Test
	{
	protected:
		// Declared, like the other fields, before ui, whose callback uses them: they exist before
		// the driver is built and outlive it.
		GizmoCamera camera{ { 0.0f, -12.0f, 6.0f }, { 0.0f, 0.0f, 0.0f } };
		std::vector<Gizmo> gizmos;
		// Vertices the gizmos added in the latest frame; 0 means that nothing of them was drawn.
		int vertices{ 0 };
		bool over{ false };
		bool overBefore{ false };
		bool usingBefore{ false };
		// A window of its own, 80 pixels square, centred on the point.
		std::optional<ImVec2> cover;

		// The overlay's full-screen window without input, as the frame loop opens it.
		vtlui::Driver ui{ [this] {
			// Read before this frame's Manipulate calls, so both values show what is left from the
			// frame before.
			overBefore = ImGuizmo::IsOver();
			usingBefore = ImGuizmo::IsUsing();
			ImGui::SetNextWindowPos(ImVec2(0, 0));
			ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
			ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(0, 0, 0, 0));
			ImGui::Begin("gizmo", nullptr, 0xC330B);
			ImGuizmo::SetDrawlist(ImGui::GetWindowDrawList());
			// The same 1280 x 720 area that GizmoCamera::Screen projects to; with another
			// rectangle the points computed by the tests would miss the handles.
			ImGuizmo::SetRect(0, 0, GizmoCamera::kWidth, GizmoCamera::kHeight);
			// The window's draw list may already hold vertices after Begin, so the gizmos' share
			// is taken as a difference.
			const int before = ImGui::GetWindowDrawList()->VtxBuffer.Size;
			for (std::size_t i = 0; i < gizmos.size(); ++i) {
				// Separates the IDs of gizmos drawn in the same window, which matters when two are
				// otherwise identical.
				ImGui::PushID(static_cast<int>(i));
				Gizmo& g = gizmos[i];
				if (ImGuizmo::Manipulate(camera.view, camera.projection, g.operation, g.mode, g.matrix.data())) {
					++g.changes;
				}
				ImGui::PopID();
			}
			vertices = ImGui::GetWindowDrawList()->VtxBuffer.Size - before;
			// Read after the gizmos are submitted, so unlike overBefore it answers for this very
			// frame.
			over = ImGuizmo::IsOver();
			ImGui::End();
			ImGui::PopStyleColor();
			if (cover) {
				// Half of 80 to the left and up puts the window's centre on the point.
				ImGui::SetNextWindowPos(ImVec2(cover->x - 40, cover->y - 40));
				ImGui::SetNextWindowSize(ImVec2(80, 80));
				ImGui::Begin("Cover", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
				ImGui::End();
			}
		} };

		// The point must lie in front of the camera, because Screen returns nothing behind it and
		// the result is dereferenced unchecked.
		ImVec2 At(Point p) const { return *camera.Screen(p); }
		// Row 3 is the matrix's position, so this is the axis length at the gizmo itself.
		float Length(const std::vector<float>& m) const { return camera.AxisLength(RowOf(m.data(), 3)); }
	};

	// One drag and its expected result. The end points are functions because they depend on the
	// axis length, which is known only once the camera and the start matrix are combined.
	struct DragCase
	{
		const char* name;
		ImGuizmo::OPERATION operation;
		ImGuizmo::MODE mode;
		std::vector<float> start;
		// Where the drag starts and ends, given the gizmo's origin, its rows
		// and the length of its axes.
		std::function<ImVec2(const GizmoCamera&, Point, const float*, float)> from;
		std::function<ImVec2(const GizmoCamera&, Point, const float*, float)> to;
		// What the matrix must be after it.
		std::function<void(const float* after, const float* start, const GizmoCamera&, ImVec2 to)> check;
	};

	// Stands in for the fixture's At in the table's lambdas, which have no fixture to call; it too
	// needs a point in front of the camera.
	ImVec2 Screen(const GizmoCamera& c, Point p) { return *c.Screen(p); }
	ImVec2 Offset(ImVec2 p, float dx, float dy) { return ImVec2(p.x + dx, p.y + dy); }

	// A tolerance of 0 demands equal coordinates, which the scale case uses for rows that must
	// stay untouched.
	void ExpectPoint(Point actual, Point expected, float tolerance, const char* what)
	{
		EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
		EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
		EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
	}

	// Rows 0 to 2 hold rotation and scale, so a pure move must leave them as they were; row 3 is
	// left to the caller.
	void ExpectRowsKept(const float* after, const float* start)
	{
		for (int r = 0; r < 3; ++r) {
			ExpectPoint(RowOf(after, r), RowOf(start, r), 1e-5f, "row");
		}
	}

	// The cursor moves in whole pixels: a pixel at the gizmo is about 0.02
	// world units, and 1/48 of the scale boxes' distance.
	constexpr float kPixel = 0.03f;
	// The boxes sit at 0.6 of 80 pixels, which is 48, so one pixel is about 0.021 of the ratio and
	// this allows a little over two.
	constexpr float kRatio = 0.05f;

	// Allows two pixels, 0.06 units, since both the press and the release are rounded to whole
	// pixels.
	void ExpectTranslation(const float* after, const float* start, Point by)
	{
		ExpectPoint(RowOf(after, 3), RowOf(start, 3) + by, 2.0f * kPixel, "translation");
		ExpectRowsKept(after, start);
	}

	float Length3(Point p) { return std::sqrt(Dot(p, p)); }

	// Lies off the world's origin, so a turn or scale that wrongly took in the position would move
	// it and be noticed.
	const Point kOrigin{ 1.0f, 0.5f, 0.0f };
	const Point kX{ 1, 0, 0 };
	const Point kY{ 0, 1, 0 };

	// Adding a fixed distance to the grab point makes the expected move independent of the axis
	// length: from 0.6 l to 0.6 l + 1.5 is 1.5 units at any l. On the matrix turned by 30 degrees,
	// world mode gives (1.5, 0, 0) and local mode 1.5 times row 0, about (1.30, 0.75, 0).
	const DragCase kDrags[] = {
		{ "XArrowWorldOnATurnedMatrix", ImGuizmo::TRANSLATE, ImGuizmo::WORLD, Turned(30, kOrigin),
			[](auto& c, Point o, const float*, float l) { return Screen(c, o + kX * (0.6f * l)); },
			[](auto& c, Point o, const float*, float l) { return Screen(c, o + kX * (0.6f * l + 1.5f)); },
			[](const float* a, const float* s, auto&, ImVec2) { ExpectTranslation(a, s, kX * 1.5f); } },
		{ "XArrowLocalOnATurnedMatrix", ImGuizmo::TRANSLATE, ImGuizmo::LOCAL, Turned(30, kOrigin),
			[](auto& c, Point o, const float* m, float l) { return Screen(c, o + RowOf(m, 0) * (0.6f * l)); },
			[](auto& c, Point o, const float* m, float l) { return Screen(c, o + RowOf(m, 0) * (0.6f * l + 1.5f)); },
			[](const float* a, const float* s, auto&, ImVec2) { ExpectTranslation(a, s, RowOf(s, 0) * 1.5f); } },
		{ "XYSquare", ImGuizmo::TRANSLATE, ImGuizmo::WORLD, Turned(0, kOrigin),
			[](auto& c, Point o, const float*, float l) { return Screen(c, o + Point{ 0.375f * l, 0.375f * l, 0 }); },
			[](auto& c, Point o, const float*, float l) { return Screen(c, o + Point{ 0.375f * l + 1.0f, 0.375f * l - 0.5f, 0 }); },
			[](const float* a, const float* s, auto&, ImVec2) { ExpectTranslation(a, s, { 1.0f, -0.5f, 0.0f }); } },
		{ "CentreHandleInTheScreensPlane", ImGuizmo::TRANSLATE, ImGuizmo::WORLD, Turned(0, kOrigin),
			[](auto& c, Point o, const float*, float) { return Screen(c, o); },
			[](auto& c, Point o, const float*, float) { return Offset(Screen(c, o), 40.0f, -25.0f); },
			[](const float* a, const float* s, const GizmoCamera& c, ImVec2 to) {
				// Projects the new position again: the centre must have followed the cursor to the
				// release point.
				const ImVec2 at = *c.Screen(RowOf(a, 3));
				EXPECT_NEAR(at.x, to.x, 0.5f);
				EXPECT_NEAR(at.y, to.y, 0.5f);
				// The move has no part along the view direction, so the gizmo keeps its depth.
				EXPECT_NEAR(Dot(RowOf(a, 3) - RowOf(s, 3), c.forward()), 0.0f, 1e-3f);
				ExpectRowsKept(a, s);
			} },
		{ "ZRingQuarterTurn", ImGuizmo::ROTATE, ImGuizmo::WORLD, Turned(0, kOrigin),
			[](auto& c, Point o, const float*, float l) { return Screen(c, o + Point{ 0.7071f * l, 0.7071f * l, 0 }); },
			[](auto& c, Point o, const float*, float l) { return Screen(c, o + Point{ -0.7071f * l, 0.7071f * l, 0 }); },
			[](const float* a, const float* s, auto&, ImVec2) {
				const Point x = RowOf(a, 0);
				// The drag goes from 45 to 135 degrees on the ring, as 0.7071 is the sine and
				// cosine of 45. Row 0 thus turns from (1, 0, 0) to about (0, 1, 0), whose atan2 is
				// 90 degrees.
				EXPECT_NEAR(std::atan2(x.y, x.x) * 180.0f / kPi, 90.0f, 1.0f);
				EXPECT_NEAR(x.z, 0.0f, 1e-4f);
				EXPECT_NEAR(Length3(x), 1.0f, 1e-4f);
				EXPECT_EQ(std::memcmp(a + 12, s + 12, 4 * sizeof(float)), 0) << "the position is kept";
			} },
		{ "ScreenRing", ImGuizmo::ROTATE, ImGuizmo::WORLD, Turned(0, kOrigin),
			[](auto& c, Point o, const float*, float) { return Offset(Screen(c, o), 100.0f, 0.0f); },
			[](auto& c, Point o, const float*, float) { return Offset(Screen(c, o), 0.0f, -100.0f); },
			[](const float* a, const float* s, const GizmoCamera& c, ImVec2) {
				// A quarter turn about the view's direction.
				const Point x = RowOf(a, 0);
				// Works because the camera looks within the YZ plane: X is perpendicular to the
				// view direction, so a quarter turn about that direction leaves no part of it
				// along X.
				EXPECT_NEAR(Dot(x, kX), 0.0f, 0.02f);
				// The cross product is the axis of the turn; the absolute value accepts either
				// sense of rotation.
				EXPECT_NEAR(std::fabs(Dot(Unit(Cross(kX, x)), c.forward())), 1.0f, 1e-3f);
				EXPECT_EQ(std::memcmp(a + 12, s + 12, 4 * sizeof(float)), 0) << "the position is kept";
			} },
		{ "XScaleToTwiceItsDistance", ImGuizmo::SCALE_X, ImGuizmo::WORLD, Turned(30, kOrigin),
			[](auto& c, Point o, const float* m, float l) { return Screen(c, o + RowOf(m, 0) * (0.6f * l)); },
			[](auto& c, Point o, const float* m, float l) { return Screen(c, o + RowOf(m, 0) * (1.2f * l)); },
			[](const float* a, const float* s, auto&, ImVec2) {
				// Pulling the box from 0.6 l to 1.2 l doubles the row, from (0.866, 0.5, 0) to
				// about (1.73, 1, 0). The row stays turned although the case asks for world mode.
				ExpectPoint(RowOf(a, 0), RowOf(s, 0) * 2.0f, 2.0f * kRatio, "row 0 (scale is always local)");
				ExpectPoint(RowOf(a, 1), RowOf(s, 1), 0.0f, "row 1");
				ExpectPoint(RowOf(a, 2), RowOf(s, 2), 0.0f, "row 2");
				ExpectPoint(RowOf(a, 3), RowOf(s, 3), 0.0f, "position");
			} },
		{ "UniformHandle", ImGuizmo::SCALEU, ImGuizmo::LOCAL, Turned(30, kOrigin),
			[](auto& c, Point o, const float* m, float l) { return Screen(c, o + RowOf(m, 1) * (0.4f * l)); },
			[](auto& c, Point o, const float* m, float l) { return Screen(c, o + RowOf(m, 1) * (0.6f * l)); },
			[](const float* a, const float* s, auto&, ImVec2) {
				for (int r = 0; r < 3; ++r) {
					// The ratio of the distances is 0.6 / 0.4 = 1.5. The drag runs along row 1
					// alone, yet all three rows must grow by it.
					ExpectPoint(RowOf(a, r), RowOf(s, r) * 1.5f, 1.5f * kRatio, "row");
				}
			} },
	};
}

TEST_F(GizmoLibrary, DragsOfEachHandleChangeTheMatrixAsTheHandleSays)
{
	for (const DragCase& c : kDrags) {
		SCOPED_TRACE(c.name);
		// A fresh entry sets changes back to 0 and keeps the previous case's matrix out of this
		// one.
		gizmos = { { c.operation, c.mode, c.start } };
		ui.RunFrames(2);
		// Measured once from the start matrix, so both ends of the drag use the same length.
		const float l = Length(c.start);
		const ImVec2 from = c.from(camera, RowOf(c.start.data(), 3), c.start.data(), l);
		const ImVec2 to = c.to(camera, RowOf(c.start.data(), 3), c.start.data(), l);
		ASSERT_TRUE(ui.DragScreen(from, to));
		EXPECT_GT(gizmos[0].changes, 0);
		// Compares with c.start, which the drag cannot touch because the gizmo edits its own copy.
		c.check(gizmos[0].matrix.data(), c.start.data(), camera, to);
		EXPECT_FALSE(ImGuizmo::IsUsing()) << "the release ends the drag";
	}
}

TEST_F(GizmoLibrary, APressOffTheHandlesChangesNothing)
{
	gizmos = { { ImGuizmo::UNIVERSAL, ImGuizmo::WORLD, Turned(0, kOrigin) } };
	ui.RunFrames(2);
	const ImVec2 o = At(kOrigin);
	// The press is about 335 pixels from the centre, well beyond the 80-pixel axes and the screen
	// ring at 100.
	ASSERT_TRUE(ui.DragScreen(Offset(o, 300, 150), Offset(o, 350, 200)));
	EXPECT_EQ(gizmos[0].changes, 0);
	EXPECT_EQ(gizmos[0].matrix, Turned(0, kOrigin));
}

TEST_F(GizmoLibrary, AnAxisAtTheCameraAndARingSeenEdgeOnAreNeitherDrawnNorGrabbed)
{
	// Looking along the world's Y: its arrow points at the camera, the X
	// and Z rings are seen edge-on.
	camera = GizmoCamera({ 0.0f, -12.0f, 0.0f }, { 0.0f, 0.0f, 0.0f });
	// The camera looks straight at this point, so it projects to the display's centre.
	const Point origin{ 0, 0, 0 };
	const float l = camera.AxisLength(origin);
	const struct
	{
		const char* name;
		ImGuizmo::OPERATION operation;
		// Where the handle would be if it were drawn: on the Y arrow's line, or on the ring's
		// circle in its own plane.
		Point press;
	} cases[] = {
		{ "Y arrow", ImGuizmo::TRANSLATE_Y, kY * (0.6f * l) },
		{ "X ring", ImGuizmo::ROTATE_X, Point{ 0, 0, l } },
		{ "Z ring", ImGuizmo::ROTATE_Z, Point{ l, 0, 0 } },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		gizmos = { { c.operation, ImGuizmo::WORLD, Turned(0, origin) } };
		// Hovers without a button first, so the drawing and hover checks come before any press.
		ui.input().MouseMove(At(c.press));
		ui.RunFrames(3);
		EXPECT_EQ(vertices, 0) << "nothing is drawn";
		EXPECT_FALSE(over);
		ASSERT_TRUE(ui.DragScreen(At(c.press), Offset(At(c.press), 30, 30)));
		EXPECT_EQ(gizmos[0].changes, 0);
	}
	// The Y ring faces the camera and is drawn.
	gizmos = { { ImGuizmo::ROTATE_Y, ImGuizmo::WORLD, Turned(0, origin) } };
	ui.RunFrames(1);
	// Shows that the zero counts above come from the viewing angle and not from a setup that draws
	// nothing.
	EXPECT_GT(vertices, 0);
}

TEST_F(GizmoLibrary, OfTwoGizmosOnlyTheGrabbedOneChangesAndAPressGoesToTheFirstDrawn)
{
	const Point second{ -2.0f, 0.0f, 0.0f };
	gizmos = { { ImGuizmo::TRANSLATE, ImGuizmo::WORLD, Turned(0, kOrigin) }, { ImGuizmo::TRANSLATE, ImGuizmo::WORLD, Turned(0, second) } };
	ui.RunFrames(2);
	const float l = camera.AxisLength(second);
	// Pulls the second gizmo's arrow back by one unit along X, from -2 to -3.
	ASSERT_TRUE(ui.DragScreen(At(second + kX * (0.6f * l)), At(second + kX * (0.6f * l - 1.0f))));
	EXPECT_EQ(gizmos[0].changes, 0);
	EXPECT_EQ(gizmos[0].matrix, Turned(0, kOrigin));
	EXPECT_GT(gizmos[1].changes, 0);
	// Element 12 is the position's X.
	EXPECT_NEAR(gizmos[1].matrix[12], second.x - 1.0f, 2.0f * kPixel);

	// One on top of the other: the first drawn takes the press.
	gizmos = { { ImGuizmo::TRANSLATE, ImGuizmo::WORLD, Turned(0, kOrigin) }, { ImGuizmo::TRANSLATE, ImGuizmo::WORLD, Turned(0, kOrigin) } };
	ui.RunFrames(2);
	// Measured anew, because this gizmo lies at another depth than the second one above.
	const float lo = Length(gizmos[0].matrix);
	ASSERT_TRUE(ui.DragScreen(At(kOrigin + kX * (0.6f * lo)), At(kOrigin + kX * (0.6f * lo + 1.0f))));
	EXPECT_GT(gizmos[0].changes, 0);
	EXPECT_EQ(gizmos[1].changes, 0);
}

TEST_F(GizmoLibrary, AGizmoBehindTheCameraIsNotDrawnAndTakesNoPress)
{
	// The camera stands at y = -12 and looks towards +Y, so y = -20 is behind it. At cannot be
	// used for this point, which is why the drag below takes plain pixel positions.
	gizmos = { { ImGuizmo::UNIVERSAL, ImGuizmo::WORLD, Turned(0, { 0.0f, -20.0f, 6.0f }) } };
	ui.RunFrames(2);
	EXPECT_EQ(vertices, 0);
	// Where its mirror image would be: the middle of the picture.
	ASSERT_TRUE(ui.DragScreen({ 640, 360 }, { 700, 300 }));
	EXPECT_EQ(gizmos[0].changes, 0);
	EXPECT_FALSE(over);
}

TEST_F(GizmoLibrary, OverAndUsingFollowTheHandlesAndAGizmoNotDrawnLastFrameIsNeither)
{
	gizmos = { { ImGuizmo::TRANSLATE, ImGuizmo::WORLD, Turned(0, kOrigin) } };
	ui.RunFrames(2);
	const ImVec2 handle = At(kOrigin + kX * (0.6f * Length(gizmos[0].matrix)));
	// 80 pixels below the arrow, clear of the handles.
	ui.input().MouseMove(Offset(handle, 0, 80));
	ui.RunFrames(2);
	EXPECT_FALSE(over);
	ui.input().MouseMove(handle);
	// One frame is enough for over, which is read after the gizmo is drawn; overBefore needs the
	// next frame, run below.
	ui.RunFrames(1);
	EXPECT_TRUE(over);
	ui.RunFrames(1);
	EXPECT_TRUE(overBefore) << "at the next frame's start it still counts";

	ui.input().MouseButton(ImGuiMouseButton_Left, true);
	// The first frame takes the press, and the second sees it at its start as usingBefore.
	ui.RunFrames(2);
	EXPECT_TRUE(usingBefore);
	// Not drawn for a frame: neither over nor held, and the drag is over.
	const auto kept = gizmos;
	gizmos.clear();
	// The first frame draws no gizmo; the second reads the effect at its start.
	ui.RunFrames(2);
	EXPECT_FALSE(overBefore);
	EXPECT_FALSE(usingBefore);
	gizmos = kept;
	// The button is still down from before the gap, so a drag that survived it would move the
	// matrix by these 40 pixels.
	ui.input().MouseMove(Offset(handle, 40, 0));
	ui.RunFrames(2);
	EXPECT_EQ(gizmos[0].matrix, kept[0].matrix) << "the held button no longer drags";
	// Lets go of the button so that the test does not end with it held.
	ui.input().MouseButton(ImGuiMouseButton_Left, false);
	ui.RunFrames(1);
}

TEST_F(GizmoLibrary, OverAnImGuiWindowTheGizmoNeitherHoversNorGrabs)
{
	gizmos = { { ImGuizmo::TRANSLATE, ImGuizmo::WORLD, Turned(0, kOrigin) } };
	ui.RunFrames(2);
	const ImVec2 handle = At(kOrigin + kX * (0.6f * Length(gizmos[0].matrix)));
	cover = handle;
	ui.input().MouseMove(handle);
	// Gives the new window time to appear and take the hover, since ImGui works out the hovered
	// window from windows it already knows.
	ui.RunFrames(3);
	EXPECT_FALSE(over);
	ASSERT_TRUE(ui.DragScreen(handle, Offset(handle, 30, 0)));
	EXPECT_EQ(gizmos[0].changes, 0);

	// Uncovered, the same drag moves it.
	cover.reset();
	ASSERT_TRUE(ui.DragScreen(handle, Offset(handle, 30, 0)));
	// The counterpart of the check above: it was the window, not a missed handle, that stopped the
	// first drag.
	EXPECT_GT(gizmos[0].changes, 0);
}

TEST(GizmoComponents, RecomposeAndDecomposeAreInversesForPitchesBelowNinetyDegrees)
{
	const struct
	{
		float t[3], r[3], s[3];
	} cases[] = {
		{ { 0, 0, 0 }, { 0, 0, 0 }, { 1, 1, 1 } },
		{ { 10, -20, 30 }, { 30, 45, 60 }, { 2, 2, 2 } },
		{ { -5, 5, 0.5f }, { -170, -89, 120 }, { 1, 0.5f, 3 } },
		{ { 1, 2, 3 }, { 90, 10, -90 }, { 0.25f, 0.25f, 0.25f } },
	};
	for (const auto& c : cases) {
		float m[16];
		ImGuizmo::RecomposeMatrixFromComponents(c.t, c.r, c.s, m);
		float t[3], r[3], s[3];
		ImGuizmo::DecomposeMatrixToComponents(m, t, r, s);
		for (int i = 0; i < 3; ++i) {
			EXPECT_FLOAT_EQ(t[i], c.t[i]);
			EXPECT_NEAR(r[i], c.r[i], 0.01f) << i;
			EXPECT_NEAR(s[i], c.s[i], 1e-5f) << i;
		}
		// With row vectors the last column of a transform is 0, 0, 0, 1.
		EXPECT_EQ(m[3], 0.0f);
		EXPECT_EQ(m[15], 1.0f);
	}

	// Rows are the rotation's rows times their scales.
	float m[16];
	const float t[3] = { 0, 0, 0 }, r[3] = { 0, 0, 90 }, s[3] = { 2, 1, 1 };
	ImGuizmo::RecomposeMatrixFromComponents(t, r, s, m);
	// A quarter turn about Z makes row 0 (0, 1, 0), doubled to (0, 2, 0), and row 1 (-1, 0, 0) at
	// scale 1.
	EXPECT_NEAR(m[0], 0.0f, 1e-6f);
	EXPECT_NEAR(m[1], 2.0f, 1e-6f);
	EXPECT_NEAR(m[4], -1.0f, 1e-6f);

	// A vanishing scale becomes 0.001, and decomposes as such.
	const float zero[3] = { 0, -1e-9f, 0 };
	ImGuizmo::RecomposeMatrixFromComponents(t, r, zero, m);
	float dt[3], dr[3], ds[3];
	ImGuizmo::DecomposeMatrixToComponents(m, dt, dr, ds);
	for (float v : ds) {
		// The input includes -1e-9, so a tiny negative scale also comes back as positive 0.001.
		EXPECT_NEAR(v, 0.001f, 1e-7f);
	}
	// The rows are short but not zero, so the 90-degree turn can still be read from them.
	EXPECT_NEAR(dr[2], 90.0f, 0.01f);

	// A matrix of zero rows decomposes to FLT_EPSILON scales, no NaN.
	const float empty[16] = {};
	ImGuizmo::DecomposeMatrixToComponents(empty, dt, dr, ds);
	for (int i = 0; i < 3; ++i) {
		EXPECT_EQ(ds[i], FLT_EPSILON);
		EXPECT_FALSE(std::isnan(dr[i]));
	}
}
