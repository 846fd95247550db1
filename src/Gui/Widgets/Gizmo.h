#pragma once
// The transform gizmo over the game's picture: its options, shared by every
// gizmo, and the matrices it is drawn with, made from the game's own camera so
// that the handles sit on the object in the picture.

#include <ImGuizmo.h>
#include <RE/Skyrim.h>

namespace VTL
{
	// Shows the options and manipulates `matrix` (ImGuizmo's layout: rows
	// right, up, direction, position); `uniformScale` selects the three
	// uniform-scale handles in place of the X scale handle. True when the
	// gizmo changed the matrix this frame.
	bool DrawGizmo(float* matrix, bool uniformScale);

	namespace SGizmo
	{
		// The options, static for the life of the library.
		struct Options
		{
			bool show{ true };
			bool local{ false };
			bool translate{ true };
			bool rotate{ true };
			bool scale{ true };
		};
		Options& GetOptions();

		// ImGuizmo's operation bits for the options; 0 draws nothing.
		int OperationMask(const Options& options, bool uniformScale);
		// Local with the X, Y, Z scale handles or "Local" ticked, else world.
		ImGuizmo::MODE Mode(int operationMask, bool local);

		// M[i][j] = s R[j][i] for i, j < 3, row 3 the translation.
		void ToGizmoMatrix(const RE::NiTransform& transform, float* matrix);
		// The transform undoing `transform`; false for a scale of 0.
		bool Inverse(const RE::NiTransform& transform, RE::NiTransform* inverse);
		// The gizmo's view and projection for the camera object: view x
		// projection is the camera's world-to-clip in row-vector form. False
		// when its world transform cannot be undone.
		bool CameraMatrices(const RE::NiCamera& camera, float* view, float* projection);
	}
}
