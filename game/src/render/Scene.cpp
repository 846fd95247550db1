// Scene objects the world makes, and the player camera's view that the
// renderer draws and the pick looks into.
#include "render/Scene.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "world/WorldParts.h"
#include "game/Classes.h"

namespace game
{
	RE::NiObject* World::CreateSceneObject(SceneClass type, const char* name)
	{
		// Indexed by the value of SceneClass, so the order here must match that enumeration.
		constexpr GameClass kClasses[] = { GameClass::Node, GameClass::StringExtraData, GameClass::CollisionObject };
		RE::NiObject* object = NewObject(kClasses[static_cast<std::size_t>(type)]);
		// Takes a reference on the caller's behalf; the caller has to release it.
		object->IncRefCount();
		// A name given for a collision object is ignored.
		if (name != nullptr && type != SceneClass::CollisionObject) {
			// Named objects and extra data keep their name at the same place.
			SetGameString(static_cast<RE::NiObjectNET*>(object)->name, name);
		}
		return object;
	}

	namespace
	{
		const RE::NiCamera* CameraObject(const World& world)
		{
			const RE::NiNode* root = world.camera != nullptr ? world.camera->cameraRoot : nullptr;
			// The camera is found by position: the root's first child must be the NiCamera, as the
			// cast does not check it.
			return root != nullptr ? static_cast<const RE::NiCamera*>(root->GetFirstChild()) : nullptr;
		}
	}

	std::optional<ScreenPoint> ScreenPointOf(const World& world, const RE::NiPoint3& at, int width, int height)
	{
		const RE::NiCamera* camera = CameraObject(world);
		if (camera == nullptr) {
			return std::nullopt;
		}
		const auto& w = camera->worldToClip;
		const float cw = w[3][0] * at.x + w[3][1] * at.y + w[3][2] * at.z + w[3][3];
		// Written as a negation so that a NaN is rejected too; it also keeps the divisions below
		// away from zero.
		if (!(cw > 1.0f)) {
			return std::nullopt;  // behind the camera
		}
		const float cx = (w[0][0] * at.x + w[0][1] * at.y + w[0][2] * at.z + w[0][3]) / cw;
		const float cy = (w[1][0] * at.x + w[1][1] * at.y + w[1][2] * at.z + w[1][3]) / cw;
		const float limit = 4.0f * static_cast<float>(width + height);
		// Maps clip -1..1 to the picture and turns y over, as rows count downwards: on a width of
		// 1280, cx 0.5 lands at 960, and cy 1 lands on row 0.
		const ScreenPoint point{ (cx * 0.5f + 0.5f) * static_cast<float>(width), (0.5f - cy * 0.5f) * static_cast<float>(height) };
		if (!(std::abs(point.x) < limit && std::abs(point.y) < limit)) {
			return std::nullopt;
		}
		return point;
	}

	// Multiplies before dividing to keep the fraction's precision: a height of 720 gives row 288.
	int HorizonRow(int height) { return height * 2 / 5; }

	// Projects the eight corners of an upright box and returns the rectangle around them; the
	// reference's own rotation is not taken into account.
	ScreenBox ScreenBoxOf(const World& world, const RE::TESObjectREFR& reference, int width, int height)
	{
		const RE::NiCamera* camera = CameraObject(world);
		if (camera == nullptr) {
			return {};
		}
		// Half extents across and into the picture and a height, in world
		// units at the reference's scale.
		float halfWidth = 100.0f;
		float halfDepth = 100.0f;
		float tall = 200.0f;
		if (reference.baseObject != nullptr) {
			switch (reference.baseObject->formType) {
			case RE::FormType::NPC:
				halfWidth = halfDepth = 50.0f;
				tall = 260.0f;
				break;
			case RE::FormType::Water:
				halfWidth = 400.0f;
				tall = 10.0f;
				break;
			default:
				break;
			}
		}
		// The scale is kept in percent: 150 gives 1.5, which makes an NPC 390 units tall.
		const float scale = static_cast<float>(reference.refScale) / 100.0f;
		const RE::NiPoint3 p = reference.position;
		const auto& w = camera->worldToClip;
		// The bounds start inside out, so the first corner sets all four.
		float left = 1e30f, top = 1e30f, right = -1e30f, bottom = -1e30f;
		for (int corner = 0; corner < 8; ++corner) {
			// Each bit of the corner number picks a side: corner 5 (binary 101) is +halfWidth,
			// -halfDepth and the top. The box stands on the reference's position and is not
			// centred on it in height.
			const float x = p.x + ((corner & 1) != 0 ? halfWidth : -halfWidth) * scale;
			const float y = p.y + ((corner & 2) != 0 ? halfDepth : -halfDepth) * scale;
			const float z = p.z + ((corner & 4) != 0 ? tall * scale : 0.0f);
			const float cw = w[3][0] * x + w[3][1] * y + w[3][2] * z + w[3][3];
			// A box reaching behind the camera is not seen.
			if (!(cw > 1.0f)) {
				return {};
			}
			const float cx = (w[0][0] * x + w[0][1] * y + w[0][2] * z + w[0][3]) / cw;
			const float cy = (w[1][0] * x + w[1][1] * y + w[1][2] * z + w[1][3]) / cw;
			const float sx = (cx * 0.5f + 0.5f) * static_cast<float>(width);
			const float sy = (0.5f - cy * 0.5f) * static_cast<float>(height);
			left = std::min(left, sx);
			right = std::max(right, sx);
			top = std::min(top, sy);
			bottom = std::max(bottom, sy);
		}
		// Far outside the picture a box is not seen either.
		const float limit = 4.0f * static_cast<float>(width + height);
		if (left > limit || top > limit || right < -limit || bottom < -limit) {
			return {};
		}
		// Clamping first keeps the values in range for an int. Rounding outwards covers partly
		// touched pixels: 10.2 to 20.1 becomes 10 to 21.
		return { static_cast<int>(std::floor(std::max(left, -limit))), static_cast<int>(std::floor(std::max(top, -limit))),
			static_cast<int>(std::ceil(std::min(right, limit))), static_cast<int>(std::ceil(std::min(bottom, limit))) };
	}

	std::uint32_t ReferenceColour(const World& world, const RE::TESObjectREFR& reference)
	{
		// The player is recognised by address before the base is looked at, so it keeps its own
		// colour whatever its base.
		if (&reference == world.player) {
			return 0xF0F0F0;
		}
		if (reference.baseObject == nullptr) {
			return 0x808080;
		}
		switch (reference.baseObject->formType) {
		case RE::FormType::NPC:
			return 0xC04030;
		case RE::FormType::Water: {
			// Water takes its water type's shallow colour.
			const RE::Color& shallow = static_cast<const RE::TESWaterForm*>(reference.baseObject)->shallowColor;
			return static_cast<std::uint32_t>(shallow.red) << 16 | static_cast<std::uint32_t>(shallow.green) << 8 | shallow.blue;
		}
		case RE::FormType::Tree:
			return 0x205020;
		default:
			return 0x8C8478;
		}
	}
}
