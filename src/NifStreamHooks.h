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

	// The construction-record save of rigid bodies and six shape classes;
	// objects of other classes go to `previous`, the target of the call the
	// save replaced.
	struct HavokCinfo_Save
	{
		using Target = bool (*)(RE::NiObject* object, RE::NiStream* stream);
		static bool Save(RE::NiObject* object, RE::NiStream* stream, Target previous);
	};

	// The calls at 75964 + 0xE8 (rigid bodies) and 76793 + 0x45 (shapes):
	// one body, each site with its own previous target.
	struct HavokCinfo_SaveRigidBody
	{
		static bool thunk(RE::NiObject* object, RE::NiStream* stream) { return HavokCinfo_Save::Save(object, stream, func); }
		static inline HavokCinfo_Save::Target func{ nullptr };
	};
	struct HavokCinfo_SaveShape
	{
		static bool thunk(RE::NiObject* object, RE::NiStream* stream) { return HavokCinfo_Save::Save(object, stream, func); }
		static inline HavokCinfo_Save::Target func{ nullptr };
	};
}
