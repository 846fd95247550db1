// Scene objects the world makes, and the view from above that the renderer
// draws and the pick looks into.
#include "Scene.h"

#include <algorithm>

#include "Internal.h"
#include "game/Classes.h"

namespace game
{
	namespace
	{
		// Camera: from above, centred on the player; 8 world units a pixel
		// across, 16 a pixel into the picture.
		constexpr float kUnitsPerColumn = 8.0f;
		constexpr float kUnitsPerRow = 16.0f;
	}

	RE::NiObject* World::CreateSceneObject(SceneClass type, const char* name)
	{
		// Indexed by the value of SceneClass, so the order here must match that enumeration.
		constexpr GameClass kClasses[] = { GameClass::Node, GameClass::StringExtraData, GameClass::CollisionObject };
		RE::NiObject* object = NewObject(kClasses[static_cast<std::size_t>(type)]);
		// The object is returned with this count held for the caller.
		object->IncRefCount();
		// A collision object is left out because the cast to NiObjectNET below would not fit it;
		// its name argument is ignored.
		if (name != nullptr && type != SceneClass::CollisionObject) {
			// Named objects and extra data keep their name at the same place.
			SetGameString(static_cast<RE::NiObjectNET*>(object)->name, name);
		}
		return object;
	}

	// Integer division rounds down: a height of 720 gives row 288.
	int HorizonRow(int height) { return height * 2 / 5; }

	// The player's position falls midway between the horizon and the bottom edge; without a player
	// the origin does. At 1280 by 720, a point 80 units along x and 160 along y from the player
	// lands at 640 + 10 = 650 and 504 - 10 = 494. Height in the world plays no part.
	ScreenPoint ScreenPointOf(const World& world, const RE::NiPoint3& at, int width, int height)
	{
		const RE::NiPoint3 eye = world.player != nullptr ? world.player->position : RE::NiPoint3{ 0, 0, 0 };
		const int horizon = HorizonRow(height);
		return { static_cast<float>(width) / 2 + (at.x - eye.x) / kUnitsPerColumn,
			static_cast<float>(horizon + height) / 2 - (at.y - eye.y) / kUnitsPerRow };
	}

	// Uses the same projection as ScreenPointOf, so the two must change together. The box has a
	// fixed size per base type, whatever the distance: an NPC at the player's position in a 1280
	// by 720 picture gets 632, 488 to 648, 520.
	ScreenBox ScreenBoxOf(const World& world, const RE::TESObjectREFR& reference, int width, int height)
	{
		const RE::NiPoint3 eye = world.player != nullptr ? world.player->position : RE::NiPoint3{ 0, 0, 0 };
		const int horizon = HorizonRow(height);
		const float x = static_cast<float>(width) / 2 + (reference.position.x - eye.x) / kUnitsPerColumn;
		const float y = static_cast<float>(horizon + height) / 2 - (reference.position.y - eye.y) / kUnitsPerRow;
		int halfWidth = 12;
		int halfHeight = 12;
		if (reference.baseObject != nullptr) {
			switch (reference.baseObject->formType) {
			case RE::FormType::NPC:
				halfWidth = 8;
				halfHeight = 16;
				break;
			case RE::FormType::Water:
				halfWidth = 48;
				halfHeight = 6;
				break;
			default:
				break;
			}
		}
		const int cx = static_cast<int>(x);
		const int cy = static_cast<int>(y);
		return { cx - halfWidth, cy - halfHeight, cx + halfWidth, cy + halfHeight };
	}

	std::uint32_t ReferenceColour(const World& world, const RE::TESObjectREFR& reference)
	{
		// Tested by address before the base form is looked at, so the player keeps this colour
		// whatever its base is.
		if (&reference == world.player) {
			return 0xF0F0F0;
		}
		if (reference.baseObject == nullptr) {
			return 0x808080;
		}
		switch (reference.baseObject->formType) {
		case RE::FormType::NPC:
			return 0xC04030;
		case RE::FormType::Water:
			return 0x3060C0;
		case RE::FormType::Tree:
			return 0x205020;
		default:
			return 0x8C8478;
		}
	}
}
