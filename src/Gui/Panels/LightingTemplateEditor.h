#pragma once
// The panel of a lighting template record, drawn by the cell panel.

#include <RE/Skyrim.h>

namespace VTL
{
	// Edits the template's lighting data and its own directional ambient
	// colours, and records the template on every change.
	void LightingTemplateEditor(RE::BGSLightingTemplate* lightingTemplate);
}
