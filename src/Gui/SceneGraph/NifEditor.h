#pragma once
// The NIF panel: loads a .nif file under the player's 3D root, inside one
// node of its own ("Nif Editor Object"), and edits it with the scene-graph
// editor.

#include <RE/Skyrim.h>

namespace VTL
{
	void NifEditor(RE::NiNode* root);
}
