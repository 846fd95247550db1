// The water-cell manager and the water of loaded exterior cells.
#include "world/WorldParts.h"
#include "image/Traps.h"
#include "game/World.h"

namespace game
{
	namespace
	{
		struct WaterCellManager
		{
			std::uint64_t refreshes{ 0 };
		};

		// Touches no water itself: it counts the call and records its arguments for TheWorld's
		// reader, so two calls for one cell leave two entries, in call order, and a call without a
		// running world throws.
		void WaterCell_Refresh(WaterCellManager* manager, RE::TESObjectCELL* cell, bool force)
		{
			++manager->refreshes;
			TheWorld().waterRefreshes.push_back({ cell, force });
		}
	}

	void RegisterWater(Image& image, World& world)
	{
		*image.AddGlobal<WaterCellManager*>(RE::ID::g_WaterCellManager) = world.Create<WaterCellManager>();
		image.AddFunction(RE::ID::WaterCell_Refresh, reinterpret_cast<const void*>(&WaterCell_Refresh));
	}
}
