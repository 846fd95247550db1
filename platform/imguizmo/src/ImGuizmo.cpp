// The gizmo's handles: where they lie, which one the cursor is over, what a
// drag of each does to the matrix, and how they are drawn.
#include "ImGuizmo.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "GizmoMath.h"

namespace ImGuizmo
{
	namespace
	{
		using detail::Dot;
		using detail::Vec3;

		// Screen sizes in pixels: the axes' length, the grab distance of lines,
		// the boxes' and the centre's size, the screen ring's radius.
		constexpr float kAxisPixels = 80.0f;
		constexpr float kGrabPixels = 6.0f;
		constexpr float kBoxPixels = 5.0f;
		constexpr float kCentrePixels = 7.0f;
		constexpr float kScreenRingPixels = 1.25f * kAxisPixels;
		// Along an axis, in axis lengths.
		constexpr float kArrowStart = 0.2f;
		constexpr float kPlaneNear = 0.25f;
		constexpr float kPlaneFar = 0.5f;
		constexpr float kScaleBox = 0.6f;
		constexpr float kUniformBox = 0.4f;
		constexpr int kRingSegments = 64;
		// An axis within this cosine of the view points at the camera; a
		// square or a ring whose normal is within these cosines of square to
		// it is seen edge-on (a ring's turn stays well defined closer to it).
		constexpr float kAxisAtCamera = 0.95f;
		constexpr float kEdgeOn = 0.2f;
		constexpr float kRingEdgeOn = 0.05f;
		constexpr float kMinScale = 0.001f;

		constexpr ImU32 kAxisColours[3] = { IM_COL32(220, 50, 50, 255), IM_COL32(60, 190, 60, 255), IM_COL32(60, 90, 230, 255) };
		constexpr ImU32 kScreenColour = IM_COL32(230, 230, 230, 255);
		constexpr ImU32 kHighlight = IM_COL32(255, 210, 40, 255);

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

		int AxisOf(Handle h, Handle first) { return static_cast<int>(h) - static_cast<int>(first); }
		bool In(Handle h, Handle first) { return AxisOf(h, first) >= 0 && AxisOf(h, first) < 3; }

		struct Drag
		{
			ImGuiID id{ 0 };
			Handle handle{ Handle::None };
			int lastFrame{ -1 };
			float start[16]{};
			Vec3 origin;
			Vec3 normal;     // of the plane the cursor's ray is cut with
			Vec3 axis;
			Vec3 startPoint;
			float startDistance{ 0.0f };
		};

		struct Context
		{
			ImDrawList* drawList{ nullptr };
			ImVec2 rectMin{ 0.0f, 0.0f };
			ImVec2 rectSize{ 0.0f, 0.0f };
			Drag drag;
			int overFrame{ -2 };
		};
		Context g_context;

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

		float DistanceToSegment(ImVec2 p, ImVec2 a, ImVec2 b)
		{
			const ImVec2 ab(b.x - a.x, b.y - a.y);
			const float ab2 = ab.x * ab.x + ab.y * ab.y;
			float t = ab2 > 0.0f ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / ab2 : 0.0f;
			t = std::clamp(t, 0.0f, 1.0f);
			const float dx = p.x - (a.x + ab.x * t), dy = p.y - (a.y + ab.y * t);
			return std::sqrt(dx * dx + dy * dy);
		}

		bool InsideQuad(ImVec2 p, const ImVec2 (&q)[4])
		{
			// Inside a convex quad: on one side of every edge.
			int positive = 0, negative = 0;
			for (int i = 0; i < 4; ++i) {
				const ImVec2 a = q[i], b = q[(i + 1) % 4];
				const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
				positive += cross > 0.0f ? 1 : 0;
				negative += cross < 0.0f ? 1 : 0;
			}
			return positive == 0 || negative == 0;
		}

		// Two unit vectors square to the axis and to each other.
		void Perpendiculars(Vec3 axis, Vec3& u, Vec3& v)
		{
			const Vec3 other = std::fabs(axis.x) < 0.9f ? Vec3{ 1.0f, 0.0f, 0.0f } : Vec3{ 0.0f, 1.0f, 0.0f };
			u = *detail::Normalized(detail::Cross(axis, other));
			v = detail::Cross(axis, u);
		}

		// A handle's shape on the screen: a polyline (closed for rings and
		// planes), a filled quad, a box or a disc; empty when it is not shown.
		struct Shape
		{
			Handle handle{ Handle::None };
			ImU32 colour{ 0 };
			std::vector<ImVec2> points;
			enum class Kind { Arrow, Line, Quad, Ring, Box, Disc } kind{ Kind::Line };
		};

		bool AxisShown(const View& v, int axis) { return std::fabs(Dot(v.axes[axis], v.viewDir)) < kAxisAtCamera; }
		bool PlaneShown(const View& v, int normalAxis) { return std::fabs(Dot(v.axes[normalAxis], v.viewDir)) > kEdgeOn; }
		bool RingShown(const View& v, int axis) { return std::fabs(Dot(v.axes[axis], v.viewDir)) > kRingEdgeOn; }

		// Projects every point; nothing when any lies behind the camera.
		bool ProjectAll(const View& v, std::initializer_list<Vec3> points, std::vector<ImVec2>& out)
		{
			for (const Vec3& p : points) {
				const auto s = v.Project(p);
				if (!s) {
					out.clear();
					return false;
				}
				out.push_back(*s);
			}
			return true;
		}

		std::vector<Shape> Shapes(const View& v, int operation)
		{
			std::vector<Shape> shapes;
			const Vec3 o = v.origin;
			const float l = v.length;
			const auto add = [&](Handle h, Shape::Kind kind, ImU32 colour, std::initializer_list<Vec3> points) {
				Shape s{ h, colour, {}, kind };
				if (ProjectAll(v, points, s.points)) {
					shapes.push_back(std::move(s));
				}
			};
			// In the order a press looks for them: the small ones first.
			if ((operation & TRANSLATE) == TRANSLATE) {
				add(Handle::TranslateScreen, Shape::Kind::Disc, kScreenColour, { o });
			}
			for (int i = 0; i < 3; ++i) {
				if ((operation & (SCALE_X << i)) != 0 && AxisShown(v, i)) {
					add(static_cast<Handle>(static_cast<int>(Handle::ScaleX) + i), Shape::Kind::Box, kAxisColours[i],
						{ o + v.axes[i] * (kScaleBox * l), o + v.axes[i] * (kArrowStart * l) });
				}
				if ((operation & (SCALE_XU << i)) != 0 && AxisShown(v, i)) {
					add(static_cast<Handle>(static_cast<int>(Handle::ScaleUX) + i), Shape::Kind::Box, kAxisColours[i],
						{ o + v.axes[i] * (kUniformBox * l) });
				}
			}
			for (int n = 0; n < 3; ++n) {
				const int a = (n + 1) % 3, b = (n + 2) % 3;
				if ((operation & (TRANSLATE_X << a)) != 0 && (operation & (TRANSLATE_X << b)) != 0 && PlaneShown(v, n)) {
					const Vec3 pa = v.axes[a] * l, pb = v.axes[b] * l;
					add(static_cast<Handle>(static_cast<int>(Handle::PlaneYZ) + n), Shape::Kind::Quad, kAxisColours[n],
						{ o + pa * kPlaneNear + pb * kPlaneNear, o + pa * kPlaneFar + pb * kPlaneNear, o + pa * kPlaneFar + pb * kPlaneFar,
							o + pa * kPlaneNear + pb * kPlaneFar });
				}
			}
			for (int i = 0; i < 3; ++i) {
				if ((operation & (TRANSLATE_X << i)) != 0 && AxisShown(v, i)) {
					add(static_cast<Handle>(static_cast<int>(Handle::TranslateX) + i), Shape::Kind::Arrow, kAxisColours[i],
						{ o + v.axes[i] * (kArrowStart * l), o + v.axes[i] * l });
				}
			}
			for (int i = 0; i < 3; ++i) {
				if ((operation & (ROTATE_X << i)) == 0 || !RingShown(v, i)) {
					continue;
				}
				Vec3 pu, pv;
				Perpendiculars(v.axes[i], pu, pv);
				Shape s{ static_cast<Handle>(static_cast<int>(Handle::RotateX) + i), kAxisColours[i], {}, Shape::Kind::Ring };
				for (int k = 0; k < kRingSegments && s.handle != Handle::None; ++k) {
					const float t = 2.0f * 3.14159265f * static_cast<float>(k) / kRingSegments;
					const auto p = v.Project(o + (pu * std::cos(t) + pv * std::sin(t)) * l);
					if (!p) {
						s.handle = Handle::None;
					} else {
						s.points.push_back(*p);
					}
				}
				if (s.handle != Handle::None) {
					shapes.push_back(std::move(s));
				}
			}
			if ((operation & ROTATE_SCREEN) != 0) {
				Shape s{ Handle::RotateScreen, kScreenColour, {}, Shape::Kind::Ring };
				for (int k = 0; k < kRingSegments; ++k) {
					const float t = 2.0f * 3.14159265f * static_cast<float>(k) / kRingSegments;
					s.points.push_back(ImVec2(v.screenOrigin.x + kScreenRingPixels * std::cos(t), v.screenOrigin.y + kScreenRingPixels * std::sin(t)));
				}
				shapes.push_back(std::move(s));
			}
			return shapes;
		}

		// How far the cursor is from a shape's grab area (0 inside it), or
		// nothing when it is not on it.
		std::optional<float> Distance(const Shape& s, ImVec2 p)
		{
			switch (s.kind) {
			case Shape::Kind::Disc: {
				const float d = std::hypot(p.x - s.points[0].x, p.y - s.points[0].y);
				return d <= kCentrePixels + 2.0f ? std::optional<float>(0.0f) : std::nullopt;
			}
			case Shape::Kind::Box: {
				const ImVec2 c = s.points[0];
				const float reach = kBoxPixels + 2.0f;
				return std::fabs(p.x - c.x) <= reach && std::fabs(p.y - c.y) <= reach ? std::optional<float>(0.0f) : std::nullopt;
			}
			case Shape::Kind::Quad: {
				const ImVec2 q[4] = { s.points[0], s.points[1], s.points[2], s.points[3] };
				return InsideQuad(p, q) ? std::optional<float>(0.0f) : std::nullopt;
			}
			case Shape::Kind::Arrow:
			case Shape::Kind::Line: {
				const float d = DistanceToSegment(p, s.points[0], s.points[1]);
				return d <= kGrabPixels ? std::optional<float>(d) : std::nullopt;
			}
			case Shape::Kind::Ring: {
				float best = std::numeric_limits<float>::max();
				for (std::size_t k = 0; k < s.points.size(); ++k) {
					best = std::min(best, DistanceToSegment(p, s.points[k], s.points[(k + 1) % s.points.size()]));
				}
				return best <= kGrabPixels ? std::optional<float>(best) : std::nullopt;
			}
			}
			return std::nullopt;
		}

		void Draw(ImDrawList* list, const Shape& s, bool lit)
		{
			const ImU32 colour = lit ? kHighlight : s.colour;
			switch (s.kind) {
			case Shape::Kind::Disc:
				list->AddCircleFilled(s.points[0], kCentrePixels, colour, 16);
				break;
			case Shape::Kind::Box:
				if (s.points.size() > 1) {
					list->AddLine(s.points[1], s.points[0], colour, 2.0f);
				}
				list->AddRectFilled(ImVec2(s.points[0].x - kBoxPixels, s.points[0].y - kBoxPixels),
					ImVec2(s.points[0].x + kBoxPixels, s.points[0].y + kBoxPixels), colour);
				break;
			case Shape::Kind::Quad:
				list->AddQuadFilled(s.points[0], s.points[1], s.points[2], s.points[3], (colour & 0x00FFFFFFu) | 0x80000000u);
				list->AddQuad(s.points[0], s.points[1], s.points[2], s.points[3], colour, 1.5f);
				break;
			case Shape::Kind::Arrow: {
				const ImVec2 a = s.points[0], b = s.points[1];
				list->AddLine(a, b, colour, 3.0f);
				const float dx = b.x - a.x, dy = b.y - a.y;
				const float len = std::hypot(dx, dy);
				if (len > 1.0f) {
					const float ux = dx / len, uy = dy / len;
					const ImVec2 tip(b.x + ux * 10.0f, b.y + uy * 10.0f);
					list->AddTriangleFilled(tip, ImVec2(b.x - uy * 5.0f, b.y + ux * 5.0f), ImVec2(b.x + uy * 5.0f, b.y - ux * 5.0f), colour);
				}
				break;
			}
			case Shape::Kind::Line:
				list->AddLine(s.points[0], s.points[1], colour, 2.0f);
				break;
			case Shape::Kind::Ring:
				list->AddPolyline(s.points.data(), static_cast<int>(s.points.size()), colour, ImDrawFlags_Closed, 2.0f);
				break;
			}
		}

		// The plane a drag of the handle cuts the cursor's ray with, and the
		// axis it works along or about.
		void PlaneOf(const View& v, Handle h, Vec3& normal, Vec3& axis)
		{
			const auto facing = [&](Vec3 a) {
				const auto n = detail::Normalized(v.viewDir - a * Dot(v.viewDir, a));
				return n ? *n : v.forward;
			};
			if (In(h, Handle::TranslateX)) {
				axis = v.axes[AxisOf(h, Handle::TranslateX)];
				normal = facing(axis);
			} else if (In(h, Handle::ScaleX)) {
				axis = v.axes[AxisOf(h, Handle::ScaleX)];
				normal = facing(axis);
			} else if (In(h, Handle::ScaleUX)) {
				axis = v.axes[AxisOf(h, Handle::ScaleUX)];
				normal = facing(axis);
			} else if (In(h, Handle::PlaneYZ)) {
				axis = normal = v.axes[AxisOf(h, Handle::PlaneYZ)];
			} else if (In(h, Handle::RotateX)) {
				axis = normal = v.axes[AxisOf(h, Handle::RotateX)];
			} else {
				axis = normal = v.forward;  // the screen's plane
			}
		}

		// The matrix the drag makes of the one at the press, with the cursor's
		// ray meeting the drag's plane at `point`.
		void Apply(const Drag& d, Vec3 point, float* out)
		{
			std::memcpy(out, d.start, sizeof(d.start));
			const Handle h = d.handle;
			if (In(h, Handle::TranslateX) || In(h, Handle::PlaneYZ) || h == Handle::TranslateScreen) {
				Vec3 delta = point - d.startPoint;
				if (In(h, Handle::TranslateX)) {
					delta = d.axis * Dot(delta, d.axis);
				} else {
					delta = delta - d.normal * Dot(delta, d.normal);
				}
				out[12] += delta.x;
				out[13] += delta.y;
				out[14] += delta.z;
			} else if (In(h, Handle::RotateX) || h == Handle::RotateScreen) {
				const Vec3 from = (d.startPoint - d.origin) - d.normal * Dot(d.startPoint - d.origin, d.normal);
				const Vec3 to = (point - d.origin) - d.normal * Dot(point - d.origin, d.normal);
				const float angle = std::atan2(Dot(detail::Cross(from, to), d.axis), Dot(from, to));
				for (int r = 0; r < 3; ++r) {
					detail::SetRow(out, r, detail::Rotate(detail::Row(d.start, r), d.axis, angle));
				}
			} else {
				const float factor = std::max(Dot(point - d.origin, d.axis) / d.startDistance, kMinScale);
				for (int r = 0; r < 3; ++r) {
					if (In(h, Handle::ScaleUX) || r == AxisOf(h, Handle::ScaleX)) {
						detail::SetRow(out, r, detail::Row(d.start, r) * factor);
					}
				}
			}
		}

		bool MakeView(const float* viewMatrix, const float* projection, int operation, MODE mode, const float* matrix, View& v)
		{
			float inverse[16];
			if (!detail::Invert(viewMatrix, inverse)) {
				return false;
			}
			detail::Multiply(viewMatrix, projection, v.viewProjection);
			v.eye = detail::Row(inverse, 3);
			const auto forward = detail::Normalized(detail::Row(inverse, 2) * -1.0f);
			const auto right = detail::Normalized(detail::Row(inverse, 0));
			if (!forward || !right) {
				return false;
			}
			v.forward = *forward;
			v.right = *right;
			v.rectMin = g_context.rectMin;
			v.rectSize = g_context.rectSize;
			if (!(v.rectSize.x > 0.0f) || !(v.rectSize.y > 0.0f)) {
				return false;
			}

			v.origin = detail::Row(matrix, 3);
			const auto screen = v.Project(v.origin);
			if (!screen) {
				return false;  // behind the camera
			}
			v.screenOrigin = *screen;
			const auto ray = v.RayAt(v.screenOrigin);
			if (!ray) {
				return false;
			}
			v.viewDir = ray->direction;
			// One screen size: the world length that spans kAxisPixels here.
			const auto side = v.Project(v.origin + v.right);
			if (!side) {
				return false;
			}
			const float pixelsPerUnit = std::hypot(side->x - screen->x, side->y - screen->y);
			if (!(pixelsPerUnit > 0.0f) || !std::isfinite(pixelsPerUnit)) {
				return false;
			}
			v.length = kAxisPixels / pixelsPerUnit;

			const bool local = mode == LOCAL || (operation & SCALE) != 0;
			for (int i = 0; i < 3; ++i) {
				const Vec3 world{ i == 0 ? 1.0f : 0.0f, i == 1 ? 1.0f : 0.0f, i == 2 ? 1.0f : 0.0f };
				const auto row = detail::Normalized(detail::Row(matrix, i));
				v.axes[i] = local && row ? *row : world;
			}
			return true;
		}
	}

	void SetDrawlist(ImDrawList* drawlist) { g_context.drawList = drawlist != nullptr ? drawlist : ImGui::GetWindowDrawList(); }

	void SetRect(float x, float y, float width, float height)
	{
		g_context.rectMin = ImVec2(x, y);
		g_context.rectSize = ImVec2(width, height);
	}

	bool IsUsing() { return g_context.drag.id != 0 && g_context.drag.lastFrame >= ImGui::GetFrameCount() - 1; }

	bool IsOver() { return g_context.overFrame >= ImGui::GetFrameCount() - 1; }

	bool Manipulate(const float* view, const float* projection, OPERATION operation, MODE mode, float* matrix)
	{
		Context& g = g_context;
		Drag& drag = g.drag;
		const int frame = ImGui::GetFrameCount();
		const ImGuiID id = ImGui::GetID("ImGuizmo");
		// A drag whose gizmo was not drawn last frame has ended.
		if (drag.id != 0 && drag.lastFrame < frame - 1) {
			drag.id = 0;
		}
		if (drag.id == id && !ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
			drag.id = 0;
		}

		View v{};
		if (!MakeView(view, projection, operation, mode, matrix, v)) {
			return false;
		}
		const bool dragging = drag.id == id;
		// While this gizmo is dragged only where the drag puts it matters.
		std::vector<Shape> shapes;
		if (!dragging) {
			shapes = Shapes(v, operation);
		}
		const ImVec2 mouse = ImGui::GetIO().MousePos;
		const bool overWindow = GImGui->HoveredWindow != nullptr;

		Handle hovered = Handle::None;
		if (!overWindow && !dragging) {
			float best = std::numeric_limits<float>::max();
			for (const Shape& s : shapes) {
				if (const auto d = Distance(s, mouse); d && *d < best) {
					best = *d;
					hovered = s.handle;
				}
			}
		}
		if (hovered != Handle::None) {
			g.overFrame = frame;
		}

		bool changed = false;
		if (drag.id == 0 && hovered != Handle::None && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
			Drag start{};
			start.handle = hovered;
			start.origin = v.origin;
			std::memcpy(start.start, matrix, sizeof(start.start));
			PlaneOf(v, hovered, start.normal, start.axis);
			const auto ray = v.RayAt(mouse);
			const auto point = ray ? detail::Intersect(*ray, v.origin, start.normal) : std::nullopt;
			if (point) {
				start.startPoint = *point;
				start.startDistance = Dot(*point - v.origin, start.axis);
				const bool scales = In(hovered, Handle::ScaleX) || In(hovered, Handle::ScaleUX);
				if (!scales || std::fabs(start.startDistance) > 1e-6f) {
					start.id = id;
					start.lastFrame = frame;
					drag = start;
				}
			}
		} else if (dragging) {
			drag.lastFrame = frame;
			const auto ray = v.RayAt(mouse);
			const auto point = ray ? detail::Intersect(*ray, drag.origin, drag.normal) : std::nullopt;
			if (point) {
				float next[16];
				Apply(drag, *point, next);
				bool finite = true;
				for (float f : next) {
					finite = finite && std::isfinite(f);
				}
				if (finite && std::memcmp(next, matrix, sizeof(next)) != 0) {
					std::memcpy(matrix, next, sizeof(next));
					changed = true;
				}
			}
			// The handles are drawn where the drag has put them.
			View moved{};
			if (MakeView(view, projection, operation, mode, matrix, moved)) {
				shapes = Shapes(moved, operation);
			}
		}

		ImDrawList* list = g.drawList != nullptr ? g.drawList : ImGui::GetWindowDrawList();
		const Handle lit = drag.id == id ? drag.handle : (drag.id == 0 ? hovered : Handle::None);
		// Rings and planes first, so that arrows and boxes lie on top.
		for (int pass = 0; pass < 2; ++pass) {
			for (const Shape& s : shapes) {
				const bool under = s.kind == Shape::Kind::Ring || s.kind == Shape::Kind::Quad;
				if (under == (pass == 0)) {
					Draw(list, s, s.handle == lit);
				}
			}
		}
		return changed;
	}
}
