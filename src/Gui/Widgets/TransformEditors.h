#pragma once
// The transform editors: a scene object's local transform, and a placed
// reference's position, angle and scale, each with the gizmo and with fields.

#include <RE/Skyrim.h>

namespace VTL
{
	// Edits `local` under a parent whose world transform is `parentWorld`
	// (the identity for an object without one); the gizmo works on the
	// object's world transform. True when anything changed.
	bool NiTransformEditor(RE::NiTransform* local, const RE::NiTransform& parentWorld);

	// Edits the reference and applies the change through the game's move and
	// scale. True when anything changed and was applied.
	bool ReferenceTransformEditor(RE::TESObjectREFR* reference);

	namespace STransformEditors
	{
		struct EulerAngles
		{
			float x, y, z;  // radians
		};
		// The angles the node editor shows for a rotation, the inverse of
		// RotationMatrix_FromEulerAngles; at y = +-pi/2 z is 0 and x holds
		// the whole remaining turn.
		EulerAngles ToEulerAngles(const RE::NiMatrix3& rotation);

		// The local transform that puts the object at the gizmo matrix under
		// the parent; false (and `local` untouched) when the matrix's first
		// row or the parent's scale is 0 or the result is not finite.
		bool LocalFromGizmo(const float* matrix, const RE::NiTransform& parentWorld, RE::NiTransform* local);
	}
}
