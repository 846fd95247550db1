// A matrix from a position, angles and scales, and back.
#include <cfloat>
#include <cmath>

#include "GizmoMath.h"
#include "ImGuizmo.h"

namespace ImGuizmo
{
	namespace
	{
		// Degrees in a radian: dividing by it gives radians, multiplying gives degrees.
		constexpr float kDegrees = 180.0f / 3.14159265358979f;
	}

	void RecomposeMatrixFromComponents(const float* translation, const float* rotation, const float* scale, float* matrix)
	{
		const float x = rotation[0] / kDegrees, y = rotation[1] / kDegrees, z = rotation[2] / kDegrees;
		const float sx = std::sin(x), cx = std::cos(x);
		const float sy = std::sin(y), cy = std::cos(y);
		const float sz = std::sin(z), cz = std::cos(z);
		// For row vectors this turns about X first, then Y, then Z. With z = 90 alone, row 0
		// becomes (0, 1, 0) and row 1 (-1, 0, 0).
		const detail::Vec3 rows[3] = { { cy * cz, cy * sz, -sy },
			{ sx * sy * cz - cx * sz, sx * sy * sz + cx * cz, sx * cy },
			{ cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy } };
		for (int r = 0; r < 3; ++r) {
			// A vanishing scale would leave no axis to turn or scale again.
			const float s = std::fabs(scale[r]) < FLT_EPSILON ? 0.001f : scale[r];
			detail::SetRow(matrix, r, rows[r] * s);
			matrix[r * 4 + 3] = 0.0f;
		}
		matrix[12] = translation[0];
		matrix[13] = translation[1];
		matrix[14] = translation[2];
		matrix[15] = 1.0f;
	}

	void DecomposeMatrixToComponents(const float* matrix, float* translation, float* rotation, float* scale)
	{
		detail::Vec3 rows[3];
		for (int r = 0; r < 3; ++r) {
			const detail::Vec3 row = detail::Row(matrix, r);
			// The floor keeps the division below finite for a zero row. Lengths carry no sign, so
			// a negative scale comes back positive and the flip shows up in the angles.
			const float length = std::fmax(detail::Length(row), FLT_EPSILON);
			scale[r] = length;
			rows[r] = row * (1.0f / length);
		}
		// Both terms carry the cosine of y, which cancels in atan2. The square root below is that
		// cosine's magnitude, so y always lands between -90 and 90 degrees.
		rotation[0] = kDegrees * std::atan2(rows[1].z, rows[2].z);
		rotation[1] = kDegrees * std::atan2(-rows[0].z, std::sqrt(rows[1].z * rows[1].z + rows[2].z * rows[2].z));
		rotation[2] = kDegrees * std::atan2(rows[0].y, rows[0].x);
		translation[0] = matrix[12];
		translation[1] = matrix[13];
		translation[2] = matrix[14];
	}
}
