// References, the player, the world manager and the player camera.
#include "Internal.h"
#include "game/Engine.h"
#include "Traps.h"
#include "game/World.h"

namespace game
{
	namespace
	{
		// The three cells are null until RegisterReferences adds them to the image.
		// PublishWorldSingletons writes through them unchecked, so it must run afterwards.
		RE::TES** g_tesCell = nullptr;
		RE::PlayerCharacter** g_playerCell = nullptr;
		RE::PlayerCamera** g_cameraCell = nullptr;

		// The base form gives the answer; a reference without one is not water.
		bool ReferenceIsWater(RE::TESObjectREFR* reference)
		{
			return reference->baseObject != nullptr && reference->baseObject->IsWater();
		}

		RE::NiAVObject* Get3D(RE::TESObjectREFR* reference) { return reference->loaded3D; }
		// Adds an entry even when the reference is already disabled. Enable logs to the same list
		// with true, so the list shows the order of both kinds of call.
		void Disable(RE::TESObjectREFR* reference)
		{
			reference->formFlags |= RE::TESForm::kDisabled;
			TheWorld().enableChanges.push_back({ reference, false });
		}

		void Enable(RE::TESObjectREFR* reference)
		{
			reference->formFlags &= ~RE::TESForm::kDisabled;
			TheWorld().enableChanges.push_back({ reference, true });
		}
		// Only records the request; the reference is neither freed nor flagged here.
		void Delete(RE::TESObjectREFR* reference) { TheWorld().deletedReferences.push_back(reference); }

		// Copies the point into the reference, so the caller's point need not outlive the call.
		// The last argument is ignored.
		void SetPosition(RE::TESObjectREFR* reference, const RE::NiPoint3* where, std::uint64_t)
		{
			reference->position = *where;
			LogOverheadCall(TheWorld(), "SetPosition");
		}
	}

	void RegisterReferences(Image& image, World& world)
	{
		// References share one table; the editor-id slots keep the form type's own.
		auto slots = detail::Traps<kFormVTableSlots>();
		// Read before the table for this form type is replaced below, since the three slots copied
		// next must come from the earlier one.
		const RE::VTable forms = world.FormVTable(RE::FormType::Reference);
		slots[RE::TESForm::kLoadForm] = reinterpret_cast<const void*>(forms[RE::TESForm::kLoadForm]);
		slots[RE::TESForm::kGetFormEditorID] = reinterpret_cast<const void*>(forms[RE::TESForm::kGetFormEditorID]);
		slots[RE::TESForm::kSetFormEditorID] = reinterpret_cast<const void*>(forms[RE::TESForm::kSetFormEditorID]);
		slots[RE::TESForm::kIsWater] = reinterpret_cast<const void*>(&ReferenceIsWater);
		slots[RE::TESObjectREFR::kGet3D] = reinterpret_cast<const void*>(&Get3D);
		slots[RE::TESObjectREFR::kDisable] = reinterpret_cast<const void*>(&Disable);
		slots[RE::TESObjectREFR::kSetPosition] = reinterpret_cast<const void*>(&SetPosition);
		const auto* table = image.AddVTable(0, slots);
		world.SetReferenceVTable(table);
		world.SetFormVTable(RE::FormType::Reference, table);
		// Actors get the same table as plain references, so both answer these calls alike.
		world.SetFormVTable(RE::FormType::ActorCharacter, table);

		image.AddFunction(RE::ID::TESObjectREFR_Enable, reinterpret_cast<const void*>(&Enable));
		image.AddFunction(RE::ID::TESObjectREFR_Delete, reinterpret_cast<const void*>(&Delete));

		g_tesCell = image.AddGlobal<RE::TES*>(RE::ID::g_TES);
		g_playerCell = image.AddGlobal<RE::PlayerCharacter*>(RE::ID::g_PlayerRef);
		g_cameraCell = image.AddGlobal<RE::PlayerCamera*>(RE::ID::g_PlayerCameraState);
	}

	// The singletons appear in their cells when the game has made them.
	void PublishWorldSingletons(World& world)
	{
		*g_tesCell = world.tes;
		*g_playerCell = world.player;
		*g_cameraCell = world.camera;
	}

	// The base decides the form type: an NPC gives an ActorCharacter, while another base or null
	// gives a Reference. The handle is entered before the move into the cell, so code reached by
	// that move can already find it.
	RE::TESObjectREFR* World::CreateReference(RE::TESForm* base, RE::TESObjectCELL* cell, std::uint32_t formID,
		RE::NiPoint3 position, std::initializer_list<RE::TESFile*> files)
	{
		const bool actor = base != nullptr && base->formType == RE::FormType::NPC;
		auto* reference = static_cast<RE::TESObjectREFR*>(
			CreateForm(actor ? RE::FormType::ActorCharacter : RE::FormType::Reference, formID, nullptr, files));
		reference->baseObject = base;
		reference->position = position;
		SetUpActorInterfaces(reference);
		reference->handleRefCount = 1;  // the cell's own count
		{
			// One lock covers the counter and both maps, so two threads cannot draw the same
			// handle and the maps agree with each other. The inner block releases it before the
			// calls below, which therefore do not run under this lock.
			std::lock_guard guard(_handleLock);
			const RE::RefHandle handle = _nextHandle++;
			_handles[handle] = reference;
			_handleOf[reference] = handle;
		}
		// The game places it through its own code: the move into its cell, then
		// its 3D set-up (none loaded yet), each with the call that plug-ins patch.
		MoveReferenceToCell(reference, cell);
		Set3D(reference, reference->loaded3D);
		return reference;
	}
}
