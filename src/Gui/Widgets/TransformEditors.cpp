/*
 * Draws two ImGui tree sections that edit a transform, one for a scene object's local transform
 * and one for a placed reference. Both build a gizmo matrix from the current values, let the gizmo
 * change it, then draw the number fields, so the fields already show a gizmo move in the same
 * frame. The object editor writes straight into the caller's transform, going through world space
 * for the gizmo. The reference editor works on copies and hands them to the game only when
 * something changed.
 */
#include "Gui/Widgets/TransformEditors.h"

#include <ImGuizmo.h>
#include <imgui.h>

#include <cmath>

#include "Gui/Widgets/Gizmo.h"

namespace VTL
{
	namespace
	{
		constexpr float kHalfPi = 1.5707964f;
		constexpr float kToDegrees = 57.29578f;
		constexpr float kToRadians = 0.017453292f;
		constexpr std::uint32_t kDisabledFlag = RE::TESForm::kDisabled;

		bool Finite(const RE::NiTransform& t)
		{
			bool finite = std::isfinite(t.scale) && std::isfinite(t.translate.x) && std::isfinite(t.translate.y) &&
			              std::isfinite(t.translate.z);
			for (const auto& row : t.rotate.entry) {
				for (float f : row) {
					finite = finite && std::isfinite(f);
				}
			}
			return finite;
		}

		// The worldspace a move into `cell` names: an exterior cell's.
		RE::TESForm* WorldSpaceOf(const RE::TESObjectCELL* cell)
		{
			return cell != nullptr && !cell->IsInterior() ? cell->worldSpace : nullptr;
		}
	}

	namespace STransformEditors
	{
		EulerAngles ToEulerAngles(const RE::NiMatrix3& rotation)
		{
			const auto& r = rotation.entry;
			float asin = 0.0f;
			// Rounding can push the sine slightly past 1, where std::asin returns NaN. With
			// 1.0000001 the angle becomes exactly kHalfPi, y becomes -kHalfPi, and the strict
			// comparisons below then choose the last branch.
			if (r[0][2] >= 1.0f) {
				asin = kHalfPi;
			} else if (r[0][2] <= -1.0f) {
				asin = -kHalfPi;
			} else {
				asin = std::asin(r[0][2]);
			}
			EulerAngles angles{ 0.0f, -asin, 0.0f };
			if (angles.y > -kHalfPi && angles.y < kHalfPi) {
				angles.x = -RE::FastAtan2(-r[1][2], r[2][2]);
				angles.z = -RE::FastAtan2(-r[0][1], r[0][0]);
			} else if (angles.y >= kHalfPi) {
				// Looking straight down the Y axis only x - z is known: all of it goes to x.
				angles.x = RE::FastAtan2(r[1][0], r[1][1]);
			} else {
				angles.x = -RE::FastAtan2(r[1][0], r[1][1]);
			}
			return angles;
		}

		bool LocalFromGizmo(const float* m, const RE::NiTransform& parentWorld, RE::NiTransform* local)
		{
			RE::NiTransform world{};
			// The gizmo matrix holds the translation in elements 12 to 14 and one axis in each
			// row. The length of the first row serves as the uniform scale.
			world.translate = { m[12], m[13], m[14] };
			world.scale = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
			// Written as a negation so that a NaN scale is rejected along with zero.
			if (!(world.scale > 0.0f)) {
				return false;
			}
			for (int i = 0; i < 3; ++i) {
				for (int j = 0; j < 3; ++j) {
					// Rows become columns here: m[4] (i = 1, j = 0) goes to entry[0][1].
					world.rotate.entry[j][i] = m[i * 4 + j] / world.scale;
				}
			}
			RE::NiTransform parentInverse{};
			if (!SGizmo::Inverse(parentWorld, &parentInverse)) {
				return false;
			}
			const RE::NiTransform result = RE::SceneTransform_Multiply(parentInverse, world);
			if (!Finite(result)) {
				return false;
			}
			*local = result;
			return true;
		}
	}

	bool NiTransformEditor(RE::NiTransform* local, const RE::NiTransform& parentWorld)
	{
		if (!ImGui::TreeNode("Transform")) {
			return false;
		}
		bool changed = false;
		float matrix[16];
		SGizmo::ToGizmoMatrix(RE::SceneTransform_Multiply(parentWorld, *local), matrix);
		if (DrawGizmo(matrix, true)) {
			// A rejected matrix leaves the transform as it was and does not count as a change.
			changed |= STransformEditors::LocalFromGizmo(matrix, parentWorld, local);
		}

		changed |= ImGui::DragFloat3("Translation", &local->translate.x, 5.0f, 0.0f, 0.0f, "%.3f");
		// The angles are derived from the matrix each frame, and the matrix is rebuilt only on an
		// edit, so merely showing them adds no rounding drift.
		const STransformEditors::EulerAngles angles = STransformEditors::ToEulerAngles(local->rotate);
		float edited[3] = { angles.x, angles.y, angles.z };
		if (ImGui::DragFloat3("Rotation", edited, 0.1f, 0.0f, 0.0f, "%.3f")) {
			local->rotate = RE::RotationMatrix_FromEulerAngles(edited[0], edited[1], edited[2]);
			changed = true;
		}
		changed |= ImGui::DragFloat("Scale", &local->scale, 0.01f, 0.0f, 0.0f, "%.3f");
		ImGui::TreePop();
		return changed;
	}

	bool ReferenceTransformEditor(RE::TESObjectREFR* reference)
	{
		if (!ImGui::TreeNode("Transform")) {
			return false;
		}
		RE::NiPoint3 position = reference->position;
		RE::NiPoint3 angle = reference->angle;
		// The reference keeps its scale in hundredths: 150 is shown as 1.5.
		float scale = static_cast<float>(reference->refScale) / 100.0f;

		float matrix[16];
		const float degrees[3] = { angle.x * kToDegrees, angle.y * kToDegrees, angle.z * kToDegrees };
		const float scales[3] = { scale, scale, scale };
		ImGuizmo::RecomposeMatrixFromComponents(&position.x, degrees, scales, matrix);
		bool changed = false;
		if (DrawGizmo(matrix, false)) {
			float rotation[3];
			float decomposed[3];
			ImGuizmo::DecomposeMatrixToComponents(matrix, &position.x, rotation, decomposed);
			angle = { rotation[0] * kToRadians, rotation[1] * kToRadians, rotation[2] * kToRadians };
			// A reference has a single scale, so only the first axis of the gizmo's result is
			// kept.
			scale = decomposed[0];
			changed = true;
		}

		changed |= ImGui::DragFloat3("Translation", &position.x, 5.0f, 0.0f, 0.0f, "%.3f");
		changed |= ImGui::DragFloat3("Rotation", &angle.x, 0.1f, 0.0f, 0.0f, "%.3f");
		// A lower limit above the upper one leaves the drag unbounded.
		changed |= ImGui::DragFloat("Scale", &scale, 0.01f, 0.01f, 0.0f, "%.3f");

		if (changed) {
			// The move sees the reference disabled; after it the flag is clear,
			// whatever it was before.
			reference->formFlags |= kDisabledFlag;
			RE::TESObjectCELL* cell = reference->parentCell;
			// Without a parent cell the save parent cell supplies the worldspace, while the move
			// still receives the null cell. An interior gives a null worldspace.
			RE::TESForm* worldSpace = WorldSpaceOf(cell != nullptr ? cell : reference->GetSaveParentCell());
			const std::uint32_t handle = 0;
			RE::TESObjectREFR_MoveTo(reference, &handle, cell, worldSpace, position, angle);
			reference->formFlags &= ~kDisabledFlag;
			RE::TESObjectREFR_SetScale(reference, scale);
		}
		ImGui::TreePop();
		return changed;
	}
}
