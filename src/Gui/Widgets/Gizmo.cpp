/*
 * Draws the gizmo's option checkboxes and lets ImGuizmo edit the caller's matrix over the game's
 * picture. DrawGizmo turns the shared options into an operation mask, derives view and projection
 * from the player camera, and passes them on with the matrix. It returns false early when the
 * gizmo is hidden, no operation is ticked, or the camera yields no matrices. Matrices here are
 * row-major for row vectors, so products apply from left to right.
 */
#include "Gui/Widgets/Gizmo.h"

#include <imgui.h>

#include <cmath>

#include "GameHelpers.h"

namespace VTL
{
	namespace
	{
		// out = a x b, row by column.
		void Multiply(const float* a, const float* b, float* out)
		{
			// `out` must not overlap `a` or `b`, which are still being read while it is filled.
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

		// The camera object looks along its X axis with Y up and Z right; the
		// gizmo's camera space looks along -Z with Y up and X right.
		constexpr float kCameraAxes[16] = { 0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1 };
		// Its inverse (the transpose: the axes are orthonormal).
		constexpr float kCameraAxesInverse[16] = { 0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1 };
	}

	namespace SGizmo
	{
		Options& GetOptions()
		{
			static Options options;
			return options;
		}

		int OperationMask(const Options& options, bool uniformScale)
		{
			int mask = 0;
			if (options.translate) {
				mask |= ImGuizmo::TRANSLATE;
			}
			if (options.rotate) {
				mask |= ImGuizmo::ROTATE;
			}
			if (options.scale) {
				mask |= uniformScale ? ImGuizmo::SCALEU : ImGuizmo::SCALE_X;
			}
			return mask;
		}

		ImGuizmo::MODE Mode(int operationMask, bool local)
		{
			// ImGuizmo::SCALE holds the X, Y and Z scale bits but not the uniform ones, so with
			// SCALEU `local` still decides.
			return (operationMask & ImGuizmo::SCALE) != 0 || local ? ImGuizmo::LOCAL : ImGuizmo::WORLD;
		}

		void ToGizmoMatrix(const RE::NiTransform& transform, float* matrix)
		{
			for (int i = 0; i < 3; ++i) {
				for (int j = 0; j < 3; ++j) {
					// The swapped indices turn the game's column-vector rotation into row-vector
					// form: with scale 2, entry[1][0] = 0.5 gives matrix[1] = 1.
					matrix[i * 4 + j] = transform.scale * transform.rotate.entry[j][i];
				}
				matrix[i * 4 + 3] = 0.0f;
			}
			matrix[12] = transform.translate.x;
			matrix[13] = transform.translate.y;
			matrix[14] = transform.translate.z;
			matrix[15] = 1.0f;
		}

		bool Inverse(const RE::NiTransform& transform, RE::NiTransform* inverse)
		{
			// The second test also refuses NaN and scales so small that their reciprocal overflows
			// a float.
			if (transform.scale == 0.0f || !std::isfinite(1.0f / transform.scale)) {
				return false;
			}
			// Filled apart from the result, so `inverse` may point at `transform` itself.
			RE::NiTransform out{};
			const auto& r = transform.rotate.entry;
			for (int i = 0; i < 3; ++i) {
				for (int j = 0; j < 3; ++j) {
					out.rotate.entry[i][j] = r[j][i];
				}
			}
			out.scale = 1.0f / transform.scale;
			const float t[3] = { transform.translate.x, transform.translate.y, transform.translate.z };
			float back[3];
			for (int i = 0; i < 3; ++i) {
				// Solves p = s R q + t for q at p = 0: scale 2, no rotation and x = 4 give x = -2.
				back[i] = -(r[0][i] * t[0] + r[1][i] * t[1] + r[2][i] * t[2]) * out.scale;
			}
			out.translate = { back[0], back[1], back[2] };
			*inverse = out;
			return true;
		}

		bool CameraMatrices(const RE::NiCamera& camera, float* view, float* projection)
		{
			RE::NiTransform inverse{};
			if (!Inverse(camera.world, &inverse)) {
				return false;
			}
			float inverseWorld[16];
			ToGizmoMatrix(inverse, inverseWorld);
			// World to camera object first, then its axes to the gizmo's.
			Multiply(inverseWorld, kCameraAxes, view);

			// inverse(view) = inverse(A) x C.
			float world[16];
			ToGizmoMatrix(camera.world, world);
			float viewInverse[16];
			Multiply(kCameraAxesInverse, world, viewInverse);
			float clip[16];
			for (int r = 0; r < 4; ++r) {
				for (int c = 0; c < 4; ++c) {
					// Transposed, because the game's matrix multiplies column vectors.
					clip[r * 4 + c] = camera.worldToClip[c][r];
				}
			}
			// The view cancels its own inverse, so view x projection gives back `clip`.
			Multiply(viewInverse, clip, projection);
			return true;
		}
	}

	bool DrawGizmo(float* matrix, bool uniformScale)
	{
		SGizmo::Options& options = SGizmo::GetOptions();
		// The options' own ids: the editors around them have fields of the
		// same labels ("Scale").
		ImGui::PushID("Gizmo");
		ImGui::Checkbox("Show Gizmo", &options.show);
		if (options.show) {
			ImGui::Checkbox("Local", &options.local);
			ImGui::Checkbox("Translate", &options.translate);
			ImGui::SameLine();
			ImGui::Checkbox("Rotate", &options.rotate);
			ImGui::SameLine();
			ImGui::Checkbox("Scale", &options.scale);
		}
		// Popped before the early returns below, which keeps ImGui's id stack balanced.
		ImGui::PopID();
		if (!options.show) {
			return false;
		}
		const int mask = SGizmo::OperationMask(options, uniformScale);
		if (mask == 0) {
			return false;
		}
		RE::NiCamera* camera = GetCameraNode(RE::PlayerCamera::GetSingleton());
		float view[16];
		float projection[16];
		if (camera == nullptr || !SGizmo::CameraMatrices(*camera, view, projection)) {
			return false;
		}
		// The background list lies beneath ImGui's windows, so the handles do not cover the
		// panels.
		ImGuizmo::SetDrawlist(ImGui::GetMainViewport() != nullptr ? ImGui::GetBackgroundDrawList() : ImGui::GetWindowDrawList());
		const ImVec2 display = ImGui::GetIO().DisplaySize;
		ImGuizmo::SetRect(0.0f, 0.0f, display.x, display.y);
		return ImGuizmo::Manipulate(view, projection, static_cast<ImGuizmo::OPERATION>(mask), SGizmo::Mode(mask, options.local), matrix);
	}
}
