#pragma once
// The controls of a lighting data block that the lighting template and cell
// panels share. Each value's control is left out while its inherit bit is
// set in `inherited` (a template passes 0: it inherits nothing).

#include <RE/Skyrim.h>

#include <cstdint>

namespace VTL
{
	// The inherit flags of a cell's lighting data.
	enum InheritFlag : std::int32_t
	{
		kInheritAmbientColor = 0x1,
		kInheritDirectionalColor = 0x2,
		kInheritFogColor = 0x4,
		kInheritFogNear = 0x8,
		kInheritFogFar = 0x10,
		kInheritDirectionalRotation = 0x20,
		kInheritDirectionalFade = 0x40,
		kInheritClipDistance = 0x80,
		kInheritFogPower = 0x100,
		kInheritFogMax = 0x200,
		kInheritLightFadeDistances = 0x400,
	};
	// The node "Fog" and "Directional" are drawn unless all of theirs are set.
	inline constexpr std::int32_t kFogInherits = 0x39C;
	inline constexpr std::int32_t kDirectionalInherits = 0x62;

	// "Near Color", "Far Color", "Near", "Far", "Power", "Max", "Clip Distance".
	bool FogControls(RE::LightingDataBlock& data, std::int32_t inherited);
	// "Color", "Rotation" (two unsigned integers), "Fade".
	bool DirectionalControls(RE::LightingDataBlock& data, std::int32_t inherited);
	// "Light Fade Distances": start and end.
	bool LightFadeControl(RE::LightingDataBlock& data);
}
