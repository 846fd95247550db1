// The cameras: the camera scene object's class, the player camera's root
// node and camera, and the game's rotation maths.
#include <array>
#include <cmath>

#include "Internal.h"
#include "game/Classes.h"
#include "game/Cameras.h"
#include "game/Nif.h"
#include "game/World.h"

namespace game
{
	namespace
	{
		// Row-by-column product a * b. The zero-initialised `out` matters because the inner loop
		// only adds to it, and as a separate result it leaves both inputs intact.
		RE::NiMatrix3 Multiply(const RE::NiMatrix3& a, const RE::NiMatrix3& b)
		{
			RE::NiMatrix3 out{};
			for (int r = 0; r < 3; ++r) {
				for (int c = 0; c < 3; ++c) {
					for (int k = 0; k < 3; ++k) {
						out.entry[r][c] += a.entry[r][k] * b.entry[k][c];
					}
				}
			}
			return out;
		}

		// Pointer form registered in the image: the result goes through `matrix`, and the maths
		// stays in MatrixFromEulerAngles.
		void FromEulerAngles(RE::NiMatrix3* matrix, float first, float second, float third)
		{
			*matrix = MatrixFromEulerAngles(first, second, third);
		}

		void FromMatrix(RE::NiQuaternion* quaternion, const RE::NiMatrix3* matrix) { *quaternion = QuaternionFromMatrix(*matrix); }
	}

	// Angles are in radians, about z, x and y in that order of parameters. The product z * x * y
	// turns a column vector about y first, then x, then z. With first = pi/2 and the others 0, (1,
	// 0, 0) becomes (0, 1, 0).
	RE::NiMatrix3 MatrixFromEulerAngles(float first, float second, float third)
	{
		const float cz = std::cos(first), sz = std::sin(first);
		const float cx = std::cos(second), sx = std::sin(second);
		const float cy = std::cos(third), sy = std::sin(third);
		const RE::NiMatrix3 z{ { { cz, -sz, 0.0f }, { sz, cz, 0.0f }, { 0.0f, 0.0f, 1.0f } } };
		const RE::NiMatrix3 x{ { { 1.0f, 0.0f, 0.0f }, { 0.0f, cx, -sx }, { 0.0f, sx, cx } } };
		const RE::NiMatrix3 y{ { { cy, 0.0f, sy }, { 0.0f, 1.0f, 0.0f }, { -sy, 0.0f, cy } } };
		return Multiply(Multiply(z, x), y);
	}

	// Expects a pure rotation; the result is ordered w, x, y, z. Each branch divides by s, four
	// times the component it takes from the diagonal, so the branches choose a component that is
	// well away from zero. Identity: trace 3, s = 4, giving (1, 0, 0, 0).
	RE::NiQuaternion QuaternionFromMatrix(const RE::NiMatrix3& m)
	{
		const auto& e = m.entry;
		const float trace = e[0][0] + e[1][1] + e[2][2];
		RE::NiQuaternion q{};
		if (trace > 0.0f) {
			const float s = std::sqrt(trace + 1.0f) * 2.0f;
			q = { 0.25f * s, (e[2][1] - e[1][2]) / s, (e[0][2] - e[2][0]) / s, (e[1][0] - e[0][1]) / s };
		} else if (e[0][0] > e[1][1] && e[0][0] > e[2][2]) {
			const float s = std::sqrt(1.0f + e[0][0] - e[1][1] - e[2][2]) * 2.0f;
			q = { (e[2][1] - e[1][2]) / s, 0.25f * s, (e[0][1] + e[1][0]) / s, (e[0][2] + e[2][0]) / s };
		} else if (e[1][1] > e[2][2]) {
			const float s = std::sqrt(1.0f + e[1][1] - e[0][0] - e[2][2]) * 2.0f;
			// A half turn about z has diagonal (-1, -1, 1) and trace -1, so it falls past this
			// branch to the last one: s = 4, giving (0, 0, 0, 1).
			q = { (e[0][2] - e[2][0]) / s, (e[0][1] + e[1][0]) / s, 0.25f * s, (e[1][2] + e[2][1]) / s };
		} else {
			const float s = std::sqrt(1.0f + e[2][2] - e[0][0] - e[1][1]) * 2.0f;
			q = { (e[1][0] - e[0][1]) / s, (e[0][2] + e[2][0]) / s, (e[1][2] + e[2][1]) / s, 0.25f * s };
		}
		return q;
	}

	RE::NiCamera* NewCameraNode()
	{
		auto* camera = New<RE::NiCamera>(GameClass::Camera);
		camera->IncRefCount();
		return camera;
	}

	void SetChildren(RE::NiNode* node, std::initializer_list<RE::NiAVObject*> children)
	{
		// The size is read again on each pass, so the loop ends only because DetachChild shrinks
		// the array.
		while (node->children.size > 0) {
			node->DetachChild(node->children.data[node->children.size - 1]);
		}
		for (RE::NiAVObject* child : children) {
			AttachChild(node, child);
		}
	}

	// Null without a player camera or root. The cast is unchecked and relies on SetUpPlayerCamera
	// having made a camera the root's first child.
	RE::NiCamera* PlayerCameraNode(World& world)
	{
		RE::NiNode* root = world.camera != nullptr ? world.camera->cameraRoot : nullptr;
		return root != nullptr ? static_cast<RE::NiCamera*>(root->GetFirstChild()) : nullptr;
	}

	void RegisterCameras(Image& image, World&)
	{
		image.AddFunction(RE::ID::Matrix_FromEulerAngles, reinterpret_cast<const void*>(&FromEulerAngles));
		image.AddFunction(RE::ID::Quaternion_FromMatrix, reinterpret_cast<const void*>(&FromMatrix));
	}

	// Needs world.camera to be set already.
	void SetUpPlayerCamera(World& world)
	{
		RE::PlayerCamera* camera = world.camera;
		camera->worldFieldOfView = 80.0f;
		camera->firstPersonFieldOfView = 65.0f;
		camera->cameraRoot = NewNode(false);
		SetChildren(camera->cameraRoot, { NewCameraNode() });
	}
}
