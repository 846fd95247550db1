#pragma once
// The panel of a shader particle geometry record (a weather's
// precipitation), drawn by the weather panel.

#include <RE/Skyrim.h>

namespace VTL
{
	// Edits the live record and records it on every change; true when a
	// control changed it this frame. A record whose settings array holds
	// fewer than twelve settings shows how many it holds, and nothing else.
	bool SPGDEditor(RE::BGSShaderParticleGeometryData* particles);
}
