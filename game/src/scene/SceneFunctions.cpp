// The game's functions on scene objects that the editors call, each counting
// its calls in the world.
#include <cmath>

#include "scene/Objects.h"
#include "game/Classes.h"
#include "game/World.h"

namespace game
{
	namespace
	{
		// Appends the modifier to the system's list, taking a count.
		void AddModifier(RE::NiParticleSystem* system, RE::NiPSysModifier* modifier)
		{
			TheWorld().addModifierCalls.emplace_back(system, modifier);
			if (system != nullptr && modifier != nullptr) {
				AppendCounted(system->modifiers, modifier);
			}
		}
	}

	namespace
	{
		// The game keeps at least one frame between updates.
		void SetUpdateSkip(void* object, std::uint16_t skip)
		{
			TheWorld().updateSkipCalls.emplace_back(object, skip);
			*reinterpret_cast<std::uint16_t*>(static_cast<std::uint8_t*>(object) + 0x30) = skip == 0 ? 1 : skip;
		}

		// The game keeps a direction of length 1 (none stays as it is).
		void SetDirection(void* object, const float* direction, std::size_t offset, std::vector<RE::NiPoint3>& calls)
		{
			const RE::NiPoint3 given{ direction[0], direction[1], direction[2] };
			calls.push_back(given);
			const float length = std::sqrt(given.x * given.x + given.y * given.y + given.z * given.z);
			auto* stored = reinterpret_cast<float*>(static_cast<std::uint8_t*>(object) + offset);
			if (length > 0.0f) {
				stored[0] = given.x / length;
				stored[1] = given.y / length;
				stored[2] = given.z / length;
			}
		}
		void SetAirFrictionDirection(void* object, const float* direction)
		{
			SetDirection(object, direction, 0x60, TheWorld().airFrictionDirectionCalls);
		}
		void SetFieldDirection(void* object, const float* direction) { SetDirection(object, direction, 0x50, TheWorld().fieldDirectionCalls); }
	}

	namespace
	{
		// The subtree's world transforms, each its parent's times its own.
		void NiAVObject_UpdateNode(RE::NiAVObject* object, RE::NiUpdateData* data)
		{
			auto& world = TheWorld();
			++world.updateNodeCalls;
			if (data != nullptr) {
				world.lastUpdateData = *data;
			}
			if (object != nullptr) {
				UpdateWorldTransforms(object);
			}
		}
	}

	void RegisterTransformUpdate(Image& image)
	{
		image.AddFunction(RE::ID::NiAVObject_UpdateNode, reinterpret_cast<const void*>(&NiAVObject_UpdateNode));
	}

	void RegisterSceneFunctions(Image& image)
	{
		image.AddFunction(RE::ID::NiParticleSystem_AddModifier, reinterpret_cast<const void*>(&AddModifier));
		image.AddFunction(RE::ID::UpdateSkip_Set, reinterpret_cast<const void*>(&SetUpdateSkip));
		image.AddFunction(RE::ID::AirFrictionDirection_Set, reinterpret_cast<const void*>(&SetAirFrictionDirection));
		image.AddFunction(RE::ID::FieldDirection_Set, reinterpret_cast<const void*>(&SetFieldDirection));
		RegisterMaterialFunctions(image);
	}
}
