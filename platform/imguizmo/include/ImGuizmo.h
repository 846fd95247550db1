#pragma once
// The transform gizmo: our own library with the calls of ImGuizmo that the
// plug-in makes, under the same names, so that the real library could take
// its place.
//
// Matrices are 16 floats, row-major, for row vectors (p' = p M): rows 0-2 are
// the object's right, up and direction axes (with their scales), row 3 its
// position. `Manipulate` draws the handles of the operations asked for at the
// matrix's position, one screen size whatever the distance, X red, Y green,
// Z blue, the hovered or held handle highlighted, and lets a left press on a
// handle drag it until the release:
// - translate: an arrow per axis (moves along it), a square per pair of axes
//   (moves in their plane) and a centre disc (moves in the screen's plane);
//   the grabbed point stays under the cursor;
// - rotate: a ring per axis and an outer screen ring, turning by the angle
//   the cursor sweeps around the centre in the ring's plane; the position is
//   kept;
// - scale: a box per axis scaling its row by the ratio of the cursor's
//   distance along the axis to the distance at the press (at least 0.001);
//   the uniform boxes scale all three rows by that one ratio.
// LOCAL axes are the matrix's rows, WORLD axes the world's; with any of the
// X, Y, Z scale operations the mode is LOCAL. An axis pointing at the camera
// and a plane or ring seen edge-on are neither drawn nor grabbable; nothing
// behind the camera is drawn. Over an ImGui window the gizmo neither hovers
// nor grabs. Each gizmo is known by the ImGui id at its `Manipulate` (push an
// id to draw two under one); a press goes to the first gizmo drawn this frame
// with a handle under the cursor.
//
// Not offered: delta matrices, snapping, bounds, orthographic-only helpers,
// view manipulators, grids, and every other call of the real library.

#include <imgui.h>

namespace ImGuizmo
{
	enum OPERATION
	{
		TRANSLATE_X = 1 << 0,
		TRANSLATE_Y = 1 << 1,
		TRANSLATE_Z = 1 << 2,
		ROTATE_X = 1 << 3,
		ROTATE_Y = 1 << 4,
		ROTATE_Z = 1 << 5,
		ROTATE_SCREEN = 1 << 6,
		SCALE_X = 1 << 7,
		SCALE_Y = 1 << 8,
		SCALE_Z = 1 << 9,
		BOUNDS = 1 << 10,  // not drawn here
		SCALE_XU = 1 << 11,
		SCALE_YU = 1 << 12,
		SCALE_ZU = 1 << 13,

		TRANSLATE = TRANSLATE_X | TRANSLATE_Y | TRANSLATE_Z,
		ROTATE = ROTATE_X | ROTATE_Y | ROTATE_Z | ROTATE_SCREEN,
		SCALE = SCALE_X | SCALE_Y | SCALE_Z,
		SCALEU = SCALE_XU | SCALE_YU | SCALE_ZU,
		UNIVERSAL = TRANSLATE | ROTATE | SCALEU,
	};

	constexpr OPERATION operator|(OPERATION a, OPERATION b)
	{
		return static_cast<OPERATION>(static_cast<int>(a) | static_cast<int>(b));
	}

	enum MODE
	{
		LOCAL,
		WORLD,
	};

	// The draw list to draw into; null takes the current window's.
	IMGUI_API void SetDrawlist(ImDrawList* drawlist = nullptr);

	// The screen rectangle that the projection's clip space maps onto.
	IMGUI_API void SetRect(float x, float y, float width, float height);

	// Draws the handles and applies this frame's drag to `matrix`; true on a
	// frame in which the matrix changed. `view` and `projection` take world
	// points (row vectors) to the camera's space, in which it looks along -Z
	// with Y up, and on to clip space.
	IMGUI_API bool Manipulate(const float* view, const float* projection, OPERATION operation, MODE mode, float* matrix);

	// Whether a gizmo's handle is held (by a press that has not been released).
	IMGUI_API bool IsUsing();
	// Whether the cursor was over a handle of a gizmo drawn this or the last frame.
	IMGUI_API bool IsOver();

	// The matrix of a position, angles in degrees and three scales: rows 0-2
	// are the rotation's rows (as RotationMatrix_FromEulerAngles builds them)
	// times their scales, a scale below FLT_EPSILON in magnitude becoming 0.001.
	IMGUI_API void RecomposeMatrixFromComponents(const float* translation, const float* rotation, const float* scale, float* matrix);
	// Its inverse: scales are the row lengths (at least FLT_EPSILON), angles in
	// degrees x = atan2(m12, m22), y = atan2(-m02, sqrt(m12^2 + m22^2)),
	// z = atan2(m01, m00) of the rows divided by their lengths.
	IMGUI_API void DecomposeMatrixToComponents(const float* matrix, float* translation, float* rotation, float* scale);
}
