// The gizmo's manipulation: which handle a press takes, what a drag of it
// does to the matrix, and the calls of the library.
#include "ImGuizmo.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Handles.h"

namespace ImGuizmo
{
	namespace
	{
		using detail::Dot;
		using detail::Handle;
		using detail::In;
		using detail::kAxisPixels;
		using detail::kMinScale;
		using detail::Shape;
		using detail::Vec3;
		using detail::View;

		// What a press fixes for the whole drag. Each frame's matrix is computed afresh from
		// `start` and these values, not from the previous frame's result, so rounding does not
		// build up. An `id` of 0 means that no drag is running.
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
			// Signed distance along `axis` from the origin to the pressed point; scaling divides
			// by it.
			float startDistance{ 0.0f };
		};

		struct Context
		{
			ImDrawList* drawList{ nullptr };
			ImVec2 rectMin{ 0.0f, 0.0f };
			ImVec2 rectSize{ 0.0f, 0.0f };
			Drag drag;
			// Starts at -2 so that IsOver is false even at frame 0, where it compares with -1.
			int overFrame{ -2 };
		};
		// Shared by every gizmo, so only one drag can run at a time.
		Context g_context;

		// The plane a drag of the handle cuts the cursor's ray with, and the
		// axis it works along or about.
		void PlaneOf(const View& v, Handle h, Vec3& normal, Vec3& axis)
		{
			// Takes from the view direction its part along `a`, which leaves the normal of the
			// plane that contains the axis and faces the camera most squarely. Nothing is left
			// when the two are parallel; the camera's forward stands in then.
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
					// Keeps only the movement along the axis: a delta of (3, 4, 0) on the X axis
					// becomes (3, 0, 0).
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
				// Sine and cosine carry the same factor, the product of both lengths, so neither
				// vector needs normalising. About Z, from (1, 0, 0) to (0, 2, 0) gives atan2(2,
				// 0), a quarter turn. Past half a turn the angle jumps from pi to -pi, which is
				// the same orientation.
				const float angle = std::atan2(Dot(detail::Cross(from, to), d.axis), Dot(from, to));
				for (int r = 0; r < 3; ++r) {
					// Only the three axis rows turn; the translation in row 3 stays, so the object
					// rotates about its own origin.
					detail::SetRow(out, r, detail::Rotate(detail::Row(d.start, r), d.axis, angle));
				}
			} else {
				// A press at 2 units dragged to 3 gives 1.5. Dragging through the origin would
				// give 0 or less, which would flatten or mirror the object, so the factor stops at
				// kMinScale. Manipulate starts no scale drag with a `startDistance` near 0.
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
			// In the inverse of a row-vector view matrix, row 3 is the camera's position, row 0
			// its right and row 2 its backward direction, hence the negation below.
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
			// Must come before Project and RayAt are used, as RayAt divides by the size. Written
			// as negations, the tests refuse NaN as well; the size is 0 until SetRect is called.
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
			// If one world unit to the right covers 40 pixels, an axis is 2 units long, so the
			// gizmo keeps its screen size at any distance.
			v.length = kAxisPixels / pixelsPerUnit;

			// Scale factors multiply the matrix's own rows, so with any bit of SCALE the handles
			// follow the object's axes even in world mode.
			const bool local = mode == LOCAL || (operation & SCALE) != 0;
			for (int i = 0; i < 3; ++i) {
				const Vec3 world{ i == 0 ? 1.0f : 0.0f, i == 1 ? 1.0f : 0.0f, i == 2 ? 1.0f : 0.0f };
				const auto row = detail::Normalized(detail::Row(matrix, i));
				// A row too short to normalise falls back to the world axis, which keeps every
				// axis a unit vector.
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

	// The allowance of one frame keeps the answer true when it is asked before this frame's
	// Manipulate.
	bool IsUsing() { return g_context.drag.id != 0 && g_context.drag.lastFrame >= ImGui::GetFrameCount() - 1; }

	// No handle counts as hovered during a drag, so this turns false while IsUsing stays true.
	bool IsOver() { return g_context.overFrame >= ImGui::GetFrameCount() - 1; }

	// Ends a finished drag, finds the hovered handle, starts or continues a drag, then draws. It
	// returns true only in a frame that wrote `matrix`; the press itself changes nothing.
	bool Manipulate(const float* view, const float* projection, OPERATION operation, MODE mode, float* matrix)
	{
		Context& g = g_context;
		Drag& drag = g.drag;
		const int frame = ImGui::GetFrameCount();
		// The id depends on ImGui's ID stack, so several gizmos in one window need different
		// pushed ids to be told apart.
		const ImGuiID id = ImGui::GetID("ImGuizmo");
		// A drag whose gizmo was not drawn last frame has ended.
		if (drag.id != 0 && drag.lastFrame < frame - 1) {
			// Applies to any gizmo's drag. Without it a gizmo that is no longer drawn would hold
			// the drag and keep the others from starting one.
			drag.id = 0;
		}
		if (drag.id == id && !ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
			drag.id = 0;
		}

		View v{};
		// Leaves `lastFrame` alone, so a drag does not outlive such a frame: last run in frame 10
		// and failing in 11, it is ended in frame 12.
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
			// The plane goes through the gizmo's origin, and later frames cut the same plane, so
			// their points compare directly with `startPoint`.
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
			// Renewed even when the ray misses the plane, so that the drag survives and the matrix
			// just keeps its last value.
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
				// The result is checked in a local copy first, so an infinite or NaN element never
				// reaches the caller's matrix. An unmoved cursor gives the same bytes and reports
				// no change.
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
		// A running drag lights its own handle, also in the frame of the press; while another
		// gizmo is dragged, nothing here is lit.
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
