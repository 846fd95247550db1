#pragma once
// The game's water-cell manager and its refresh of a cell's water.

#include "RE/TESObjectREFR.h"

namespace RE
{
	struct WaterCellManager
	{
		static WaterCellManager* GetSingleton();
	};

	void WaterCell_Refresh(WaterCellManager* manager, TESObjectCELL* cell, bool force);
}
