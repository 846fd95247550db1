// The game's functions on scene objects that the editors call, each counting
// its calls in the world.
#include "Objects.h"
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

	void RegisterSceneFunctions(Image& image)
	{
		image.AddFunction(RE::ID::NiParticleSystem_AddModifier, reinterpret_cast<const void*>(&AddModifier));
	}
}
