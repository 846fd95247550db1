// The kit's side of worldspaces, the editor-id map and the overhead shot's
// game calls.
#include "GameAccess.h"
#include "RE/IDs.h"
#include "RE/OverheadShot.h"
#include "RE/TESWorldSpace.h"

namespace RE
{
	using detail::GameFunction;
	using detail::Global;
	using detail::Singleton;

	// A missing map or an empty table counts as not found. Different keys can share a bucket, so
	// the chain is walked until the key itself matches.
	TESObjectCELL* CellCoordMap_find(const CellCoordMap* map, std::uint32_t key)
	{
		if (map == nullptr || map->buckets == nullptr || map->capacity == 0) {
			return nullptr;
		}
		for (const CellCoordMap::Entry* e = map->buckets[HashBucket(key, map->capacity)]; e != nullptr; e = e->next) {
			if (e->key == key) {
				return e->cell;
			}
		}
		return nullptr;
	}

	TESObjectCELL* WorldSpace_LookupCell(TESWorldSpace* worldSpace, std::int16_t x, std::int16_t y)
	{
		// The static resolves the game function on the first call and keeps the pointer for later
		// ones. The cast must match the game's real signature, because the compiler cannot check
		// it; the same holds for the other wrappers here.
		static const auto fn = GameFunction<TESObjectCELL* (*)(TESWorldSpace*, std::int16_t, std::int16_t)>(ID::WorldSpace_LookupCell);
		return fn(worldSpace, x, y);
	}

	void MoveReferenceToCell(TESObjectREFR* reference, void* unused, TESObjectCELL* cell)
	{
		static const auto fn = GameFunction<bool (*)(TESObjectREFR*, void*, TESObjectCELL*)>(ID::MoveReferenceToCell);
		// The game function's bool result is dropped, so callers cannot learn from this wrapper
		// whether the move succeeded.
		fn(reference, unused, cell);
	}

	EditorIDFormMap* GetEditorIDFormMap() { return Singleton<EditorIDFormMap>(ID::g_EditorIDFormMap); }

	TESForm* EditorIDMap_find(const EditorIDFormMap* map, const BSFixedString& key)
	{
		if (map == nullptr || map->buckets == nullptr || map->capacity == 0 || key.data == nullptr) {
			return nullptr;
		}
		// The key is hashed and compared by its character pointer, not by its text. This works
		// because equal BSFixedStrings share one pooled pointer; a separate buffer with the same
		// letters would not be found.
		const auto hash = reinterpret_cast<std::uintptr_t>(key.data);
		for (const EditorIDFormMap::Entry* e = map->buckets[HashBucket(hash, map->capacity)]; e != nullptr; e = e->next) {
			if (e->key == key.data) {
				return e->form;
			}
		}
		return nullptr;
	}

	OverheadClearTarget* OverheadClearTarget::GetSingleton() { return Global<OverheadClearTarget>(ID::g_OverheadClearTarget); }

	// Callers get a pointer rather than a copy of the flag, so they can write it as well as read
	// it.
	std::uint8_t* GetOverheadGateFlag() { return Global<std::uint8_t>(ID::g_OverheadGateFlag); }

	void OverheadShot_CameraCall(PlayerCamera* camera)
	{
		static const auto fn = GameFunction<void (*)(PlayerCamera*)>(ID::OverheadShot_CameraCall);
		fn(camera);
	}

	// The gate flag is not tested here; the wrapper makes the call unconditionally.
	void OverheadShot_GatedCall()
	{
		static const auto fn = GameFunction<void (*)()>(ID::OverheadShot_GatedCall);
		fn();
	}

	// The value is passed on unchanged; the number in the wrapper's name sets nothing here.
	void OverheadShot_PlayerCall90(PlayerCharacter* player, float value)
	{
		static const auto fn = GameFunction<void (*)(PlayerCharacter*, float)>(ID::OverheadShot_PlayerCall90);
		fn(player, value);
	}

	void OverheadShot_PlayerCall0(PlayerCharacter* player, float value)
	{
		static const auto fn = GameFunction<void (*)(PlayerCharacter*, float)>(ID::OverheadShot_PlayerCall0);
		fn(player, value);
	}

	BSGraphicsRenderTargetManager* BSGraphicsRenderTargetManager::GetSingleton()
	{
		return Global<BSGraphicsRenderTargetManager>(ID::g_RenderTargetManager);
	}

	// Target and format go to the game unchecked, and nothing comes back to tell whether a file
	// was written.
	void RenderTargetManager_SaveToFile(BSGraphicsRenderTargetManager* manager, std::uint32_t target, const char* fileName,
		std::uint32_t format)
	{
		static const auto fn =
			GameFunction<void (*)(BSGraphicsRenderTargetManager*, std::uint32_t, const char*, std::uint32_t)>(ID::RenderTargetManager_SaveToFile);
		fn(manager, target, fileName, format);
	}
}
