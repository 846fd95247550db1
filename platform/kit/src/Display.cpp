// The kit's side of what the game's frame draws: its switches, objects and
// functions, each through its address-library id.
#include "GameAccess.h"
#include "RE/IDs.h"
#include "RE/Main.h"
#include "RE/RenderPass.h"
#include "RE/Visibility.h"

namespace RE
{
	using detail::GameFunction;
	using detail::Global;
	using detail::Singleton;

	// Gives the address of the game's own mask, not a copy: a write through it changes what the
	// game reads.
	std::uint32_t* GetObjectTypeHiddenMask() { return Global<std::uint32_t>(ID::g_ObjectTypeHiddenMask); }

	void TES_SetObjectTypeVisible(TES* tes, std::uint32_t type, bool visible, std::uint32_t unused)
	{
		// The address is resolved once and kept. The compiler can't check the cast, so the
		// parameter list must match the game's function.
		static const auto fn = GameFunction<void (*)(TES*, std::uint32_t, bool, std::uint32_t)>(ID::TES_SetObjectTypeVisible);
		fn(tes, type, visible, unused);
	}

	// The pointer is read again on each call, so a null seen early doesn't stick once the game has
	// made the object.
	TESWaterSystem* TESWaterSystem::GetSingleton() { return Singleton<TESWaterSystem>(ID::g_WaterSystem); }

	void Water_SetVisible(TESWaterSystem* system, bool visible, bool unused1, bool unused2)
	{
		static const auto fn = GameFunction<void (*)(TESWaterSystem*, bool, bool, bool)>(ID::Water_SetVisible);
		fn(system, visible, unused1, unused2);
	}

	void WaterSystem_SetState(TESWaterSystem* system, bool state, float value)
	{
		static const auto fn = GameFunction<void (*)(TESWaterSystem*, bool, float)>(ID::WaterSystem_SetState);
		fn(system, state, value);
	}

	GrassState* GrassState::GetSingleton() { return Singleton<GrassState>(ID::g_GrassState); }
	// Both fade getters point at the live float in the game's image, so callers should read it
	// again rather than keep an old value.
	float* GetGrassFadeDistance() { return Global<float>(ID::g_GrassFadeDistance); }
	float* GetGrassFadeOffset() { return Global<float>(ID::g_GrassFadeOffset); }

	void TES_EnableGrass(TES* tes)
	{
		static const auto fn = GameFunction<void (*)(TES*)>(ID::TES_EnableGrass);
		fn(tes);
	}

	void TES_DisableGrass(TES* tes)
	{
		static const auto fn = GameFunction<void (*)(TES*)>(ID::TES_DisableGrass);
		fn(tes);
	}

	void Grass_ApplyFadeDistances(float startNear, float startFar, float endNear, float endFar)
	{
		static const auto fn = GameFunction<void (*)(float, float, float, float)>(ID::Grass_ApplyFadeDistances);
		fn(startNear, startFar, endNear, endFar);
	}

	// Null has two meanings here: a value outside the enum, or a node the game does not have at
	// the moment.
	NiNode* GetLODNode(LODNode which)
	{
		// Indexed by the enum's value, so the order must follow LODNode: Land is 2 and picks
		// g_LandLODNode, the third entry.
		static constexpr std::uint64_t kCells[kLODNodeCount] = { ID::g_TreeLODNode, ID::g_WaterLODNode, ID::g_LandLODNode,
			ID::g_ObjectsLODNode, ID::g_CloudsLODNode };
		const auto index = static_cast<std::size_t>(which);
		// The bound is checked before the table is read: 4 (Clouds) is the last valid index, and 5
		// gives null.
		return index < kLODNodeCount ? Singleton<NiNode>(kCells[index]) : nullptr;
	}

	// These four return the address of the game's switch, so one pointer serves to read, change
	// and later restore it.
	bool* GetHDREnabled() { return Global<bool>(ID::g_HDREnabled); }
	bool* GetFogEnabled() { return Global<bool>(ID::g_FogEnabled); }
	bool* GetVolumetricLightingEnabled() { return Global<bool>(ID::g_VolumetricLightingEnabled); }
	bool* GetEndOfFrameImageSpaceEnabled() { return Global<bool>(ID::g_EndOfFrameImageSpaceEnabled); }

	// The pools lie in the game's image itself, so this is the address of the global, with no
	// pointer loaded from it.
	BSRenderPassPool* GetRenderPassPools() { return Global<BSRenderPassPool>(ID::g_RenderPassPools); }

	Main* Main::GetSingleton() { return Singleton<Main>(ID::g_MainState); }
}
