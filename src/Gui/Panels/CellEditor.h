#pragma once
// The panel of the player's current cell, drawn in the main window's
// "Cell Editor" node: its name, image space, an interior's lighting, sky
// and water environment map, and the water of a cell that has one.

#include <RE/Skyrim.h>

#include <string>

namespace VTL
{
	void CellEditor(RE::TESObjectCELL* cell);

	namespace SCellEditor
	{
		// "{editor id} [{form id}]"; an exterior cell adds
		// " <{worldspace editor id}:({grid x},{grid y})>" when it has its
		// grid data ("" for a missing worldspace).
		std::string GetCellLabel(const RE::TESObjectCELL& cell);
	}
}
