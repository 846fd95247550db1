#pragma once
// What the class rows of Classes.cpp take from the objects' own code.

#include <span>

#include "game/Classes.h"
#include "game/Image.h"
#include "game/Objects.h"

namespace game
{
	class World;

	// The slots every class starts from.
	std::span<const Slot> ObjectSlots();
	// The slots a class sets itself (on top of its base's and its row's).
	std::span<const Slot> ClassSlots(GameClass type);
	// What a new object of the class holds beyond zeros.
	void ConstructObject(RE::NiObject* object, GameClass type);
	// The NIF stream's slots of a class (load, save, Havok records); the
	// stream's code is registered before the classes.
	std::span<const Slot> NifSlots(GameClass type);
	void RegisterClasses(Image& image, World& world);
	// Slot 1 of the scene objects (and slot 0 of the materials): releases
	// what the object counts and frees it.
	void DestroyObject(RE::NiObject* object);
	// The materials' own slots: the root's destroy and texture-set load, each
	// class's feature number.
	std::span<const Slot> MaterialSlots(GameClass type);
	// The game's texture loader.
	void RegisterMaterialFunctions(Image& image);
	// The game's functions on scene objects (add a modifier and the like).
	void RegisterSceneFunctions(Image& image);
	// The game's update of a subtree's world transforms, registered with the
	// services the game starts from.
	void RegisterTransformUpdate(Image& image);
	// The virtual tables of the physics bodies and their motions.
	void RegisterPhysics(Image& image);
	// After a load has made its links: a rigid body's collidable takes the
	// shape its link names.
	void LinkPhysics(RE::NiObject* object);
}
