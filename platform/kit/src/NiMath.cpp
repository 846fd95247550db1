// The kit's transform maths: products of scene transforms, rotations from
// angles and a fast arc tangent, computed here without the game.
#include "RE/NiMath.h"

#include <cmath>
#include <numbers>

namespace RE
{
	// The product applies b first and then a, so swapping the arguments gives a different
	// transform as soon as rotations or offsets are involved.
	NiTransform SceneTransform_Multiply(const NiTransform& a, const NiTransform& b)
	{
		NiTransform out{};
		for (int r = 0; r < 3; ++r) {
			for (int c = 0; c < 3; ++c) {
				float sum = 0.0f;
				for (int k = 0; k < 3; ++k) {
					sum += a.rotate.entry[r][k] * b.rotate.entry[k][c];
				}
				out.rotate.entry[r][c] = sum;
			}
		}
		const float bt[3] = { b.translate.x, b.translate.y, b.translate.z };
		float t[3];
		for (int r = 0; r < 3; ++r) {
			// b's offset is expressed in a's space, so a scales and turns it before adding its
			// own: with a.scale 2, no rotation and a.translate.x 5, a b.translate.x of 3 becomes
			// 11.
			t[r] = a.scale * (a.rotate.entry[r][0] * bt[0] + a.rotate.entry[r][1] * bt[1] + a.rotate.entry[r][2] * bt[2]);
		}
		out.translate = { t[0] + a.translate.x, t[1] + a.translate.y, t[2] + a.translate.z };
		out.scale = a.scale * b.scale;
		return out;
	}

	// Angles are in radians. With only z at a quarter turn the rows are (0, 1, 0), (-1, 0, 0), (0,
	// 0, 1).
	NiMatrix3 RotationMatrix_FromEulerAngles(float x, float y, float z)
	{
		const float sx = std::sin(x), cx = std::cos(x);
		const float sy = std::sin(y), cy = std::cos(y);
		const float sz = std::sin(z), cz = std::cos(z);
		return { { { cy * cz, cy * sz, -sy },
			{ sx * sy * cz - cx * sz, sx * sy * sz + cx * cz, sx * cy },
			{ cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy } } };
	}

	float FastAtan2(float a, float b)
	{
		const float ay = std::fabs(a);
		const float ax = std::fabs(b);
		if (ay == 0.0f && ax == 0.0f) {
			return 0.0f;
		}
		// atan on [0, 1] by an odd polynomial of degree 17 (error below 1e-7),
		// the other octants by symmetry.
		const bool swapped = ay > ax;
		// Smaller over larger keeps t within [0, 1], and the divisor cannot be zero because the
		// case of two zeros has already returned.
		const float t = swapped ? ax / ay : ay / ax;
		const float t2 = t * t;
		float p = 0.0028662257f;
		p = p * t2 - 0.0161657367f;
		p = p * t2 + 0.0429096138f;
		p = p * t2 - 0.0752896400f;
		p = p * t2 + 0.1065626393f;
		p = p * t2 - 0.1420889944f;
		p = p * t2 + 0.1999355085f;
		p = p * t2 - 0.3333314528f;
		float angle = t + t * t2 * p;
		constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;
		constexpr float kPi = std::numbers::pi_v<float>;
		if (swapped) {
			angle = kHalfPi - angle;
		}
		// Up to here the angle belongs to the first quadrant. For a = -1, b = -1 it is pi/4,
		// mirrored here to 3pi/4 and negated below to -3pi/4.
		if (b < 0.0f) {
			angle = kPi - angle;
		}
		return a < 0.0f ? -angle : angle;
	}
}
