#pragma once
// Editors of a directional ambient colour block, for the weather, cell and
// lighting template panels. They change the block and report it; the
// caller records its own form.

#include <RE/Skyrim.h>

namespace VTL
{
	// The six directional colours, each minus colour before its plus colour.
	// True when any changed this frame.
	bool DirectionalColorsEditor(RE::DirectionalAmbientBlock* block);
	// The six colours, "Specular" and "Fresnel Power". True when any changed.
	bool DALCEditor(RE::DirectionalAmbientBlock* block);
}
