#pragma once
// Points, rotations and scene transforms as the game lays them out, and the
// rotation maths the game computes them with.

#include <cstddef>
#include <cstdint>

namespace RE
{
	struct NiPoint3
	{
		float x, y, z;
	};
	static_assert(sizeof(NiPoint3) == 12);

	struct NiMatrix3
	{
		float entry[3][3];  // rows
	};
	static_assert(sizeof(NiMatrix3) == 36);

	// A scene object's local or world transform: rotation, translation, uniform scale.
	struct NiTransform
	{
		NiMatrix3 rotate;    // 00  rows
		NiPoint3 translate;  // 24
		float scale;         // 30
	};
	static_assert(offsetof(NiTransform, translate) == 0x24);
	static_assert(offsetof(NiTransform, scale) == 0x30);
	static_assert(sizeof(NiTransform) == 52);

	struct NiQuaternion
	{
		float w, x, y, z;
	};
	static_assert(sizeof(NiQuaternion) == 16);

	// Angles in radians.
	void Matrix_FromEulerAngles(NiMatrix3* matrix, float first, float second, float third);
	void Quaternion_FromMatrix(NiQuaternion* quaternion, const NiMatrix3* matrix);

	// The kit's own transform maths (no game call).

	// `a` applied after `b`: rotation a.R x b.R, translation a.s (a.R x b.t) + a.t,
	// scale a.s b.s.
	NiTransform SceneTransform_Multiply(const NiTransform& a, const NiTransform& b);

	// The rotation of angles x, y, z (radians), rows
	// (cy cz, cy sz, -sy), (sx sy cz - cx sz, sx sy sz + cx cz, sx cy),
	// (cx sy cz + sx sz, cx sy sz - sx cz, cx cy).
	NiMatrix3 RotationMatrix_FromEulerAngles(float x, float y, float z);

	// atan2(a, b) by a polynomial, within 2e-6 radians; 0 for a = b = 0.
	float FastAtan2(float a, float b);
}
