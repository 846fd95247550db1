#pragma once
// The panel of an image space record: its HDR, cinematic and depth-of-field
// settings, drawn inside the weather, cell and water panels.

#include <RE/Skyrim.h>

#include <cstdint>
#include <map>

namespace VTL
{
	// The names of the sixteen blur codes (the upper 16 bits of the depth of
	// field's blur float), in code order: "0", "NoSky 0", "1", ... "NoSky 7".
	extern const std::map<std::uint16_t, const char*> BlurRadiusNames;

	// Edits the live record and records it; true when a control changed it
	// this frame.
	bool ImageSpaceEditor(RE::TESImageSpace* imageSpace);
}
