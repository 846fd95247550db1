// The transform maths of the gizmo and its editors: operation masks and
// modes, the kit's arc tangent and Euler angles, the node editor's way back
// from a dragged world transform, and the camera's matrices.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include <game/Cameras.h>

#include "GameHelpers.h"
#include "Gui/Widgets/Gizmo.h"
#include "Gui/Widgets/TransformEditors.h"
#include "KitFixture.h"

namespace
{
	using VTL::SGizmo::Options;

	// A quarter turn as a float; the tests at the pole of the Euler angles need y to be this very
	// value, not merely near it.
	constexpr float kHalfPi = 1.5707964f;

	// Angles are in radians about X, Y and Z, followed by the translation and the uniform scale.
	RE::NiTransform Transform(float x, float y, float z, RE::NiPoint3 t, float s)
	{
		return { RE::RotationMatrix_FromEulerAngles(x, y, z), t, s };
	}

	// Rotation entries stay within 1 while translations here run to tens of units, so the
	// translation gets a hundred times the tolerance: 1e-5 for the rotation means 1e-3 for the
	// position.
	void ExpectSameTransform(const RE::NiTransform& a, const RE::NiTransform& b, float tolerance)
	{
		for (int r = 0; r < 3; ++r) {
			for (int c = 0; c < 3; ++c) {
				EXPECT_NEAR(a.rotate.entry[r][c], b.rotate.entry[r][c], tolerance) << r << "," << c;
			}
		}
		EXPECT_NEAR(a.translate.x, b.translate.x, tolerance * 100);
		EXPECT_NEAR(a.translate.y, b.translate.y, tolerance * 100);
		EXPECT_NEAR(a.translate.z, b.translate.z, tolerance * 100);
		EXPECT_NEAR(a.scale, b.scale, tolerance);
	}

	// The largest absolute difference between matching entries, so 0 means equal matrices. It
	// compares rotations where their angles can't be compared, because several angle triples may
	// give one rotation.
	float MatrixDistance(const RE::NiMatrix3& a, const RE::NiMatrix3& b)
	{
		float d = 0.0f;
		for (int r = 0; r < 3; ++r) {
			for (int c = 0; c < 3; ++c) {
				d = std::fmax(d, std::fabs(a.entry[r][c] - b.entry[r][c]));
			}
		}
		return d;
	}
}

TEST(GizmoOptions, TheMaskAndModeFollowTheOptions)
{
	// The last three flags are translate, rotate and scale, and their bits are simply joined: 7 |
	// 120 = 127. The uniform argument matters only with scale on, where it chooses 0x3800 over
	// 0x80. With all three off the mask is 0 even though the gizmo is shown.
	const struct
	{
		Options options;
		bool uniform;
		int mask;
	} masks[] = {
		{ { true, false, true, true, false }, true, 127 },
		{ { true, false, true, true, false }, false, 127 },
		{ { true, false, false, false, true }, true, 0x3800 },
		{ { true, false, false, false, true }, false, 0x80 },
		{ { true, false, true, true, true }, true, 7 | 120 | 0x3800 },
		{ { true, false, true, true, true }, false, 7 | 120 | 0x80 },
		{ { true, false, false, true, false }, false, 120 },
		{ { true, false, false, false, false }, true, 0 },
	};
	for (const auto& m : masks) {
		EXPECT_EQ(VTL::SGizmo::OperationMask(m.options, m.uniform), m.mask) << m.mask;
	}
	// The 0x80 scale bit forces local mode whatever the option says; the 0x3800 bits do not.
	const struct
	{
		int mask;
		bool local;
		ImGuizmo::MODE mode;
	} modes[] = {
		{ 7 | 120 | 0x80, false, ImGuizmo::LOCAL },  // a reference with Scale on: always local
		{ 0x80, false, ImGuizmo::LOCAL },
		{ 0x3800, false, ImGuizmo::WORLD },          // a scene object follows "Local"
		{ 0x3800, true, ImGuizmo::LOCAL },
		{ 127, false, ImGuizmo::WORLD },
		{ 127, true, ImGuizmo::LOCAL },
	};
	for (const auto& m : modes) {
		EXPECT_EQ(VTL::SGizmo::Mode(m.mask, m.local), m.mode) << m.mask << " " << m.local;
	}
	const Options start;
	EXPECT_TRUE(start.show && !start.local && start.translate && start.rotate && start.scale);
}

TEST(KitMaths, FastAtan2IsWithinTwoMillionthsOfAtan2)
{
	EXPECT_EQ(RE::FastAtan2(0.0f, 0.0f), 0.0f);
	float worst = 0.0f;
	// The grid covers all four quadrants and both axes, out to 74 by 106. The unequal steps 0.37
	// and 0.53 give many different ratios.
	for (int i = -200; i <= 200; ++i) {
		for (int j = -200; j <= 200; ++j) {
			const float a = static_cast<float>(i) * 0.37f, b = static_cast<float>(j) * 0.53f;
			// The origin has no direction; its agreed result of exactly 0 is checked above.
			if (i == 0 && j == 0) {
				continue;
			}
			worst = std::fmax(worst, std::fabs(RE::FastAtan2(a, b) - std::atan2(a, b)));
		}
	}
	EXPECT_LT(worst, 2e-6f);
	EXPECT_NEAR(RE::FastAtan2(1.0f, 0.0f), kHalfPi, 2e-6f);
	// A point just below the negative X axis must give -pi and not +pi, so the sign of a tiny
	// first argument has to survive.
	EXPECT_NEAR(RE::FastAtan2(-1e-30f, -1.0f), -3.14159265f, 2e-6f);
}

TEST(KitMaths, EulerAnglesSurviveARoundTripBelowAQuarterTurnOfY)
{
	// Each y stays inside a quarter turn (the extremes are 1.2 and -1.4), while x and z may go up
	// to a half turn. Beyond that the angles aren't unique: (x + pi, pi - y, z + pi) is the same
	// rotation as (x, y, z).
	const float cases[][3] = { { 0, 0, 0 }, { 0.3f, -0.2f, 1.1f }, { -2.5f, 1.2f, 3.0f }, { 3.1f, -1.4f, -0.7f }, { 1.0f, 0.5f, -2.9f } };
	for (const auto& c : cases) {
		const RE::NiMatrix3 r = RE::RotationMatrix_FromEulerAngles(c[0], c[1], c[2]);
		const auto a = VTL::STransformEditors::ToEulerAngles(r);
		EXPECT_NEAR(a.x, c[0], 1e-4f);
		EXPECT_NEAR(a.y, c[1], 1e-4f);
		EXPECT_NEAR(a.z, c[2], 1e-4f);
	}
}

TEST(KitMaths, AtAQuarterTurnOfYTheWholeTurnGoesToXAndRebuildsTheSameRotation)
{
	// With y at a quarter turn, x and z turn about the same line and only their sum or difference
	// is left in the matrix. The original pair can't be recovered, so z is fixed at 0 and x
	// carries the whole turn. In these cases neither the sum nor the difference is near 0 or a
	// half turn, where x and -x would give the same rotation and the last check would fail.
	const float cases[][3] = { { 0.9f, kHalfPi, 0.3f }, { -1.2f, kHalfPi, 0.5f }, { 0.9f, -kHalfPi, 0.3f }, { 2.0f, -kHalfPi, -0.4f } };
	for (const auto& c : cases) {
		const RE::NiMatrix3 r = RE::RotationMatrix_FromEulerAngles(c[0], c[1], c[2]);
		const auto a = VTL::STransformEditors::ToEulerAngles(r);
		EXPECT_EQ(a.z, 0.0f);
		EXPECT_FLOAT_EQ(a.y, c[1]);
		// The rebuilt matrix is compared, not x and z, which legitimately differ from the input.
		EXPECT_LT(MatrixDistance(RE::RotationMatrix_FromEulerAngles(a.x, a.y, a.z), r), 1e-5f);
		// The opposite sign of x is another rotation.
		EXPECT_GT(MatrixDistance(RE::RotationMatrix_FromEulerAngles(-a.x, a.y, a.z), r), 0.1f);
	}
}

TEST(KitMaths, TheProductAppliesTheSecondTransformFirst)
{
	// The values tell the two orders apart: the other way round, the origin would land at (1, 0,
	// 0) + 3 * (10, 0, 0) = (31, 0, 0). The scale, 2 * 3 = 6, is the same either way.
	const RE::NiTransform a = Transform(0, 0, kHalfPi, { 10, 0, 0 }, 2.0f);
	const RE::NiTransform b = Transform(0, 0, 0, { 1, 0, 0 }, 3.0f);
	const RE::NiTransform ab = RE::SceneTransform_Multiply(a, b);
	// b's origin (1, 0, 0) turned a quarter about Z by a (rows (0, 1, 0), ...)
	// is (0, -1, 0), scaled by 2, then moved by (10, 0, 0).
	EXPECT_NEAR(ab.translate.x, 10.0f, 1e-5f);
	EXPECT_NEAR(ab.translate.y, -2.0f, 1e-5f);
	EXPECT_EQ(ab.scale, 6.0f);
	// b has no rotation, so the product keeps a's.
	EXPECT_LT(MatrixDistance(ab.rotate, a.rotate), 1e-6f);
}

// The dragged matrix is a world transform, and the local one is what remains after undoing the
// parent. Under "scale 2" the local scale is 1.5 / 2 = 0.75 and its translation (6, 17, -2.5);
// under "moved" the translation is (12 - 100, 34 + 50, -5 - 20) = (-88, 84, -25). Multiplying by
// the parent again must give the dragged transform back.
TEST(NodeEditorMaths, TheNewLocalPutsTheObjectWhereTheGizmoLeftItAndTheParentIsUntouched)
{
	const struct
	{
		const char* name;
		RE::NiTransform parent;
	} parents[] = {
		{ "identity", Transform(0, 0, 0, { 0, 0, 0 }, 1.0f) },
		{ "turned", Transform(0.4f, -0.3f, 1.2f, { 0, 0, 0 }, 1.0f) },
		{ "scale 2", Transform(0, 0, 0, { 0, 0, 0 }, 2.0f) },
		{ "moved", Transform(0, 0, 0, { 100, -50, 20 }, 1.0f) },
		{ "all", Transform(-0.7f, 0.2f, 2.0f, { -30, 40, 5 }, 0.5f) },
	};
	const RE::NiTransform dragged = Transform(0.1f, 0.6f, -0.8f, { 12, 34, -5 }, 1.5f);
	for (const auto& p : parents) {
		SCOPED_TRACE(p.name);
		float m[16];
		VTL::SGizmo::ToGizmoMatrix(dragged, m);
		const RE::NiTransform parent = p.parent;
		// Starts away from every expected answer, so that a call which left it alone would fail.
		RE::NiTransform local = Transform(0.2f, 0.2f, 0.2f, { 1, 2, 3 }, 1.0f);
		ASSERT_TRUE(VTL::STransformEditors::LocalFromGizmo(m, parent, &local));
		ExpectSameTransform(RE::SceneTransform_Multiply(parent, local), dragged, 1e-5f);
		EXPECT_EQ(std::memcmp(&parent, &p.parent, sizeof(parent)), 0);
	}
}

TEST(NodeEditorMaths, AZeroRowOrParentScaleDropsTheChange)
{
	const RE::NiTransform before = Transform(0.2f, 0.2f, 0.2f, { 1, 2, 3 }, 1.0f);
	float m[16];
	// Scale 0 makes the matrix's three axis rows zero, and a row without length has no direction
	// to take a rotation from.
	VTL::SGizmo::ToGizmoMatrix(Transform(0, 0, 0, { 5, 5, 5 }, 0.0f), m);
	RE::NiTransform local = before;
	EXPECT_FALSE(VTL::STransformEditors::LocalFromGizmo(m, Transform(0, 0, 0, { 0, 0, 0 }, 1.0f), &local));
	// A sound matrix again, so that only the parent's zero scale, which can't be divided out,
	// causes the refusal.
	VTL::SGizmo::ToGizmoMatrix(Transform(0, 0, 0, { 5, 5, 5 }, 1.0f), m);
	EXPECT_FALSE(VTL::STransformEditors::LocalFromGizmo(m, Transform(0, 0, 0, { 0, 0, 0 }, 0.0f), &local));
	// One comparison after both refusals shows that neither wrote to the local transform, not even
	// in part.
	EXPECT_EQ(std::memcmp(&local, &before, sizeof(local)), 0);
}

TEST(GizmoMatrix, RowsAreTheScaledColumnsOfTheRotationAndTheTranslation)
{
	// The kit multiplies its matrix by a column vector and the gizmo a row vector by its matrix,
	// so the rotation is transposed on the way. The translation ends up in elements 12 to 14.
	float m[16];
	VTL::SGizmo::ToGizmoMatrix(Transform(0, 0, kHalfPi, { 1, 2, 3 }, 2.0f), m);
	// The rotation's rows (0, 1, 0), (-1, 0, 0): its columns are (0, -1, 0), (1, 0, 0).
	const float expected[16] = { 0, -2, 0, 0, 2, 0, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1 };
	for (int i = 0; i < 16; ++i) {
		EXPECT_NEAR(m[i], expected[i], 1e-6f) << i;
	}
}

// Adds nothing to the fixture; it gives the camera test a suite name of its own.
class CameraMatrices : public vtltest::KitFixture
{
};

TEST_F(CameraMatrices, ViewTimesProjectionIsTheTransposedWorldToClip)
{
	RE::NiCamera* camera = VTL::GetCameraNode(RE::PlayerCamera::GetSingleton());
	ASSERT_NE(camera, nullptr);
	float view[16];
	float projection[16];
	ASSERT_TRUE(VTL::SGizmo::CameraMatrices(*camera, view, projection));
	for (int r = 0; r < 4; ++r) {
		for (int c = 0; c < 4; ++c) {
			float product = 0.0f;
			for (int k = 0; k < 4; ++k) {
				product += view[r * 4 + k] * projection[k * 4 + c];
			}
			// The game's matrix takes column vectors, the product above row vectors, so the
			// indices are swapped. The tolerance grows with the entry: one of 500 may differ by
			// 0.05, one below 1 by 1e-4.
			const float w = camera->worldToClip[c][r];
			EXPECT_NEAR(product, w, 1e-4f * std::fmax(1.0f, std::fabs(w))) << r << "," << c;
		}
	}
	// The view takes the camera to its origin and what is ahead to -Z.
	const RE::NiPoint3 eye = camera->world.translate;
	// The first column of the camera's rotation is the way it looks, so this point lies 100 units
	// straight ahead.
	const RE::NiPoint3 ahead{ eye.x + camera->world.rotate.entry[0][0] * 100, eye.y + camera->world.rotate.entry[1][0] * 100,
		eye.z + camera->world.rotate.entry[2][0] * 100 };
	for (const auto& [p, z] : { std::pair{ eye, 0.0f }, std::pair{ ahead, -100.0f } }) {
		// Row vector times matrix: column 2 of the view gives the depth and column 0 the sideways
		// offset, which is 0 for both points.
		const float vz = p.x * view[2] + p.y * view[6] + p.z * view[10] + view[14];
		const float vx = p.x * view[0] + p.y * view[4] + p.z * view[8] + view[12];
		EXPECT_NEAR(vz, z, 0.05f);
		EXPECT_NEAR(vx, 0.0f, 0.05f);
	}

	// No camera object under the root: no camera node.
	RE::PlayerCamera* player = RE::PlayerCamera::GetSingleton();
	RE::NiNode* root = player->cameraRoot;
	// The links are broken from the far end inwards: first no children, then no root, then no
	// camera. This comes last because the checks above need the camera node to be found.
	root->children.size = 0;
	EXPECT_EQ(VTL::GetCameraNode(player), nullptr);
	player->cameraRoot = nullptr;
	EXPECT_EQ(VTL::GetCameraNode(player), nullptr);
	EXPECT_EQ(VTL::GetCameraNode(nullptr), nullptr);
}
