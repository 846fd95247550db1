#pragma once
// Rotations as the game computes them: a 3x3 matrix from three angles, and
// the quaternion of a matrix.

#include <cstdint>

namespace RE
{
	struct NiMatrix3
	{
		float entry[3][3];  // rows
	};
	static_assert(sizeof(NiMatrix3) == 36);

	struct NiQuaternion
	{
		float w, x, y, z;
	};
	static_assert(sizeof(NiQuaternion) == 16);

	// Angles in radians.
	void Matrix_FromEulerAngles(NiMatrix3* matrix, float first, float second, float third);
	void Quaternion_FromMatrix(NiQuaternion* quaternion, const NiMatrix3* matrix);
}
