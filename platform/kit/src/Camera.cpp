// The kit's side of the cameras: the game's rotation maths.
#include "GameAccess.h"
#include "RE/IDs.h"
#include "RE/NiMath.h"

namespace RE
{
	using detail::GameFunction;

	// The result goes into the caller's matrix. The id is resolved on the first call only, so that
	// call must come after SKSE::Init.
	void Matrix_FromEulerAngles(NiMatrix3* matrix, float first, float second, float third)
	{
		static const auto fn = GameFunction<void (*)(NiMatrix3*, float, float, float)>(ID::Matrix_FromEulerAngles);
		fn(matrix, first, second, third);
	}

	// Reads the matrix and writes the quaternion, so the destination comes first.
	void Quaternion_FromMatrix(NiQuaternion* quaternion, const NiMatrix3* matrix)
	{
		static const auto fn = GameFunction<void (*)(NiQuaternion*, const NiMatrix3*)>(ID::Quaternion_FromMatrix);
		fn(quaternion, matrix);
	}
}
