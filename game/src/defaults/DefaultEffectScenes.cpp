// The shrine's effects: a node with every kind of extra data and a
// controller chain ending in a manager with sequences and a palette, and a
// particle system with a modifier of every class (two gravity modifiers of
// one name), a mesh emitter over two shapes, three colliders and a modifier
// controller. Everything sits at the node, so the picture's marks of the
// shrine stay where they were.
#include <cstring>

#include "world/WorldParts.h"
#include "defaults/DefaultsParts.h"
#include "scene/Objects.h"
#include "game/World.h"

namespace game
{
	namespace
	{
		// Reaches a field by its byte offset, for classes used here through a base type that does
		// not name it. Nothing checks the offset or T, so both must fit the object's real class.
		template <class T>
		T& At(void* object, std::uint32_t offset)
		{
			return *reinterpret_cast<T*>(static_cast<std::uint8_t*>(object) + offset);
		}

		// T must be the structure that goes with the class given, and must have a name member.
		template <class T>
		T* Named(GameClass type, const char* name)
		{
			T* object = New<T>(type);
			SetGameString(object->name, name);
			return object;
		}

		// A plain value the modifier's editors show.
		struct Value
		{
			std::uint32_t offset;  // 0: none
			float value;
		};

		// A row with fewer than three values leaves the rest zero, and Sparks skips an offset of
		// 0. Names may repeat, so code that needs one modifier looks it up by class.
		struct ModifierRow
		{
			GameClass type;
			const char* name;
			Value values[3];
		};

		// In list order: the emitters, what spawns, the forces and fields,
		// then the colliders.
		constexpr ModifierRow kModifiers[] = {
			{ GameClass::PSysBoxEmitter, "Box", { { 0x34, 40.0f }, { 0x64, 2.5f }, { 0x78, 16.0f } } },
			{ GameClass::PSysCylinderEmitter, "Cylinder", { { 0x34, 30.0f }, { 0x78, 8.0f }, { 0x7C, 24.0f } } },
			{ GameClass::PSysSphereEmitter, "Sphere", { { 0x34, 20.0f }, { 0x5C, 1.5f }, { 0x78, 12.0f } } },
			{ GameClass::PSysMeshEmitter, "Mesh", { { 0x34, 10.0f }, { 0x64, 3.0f } } },
			{ GameClass::PSysSpawnModifier, "Spawn", { { 0x34, 0.5f }, { 0x44, 1.25f } } },
			{ GameClass::PSysSpawnOnDeath, "SpawnOnDeath", {} },
			{ GameClass::PSysGravityModifier, "Gravity", { { 0x44, 0.25f }, { 0x48, -9.8f }, { 0x54, 1.0f } } },
			{ GameClass::PSysGravityModifier, "Gravity", { { 0x48, 2.0f }, { 0x50, 0.5f } } },
			{ GameClass::PSysBombModifier, "Bomb", { { 0x44, 0.75f }, { 0x48, 5.0f } } },
			{ GameClass::PSysDragModifier, "Drag", { { 0x44, 0.3f }, { 0x48, 64.0f } } },
			{ GameClass::PSysRotationModifier, "Rotation", { { 0x30, 1.5f }, { 0x34, 0.25f } } },
			{ GameClass::PSysUpdateSkip, "UpdateSkip", {} },
			{ GameClass::PSysColorModifier, "Color", { { 0x30, 1.0f }, { 0x60, 0.1f }, { 0x64, 0.8f } } },
			{ GameClass::PSysGrowFadeModifier, "GrowFade", { { 0x30, 0.5f }, { 0x38, 1.0f }, { 0x40, 1.0f } } },
			{ GameClass::PSysFrameAnimation, "FrameAnimation", { { 0x38, 15.0f }, { 0x44, 16.0f } } },
			{ GameClass::PSysUpdateDeltaTime, "UpdateDeltaTime", { { 0x30, 0.016f } } },
			{ GameClass::LinearMotion, "LinearMotion", { { 0x30, 12.0f }, { 0x38, 256.0f } } },
			{ GameClass::LODModifier, "LOD", { { 0x30, 512.0f }, { 0x34, 2048.0f }, { 0x38, 0.5f } } },
			{ GameClass::PSysFieldModifier, "Field", { { 0x38, 3.0f }, { 0x3C, 0.5f } } },
			{ GameClass::PSysFrequency, "Turbulence", { { 0x38, 2.0f }, { 0x50, 4.0f }, { 0x54, 0.25f } } },
			{ GameClass::PSysDirection, "GravityField", { { 0x38, 9.8f }, { 0x58, -1.0f } } },
			{ GameClass::PSysRadialType, "RadialField", { { 0x38, 1.0f }, { 0x50, 2.0f } } },
			{ GameClass::PSysUseDirection, "DragField", { { 0x38, 0.5f }, { 0x5C, 1.0f } } },
			{ GameClass::PSysAirFriction, "AirField", { { 0x38, 1.0f }, { 0x68, 1.0f }, { 0x78, 0.4f } } },
			{ GameClass::PSysDirectionSetter, "Wind", { { 0x38, 1.5f }, { 0x50, 1.0f } } },
			{ GameClass::PSysColliderManager, "Colliders", {} },
		};

		// Only the counts are set here; no vertex or triangle data is attached.
		RE::BSTriShape* EmberShape(const char* name)
		{
			auto* shape = Named<RE::BSTriShape>(GameClass::TriShape, name);
			shape->triangleCount = 6;
			shape->vertexCount = 8;
			return shape;
		}

		// NewObject returns a plain NiObject, so the name is reached by offset. No count is taken
		// here; the caller's AppendCounted does that.
		RE::NiObject* Sequence(const char* name)
		{
			RE::NiObject* sequence = NewObject(GameClass::ControllerSequence);
			SetGameString(At<RE::BSFixedString>(sequence, 0x10), name);
			return sequence;
		}

		// An interpolator controller on the node, then the manager of its
		// sequences.
		void Controllers(RE::NiNode* node)
		{
			auto* controller = New<RE::NiInterpController>(GameClass::InterpController);
			controller->flags = 0x8;  // active, looping from the app time
			controller->frequency = 1.0f;
			controller->endTime = 2.0f;
			// Stored without a count: the node already holds the controller, and a count going
			// back would make a cycle that never reaches zero.
			controller->target = node;
			controller->interpolator = NewObject(GameClass::Interpolator);
			At<float>(controller->interpolator, 0x10) = 0.5f;
			controller->interpolator->IncRefCount();

			auto* manager = New<RE::NiControllerManager>(GameClass::ControllerManager);
			manager->target = node;
			manager->cumulative = true;
			// The order of these calls is the order in the manager's list, Idle before Burst.
			AppendCounted(manager->sequences, Sequence("Idle"));
			AppendCounted(manager->sequences, Sequence("Burst"));
			manager->objectPalette = NewObject(GameClass::ObjectPalette);
			manager->objectPalette->IncRefCount();

			// The links are plain pointers, so each one needs its count taken by hand: this one
			// for the controller's next, the one below for the node's head of the chain.
			manager->IncRefCount();
			controller->next = manager;
			controller->IncRefCount();
			// Overwrites the head of the chain, which is fine only for a node that has no
			// controllers yet, as in EffectNodes.
			node->controllers = controller;
		}

		void ExtraData(RE::NiNode* node)
		{
			auto* note = Named<RE::NiStringExtraData>(GameClass::StringExtraData, "Note");
			SetGameString(note->value, "Embers");
			AddExtraData(node, note);
			auto* count = Named<RE::NiIntegerExtraData>(GameClass::IntegerExtraData, "EmberCount");
			count->value = 48;
			AddExtraData(node, count);
			auto* bsx = Named<RE::BSXFlags>(GameClass::ObjectFlagsExtraData, "BSX");
			// The three bits together make 0xA01.
			bsx->value = 0x1 | 0x200 | 0x800;  // animated, external emittance, lights
			AddExtraData(node, bsx);
			auto* furniture = Named<RE::BSFurnitureMarkerNode>(GameClass::FurnitureMarker, "FRN");
			// The angles are in radians; 1.5708 is a quarter turn, so the second and third markers
			// face opposite ways.
			constexpr RE::BSFurnitureMarker kMarkers[] = { { { 0.0f, -40.0f, 0.0f }, 0.0f, 1, 1 },
				{ { 40.0f, 0.0f, 0.0f }, 1.5708f, 1, 4 }, { { -40.0f, 0.0f, 0.0f }, -1.5708f, 2, 16 } };
			// The table is local to this function, so the node needs a copy that outlives the
			// call, and it comes from the game's heap like the game's own arrays. The size covers
			// all three markers.
			furniture->markers = static_cast<RE::BSFurnitureMarker*>(HeapAllocate(sizeof(kMarkers)));
			std::memcpy(furniture->markers, kMarkers, sizeof(kMarkers));
			furniture->count = static_cast<std::uint32_t>(std::size(kMarkers));
			AddExtraData(node, furniture);
		}

		// Matches the exact class, not classes derived from it, and returns the first in list
		// order. Of the two gravity modifiers it would give the one from the earlier row. Null
		// when the class is not in the list.
		RE::NiPSysModifier* FindModifier(RE::NiParticleSystem* system, GameClass type)
		{
			for (RE::NiPSysModifier* modifier : system->modifiers) {
				if (ClassOf(modifier) == type) {
					return modifier;
				}
			}
			return nullptr;
		}

		// Three colliders, each linked to the next and back to the manager.
		void Colliders(RE::NiPSysColliderManager* manager, RE::NiPSysSpawnModifier* spawn)
		{
			// Points at the pointer to fill next: first the manager's head, then the next field of
			// the collider just added. The chain thus grows in order with no special case for the
			// first.
			RE::NiPSysCollider** link = &manager->colliders;
			for (GameClass type : { GameClass::PSysSphereCollider, GameClass::PSysPlaneCollider, GameClass::PSysSphereCollider }) {
				auto* collider = New<RE::NiPSysCollider>(type);
				collider->bounce = 0.5f;
				collider->manager = manager;
				if (type == GameClass::PSysSphereCollider) {
					// The link still points at the manager's head only in the first round, so the
					// first sphere gets 16 and the third collider 32. The test must therefore stay
					// ahead of the line that moves the link on.
					At<float>(collider, 0x48) = link == &manager->colliders ? 16.0f : 32.0f;  // radius
				} else {
					At<float>(collider, 0x48) = 64.0f;  // width
					At<float>(collider, 0x4C) = 64.0f;  // height
					// This vector and the one after it are unit length and at right angles, so
					// they span the plane.
					At<RE::NiPoint3>(collider, 0x50) = { 1.0f, 0.0f, 0.0f };
					At<RE::NiPoint3>(collider, 0x5C) = { 0.0f, 1.0f, 0.0f };
				}
				// The count is for the link that leads here; the pointer back to the manager takes
				// none, which avoids a cycle.
				collider->IncRefCount();
				*link = collider;
				link = &collider->next;
			}
			// Set after the loop, when the chain exists: the first sphere spawns on a hit, and the
			// plane after it kills the particle. These lines need at least two colliders in the
			// list above.
			manager->colliders->spawnOnCollide = true;
			manager->colliders->spawnModifier = spawn;
			manager->colliders->next->dieOnCollide = true;
		}

		// Takes the shapes as a reference to an array of two, so that sizeof and std::size below
		// see the whole array and not just a pointer.
		RE::NiParticleSystem* Sparks(RE::NiNode* node, RE::BSTriShape* const (&meshes)[2])
		{
			auto* system = Named<RE::NiParticleSystem>(GameClass::ParticleSystem, "Sparks");
			system->particleData = NewObject(GameClass::ParticleData);
			system->particleData->IncRefCount();
			for (const ModifierRow& row : kModifiers) {
				// Handled through the base type, while the row's class decides what is made.
				// Fields of the derived class are then reached by offset.
				auto* modifier = New<RE::NiPSysModifier>(row.type);
				SetGameString(modifier->name, row.name);
				modifier->target = system;
				modifier->active = true;
				for (const Value& value : row.values) {
					// For example, the second gravity row writes 2.0 at 0x48 and 0.5 at 0x50 and
					// skips its empty third value, while the UpdateSkip row writes nothing.
					if (value.offset != 0) {
						At<float>(modifier, value.offset) = value.value;
					}
				}
				AppendCounted(system->modifiers, modifier);
			}
			// The objects the modifiers act from: the effects node.
			for (RE::NiPSysModifier* modifier : system->modifiers) {
				const GameClass type = ClassOf(modifier);
				// The classes keep this pointer at different offsets, 0x70 for volume emitters and
				// 0x30 for the others, so the class has to be settled before the write. Neither
				// takes a count, as the node later holds this system as its child.
				if (IsA(type, GameClass::PSysVolumeEmitter)) {
					At<RE::NiNode*>(modifier, 0x70) = node;
				} else if (type == GameClass::PSysGravityModifier || type == GameClass::PSysBombModifier ||
						   type == GameClass::PSysDragModifier || IsA(type, GameClass::PSysFieldModifier)) {
					At<RE::NiAVObject*>(modifier, 0x30) = node;
				}
			}
			// The result is used without a null check, here and in the lookups below, so
			// kModifiers must keep a row for each class asked for. Removing one, such as the spawn
			// modifier, would break this function.
			auto* spawn = static_cast<RE::NiPSysSpawnModifier*>(FindModifier(system, GameClass::PSysSpawnModifier));
			spawn->spawnGenerations = 1;
			spawn->spawnNumberRange[0] = 2;
			spawn->spawnNumberRange[1] = 4;
			RE::NiPSysModifier* onDeath = FindModifier(system, GameClass::PSysSpawnOnDeath);
			// The table can hold only floats, so flags, pointers and 16-bit numbers are written
			// separately here.
			At<bool>(onDeath, 0x30) = true;
			// The same spawn modifier is also given to the first collider, so a death and a
			// collision both spawn by its settings.
			At<RE::NiPSysSpawnModifier*>(onDeath, 0x38) = spawn;
			At<std::uint16_t>(FindModifier(system, GameClass::PSysUpdateSkip), 0x30) = 2;
			At<bool>(FindModifier(system, GameClass::PSysUseDirection), 0x50) = true;  // along its direction

			auto* emitter = static_cast<RE::NiPSysMeshEmitter*>(FindModifier(system, GameClass::PSysMeshEmitter));
			// Room for two pointers, 16 bytes in a 64-bit build. The memory is raw, and the loop
			// below fills each entry.
			emitter->meshes = static_cast<RE::BSTriShape**>(HeapAllocate(sizeof(meshes)));
			for (std::size_t i = 0; i < std::size(meshes); ++i) {
				// The emitter takes its own count on each shape, apart from the shapes' place
				// under the node.
				meshes[i]->IncRefCount();
				emitter->meshes[i] = meshes[i];
			}
			emitter->meshCount = static_cast<std::uint16_t>(std::size(meshes));
			emitter->velocityType = 2;  // along the emission axis
			emitter->emissionType = 1;  // from the faces' centres
			emitter->emissionAxis = { 0.0f, 0.0f, 1.0f };

			Colliders(static_cast<RE::NiPSysColliderManager*>(FindModifier(system, GameClass::PSysColliderManager)), spawn);

			auto* controller = New<RE::NiPSysModifierCtlr>(GameClass::PSysModifierCtlr);
			controller->flags = 0x8;  // active
			controller->frequency = 1.0f;
			controller->target = system;
			// Drives the box emitter, the first modifier in the list, and shares its target with
			// the modifiers.
			controller->modifier = FindModifier(system, GameClass::PSysBoxEmitter);
			controller->IncRefCount();
			system->controllers = controller;
			return system;
		}
	}

	// The shapes are made before the particle system because its mesh emitter points at them, and
	// they are attached as children after it. No count is taken here on the returned node, so that
	// is left to whoever keeps it.
	RE::NiNode* EffectNodes()
	{
		auto* node = Named<RE::NiNode>(GameClass::Node, "Effects");
		ExtraData(node);
		Controllers(node);
		RE::BSTriShape* const meshes[2] = { EmberShape("EmberA"), EmberShape("EmberB") };
		AttachChild(node, Sparks(node, meshes));
		for (RE::BSTriShape* mesh : meshes) {
			AttachChild(node, mesh);
		}
		return node;
	}
}
