/*
 * Turns the enabled operations and a View into shapes in screen pixels, tests the cursor against
 * them and draws them. Shapes works out each handle's points in world space and projects them,
 * leaving out handles seen at too poor an angle or reaching behind the camera. Distance and Draw
 * then read those points by position, so the order in which Shapes adds them is a contract with
 * both. Nothing is kept between calls.
 */
#include "Handles.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ImGuizmo::detail
{
	namespace
	{
		// Screen sizes in pixels: the grab distance of lines, the boxes' and the
		// centre's size, the screen ring's radius.
		constexpr float kGrabPixels = 6.0f;
		constexpr float kBoxPixels = 5.0f;
		constexpr float kCentrePixels = 7.0f;
		// With axes of 80 pixels the radius is 100, which keeps this ring apart from the axis
		// rings, whose radius is one axis length.
		constexpr float kScreenRingPixels = 1.25f * kAxisPixels;
		// Along an axis, in axis lengths.
		constexpr float kArrowStart = 0.2f;
		// A plane's square spans a quarter to a half of both its axes, so 20 to 40 pixels from the
		// origin when it faces the camera.
		constexpr float kPlaneNear = 0.25f;
		constexpr float kPlaneFar = 0.5f;
		// The two kinds of box sit at different distances, 48 and 32 pixels on an axis seen
		// side-on, so that both can be shown and grabbed on the same axis.
		constexpr float kScaleBox = 0.6f;
		constexpr float kUniformBox = 0.4f;
		constexpr int kRingSegments = 64;
		// An axis within this cosine of the view points at the camera; a
		// square or a ring whose normal is within these cosines of square to
		// it is seen edge-on (a ring's turn stays well defined closer to it).
		constexpr float kAxisAtCamera = 0.95f;
		// As angles, a square vanishes when its plane is within about 11.5 degrees of the line of
		// sight, a ring within about 3, and an axis within about 18 degrees of pointing along it.
		constexpr float kEdgeOn = 0.2f;
		constexpr float kRingEdgeOn = 0.05f;

		constexpr ImU32 kAxisColours[3] = { IM_COL32(220, 50, 50, 255), IM_COL32(60, 190, 60, 255), IM_COL32(60, 90, 230, 255) };
		constexpr ImU32 kScreenColour = IM_COL32(230, 230, 230, 255);
		constexpr ImU32 kHighlight = IM_COL32(255, 210, 40, 255);

		float DistanceToSegment(ImVec2 p, ImVec2 a, ImVec2 b)
		{
			const ImVec2 ab(b.x - a.x, b.y - a.y);
			const float ab2 = ab.x * ab.x + ab.y * ab.y;
			// A segment of no length takes t = 0, which avoids the division by zero and measures
			// to `a`. The clamp makes points past an end measure to that end: from (13, 4) to the
			// segment (0, 0)-(10, 0), t is 1.3, becomes 1, and the distance is 5.
			float t = ab2 > 0.0f ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / ab2 : 0.0f;
			t = std::clamp(t, 0.0f, 1.0f);
			const float dx = p.x - (a.x + ab.x * t), dy = p.y - (a.y + ab.y * t);
			return std::sqrt(dx * dx + dy * dy);
		}

		bool InsideQuad(ImVec2 p, const ImVec2 (&q)[4])
		{
			// Inside a convex quad: on one side of every edge.
			int positive = 0, negative = 0;
			// The sign of the cross product tells the side of the edge. Either sign is accepted
			// because the projected corners may run clockwise or anticlockwise depending on the
			// side the camera sees; a point exactly on an edge gives 0 and counts for neither.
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
			// The helper must not be nearly parallel to the axis, or the cross product would
			// vanish and the optional below would be empty. An axis with |x| of 0.9 or more has
			// |y| below 0.44, so Y serves there. This relies on `axis` being a unit vector.
			const Vec3 other = std::fabs(axis.x) < 0.9f ? Vec3{ 1.0f, 0.0f, 0.0f } : Vec3{ 0.0f, 1.0f, 0.0f };
			u = *detail::Normalized(detail::Cross(axis, other));
			v = detail::Cross(axis, u);
		}


		// The absolute value treats an axis pointing towards the camera like one pointing away.
		// The three tests use the direction through the gizmo's origin, not the camera's forward,
		// so they hold for a gizmo near the edge of the view too.
		bool AxisShown(const View& v, int axis) { return std::fabs(Dot(v.axes[axis], v.viewDir)) < kAxisAtCamera; }
		bool PlaneShown(const View& v, int normalAxis) { return std::fabs(Dot(v.axes[normalAxis], v.viewDir)) > kEdgeOn; }
		bool RingShown(const View& v, int axis) { return std::fabs(Dot(v.axes[axis], v.viewDir)) > kRingEdgeOn; }

		// Projects every point; nothing when any lies behind the camera.
		bool ProjectAll(const View& v, std::initializer_list<Vec3> points, std::vector<ImVec2>& out)
		{
			// All or nothing: Distance and Draw index fixed positions, so a partly projected shape
			// must not get through.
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
	}

	// The order of the result decides ties: Manipulate replaces its best handle only for a
	// strictly smaller distance, so of two shapes that both report 0 the earlier one wins.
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
			// Needs every bit of TRANSLATE, since this handle moves in the plane of the screen and
			// so along all the axes at once.
			add(Handle::TranslateScreen, Shape::Kind::Disc, kScreenColour, { o });
		}
		for (int i = 0; i < 3; ++i) {
			if ((operation & (SCALE_X << i)) != 0 && AxisShown(v, i)) {
				// The box's centre must come first, as it is the point that Distance tests; the
				// second point is only where Draw begins the connecting line.
				add(static_cast<Handle>(static_cast<int>(Handle::ScaleX) + i), Shape::Kind::Box, kAxisColours[i],
					{ o + v.axes[i] * (kScaleBox * l), o + v.axes[i] * (kArrowStart * l) });
			}
			if ((operation & (SCALE_XU << i)) != 0 && AxisShown(v, i)) {
				// With a single point Draw leaves out the connecting line.
				add(static_cast<Handle>(static_cast<int>(Handle::ScaleUX) + i), Shape::Kind::Box, kAxisColours[i],
					{ o + v.axes[i] * (kUniformBox * l) });
			}
		}
		for (int n = 0; n < 3; ++n) {
			// The other two axes follow the normal in cyclic order: n = 0 gives Y and Z, n = 1
			// gives Z and X, n = 2 gives X and Y, matching the order of PlaneYZ, PlaneZX, PlaneXY.
			const int a = (n + 1) % 3, b = (n + 2) % 3;
			if ((operation & (TRANSLATE_X << a)) != 0 && (operation & (TRANSLATE_X << b)) != 0 && PlaneShown(v, n)) {
				const Vec3 pa = v.axes[a] * l, pb = v.axes[b] * l;
				// The corners go round the square. InsideQuad takes neighbours as edges, so
				// swapping two of them would make the outline cross itself and break the test.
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
			// One point behind the camera drops the whole ring, with Handle::None as the mark,
			// because closing the remaining points would draw a chord across the gap.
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
		// Built directly in pixels round the projected origin, so it stays a true circle and needs
		// no test for the viewing angle.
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

	std::optional<float> Distance(const Shape& s, ImVec2 p)
	{
		switch (s.kind) {
		case Shape::Kind::Disc: {
			const float d = std::hypot(p.x - s.points[0].x, p.y - s.points[0].y);
			// Solid shapes report 0 anywhere inside, so they win over a line that passes close by.
			// The 2 extra pixels make the grab area a little larger than the drawn disc.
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
				// The modulo joins the last point to the first, since the ring's points do not
				// repeat the start.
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
			// Swaps the alpha in the top byte for 0x80, about half opaque, so the scene shows
			// through the square while its outline keeps the full colour.
			list->AddQuadFilled(s.points[0], s.points[1], s.points[2], s.points[3], (colour & 0x00FFFFFFu) | 0x80000000u);
			list->AddQuad(s.points[0], s.points[1], s.points[2], s.points[3], colour, 1.5f);
			break;
		case Shape::Kind::Arrow: {
			const ImVec2 a = s.points[0], b = s.points[1];
			list->AddLine(a, b, colour, 3.0f);
			const float dx = b.x - a.x, dy = b.y - a.y;
			const float len = std::hypot(dx, dy);
			// An arrow of a pixel or less has no dependable direction, and the division would fail
			// at 0, so it gets no head.
			if (len > 1.0f) {
				const float ux = dx / len, uy = dy / len;
				// The head starts at the axis's end and reaches 10 pixels past it; (-uy, ux) is
				// the direction turned by a quarter, giving a base 10 pixels wide.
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
}
