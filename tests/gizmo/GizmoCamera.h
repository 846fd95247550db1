#pragma once
// A camera for the gizmo library's tests: view and projection matrices for
// row vectors (the camera's space looks along -Z with Y up), and where a
// world point lands on the 1280 x 720 display.

#include <imgui.h>

#include <cmath>
#include <optional>

namespace vtltest
{
	struct Point
	{
		float x, y, z;

		Point operator+(Point o) const { return { x + o.x, y + o.y, z + o.z }; }
		Point operator-(Point o) const { return { x - o.x, y - o.y, z - o.z }; }
		Point operator*(float s) const { return { x * s, y * s, z * s }; }
		float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
	};

	inline float Dot(Point a, Point b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
	inline Point Cross(Point a, Point b) { return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x }; }
	inline Point Unit(Point a) { return a * (1.0f / std::sqrt(Dot(a, a))); }
	inline Point RowOf(const float* m, int r) { return { m[r * 4], m[r * 4 + 1], m[r * 4 + 2] }; }

	class GizmoCamera
	{
	public:
		static constexpr float kWidth = 1280.0f;
		static constexpr float kHeight = 720.0f;

		// At `eye` looking at `target`, the world's Z up (or Y when looking along Z).
		GizmoCamera(Point eye, Point target, float verticalFov = 0.9f) : _eye(eye)
		{
			_forward = Unit(target - eye);
			const Point up = std::fabs(_forward.z) > 0.99f ? Point{ 0, 1, 0 } : Point{ 0, 0, 1 };
			_right = Unit(Cross(_forward, up));
			_up = Cross(_right, _forward);
			// The view undoes the camera's placement (rows right, up, back, eye).
			const Point rows[3] = { _right, _up, _forward * -1.0f };
			for (int r = 0; r < 3; ++r) {
				for (int c = 0; c < 3; ++c) {
					view[r * 4 + c] = rows[c][r];
				}
				view[r * 4 + 3] = 0.0f;
			}
			view[12] = -Dot(rows[0], eye);
			view[13] = -Dot(rows[1], eye);
			view[14] = -Dot(rows[2], eye);
			view[15] = 1.0f;
			const float f = 1.0f / std::tan(verticalFov / 2.0f);
			const float n = 0.1f, fa = 1000.0f;
			for (float& v : projection) {
				v = 0.0f;
			}
			projection[0] = f * kHeight / kWidth;
			projection[5] = f;
			projection[10] = (fa + n) / (n - fa);
			projection[11] = -1.0f;
			projection[14] = 2.0f * fa * n / (n - fa);
		}

		// The display point of a world point, or nothing behind the camera.
		std::optional<ImVec2> Screen(Point p) const
		{
			float clip[4];
			float viewed[4];
			const float in[4] = { p.x, p.y, p.z, 1.0f };
			for (int c = 0; c < 4; ++c) {
				viewed[c] = in[0] * view[c] + in[1] * view[4 + c] + in[2] * view[8 + c] + in[3] * view[12 + c];
			}
			for (int c = 0; c < 4; ++c) {
				clip[c] = viewed[0] * projection[c] + viewed[1] * projection[4 + c] + viewed[2] * projection[8 + c] +
				          viewed[3] * projection[12 + c];
			}
			if (clip[3] <= 0.0f) {
				return std::nullopt;
			}
			return ImVec2((clip[0] / clip[3] * 0.5f + 0.5f) * kWidth, (0.5f - clip[1] / clip[3] * 0.5f) * kHeight);
		}

		// The world length that spans the gizmo's 80-pixel axes at `p`.
		float AxisLength(Point p) const
		{
			const ImVec2 a = *Screen(p);
			const ImVec2 b = *Screen(p + _right);
			return 80.0f / std::hypot(b.x - a.x, b.y - a.y);
		}

		Point forward() const { return _forward; }

		float view[16]{};
		float projection[16]{};

	private:
		Point _eye;
		Point _forward;
		Point _right;
		Point _up;
	};
}
