#pragma once
// What the image folder offers the rest of the game beyond the public
// headers: its import table.

#include "game/Faults.h"
#include "game/Image.h"

namespace game
{
	void RegisterImports(Image& image);
	// Binds the image's imports once it is sealed, as the loader does.
	void BindImports(Image& image, const Faults& faults);
	// The import address table's slot of D3D11CreateDeviceAndSwapChain.
	void* const* D3D11CreateImportSlot();
}
