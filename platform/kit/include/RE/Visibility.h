#pragma once
// What the game's frame draws: the mask of hidden object types, the water
// system, grass, the distant (LOD) nodes and the render effects.

#include <cstddef>
#include <cstdint>

#include "RE/VCall.h"

namespace RE
{
	struct NiNode;
	struct TES;

	// The object types of the hidden-type mask (bit N set: type N hidden).
	enum class ObjectType : std::uint32_t
	{
		Actor = 0,
		Marker = 1,
		Land = 2,
		Static = 3,
		Dynamic = 4,
		MultiBound = 5,
		Water = 6,
	};

	// The game's mask of hidden object types; kept up to date by
	// TES_SetObjectTypeVisible.
	std::uint32_t* GetObjectTypeHiddenMask();
	void TES_SetObjectTypeVisible(TES* tes, std::uint32_t type, bool visible, std::uint32_t unused);

	// The water system, whose own switch shows or hides the water.
	struct TESWaterSystem
	{
		VTable vtbl;                // 00
		std::uint8_t pad08[0x18];   // 08
		bool visible;               // 20
		std::uint8_t pad21[0x97];   // 21
		std::uint8_t stateFlag;     // B8  what WaterSystem_SetState last set
		std::uint8_t padB9[0x07];   // B9
		float stateValue;           // C0  passed back to WaterSystem_SetState
		std::uint32_t padC4;        // C4

		static TESWaterSystem* GetSingleton();
	};
	static_assert(offsetof(TESWaterSystem, visible) == 0x20);
	static_assert(offsetof(TESWaterSystem, stateFlag) == 0xB8);
	static_assert(offsetof(TESWaterSystem, stateValue) == 0xC0);
	void Water_SetVisible(TESWaterSystem* system, bool visible, bool unused1, bool unused2);
	// Sets the water system's state (its byte at 0xB8) with the value at 0xC0;
	// the game rebuilds its water's image space from it.
	void WaterSystem_SetState(TESWaterSystem* system, bool state, float value);

	// The grass the game plants in the loaded exterior cells.
	struct GrassState
	{
		std::uint8_t pad00[0x60];   // 00
		float fadeEnd;              // 60
		std::uint32_t pad64;        // 64
		NiNode* node;               // 68  the grass's scene node
		std::uint8_t pad70[0x18];   // 70
		bool enabled;               // 88
		std::uint8_t pad89[0x7];    // 89

		static GrassState* GetSingleton();
	};
	static_assert(offsetof(GrassState, fadeEnd) == 0x60);
	static_assert(offsetof(GrassState, node) == 0x68);
	static_assert(offsetof(GrassState, enabled) == 0x88);

	float* GetGrassFadeDistance();
	float* GetGrassFadeOffset();
	void TES_EnableGrass(TES* tes);
	void TES_DisableGrass(TES* tes);
	void Grass_ApplyFadeDistances(float startNear, float startFar, float endNear, float endFar);

	// The five distant (LOD) nodes, each behind a cell that may hold null.
	enum class LODNode : std::uint32_t
	{
		Tree = 0,
		Water = 1,
		Land = 2,
		Objects = 3,
		Clouds = 4,
	};
	inline constexpr std::size_t kLODNodeCount = 5;
	NiNode* GetLODNode(LODNode which);

	// The render effects' switches.
	bool* GetHDREnabled();
	bool* GetFogEnabled();
	bool* GetVolumetricLightingEnabled();
	bool* GetEndOfFrameImageSpaceEnabled();
}
