// The kit's side of the game services: thin calls through address-library ids
// into the running game, plus the few walks the kit does over game data itself.
#include <atomic>
#include <cstring>

#include "RE/Skyrim.h"
#include "SKSE/Fatal.h"

namespace RE
{
	namespace
	{
		// The game's function named by `id`, looked up once.
		template <class F>
		F GameFunction(std::uint64_t id)
		{
			// The default source location of REL::ID is taken here, so a fatal report for an
			// unknown id names this line and not the wrapper that asked.
			return REL::Relocation<F>(REL::ID(id)).get();
		}

		// A game global that holds a pointer to a singleton.
		template <class T>
		T* Singleton(std::uint64_t id)
		{
			// The global is itself a pointer, hence T**: the relocation gives its address and the
			// dereference reads what it holds now. Null comes back as null.
			return *REL::Relocation<T**>(REL::ID(id)).get();
		}
	}

	// Game heap.
	MemoryManager* GetGameHeap()
	{
		// This pattern recurs below: the function's static is set on the first call, thread-safe
		// by the language's rules, and later calls skip the id lookup. The first call needs the
		// address library that SKSE::Init loads.
		static const auto fn = GameFunction<MemoryManager* (*)()>(ID::GetGameHeap);
		return fn();
	}

	void* GameHeap_Allocate(MemoryManager* heap, std::size_t size, std::uint32_t alignment, bool aligned)
	{
		static const auto fn = GameFunction<void* (*)(MemoryManager*, std::size_t, std::uint32_t, bool)>(ID::GameHeap_Allocate);
		return fn(heap, size, alignment, aligned);
	}

	void GameHeap_Free(MemoryManager* heap, void* block, bool aligned)
	{
		static const auto fn = GameFunction<void (*)(MemoryManager*, void*, bool)>(ID::GameHeap_Free);
		fn(heap, block, aligned);
	}

	// Never returns null: a missing heap and a failed allocation both end the process, so callers
	// need no check. Blocks come from the game's heap and must go back through RE::free, not the C
	// library's free.
	void* malloc(std::size_t size)
	{
		MemoryManager* heap = GetGameHeap();
		void* block = heap != nullptr ? GameHeap_Allocate(heap, size, 0, false) : nullptr;
		if (block == nullptr) {
			SKSE::stl::report_and_fail("out of memory");
		}
		return block;
	}

	// Null is accepted and ignored. The block must come from the game's heap, allocated without
	// the aligned flag, as RE::malloc does.
	void free(void* block)
	{
		if (block == nullptr) {
			return;
		}
		if (MemoryManager* heap = GetGameHeap()) {
			GameHeap_Free(heap, block, false);
		}
	}

	// Appends the object and takes a reference on it, which the array then holds. The object must
	// not be null, as it is used unchecked.
	void NiObjectArray_Add(NiObjectArray* array, NiObject* object)
	{
		if (array->size == array->capacity) {
			// Capacity goes 0, 4, 8, 16 and so on, so a run of additions seldom copies the array.
			const std::uint32_t grown = array->capacity == 0 ? 4 : array->capacity * 2;
			auto* data = static_cast<NiObject**>(RE::malloc(sizeof(NiObject*) * grown));
			// The pointers move to the new block with their reference counts untouched, since the
			// array still holds each object once.
			for (std::uint32_t i = 0; i < array->size; ++i) {
				data[i] = array->data[i];
			}
			if (array->data != nullptr) {
				RE::free(array->data);
			}
			// Set only after the old block has been copied and freed, as both steps need the old
			// pointer.
			array->data = data;
			array->capacity = grown;
		}
		// The reference is taken before the pointer is stored, so the array doesn't hold an
		// uncounted object.
		object->IncRefCount();
		array->data[array->size++] = object;
	}

	void NiParticleSystem_AddModifier(NiParticleSystem* system, NiPSysModifier* modifier)
	{
		static const auto fn = GameFunction<void (*)(NiParticleSystem*, NiPSysModifier*)>(ID::NiParticleSystem_AddModifier);
		fn(system, modifier);
	}

	// The object is untyped, so the compiler accepts any pointer: the caller must pass the kind of
	// object the game's function expects.
	void UpdateSkip_Set(void* object, std::uint16_t skip)
	{
		static const auto fn = GameFunction<void (*)(void*, std::uint16_t)>(ID::UpdateSkip_Set);
		fn(object, skip);
	}

	void AirFrictionDirection_Set(void* object, const float* direction)
	{
		static const auto fn = GameFunction<void (*)(void*, const float*)>(ID::AirFrictionDirection_Set);
		fn(object, direction);
	}

	void FieldDirection_Set(void* object, const float* direction)
	{
		static const auto fn = GameFunction<void (*)(void*, const float*)>(ID::FieldDirection_Set);
		fn(object, direction);
	}

	// The texture argument is the address of the caller's pointer, which lets the game write to
	// that pointer directly.
	void GameTexture_Load(const BSFixedString* path, std::int32_t mode, NiSourceTexture** texture, bool background)
	{
		static const auto fn = GameFunction<void (*)(const BSFixedString*, std::int32_t, NiSourceTexture**, bool)>(ID::GameTexture_Load);
		fn(path, mode, texture, background);
	}

	CombatBehaviorTrees* GetCombatBehaviorTrees()
	{
		static const auto fn = GameFunction<CombatBehaviorTrees* (*)()>(ID::GetCombatBehaviorTrees);
		return fn();
	}

	void NiStream_Construct(NiStream* stream)
	{
		static const auto fn = GameFunction<void (*)(NiStream*)>(ID::NiStream_Construct);
		fn(stream);
	}

	// Extra data lives on the game's heap, so game code and the kit can each free what the other
	// made. Running out of memory ends the process here rather than throwing bad_alloc.
	void* BSExtraData::operator new(std::size_t size) { return RE::malloc(size); }
	void BSExtraData::operator delete(void* block) { RE::free(block); }

	// Game strings.
	void BSFixedString_Set(BSFixedString* string, const char* text)
	{
		static const auto fn = GameFunction<void (*)(BSFixedString*, const char*)>(ID::BSFixedString_Set);
		fn(string, text);
	}

	void BSFixedString_Release(BSFixedString* string)
	{
		static const auto fn = GameFunction<void (*)(BSFixedString*)>(ID::BSFixedString_Release);
		fn(string);
	}

	// Locks.
	void RWLock_LockRead(BSReadWriteLock* lock)
	{
		// Each lock call needs its matching unlock on the same lock: read with read, write with
		// write. BSReadLockGuard does the pairing by scope.
		static const auto fn = GameFunction<void (*)(BSReadWriteLock*)>(ID::RWLock_LockRead);
		fn(lock);
	}

	void RWLock_UnlockRead(BSReadWriteLock* lock)
	{
		static const auto fn = GameFunction<void (*)(BSReadWriteLock*)>(ID::RWLock_UnlockRead);
		fn(lock);
	}

	void RWLock_LockWrite(BSReadWriteLock* lock)
	{
		static const auto fn = GameFunction<void (*)(BSReadWriteLock*)>(ID::RWLock_LockWrite);
		fn(lock);
	}

	void RWLock_UnlockWrite(BSReadWriteLock* lock)
	{
		static const auto fn = GameFunction<void (*)(BSReadWriteLock*)>(ID::RWLock_UnlockWrite);
		fn(lock);
	}

	BSExtraData* ExtraDataList_Add(ExtraDataList* list, BSExtraData* entry)
	{
		static const auto fn = GameFunction<BSExtraData* (*)(ExtraDataList*, BSExtraData*)>(ID::ExtraDataList_Add);
		return fn(list, entry);
	}

	// Scene objects.
	void NiAVObject_UpdateNode(NiAVObject* object, NiUpdateData* data)
	{
		static const auto fn = GameFunction<void (*)(NiAVObject*, NiUpdateData*)>(ID::NiAVObject_UpdateNode);
		fn(object, data);
	}

	// The update data sits on this stack frame, so it is valid only until the call returns.
	void UpdateNode(NiAVObject* object)
	{
		NiUpdateData data{ 0.0f, 1 };
		NiAVObject_UpdateNode(object, &data);
	}

	// Forms.
	TESForm* GameForm_LookupByFormID(std::uint32_t formID)
	{
		static const auto lookup = GameFunction<TESForm* (*)(std::uint32_t)>(ID::GameForm_LookupByFormID);
		// The game's map of all forms is read under its lock.
		auto* lock = REL::Relocation<BSReadWriteLock*>(REL::ID(ID::GameForm_LookupByFormIDLock)).get();
		// The guard lives until the function returns, so the whole lookup runs under the lock. The
		// lock no longer covers the form once the caller has it.
		BSReadLockGuard guard(*lock);
		return lookup(formID);
	}

	// Any negative index means the last file; an index past the end, or a form with no files,
	// gives null.
	TESFile* TESForm::GetFile(std::int32_t index) const
	{
		const TESFileArray* files = sourceFiles.array;
		if (files == nullptr || files->count == 0) {
			return nullptr;
		}
		// With 3 files, -1 becomes 2, the last one, while 3 stays 3 and fails the check below. The
		// empty list was ruled out above, so count - 1 can't wrap.
		const std::uint32_t at = index < 0 ? files->count - 1 : static_cast<std::uint32_t>(index);
		return at < files->count ? files->files[at] : nullptr;
	}

	TESDataHandler* TESDataHandler::GetSingleton() { return Singleton<TESDataHandler>(ID::g_FormDataStore); }

	// A linear search that returns the first match, or null. The comparison is exact, including
	// case, and it walks the whole array when nothing matches, so keep the result rather than ask
	// each frame.
	TESGlobal* TESDataHandler::LookupGlobal(std::string_view editorID)
	{
		for (TESForm* form : GetFormArray(FormType::Global)) {
			// Null entries and forms without an editor ID are skipped, as a string_view must not
			// be built from null.
			const char* id = form != nullptr ? form->GetFormEditorID() : nullptr;
			if (id != nullptr && std::string_view(id) == editorID) {
				return static_cast<TESGlobal*>(form);
			}
		}
		return nullptr;
	}

	// Compares the file's own compileIndex, not its position in the list, and gives null when no
	// file has that index.
	TESFile* TESDataHandler::LookupLoadedFile(std::uint8_t loadIndex)
	{
		for (TESFile* file : files) {
			if (file != nullptr && file->compileIndex == loadIndex) {
				return file;
			}
		}
		return nullptr;
	}

	// Sky.
	Sky* GetSkyState()
	{
		static const auto fn = GameFunction<Sky* (*)()>(ID::GetSkyState);
		return fn();
	}

	void SkyState_ForceWeather(Sky* sky, TESWeather* weather, bool override)
	{
		static const auto fn = GameFunction<void (*)(Sky*, TESWeather*, bool)>(ID::SkyState_ForceWeather);
		fn(sky, weather, override);
	}

	void SkyState_Refresh(Sky* sky)
	{
		static const auto fn = GameFunction<void (*)(Sky*)>(ID::SkyState_Refresh);
		fn(sky);
	}

// The name serves as both the function and its ID constant, so the two must be spelled alike. Each
// expansion has its own static and so its own address.
#define VTL_SKY_HOUR(name)                                                   \
	float name(Sky* sky)                                                     \
	{                                                                        \
		static const auto fn = GameFunction<float (*)(Sky*)>(ID::name);      \
		return fn(sky);                                                      \
	}
	VTL_SKY_HOUR(SkyState_GetSunriseBeginHour)
	VTL_SKY_HOUR(SkyState_GetSunriseEndHour)
	VTL_SKY_HOUR(SkyState_GetSunsetBeginHour)
	VTL_SKY_HOUR(SkyState_GetSunsetEndHour)
	VTL_SKY_HOUR(SkyState_GetDawnHour)
	VTL_SKY_HOUR(SkyState_GetDuskHour)
#undef VTL_SKY_HOUR

	// References.
	void TESObjectREFR_Enable(TESObjectREFR* reference)
	{
		static const auto fn = GameFunction<void (*)(TESObjectREFR*)>(ID::TESObjectREFR_Enable);
		fn(reference);
	}

	void TESObjectREFR::Enable() { TESObjectREFR_Enable(this); }

	// Actors.
	void Actor_EvaluatePackage(Actor* actor, bool immediately, bool resetAI)
	{
		static const auto fn = GameFunction<void (*)(Actor*, bool, bool)>(ID::Actor_EvaluatePackage);
		fn(actor, immediately, resetAI);
	}

	ActorValueList* ActorValueList::GetSingleton() { return Singleton<ActorValueList>(ID::g_ActorValueList); }

	// The two points are passed by reference, so the game receives their addresses; they need to
	// live only for the call.
	void TESObjectREFR_MoveTo(TESObjectREFR* reference, const std::uint32_t* target, TESObjectCELL* cell, TESForm* worldSpace,
		const NiPoint3& position, const NiPoint3& angle)
	{
		static const auto fn = GameFunction<void (*)(TESObjectREFR*, const std::uint32_t*, TESObjectCELL*, TESForm*,
			const NiPoint3&, const NiPoint3&)>(ID::TESObjectREFR_MoveTo);
		fn(reference, target, cell, worldSpace, position, angle);
	}

	void TESObjectREFR_SetScale(TESObjectREFR* reference, float scale)
	{
		static const auto fn = GameFunction<void (*)(TESObjectREFR*, float)>(ID::TESObjectREFR_SetScale);
		fn(reference, scale);
	}

	// Returns the new count. The field holds other bits beside the count, so the mask removes them
	// from the result while the addition works on the whole word.
	std::uint32_t TESObjectREFR::IncRefCount()
	{
		// The field is a plain integer in the game's layout; atomic_ref makes this one change
		// atomic without altering its type.
		std::atomic_ref count(handleRefCount);
		return (count.fetch_add(1) + 1) & kRefCountMask;
	}

	// Drops one reference and destroys the object when that was the last. After a return of 0 the
	// object must not be used.
	std::uint32_t TESObjectREFR::DecRefCount()
	{
		std::atomic_ref count(handleRefCount);
		// fetch_sub gives the value before the change, hence the extra - 1: a count of 1 leaves 0
		// and destroys, a count of 3 returns 2. Testing this result rather than reading the field
		// again means just one of two racing threads sees 0.
		const std::uint32_t left = (count.fetch_sub(1) - 1) & kRefCountMask;
		if (left == 0) {
			static const auto destroy = GameFunction<void (*)(TESObjectREFR*)>(ID::TESObjectREFR_Delete);
			destroy(this);
		}
		// A local copy, so the return doesn't touch the object that may just have been destroyed.
		return left;
	}

	// Input.
	BSInputDeviceManager* BSInputDeviceManager::GetSingleton() { return Singleton<BSInputDeviceManager>(ID::g_InputEventSource); }
	InputControlState* InputControlState::GetSingleton() { return Singleton<InputControlState>(ID::g_InputControlState); }

	// Reference handles.
	bool LookupReferenceByHandle(const RefHandle& handle, NiPointer<TESObjectREFR>& reference)
	{
		// The smart pointer is passed by reference for the game to fill; test the returned bool
		// before using it.
		static const auto fn = GameFunction<bool (*)(const RefHandle&, NiPointer<TESObjectREFR>&)>(ID::LookupReferenceByHandle);
		return fn(handle, reference);
	}

	// Water.
	WaterCellManager* WaterCellManager::GetSingleton() { return Singleton<WaterCellManager>(ID::g_WaterCellManager); }

	void WaterCell_Refresh(WaterCellManager* manager, TESObjectCELL* cell, bool force)
	{
		static const auto fn = GameFunction<void (*)(WaterCellManager*, TESObjectCELL*, bool)>(ID::WaterCell_Refresh);
		fn(manager, cell, force);
	}

	PlayerCharacter* PlayerCharacter::GetSingleton() { return Singleton<PlayerCharacter>(ID::g_PlayerRef); }
	PlayerCamera* PlayerCamera::GetSingleton() { return Singleton<PlayerCamera>(ID::g_PlayerCameraState); }
	TES* TES::GetSingleton() { return Singleton<TES>(ID::g_TES); }
	Calendar* Calendar::GetSingleton() { return Singleton<Calendar>(ID::g_Calendar); }

	// Calls back for each non-null reference, in the interior cell if there is one, otherwise in
	// the cells of the loaded grid, until the callback returns kStop.
	void TES::ForEachReference(const std::function<BSContainer_ForEachResult(TESObjectREFR&)>& callback)
	{
		// Returns whether to go on: true for a missing or finished cell, false once the callback
		// has asked to stop.
		const auto visitCell = [&](TESObjectCELL* cell) {
			if (cell == nullptr) {
				return true;
			}
			for (TESObjectREFR* reference : cell->references) {
				if (reference != nullptr && callback(*reference) == BSContainer_ForEachResult::kStop) {
					return false;
				}
			}
			return true;
		};
		if (interiorCell != nullptr) {
			// The result is ignored because an interior is the only cell to visit.
			visitCell(interiorCell);
			return;
		}
		if (gridCells == nullptr || gridCells->cells == nullptr) {
			return;
		}
		const std::uint32_t side = gridCells->length;
		for (std::uint32_t row = 0; row < side; ++row) {
			for (std::uint32_t column = 0; column < side; ++column) {
				// The grid is one flat array, row after row: with a side of 5, row 2 and column 3
				// give index 13. Returning here leaves both loops at once, so a stop ends the
				// whole walk and not just the row.
				if (!visitCell(gridCells->cells[column + row * side])) {
					return;
				}
			}
		}
	}
}
