#pragma once
// Points, row-vector 4 x 4 matrices and the camera's rays for the gizmo.

#include <cmath>
#include <optional>

namespace ImGuizmo::detail
{
	struct Vec3
	{
		float x{ 0.0f }, y{ 0.0f }, z{ 0.0f };

		Vec3 operator+(Vec3 o) const { return { x + o.x, y + o.y, z + o.z }; }
		Vec3 operator-(Vec3 o) const { return { x - o.x, y - o.y, z - o.z }; }
		Vec3 operator*(float s) const { return { x * s, y * s, z * s }; }
		float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
	};

	inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
	inline Vec3 Cross(Vec3 a, Vec3 b) { return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x }; }
	inline float Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
	// The unit vector along `a`, or nothing for a (near) zero one.
	inline std::optional<Vec3> Normalized(Vec3 a)
	{
		const float length = Length(a);
		if (!(length > 1e-20f) || !std::isfinite(length)) {
			return std::nullopt;
		}
		return a * (1.0f / length);
	}

	// Row `r` of a matrix, its first three components.
	inline Vec3 Row(const float* m, int r) { return { m[r * 4], m[r * 4 + 1], m[r * 4 + 2] }; }
	inline void SetRow(float* m, int r, Vec3 v)
	{
		m[r * 4] = v.x;
		m[r * 4 + 1] = v.y;
		m[r * 4 + 2] = v.z;
	}

	// out = a x b, row by column.
	inline void Multiply(const float* a, const float* b, float* out)
	{
		for (int r = 0; r < 4; ++r) {
			for (int c = 0; c < 4; ++c) {
				float sum = 0.0f;
				for (int k = 0; k < 4; ++k) {
					sum += a[r * 4 + k] * b[k * 4 + c];
				}
				out[r * 4 + c] = sum;
			}
		}
	}

	// The inverse by cofactors; false for a singular matrix.
	bool Invert(const float* m, float* out);

	// A point's clip coordinates: (p, 1) x M.
	struct Clip
	{
		float x, y, z, w;
	};
	inline Clip Transform(const float* m, Vec3 p)
	{
		return { p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
			p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14], p.x * m[3] + p.y * m[7] + p.z * m[11] + m[15] };
	}

	// `v` turned about the unit axis `a` by `angle` radians (right hand).
	inline Vec3 Rotate(Vec3 v, Vec3 a, float angle)
	{
		const float c = std::cos(angle);
		const float s = std::sin(angle);
		return v * c + Cross(a, v) * s + a * (Dot(a, v) * (1.0f - c));
	}

	struct Ray
	{
		Vec3 origin;
		Vec3 direction;  // unit, away from the camera
	};

	// Where a ray meets the plane through `point` with normal `normal`, when
	// it does in front of its origin.
	inline std::optional<Vec3> Intersect(const Ray& ray, Vec3 point, Vec3 normal)
	{
		const float along = Dot(ray.direction, normal);
		if (std::fabs(along) < 1e-6f) {
			return std::nullopt;
		}
		const float t = Dot(point - ray.origin, normal) / along;
		if (!(t >= 0.0f) || !std::isfinite(t)) {
			return std::nullopt;
		}
		return ray.origin + ray.direction * t;
	}
}
