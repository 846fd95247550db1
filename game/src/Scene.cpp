// Scene objects with their run-time type records, and the view from above
// that the renderer draws and the pick looks into.
#include "Scene.h"

#include <algorithm>

#include "Internal.h"
#include "Traps.h"

namespace game
{
	namespace
	{
		// The class tree: NiObject <- NiObjectNET <- NiAVObject <- NiNode;
		// NiObject <- NiExtraData <- NiStringExtraData; NiObject <- NiCollisionObject.
		struct Classes
		{
			RE::NiRTTI* object;
			RE::NiRTTI* objectNET;
			RE::NiRTTI* avObject;
			RE::NiRTTI* node;
			RE::NiRTTI* extraData;
			RE::NiRTTI* stringExtraData;
			RE::NiRTTI* collisionObject;
			const std::uintptr_t* tables[3];
		};
		Classes g_classes{};

		RE::NiRTTI* Record(Image& image, std::uint64_t id, const char* name, const RE::NiRTTI* base)
		{
			auto* record = id != 0 ? image.AddGlobal<RE::NiRTTI>(id)
			                       : reinterpret_cast<RE::NiRTTI*>(image.AddRData(sizeof(RE::NiRTTI)));
			record->name = name;
			record->baseRTTI = base;
			return record;
		}

		void Destroy(RE::NiRefObject* object) { TheWorld().destroyedSceneObjects.push_back(object); }
		const RE::NiRTTI* NodeRTTI(RE::NiObject*) { return g_classes.node; }
		const RE::NiRTTI* StringExtraDataRTTI(RE::NiObject*) { return g_classes.stringExtraData; }
		const RE::NiRTTI* CollisionObjectRTTI(RE::NiObject*) { return g_classes.collisionObject; }

		// Camera: from above, centred on the player; 8 world units a pixel
		// across, 16 a pixel into the picture.
		constexpr float kUnitsPerColumn = 8.0f;
		constexpr float kUnitsPerRow = 16.0f;
	}

	void RegisterScene(Image& image, World&)
	{
		// Only the two named classes' records are reached by id.
		auto& c = g_classes;
		c.object = Record(image, 0, "NiObject", nullptr);
		c.objectNET = Record(image, RE::ID::NiRTTI_NiObjectNET, "NiObjectNET", c.object);
		c.avObject = Record(image, 0, "NiAVObject", c.objectNET);
		c.node = Record(image, 0, "NiNode", c.avObject);
		c.extraData = Record(image, RE::ID::NiRTTI_NiExtraData, "NiExtraData", c.object);
		c.stringExtraData = Record(image, 0, "NiStringExtraData", c.extraData);
		c.collisionObject = Record(image, 0, "NiCollisionObject", c.object);

		const void* rtti[] = { reinterpret_cast<const void*>(&NodeRTTI), reinterpret_cast<const void*>(&StringExtraDataRTTI),
			reinterpret_cast<const void*>(&CollisionObjectRTTI) };
		for (std::size_t i = 0; i < 3; ++i) {
			auto slots = detail::Traps<kObjectVTableSlots>();
			slots[1] = reinterpret_cast<const void*>(&Destroy);
			slots[RE::NiObject::kGetRTTI] = rtti[i];
			c.tables[i] = image.AddVTable(0, slots);
		}
	}

	RE::NiObject* World::CreateSceneObject(SceneClass type, const char* name)
	{
		// Room for any of the three layouts.
		auto* object = static_cast<RE::NiObject*>(AllocatePermanent(0x40));
		object->vtbl = g_classes.tables[static_cast<std::size_t>(type)];
		object->refCount = 1;
		if (name != nullptr && type != SceneClass::CollisionObject) {
			SetGameString(static_cast<RE::NiObjectNET*>(object)->name, name);
		}
		return object;
	}

	int HorizonRow(int height) { return height * 2 / 5; }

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
