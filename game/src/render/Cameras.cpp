// The cameras: the camera scene object's class, the player camera's root
// node and camera, and the game's rotation maths.
#include <array>
#include <cmath>
#include <cstring>

#include "render/RenderParts.h"
#include "game/Classes.h"
#include "game/Cameras.h"
#include "game/Nif.h"
#include "game/World.h"

namespace game
{
	namespace
	{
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

		void FromEulerAngles(RE::NiMatrix3* matrix, float first, float second, float third)
		{
			*matrix = MatrixFromEulerAngles(first, second, third);
		}

		void FromMatrix(RE::NiQuaternion* quaternion, const RE::NiMatrix3* matrix) { *quaternion = QuaternionFromMatrix(*matrix); }

		// The player camera: behind the player and above, looking along the
		// world's Y and 20 degrees down, so that with the game's frustum the
		// loaded references around the player lie below the picture's horizon
		// band (the sky and the ground are a backdrop drawn in rows).
		constexpr RE::NiPoint3 kEyeOffset{ 0.0f, -4830.0f, 2050.0f };
		constexpr float kPitchDown = 0.3490659f;  // radians

		float Dot(const RE::NiPoint3& a, const RE::NiPoint3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

		// Clip space as Direct3D's: x right and y up over the frustum's
		// tangents, depth from 0 at the near plane to 1 at the far one, w the
		// distance along the view.
		void WorldToClip(const RE::NiFrustum& f, const RE::NiPoint3& eye, const RE::NiPoint3& look, const RE::NiPoint3& up,
			const RE::NiPoint3& right, float (&clip)[4][4])
		{
			const float sx = 2.0f / (f.right - f.left), ox = -(f.right + f.left) / (f.right - f.left);
			const float sy = 2.0f / (f.top - f.bottom), oy = -(f.top + f.bottom) / (f.top - f.bottom);
			const float sz = f.farPlane / (f.farPlane - f.nearPlane);
			const RE::NiPoint3 rows[4] = {
				{ right.x * sx + look.x * ox, right.y * sx + look.y * ox, right.z * sx + look.z * ox },
				{ up.x * sy + look.x * oy, up.y * sy + look.y * oy, up.z * sy + look.z * oy },
				{ look.x * sz, look.y * sz, look.z * sz },
				look,
			};
			const float offsets[4] = { 0.0f, 0.0f, -sz * f.nearPlane, 0.0f };
			for (int r = 0; r < 4; ++r) {
				clip[r][0] = rows[r].x;
				clip[r][1] = rows[r].y;
				clip[r][2] = rows[r].z;
				clip[r][3] = offsets[r] - Dot(rows[r], eye);
			}
		}

		constexpr RE::NiTransform kIdentity{ { { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } } }, { 0, 0, 0 }, 1.0f };
	}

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
		while (node->children.size > 0) {
			node->DetachChild(node->children.data[node->children.size - 1]);
		}
		for (RE::NiAVObject* child : children) {
			AttachChild(node, child);
		}
	}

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

	void SetUpPlayerCamera(World& world)
	{
		RE::PlayerCamera* camera = world.camera;
		camera->worldFieldOfView = 80.0f;
		camera->firstPersonFieldOfView = 65.0f;
		camera->cameraRoot = NewNode(false);
		camera->cameraRoot->local = kIdentity;
		camera->cameraRoot->world = kIdentity;
		SetChildren(camera->cameraRoot, { NewCameraNode() });
	}

	void UpdatePlayerCamera(World& world)
	{
		RE::NiCamera* camera = PlayerCameraNode(world);
		if (camera == nullptr || world.player == nullptr) {
			return;
		}
		const RE::NiPoint3 player = world.player->position;
		const RE::NiPoint3 eye{ player.x + kEyeOffset.x, player.y + kEyeOffset.y, player.z + kEyeOffset.z };
		const float c = std::cos(kPitchDown), s = std::sin(kPitchDown);
		// The camera object looks along its X axis, with Y up and Z right.
		const RE::NiPoint3 look{ 0.0f, c, -s };
		const RE::NiPoint3 up{ 0.0f, s, c };
		const RE::NiPoint3 right{ 1.0f, 0.0f, 0.0f };
		RE::NiTransform transform{};
		const RE::NiPoint3 axes[3] = { look, up, right };
		for (int column = 0; column < 3; ++column) {
			transform.rotate.entry[0][column] = axes[column].x;
			transform.rotate.entry[1][column] = axes[column].y;
			transform.rotate.entry[2][column] = axes[column].z;
		}
		transform.translate = eye;
		transform.scale = 1.0f;

		const RE::NiFrustum& f = camera->viewFrustum;
		float clip[4][4];
		std::memcpy(clip, camera->worldToClip, sizeof(clip));
		if (f.right != f.left && f.top != f.bottom && f.farPlane != f.nearPlane) {
			WorldToClip(f, eye, look, up, right, clip);
		}
		// Written only when it changes: the pick reads it on the input thread.
		if (std::memcmp(&camera->world, &transform, sizeof(transform)) != 0) {
			// The root stays at the world's origin: local and world are one.
			camera->local = transform;
			camera->world = transform;
		}
		if (std::memcmp(camera->worldToClip, clip, sizeof(clip)) != 0) {
			std::memcpy(camera->worldToClip, clip, sizeof(clip));
		}
	}
}
