#pragma once
// The gizmo's handles: where each lies on the screen, how far the cursor is
// from it, and how it is drawn.

#include <imgui.h>

#include <optional>
#include <vector>

#include "GizmoMath.h"
#include "ImGuizmo.h"

namespace ImGuizmo::detail
{
	// The axes' length on the screen, in pixels.
	inline constexpr float kAxisPixels = 80.0f;
	// The smallest factor a scale drag gives.
	inline constexpr float kMinScale = 0.001f;

	enum class Handle
	{
		None,
		TranslateX, TranslateY, TranslateZ,
		PlaneYZ, PlaneZX, PlaneXY,  // by their normal's axis
		TranslateScreen,
		RotateX, RotateY, RotateZ,
		RotateScreen,
		ScaleX, ScaleY, ScaleZ,
		ScaleUX, ScaleUY, ScaleUZ,
	};

	inline int AxisOf(Handle h, Handle first) { return static_cast<int>(h) - static_cast<int>(first); }
	inline bool In(Handle h, Handle first) { return AxisOf(h, first) >= 0 && AxisOf(h, first) < 3; }

	// One Manipulate's camera and gizmo.
	struct View
	{
		float viewProjection[16];
		Vec3 eye;
		Vec3 forward;
		Vec3 right;
		ImVec2 rectMin;
		ImVec2 rectSize;

		Vec3 origin;
		ImVec2 screenOrigin;
		Vec3 viewDir;  // from the camera through the origin
		float length;  // of an axis, in world units
		Vec3 axes[3];

		// The point on the screen, or nothing behind the camera.
		std::optional<ImVec2> Project(Vec3 p) const
		{
			const detail::Clip c = detail::Transform(viewProjection, p);
			if (!(c.w > 1e-5f)) {
				return std::nullopt;
			}
			return ImVec2(rectMin.x + (c.x / c.w * 0.5f + 0.5f) * rectSize.x, rectMin.y + (0.5f - c.y / c.w * 0.5f) * rectSize.y);
		}

		// The points that the screen point shows: where two planes of clip
		// space cross, from the camera's depth away from it.
		std::optional<detail::Ray> RayAt(ImVec2 screen) const
		{
			const float nx = (screen.x - rectMin.x) / rectSize.x * 2.0f - 1.0f;
			const float ny = 1.0f - (screen.y - rectMin.y) / rectSize.y * 2.0f;
			const float* m = viewProjection;
			const Vec3 n1{ m[0] - nx * m[3], m[4] - nx * m[7], m[8] - nx * m[11] };
			const float d1 = m[12] - nx * m[15];
			const Vec3 n2{ m[1] - ny * m[3], m[5] - ny * m[7], m[9] - ny * m[11] };
			const float d2 = m[13] - ny * m[15];
			Vec3 u = detail::Cross(n1, n2);
			const float uu = Dot(u, u);
			if (!(uu > 0.0f)) {
				return std::nullopt;
			}
			const Vec3 p0 = (detail::Cross(n2, u) * -d1 + detail::Cross(u, n1) * -d2) * (1.0f / uu);
			const auto direction = detail::Normalized(Dot(u, forward) < 0.0f ? u * -1.0f : u);
			if (!direction) {
				return std::nullopt;
			}
			// Level with the camera on the line (the eye itself in perspective).
			return detail::Ray{ p0 + *direction * Dot(eye - p0, *direction), *direction };
		}
	};

	// A handle's shape on the screen: a polyline (closed for rings and
	// planes), a filled quad, a box or a disc; empty when it is not shown.
	struct Shape
	{
		Handle handle{ Handle::None };
		ImU32 colour{ 0 };
		std::vector<ImVec2> points;
		enum class Kind { Arrow, Line, Quad, Ring, Box, Disc } kind{ Kind::Line };
	};

	// The handles of the operations that the view shows, in the order a press
	// looks for them.
	std::vector<Shape> Shapes(const View& v, int operation);
	// How far the cursor is from a shape's grab area (0 inside it), or
	// nothing when it is not on it.
	std::optional<float> Distance(const Shape& s, ImVec2 p);
	void Draw(ImDrawList* list, const Shape& s, bool lit);
}
