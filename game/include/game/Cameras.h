#pragma once
// The game's cameras: the player camera's scene graph (a root node whose
// first child is the camera object with its frustum) and the game's rotation
// maths.

#include <RE/Skyrim.h>

namespace game
{
	class World;

	// The camera object the player camera's root holds first.
	RE::NiCamera* PlayerCameraNode(World& world);
	// A camera object of class "NiCamera", for tests that build camera graphs.
	RE::NiCamera* NewCameraNode();
	// Gives a node these children (in game memory).
	void SetChildren(RE::NiNode* node, std::initializer_list<RE::NiAVObject*> children);

	// The game's rotation maths, as its functions 68886 and 69467 compute it:
	// rotation about Z by `first`, then about X by `second`, then about Y by
	// `third` (radians); and a matrix's unit quaternion.
	RE::NiMatrix3 MatrixFromEulerAngles(float first, float second, float third);
	RE::NiQuaternion QuaternionFromMatrix(const RE::NiMatrix3& matrix);
}
