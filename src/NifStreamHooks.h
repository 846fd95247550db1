#pragma once
// Replacements that take part when the game's NIF stream saves a scene graph:
// a skin instance registers everything it points to, and the construction
// records of rigid bodies and six collision-shape classes are written field
// by field.

#include <RE/Skyrim.h>

namespace VTL::Hooks
{
	// Slot 26 of the skin-instance tables 286216 and 286217; the game's own
	// entries are never called.
	struct NiSkinInstance_RegisterStreamables
	{
		static bool thunk(RE::NiSkinInstance* skin, RE::NiStream* stream);
		static inline decltype(&thunk) func{ nullptr };
	};

	// Calls at 75964 + 0xE8 and 76793 + 0x45; one `func` for both, the target
	// of the site patched last. Objects of other classes go there.
	struct HavokCinfo_Save
	{
		static bool thunk(RE::NiObject* object, RE::NiStream* stream);
		static inline decltype(&thunk) func{ nullptr };
	};
}
