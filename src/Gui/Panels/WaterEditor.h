#pragma once
// The panel of a water type, drawn by the cell and target panels inside
// their "Water" node; they reload the water objects when it returns true.

#include <RE/Skyrim.h>

#include <cstddef>

namespace VTL
{
	// Edits the live water type and records it after each change. True when
	// a control changed it this frame, except "Causes Damage", "Damage" and
	// the "Spell", "Sound" and "Material Type" pickers, whose changes need
	// no reload.
	bool WaterEditor(RE::TESWaterForm* water);
	// One of the water's three noise layers (0, 1 or 2); records the water
	// after each change and returns whether one was made.
	bool WaterNoiseLayerEditor(RE::TESWaterForm* water, std::size_t layer);
}
