#pragma once
// The panel of a volumetric lighting record, drawn by the weather panel for
// each time of day.

#include <RE/Skyrim.h>

namespace VTL
{
	// Edits the live record and records it on every change; reports nothing
	// (a change here does not make the weather panel force the weather).
	void VOLIEditor(RE::BGSVolumetricLighting* lighting);
}
