#pragma once
// Address-library ids of the game functions, globals and virtual tables that
// the kit itself reaches. The game registers each of them in its image.
// Ids marked "kit" are the kit's own choice: the game's function exists but no
// published table names its id.

#include <cstdint>

namespace RE::ID
{
	// Forms and the form store.
	inline constexpr std::uint64_t GameForm_LookupByFormID = 514351;
	inline constexpr std::uint64_t GameForm_LookupByFormIDLock = 514360;  // the lookup's map lock
	inline constexpr std::uint64_t g_FormDataStore = 514141;

	// Sky.
	inline constexpr std::uint64_t GetSkyState = 13789;
	inline constexpr std::uint64_t SkyState_ForceWeather = 25696;
	inline constexpr std::uint64_t SkyState_Refresh = 25695;
	inline constexpr std::uint64_t SkyState_GetSunriseBeginHour = 900101;  // kit
	inline constexpr std::uint64_t SkyState_GetSunriseEndHour = 900102;    // kit
	inline constexpr std::uint64_t SkyState_GetSunsetBeginHour = 900103;   // kit
	inline constexpr std::uint64_t SkyState_GetSunsetEndHour = 900104;     // kit
	inline constexpr std::uint64_t SkyState_GetDawnHour = 900105;          // kit
	inline constexpr std::uint64_t SkyState_GetDuskHour = 900106;          // kit
	inline constexpr std::uint64_t g_SunriseEndHour = 515517;
	inline constexpr std::uint64_t g_SunsetBeginHour = 515518;

	// World, player and camera.
	inline constexpr std::uint64_t g_PlayerRef = 517014;
	inline constexpr std::uint64_t g_TES = 516923;
	inline constexpr std::uint64_t g_PlayerCameraState = 514642;
	inline constexpr std::uint64_t TESObjectREFR_Enable = 19373;
	inline constexpr std::uint64_t TESObjectREFR_Delete = 900201;  // kit: a reference whose last count is gone

	// Game heap.
	inline constexpr std::uint64_t GetGameHeap = 11045;
	inline constexpr std::uint64_t GameHeap_Allocate = 66859;
	inline constexpr std::uint64_t GameHeap_Free = 66861;

	// Game strings.
	inline constexpr std::uint64_t BSFixedString_Set = 67819;
	inline constexpr std::uint64_t BSFixedString_Release = 67847;

	// Reader/writer locks of extra-data lists.
	inline constexpr std::uint64_t RWLock_LockRead = 66976;
	inline constexpr std::uint64_t RWLock_UnlockRead = 66982;
	inline constexpr std::uint64_t RWLock_LockWrite = 66977;
	inline constexpr std::uint64_t RWLock_UnlockWrite = 66983;

	// Scene objects.
	inline constexpr std::uint64_t NiAVObject_UpdateNode = 68900;
}
