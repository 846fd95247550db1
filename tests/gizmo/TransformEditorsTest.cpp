// The transform editors in a test window over the game, the test acting as
// the plug-in: the gizmo sits on what it edits in the game's perspective
// picture and is dragged there with the UI driver's screen drags.
#include <Windows.h>

#include <gtest/gtest.h>
#include <imgui.h>

#include <array>
#include <cmath>
#include <optional>

#include <game/Renderer.h>

#include "GameHelpers.h"
#include "GizmoCamera.h"
#include "Gui/Panels/RecordEditedForm.h"
#include "Gui/Widgets/Gizmo.h"
#include "Gui/Widgets/TransformEditors.h"
#include "KitFixture.h"
#include "Serialization/Serializer.h"
#include "UiDriver.h"

namespace
{
	// Runs the reference and node transform editors in a test window over the rendered game and
	// checks what reaches the game. The fixture boots the host, then its frame callback draws one
	// editor per frame, for the node transform when one is set and otherwise for the reference.
	// Tests type into fields or drag the gizmo at points projected by the game's camera, then read
	// the move and scale calls the world logged, the serializer's entry count and the reference
	// itself.
	constexpr std::uint32_t kGuard = 0x0001A001;

	class TransformEditors : public vtltest::KitFixture
	{
	protected:
		void SetUp() override
		{
			// The order counts: the interface passed to SKSE::Init comes from the host, and the
			// guard can be looked up only after the data is loaded.
			host = std::make_unique<game::Host>(vtltest::Options(folders));
			host->Boot();
			SKSE::Init(host->loadInterface());
			// The game draws its picture; the driver's window stays in front for the mouse.
			const HWND frames = GetForegroundWindow();
			host->CreateDevice();
			SetForegroundWindow(frames);
			host->LoadData();
			host->RunFrames(1);
			reference = Reference(kGuard);
			// Until this point reference is null and the callback would show no editor; these
			// frames lay out the fields that the tests look up.
			ui.RunFrames(2);
		}

		// The cast is unchecked, so the ID must belong to a reference.
		RE::TESObjectREFR* Reference(std::uint32_t formID) { return static_cast<RE::TESObjectREFR*>(world().LookupForm(formID)); }
		RE::NiCamera* Camera() { return VTL::GetCameraNode(RE::PlayerCamera::GetSingleton()); }

		// A world point on the display, through the camera's world-to-clip.
		ImVec2 Screen(RE::NiPoint3 p)
		{
			// Here each row is multiplied with (x, y, z, 1), unlike the row-vector matrices of the
			// gizmo library. Row 2, the depth, is not needed for a display position.
			const auto& w = Camera()->worldToClip;
			const float x = w[0][0] * p.x + w[0][1] * p.y + w[0][2] * p.z + w[0][3];
			const float y = w[1][0] * p.x + w[1][1] * p.y + w[1][2] * p.z + w[1][3];
			const float cw = w[3][0] * p.x + w[3][1] * p.y + w[3][2] * p.z + w[3][3];
			// Dividing by cw gives -1 to 1 across the picture; 0 lands on 640, 360. Y is flipped
			// because display rows count downwards. The result has meaning only for points in
			// front of the camera.
			return ImVec2((x / cw * 0.5f + 0.5f) * 1280.0f, (0.5f - y / cw * 0.5f) * 720.0f);
		}

		// The world length of the gizmo's 80-pixel axes at `p`.
		float AxisLength(RE::NiPoint3 p)
		{
			const ImVec2 a = Screen(p);
			// Projects a step of one unit along X and scales it up: if the step covers 0.4 pixels,
			// 80 pixels are 200 units.
			const ImVec2 b = Screen({ p.x + 1.0f, p.y, p.z });
			return 80.0f / std::hypot(b.x - a.x, b.y - a.y);
		}

		// Where the cursor at `pixel` points on the plane through `on` square
		// to `normal`: the point of the plane whose clip coordinates fall on
		// the pixel, where three planes meet.
		vtltest::Point OnPlane(ImVec2 pixel, vtltest::Point on, vtltest::Point normal)
		{
			using vtltest::Cross;
			using vtltest::Dot;
			const auto& w = Camera()->worldToClip;
			const float x = pixel.x / 640.0f - 1.0f, y = 1.0f - pixel.y / 360.0f;
			const vtltest::Point rx{ w[0][0], w[0][1], w[0][2] }, ry{ w[1][0], w[1][1], w[1][2] }, rw{ w[3][0], w[3][1], w[3][2] };
			// clip.x = x clip.w and clip.y = y clip.w.
			const vtltest::Point a = rx - rw * x, b = ry - rw * y;
			const float alpha = x * w[3][3] - w[0][3], beta = y * w[3][3] - w[1][3], gamma = Dot(normal, on);
			return (Cross(b, normal) * alpha + Cross(normal, a) * beta + Cross(a, b) * gamma) * (1.0f / Dot(a, Cross(b, normal)));
		}

		// Where the X arrow is grabbed (past the scale box at 0.6) and where
		// a drag `by` world units along X ends.
		std::pair<ImVec2, ImVec2> XArrowDrag(RE::NiPoint3 origin, float by)
		{
			const float l = AxisLength(origin);
			// Both ends share the offset of 0.85 l, so their distance in the world is exactly by.
			return { Screen({ origin.x + 0.85f * l, origin.y, origin.z }), Screen({ origin.x + 0.85f * l + by, origin.y, origin.z }) };
		}

		vtlui::Item In(vtlui::Path path) const { return ui.Find("Test", path); }

		RECT Box(const RE::TESObjectREFR& r) { return host->renderer().ScreenRect(r); }

		// Number of forms recorded so far, not of edits: many edits to one reference still give
		// one entry.
		std::size_t Recorded() { return VTL::Serializer::GetSingleton().GetEntryCount(); }

		RE::TESObjectREFR* reference{ nullptr };
		// The node editor's object, drawn in place of the reference's when set.
		std::optional<RE::NiTransform> local;
		RE::NiTransform parent{};
		// Result of the latest frame in which an editor was drawn.
		bool changed{ false };
		// Counts the whole background draw list, where the gizmo is drawn, so 0 also means that
		// nothing else drew there.
		int gizmoVertices{ 0 };

		vtlui::Driver ui{ [this] {
			ImGui::SetNextWindowPos(ImVec2(20.0f, 20.0f));
			ImGui::SetNextWindowSize(ImVec2(480.0f, 330.0f));
			ImGui::Begin("Test");
			// Opens the editor's header once, so its fields can be reached without a click and a
			// test could still close it.
			ImGui::SetNextItemOpen(true, ImGuiCond_Once);
			if (local) {
				changed = VTL::NiTransformEditor(&*local, parent);
			} else if (reference != nullptr) {
				// The editor runs first, as the argument, and its result tells RecordEditedForm
				// whether the reference changed.
				changed = VTL::RecordEditedForm(reference, VTL::ReferenceTransformEditor(reference));
			}
			ImGui::End();
			gizmoVertices = ImGui::GetBackgroundDrawList()->VtxBuffer.Size;
		} };
	};
}

TEST_F(TransformEditors, TheXArrowMovesTheGuardAlongXThroughTheGamesMoveAndItsBoxFollows)
{
	const RE::NiPoint3 start = reference->position;
	const RECT before = Box(*reference);
	EXPECT_GT(gizmoVertices, 0);
	// The gizmo sits on the guard: its centre is the foot of the guard's box.
	const ImVec2 centre = Screen(start);
	EXPECT_GT(centre.x, static_cast<float>(before.left));
	EXPECT_LT(centre.x, static_cast<float>(before.right));
	EXPECT_NEAR(centre.y, static_cast<float>(before.bottom), 12.0f);

	const auto [from, to] = XArrowDrag(start, 300.0f);
	ASSERT_TRUE(ui.DragScreen(from, to));
	// Guards back() on the next line.
	ASSERT_FALSE(world().moveToCalls.empty());
	// A drag makes a move for each frame that edits, so the last one holds the final place.
	const auto& move = world().moveToCalls.back();
	EXPECT_EQ(move.reference, reference);
	// The cursor moves in whole pixels, each worth several units at this distance, hence 10 of
	// 300; the other axes must stay put almost exactly.
	EXPECT_NEAR(move.position.x, start.x + 300.0f, 10.0f);
	EXPECT_NEAR(move.position.y, start.y, 0.01f);
	EXPECT_NEAR(move.position.z, start.z, 0.01f);
	EXPECT_EQ(move.target, 0u);
	EXPECT_EQ(move.cell, reference->parentCell);
	EXPECT_EQ(move.worldSpace, world().LookupForm(0x3C));
	// The reference was disabled while the move ran, and the next check finds it enabled again.
	EXPECT_TRUE(move.sawDisabled);
	EXPECT_FALSE(reference->IsDisabled());
	EXPECT_EQ(reference->position.x, move.position.x);
	ASSERT_FALSE(world().setScaleCalls.empty());
	// The scale is set again at its old value even though the drag changed only the position.
	EXPECT_NEAR(world().setScaleCalls.back().second, 1.0f, 1e-5f);
	EXPECT_EQ(Recorded(), 1u);

	// The picture shows it moved right.
	host->RunFrames(1);
	const RECT after = Box(*reference);
	EXPECT_GT(after.left, before.left + 50);
	EXPECT_NEAR(after.bottom, before.bottom, 2);
	// Pixels are stored row by row, 1280 to a row; this picks the middle of the guard's box at its
	// new place.
	const std::uint32_t rgba = host->renderer().ReadPixels()[static_cast<std::size_t>((after.top + after.bottom) / 2) * 1280 +
	                                                          static_cast<std::size_t>((after.left + after.right) / 2)];
	// The mask drops the top byte, leaving the three colour bytes.
	EXPECT_EQ(rgba & 0xFFFFFF, 0x3040C0u) << "the guard's colour";
}

TEST_F(TransformEditors, ScaleAloneMovesTheReferenceWhereItIsThenScalesIt)
{
	// Starts out disabled, so the check at the end can tell whether the edit clears a flag that
	// was there before it.
	reference->formFlags |= RE::TESForm::kDisabled;
	const RE::NiPoint3 position = reference->position;
	const RE::NiPoint3 angle = reference->angle;
	const RECT before = Box(*reference);
	ASSERT_TRUE(ui.SetValue(In({ "Transform", "Scale" }), "2.5"));
	ASSERT_FALSE(world().moveToCalls.empty());
	// Checks the intermediate moves as well, since typing edits the scale more than once.
	for (const auto& move : world().moveToCalls) {
		EXPECT_EQ(move.position.x, position.x);
		EXPECT_EQ(move.position.y, position.y);
		EXPECT_EQ(move.position.z, position.z);
		EXPECT_EQ(move.angle.x, angle.x);
		EXPECT_EQ(move.angle.z, angle.z);
		EXPECT_TRUE(move.sawDisabled);
	}
	// Each edit moves first, then scales: every move sees the scale the
	// edit before it left (typing "2.5" edits at "2", "2." and "2.5").
	const auto& moves = world().moveToCalls;
	const auto& scales = world().setScaleCalls;
	// One scale call for each move lets the loop below pair them by index.
	ASSERT_EQ(moves.size(), scales.size());
	for (std::size_t i = 0; i < moves.size(); ++i) {
		// Calls carry a factor and the reference keeps a percentage: after a scale call of 2, the
		// next move must see 200. The first move sees the initial 100.
		EXPECT_EQ(moves[i].scaleBefore, i == 0 ? 100 : static_cast<int>(std::lround(scales[i - 1].second * 100.0f))) << i;
	}
	EXPECT_EQ(world().setScaleCalls.back().second, 2.5f);
	EXPECT_EQ(reference->refScale, 250);
	EXPECT_FALSE(reference->IsDisabled()) << "the flag carried before is gone";
	const RECT after = Box(*reference);
	// At 2.5 times the size the box must be more than twice as wide; the slack covers rounding to
	// pixels.
	EXPECT_GT(after.right - after.left, 2 * (before.right - before.left));
}

TEST_F(TransformEditors, ATemporaryReferenceMovesUnrecorded)
{
	RE::TESObjectREFR* guard = reference;
	reference = world().CreateReference(guard->baseObject, guard->parentCell, 0xFF000010, { 200, 300, 0 });
	reference->formFlags |= RE::TESForm::kTemporary;
	// Draws the editor for the new reference before its fields are looked up.
	ui.RunFrames(1);
	ASSERT_TRUE(ui.SetValue(ui.Component(In({ "Transform", "Translation" }), 0), "250"));
	ASSERT_FALSE(world().moveToCalls.empty());
	EXPECT_EQ(world().moveToCalls.back().reference, reference);
	// The move did reach the reference, so the zero entry count below means unrecorded, not
	// unedited.
	EXPECT_EQ(reference->position.x, 250.0f);
	EXPECT_EQ(Recorded(), 0u);
	(void)guard;
}

TEST_F(TransformEditors, TheMovesWorldSpaceIsThatOfTheParentCellOrTheKeptCellWhenExterior)
{
	// Saved first, because the loop overwrites parentCell.
	RE::TESObjectCELL* exterior = reference->parentCell;
	auto* interior = static_cast<RE::TESObjectCELL*>(world().LookupForm(0x16DF5));
	RE::TESForm* tamriel = world().LookupForm(0x3C);
	const struct
	{
		const char* name;
		RE::TESObjectCELL* parent;
		// The cell the world keeps for the reference, used when there is no parent. An interior
		// parent wins over a kept exterior one, giving no world space, and the kept cell is not
		// passed on as the move's cell.
		RE::TESObjectCELL* kept;
		RE::TESObjectCELL* cell;
		RE::TESForm* worldSpace;
	} cases[] = {
		{ "exterior parent", exterior, nullptr, exterior, tamriel },
		{ "interior parent", interior, exterior, interior, nullptr },
		{ "kept exterior", nullptr, exterior, nullptr, tamriel },
		{ "kept interior", nullptr, interior, nullptr, nullptr },
		{ "no cell", nullptr, nullptr, nullptr, nullptr },
	};
	// Raised by 10 for each case, so the typed Y differs from the last one and causes an edit; an
	// unchanged value could leave back() on the previous case's call.
	int value = 100;
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		reference->parentCell = c.parent;
		world().keptCells[reference] = c.kept;
		ASSERT_TRUE(ui.SetValue(ui.Component(In({ "Transform", "Translation" }), 1), std::to_string(value += 10)));
		EXPECT_EQ(world().moveToCalls.back().cell, c.cell);
		EXPECT_EQ(world().moveToCalls.back().worldSpace, c.worldSpace);
	}
}

TEST_F(TransformEditors, TheNodeEditorsGizmoMovesTheWorldTransformAndChangesOnlyTheLocal)
{
	// A quarter turn about Z and a scale of 2 make the spaces clearly different: 200 units along
	// the world's X are 100 units along the local Y. An editor that mixed them up would fail the
	// checks below.
	parent = { RE::RotationMatrix_FromEulerAngles(0.0f, 0.0f, 1.5707964f), { 400.0f, 200.0f, 0.0f }, 2.0f };
	local = RE::NiTransform{ RE::RotationMatrix_FromEulerAngles(0.2f, 0.0f, 0.0f), { 50.0f, -60.0f, 50.0f }, 1.0f };
	const RE::NiTransform parentBefore = parent;
	const RE::NiTransform worldBefore = RE::SceneTransform_Multiply(parent, *local);
	ui.RunFrames(2);
	// World mode ("Local" is off): the arrow runs along the world's X.
	const auto [from, to] = XArrowDrag(worldBefore.translate, 200.0f);
	ASSERT_TRUE(ui.DragScreen(from, to));
	// Composed again from parent and local, so the check covers the editor's conversion back into
	// the parent's space.
	const RE::NiTransform worldAfter = RE::SceneTransform_Multiply(parent, *local);
	EXPECT_NEAR(worldAfter.translate.x, worldBefore.translate.x + 200.0f, 10.0f);
	EXPECT_NEAR(worldAfter.translate.y, worldBefore.translate.y, 0.05f);
	EXPECT_NEAR(worldAfter.translate.z, worldBefore.translate.z, 0.05f);
	EXPECT_NEAR(local->scale, 1.0f, 1e-4f);
	for (int r = 0; r < 3; ++r) {
		for (int c = 0; c < 3; ++c) {
			EXPECT_NEAR(worldAfter.rotate.entry[r][c], worldBefore.rotate.entry[r][c], 1e-4f);
		}
	}
	// The parent is an input only; its bytes must be unchanged.
	EXPECT_EQ(std::memcmp(&parent, &parentBefore, sizeof(parent)), 0);

	// Its fields edit the local transform directly.
	ASSERT_TRUE(ui.SetValue(In({ "Transform", "Scale" }), "3"));
	// The typed 3 is the local scale; with the parent's 2 the world scale becomes 6.
	EXPECT_EQ(local->scale, 3.0f);
	ASSERT_TRUE(ui.SetValue(ui.Component(In({ "Transform", "Rotation" }), 2), "0.5"));
	const auto angles = VTL::STransformEditors::ToEulerAngles(local->rotate);
	EXPECT_NEAR(angles.x, 0.2f, 1e-4f);
	// Angles are in radians. Setting Z must leave the X turn of 0.2 as it was, though both pass
	// through one rotation matrix.
	EXPECT_NEAR(angles.z, 0.5f, 1e-4f);
}

TEST_F(TransformEditors, ShowGizmoOffHidesTheOptionsAndTheGizmoAndAnEmptyMaskKeepsTheOptions)
{
	// Worked out while the gizmo is shown, so the drags below press where its arrow was.
	const auto [from, to] = XArrowDrag(reference->position, 300.0f);
	ASSERT_TRUE(ui.Click(In({ "Transform", "Gizmo", "Show Gizmo" })));
	ui.RunFrames(1);
	EXPECT_EQ(gizmoVertices, 0);
	EXPECT_FALSE(ui.Locate(In({ "Transform", "Gizmo", "Local" })).has_value());
	ASSERT_TRUE(ui.DragScreen(from, to));
	// The same drag moves the guard when the gizmo is on, so an empty log shows that the handles
	// are gone.
	EXPECT_TRUE(world().moveToCalls.empty());

	ASSERT_TRUE(ui.Click(In({ "Transform", "Gizmo", "Show Gizmo" })));
	for (const char* option : { "Translate", "Rotate", "Scale" }) {
		// The three options start on, so one click turns each off, as the check after the loop
		// confirms.
		ASSERT_TRUE(ui.Click(In({ "Transform", "Gizmo", option })));
	}
	EXPECT_FALSE(VTL::SGizmo::GetOptions().translate || VTL::SGizmo::GetOptions().rotate || VTL::SGizmo::GetOptions().scale);
	ui.RunFrames(1);
	EXPECT_EQ(gizmoVertices, 0);
	// Unlike Show Gizmo off, an empty mask leaves the options visible, so the user can turn a
	// handle back on.
	EXPECT_TRUE(ui.Locate(In({ "Transform", "Gizmo", "Local" })).has_value());
	ASSERT_TRUE(ui.DragScreen(from, to));
	EXPECT_TRUE(world().moveToCalls.empty());
}

TEST_F(TransformEditors, WithoutTheCameraObjectNoGizmoIsDrawnAndNothingChanges)
{
	// Must come before the camera is taken away, because the projection itself looks it up.
	const auto [from, to] = XArrowDrag(reference->position, 300.0f);
	RE::NiNode* root = RE::PlayerCamera::GetSingleton()->cameraRoot;
	// Empties the camera root's list of children, where the camera object is found.
	root->children.size = 0;
	ui.RunFrames(1);
	EXPECT_EQ(gizmoVertices, 0);
	ASSERT_TRUE(ui.DragScreen(from, to));
	EXPECT_TRUE(world().moveToCalls.empty());
	EXPECT_FALSE(changed);
}

TEST_F(TransformEditors, TheGameKeepsTheScaleAsARoundedPercentageWithinSixteenBitsAndAZeroScaleStillShowsTheGizmo)
{
	// The factor times 100 is rounded and then held within 0 to 65535: 123.4 gives 123, 0.6 gives
	// 1, 70000 gives 65535 and -300 gives 0.
	const std::pair<const char*, int> cases[] = { { "1.234", 123 }, { "0.006", 1 }, { "700", 65535 }, { "-3", 0 } };
	for (const auto& [text, percent] : cases) {
		ASSERT_TRUE(ui.SetValue(In({ "Transform", "Scale" }), text)) << text;
		EXPECT_EQ(reference->refScale, percent) << text;
	}
	// The last case left the scale at 0, which is what this frame draws.
	ui.RunFrames(1);
	EXPECT_GT(gizmoVertices, 0) << "drawn at the smallest scale";
}

TEST_F(TransformEditors, TheFieldsDragAtTheirSpeedsAndTheReferencesScaleHasNoBounds)
{
	// Each pixel to the right moves a field by its speed; angles go 10
	// pixels, so that the node editor's angles stay within a half turn.
	const auto dragged = [&](vtlui::Item item, auto read, float pixels = 100.0f) {
		const float before = read();
		EXPECT_TRUE(ui.Drag(item, ImVec2(pixels, 0.0f))) << item.path;
		// Change per pixel, so drags of different lengths compare with the same speed.
		return (read() - before) / pixels;
	};
	EXPECT_EQ(ui.ShownValue(In({ "Transform", "Scale" })), "1.000");
	// 100 pixels at 5 units each move the reference by about 500.
	EXPECT_NEAR(dragged(ui.Component(In({ "Transform", "Translation" }), 0), [&] { return reference->position.x; }), 5.0f, 0.5f);
	// 10 pixels at 0.1 make 1 radian; 100 would make 10, past a half turn of 3.14.
	EXPECT_NEAR(dragged(ui.Component(In({ "Transform", "Rotation" }), 2), [&] { return reference->angle.z; }, 10.0f), 0.1f, 0.01f);
	// The log is not empty when first read, because the drags before this one already set the
	// scale along with the move.
	EXPECT_NEAR(dragged(In({ "Transform", "Scale" }), [&] { return world().setScaleCalls.back().second; }), 0.01f, 0.001f);
	// Its limits (0.01 above 0) leave the drag free below 0.01.
	ASSERT_TRUE(ui.Drag(In({ "Transform", "Scale" }), ImVec2(-400.0f, 0.0f)));
	// The logged factor is the one passed to the game, before it is stored as a percentage that
	// stops at 0.
	EXPECT_LT(world().setScaleCalls.back().second, 0.0f);

	// Setting local switches the callback to the node editor from the next frame on.
	local = RE::NiTransform{ RE::RotationMatrix_FromEulerAngles(0.0f, 0.0f, 0.0f), { 50.0f, -60.0f, 50.0f }, 1.0f };
	ui.RunFrames(2);
	EXPECT_EQ(ui.ShownValue(In({ "Transform", "Scale" })), "1.000");
	EXPECT_NEAR(dragged(ui.Component(In({ "Transform", "Translation" }), 1), [&] { return local->translate.y; }), 5.0f, 0.5f);
	EXPECT_NEAR(dragged(ui.Component(In({ "Transform", "Rotation" }), 0),
					[&] { return VTL::STransformEditors::ToEulerAngles(local->rotate).x; }, 10.0f),
		0.1f, 0.01f);
	EXPECT_NEAR(dragged(In({ "Transform", "Scale" }), [&] { return local->scale; }), 0.01f, 0.001f);
}

namespace
{
	using vtltest::Point;
	using Axes = std::array<Point, 3>;

	// A reference's axes (its rotation's rows) for its angles in radians, as
	// the game turns a reference.
	Axes AxesOf(Point a)
	{
		const float sx = std::sin(a.x), cx = std::cos(a.x), sy = std::sin(a.y), cy = std::cos(a.y);
		const float sz = std::sin(a.z), cz = std::cos(a.z);
		return { { { cy * cz, cy * sz, -sy }, { sx * sy * cz - cx * sz, sx * sy * sz + cx * cz, sx * cy },
			{ cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy } } };
	}

	// The angles of such axes, the pitch within a quarter turn.
	Point AnglesOf(const Axes& r) { return { std::atan2(r[1].z, r[2].z), std::asin(-r[0].z), std::atan2(r[0].y, r[0].x) }; }

	// `v` turned about the unit `axis` by `angle` radians, right-handed.
	Point Turned(Point v, Point axis, float angle)
	{
		const float c = std::cos(angle);
		return v * c + vtltest::Cross(axis, v) * std::sin(angle) + axis * (vtltest::Dot(axis, v) * (1.0f - c));
	}

	// The signed angle from `a` to `b` about the unit `axis` they are square to.
	float AngleAbout(Point a, Point b, Point axis) { return std::atan2(vtltest::Dot(vtltest::Cross(a, b), axis), vtltest::Dot(a, b)); }

	enum class Handle
	{
		Arrow,       // along `axis`
		Square,      // in the plane square to `axis`
		Centre,      // in the screen's plane
		Ring,        // about `axis`
		ScreenRing,  // about the line of sight
		ScaleBox,    // the X axis's
	};

	struct HandleDrag
	{
		const char* name;
		// The options: Translate, Rotate, Scale, Local. With Scale ticked the
		// gizmo works along the reference's own axes, else along the world's
		// unless Local is ticked.
		bool translate, rotate, scale, local;
		Handle handle;
		int axis;
		// Arrows: how far, in axis lengths; squares and the centre: how far
		// along the plane's two axes (the screen's right and up), in axis
		// lengths; rings: the turn in radians, then where the ring is taken,
		// in radians from its point nearest the camera; the screen ring: the
		// turn, then where it is taken, in radians clockwise from the right;
		// the scale box: the ratio of the distances along its axis.
		float amount[2];
	};
}

TEST_F(TransformEditors, EachHandleOfTheGizmoOnATurnedAndScaledReferenceMovesTurnsOrScalesItWhereTheCursorTakesIt)
{
	const Point kAngles{ 0.35f, -0.45f, 2.2f };
	constexpr std::uint16_t kScale = 150;
	const RE::NiPoint3 home = reference->position;
	const Point origin{ home.x, home.y, home.z };
	const HandleDrag drags[] = {
		// The reference's gizmo as it starts: every operation, Scale making it local.
		{ "X arrow", true, true, true, false, Handle::Arrow, 0, { 0.6f } },
		{ "Y arrow", true, true, true, false, Handle::Arrow, 1, { -0.5f } },
		{ "Z arrow", true, true, true, false, Handle::Arrow, 2, { 0.7f } },
		{ "YZ square", true, true, true, false, Handle::Square, 0, { 0.4f, -0.3f } },
		{ "ZX square", true, true, true, false, Handle::Square, 1, { -0.35f, 0.3f } },
		{ "XY square", true, true, true, false, Handle::Square, 2, { 0.3f, 0.4f } },
		{ "centre", true, true, true, false, Handle::Centre, 0, { 0.5f, -0.4f } },
		{ "X ring", true, true, true, false, Handle::Ring, 0, { 0.4f, 0.7f } },
		{ "Y ring", true, true, true, false, Handle::Ring, 1, { -0.45f, 0.0f } },
		{ "Z ring", true, true, true, false, Handle::Ring, 2, { 0.5f, 0.0f } },
		{ "screen ring", true, true, true, false, Handle::ScreenRing, 0, { 0.6f, 0.5f } },
		{ "X scale box outwards", true, true, true, false, Handle::ScaleBox, 0, { 2.0f } },
		{ "X scale box inwards", true, true, true, false, Handle::ScaleBox, 0, { 0.6f } },
		// Scale off: the world's axes. The camera looks along Y: the YZ
		// square is seen edge-on and not offered, the X ring nearly so.
		{ "world X arrow", true, false, false, false, Handle::Arrow, 0, { 0.6f } },
		{ "world Y arrow", true, false, false, false, Handle::Arrow, 1, { 0.5f } },
		{ "world Z arrow", true, false, false, false, Handle::Arrow, 2, { -0.6f } },
		{ "world ZX square", true, false, false, false, Handle::Square, 1, { 0.4f, 0.3f } },
		{ "world XY square", true, false, false, false, Handle::Square, 2, { -0.3f, 0.4f } },
		{ "world X ring", false, true, false, false, Handle::Ring, 0, { 0.5f, 1.0f } },
		{ "world Y ring", false, true, false, false, Handle::Ring, 1, { -0.4f, 0.0f } },
		{ "world Z ring", false, true, false, false, Handle::Ring, 2, { 0.6f, 0.0f } },
		// Scale off and Local ticked: the reference's own axes again.
		{ "local X arrow", true, true, false, true, Handle::Arrow, 0, { 0.6f } },
		{ "local Z ring", true, true, false, true, Handle::Ring, 2, { -0.5f, 0.0f } },
	};
	for (const HandleDrag& d : drags) {
		SCOPED_TRACE(d.name);
		VTL::SGizmo::Options& options = VTL::SGizmo::GetOptions();
		const std::pair<const char*, bool*> ticks[] = { { "Translate", &options.translate }, { "Rotate", &options.rotate },
			{ "Scale", &options.scale }, { "Local", &options.local } };
		const bool wanted[] = { d.translate, d.rotate, d.scale, d.local };
		for (std::size_t i = 0; i < std::size(ticks); ++i) {
			if (*ticks[i].second != wanted[i]) {
				ASSERT_TRUE(ui.Click(In({ "Transform", "Gizmo", ticks[i].first })));
			}
			ASSERT_EQ(*ticks[i].second, wanted[i]);
		}
		reference->position = home;
		reference->angle = { kAngles.x, kAngles.y, kAngles.z };
		reference->refScale = kScale;
		ui.RunFrames(2);
		world().moveToCalls.clear();
		world().setScaleCalls.clear();

		const Axes own = AxesOf(kAngles);
		const Axes axes = d.scale || d.local ? own : Axes{ { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } } };
		const auto& camera = Camera()->world;
		const Point eye{ camera.translate.x, camera.translate.y, camera.translate.z };
		const Point look{ camera.rotate.entry[0][0], camera.rotate.entry[1][0], camera.rotate.entry[2][0] };
		const Point up{ camera.rotate.entry[0][1], camera.rotate.entry[1][1], camera.rotate.entry[2][1] };
		const Point right{ camera.rotate.entry[0][2], camera.rotate.entry[1][2], camera.rotate.entry[2][2] };
		const Point toCamera = vtltest::Unit(eye - origin);
		const float l = AxisLength(home);
		const Point axis = axes[d.axis];

		// Where the drag starts and ends in the world, and the plane on
		// which the gizmo follows the cursor.
		Point from, to, normal;
		switch (d.handle) {
		case Handle::Arrow:
		case Handle::ScaleBox: {
			const float at = d.handle == Handle::Arrow ? 0.85f : 0.6f;
			from = origin + axis * (at * l);
			to = d.handle == Handle::Arrow ? from + axis * (d.amount[0] * l) : origin + axis * (at * d.amount[0] * l);
			normal = vtltest::Unit(toCamera - axis * vtltest::Dot(toCamera, axis));
			break;
		}
		case Handle::Square: {
			const Point u = axes[(d.axis + 1) % 3], v = axes[(d.axis + 2) % 3];
			from = origin + (u + v) * (0.375f * l);
			to = from + (u * d.amount[0] + v * d.amount[1]) * l;
			normal = axis;
			break;
		}
		case Handle::Centre:
			from = origin;
			to = origin + (right * d.amount[0] + up * d.amount[1]) * l;
			normal = look;
			break;
		case Handle::Ring: {
			// Nearest the camera the ring's turn shows at its full length.
			const Point nearest = Turned(vtltest::Unit(toCamera - axis * vtltest::Dot(toCamera, axis)), axis, d.amount[1]);
			from = origin + nearest * l;
			to = origin + Turned(nearest, axis, d.amount[0]) * l;
			normal = axis;
			break;
		}
		case Handle::ScreenRing: {
			// 100 pixels around the centre; clockwise on the screen turns
			// about the line of sight.
			const Point start = Turned(right, look, d.amount[1]);
			const float radius = 1.25f * l;
			from = origin + start * radius;
			to = origin + Turned(start, look, d.amount[0]) * radius;
			normal = look;
			break;
		}
		}
		// The cursor sits on whole pixels: where those meet the plane.
		const auto pixel = [&](Point p) {
			const ImVec2 s = Screen({ p.x, p.y, p.z });
			return ImVec2(std::round(s.x), std::round(s.y));
		};
		const ImVec2 press = pixel(from), release = pixel(to);
		const Point pressed = OnPlane(press, origin, normal), released = OnPlane(release, origin, normal);

		Point position = origin;
		Axes turned = own;
		float scale = kScale / 100.0f;
		switch (d.handle) {
		case Handle::Arrow:
			position = origin + axis * vtltest::Dot(released - pressed, axis);
			break;
		case Handle::Square:
		case Handle::Centre:
			position = origin + (released - pressed);
			break;
		case Handle::Ring:
		case Handle::ScreenRing: {
			const Point about = d.handle == Handle::Ring ? axis : look;
			const float angle = AngleAbout(pressed - origin, released - origin, about);
			for (Point& row : turned) {
				row = Turned(row, about, angle);
			}
			break;
		}
		case Handle::ScaleBox:
			scale *= vtltest::Dot(released - origin, axis) / vtltest::Dot(pressed - origin, axis);
			break;
		}

		ASSERT_TRUE(ui.DragScreen(press, release));
		ASSERT_FALSE(world().moveToCalls.empty()) << "the drag took a handle";
		// A pixel at the gizmo is about 5 world units.
		EXPECT_NEAR(reference->position.x, position.x, 0.02f);
		EXPECT_NEAR(reference->position.y, position.y, 0.02f);
		EXPECT_NEAR(reference->position.z, position.z, 0.02f);
		const Point angles = AnglesOf(turned);
		EXPECT_NEAR(reference->angle.x, angles.x, 2e-4f);
		EXPECT_NEAR(reference->angle.y, angles.y, 2e-4f);
		EXPECT_NEAR(reference->angle.z, angles.z, 2e-4f);
		EXPECT_NEAR(world().setScaleCalls.back().second, scale, 2e-4f);
		EXPECT_EQ(reference->refScale, std::lround(scale * 100.0f));
	}
}
