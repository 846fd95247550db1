// References, the player, the world manager and the player camera.
#include <cmath>

#include "world/WorldParts.h"
#include "game/ActorData.h"
#include "game/Engine.h"
#include "image/Traps.h"
#include "game/World.h"

namespace game
{
	namespace
	{
		// Addresses of the image's singleton pointers. RegisterReferences sets them, and
		// PublishWorldSingletons writes through them, so registration has to come first.
		RE::TES** g_tesCell = nullptr;
		RE::PlayerCharacter** g_playerCell = nullptr;
		RE::PlayerCamera** g_cameraCell = nullptr;

		bool ReferenceIsWater(RE::TESObjectREFR* reference)
		{
			return reference->baseObject != nullptr && reference->baseObject->IsWater();
		}

		RE::NiAVObject* Get3D(RE::TESObjectREFR* reference) { return reference->loaded3D; }
		// Disable and Enable change the flag and note the change in order; the boolean in the note
		// is the new enabled state.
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
		// Only notes the reference. It stays in its cell's list and keeps its handle.
		void Delete(RE::TESObjectREFR* reference) { TheWorld().deletedReferences.push_back(reference); }

		// Changes the coordinates alone. The parent cell stays as it was even if the new place
		// lies in another cell; MoveTo is the call that can change it.
		void SetPosition(RE::TESObjectREFR* reference, const RE::NiPoint3* where, std::uint64_t)
		{
			reference->position = *where;
			LogOverheadCall(TheWorld(), "SetPosition");
		}

		// A reference that has no parent cell at the moment is looked up among the kept cells;
		// null means that neither knows one.
		RE::TESObjectCELL* GetSaveParentCell(RE::TESObjectREFR* reference)
		{
			if (reference->parentCell != nullptr) {
				return reference->parentCell;
			}
			const auto& kept = TheWorld().keptCells;
			const auto it = kept.find(reference);
			return it != kept.end() ? it->second : nullptr;
		}

		// Closes the gaps in place and keeps the order, dropping every occurrence: taking A out of
		// A, B, A, C leaves B, C with size 2. The reference's own parentCell is not touched.
		void RemoveFromCell(RE::TESObjectREFR* reference, RE::TESObjectCELL* cell)
		{
			auto& list = cell->references;
			std::uint32_t kept = 0;
			for (std::uint32_t i = 0; i < list.size; ++i) {
				if (list.data[i] != reference) {
					list.data[kept++] = list.data[i];
				}
			}
			list.size = kept;
		}

		// The game's move: the new place, and the cell it lies in when one is
		// given (through the game's own move into a cell).
		void MoveTo(RE::TESObjectREFR* reference, const std::uint32_t* target, RE::TESObjectCELL* cell, RE::TESForm* worldSpace,
			const RE::NiPoint3& position, const RE::NiPoint3& angle)
		{
			// Noted before anything changes, so the disabled state and scale are those the caller
			// had set by the time of the move. A null target is noted as 0, and the worldspace is
			// only noted, not acted on.
			TheWorld().moveToCalls.push_back({ reference, target != nullptr ? *target : 0u, cell, worldSpace, position, angle,
				reference->IsDisabled(), reference->refScale });
			reference->position = position;
			reference->angle = angle;
			// With no cell, or the cell it is already in, only position and angle change.
			// Otherwise the reference leaves the old list first, so that it is not listed in two
			// cells.
			if (cell != nullptr && cell != reference->parentCell) {
				if (reference->parentCell != nullptr) {
					RemoveFromCell(reference, reference->parentCell);
				}
				MoveReferenceToCell(reference, cell);
			}
		}

		// The game keeps the scale as a whole percentage.
		void SetScale(RE::TESObjectREFR* reference, float scale)
		{
			TheWorld().setScaleCalls.push_back({ reference, scale });
			// In the default rounding mode a half goes to the even number: a scale of 0.125 gives
			// 12.5 and is kept as 12.
			const float percent = std::nearbyint(scale * 100.0f);
			// The test is written as a negation so that a NaN also ends as 0. The upper limit
			// comes before the cast because converting a float that does not fit is undefined: 1.5
			// is kept as 150, while 700 would be 70000 and is kept as 65535.
			reference->refScale = !(percent > 0.0f) ? 0 : (percent >= 65535.0f ? 65535 : static_cast<std::uint16_t>(percent));
		}
	}

	void RegisterReferences(Image& image, World& world)
	{
		// References share one table; the editor-id slots keep the form type's own.
		auto slots = detail::Traps<kFormVTableSlots>();
		// Read before the table for this form type is replaced below; afterwards the form type's
		// own functions could no longer be fetched this way.
		const RE::VTable forms = world.FormVTable(RE::FormType::Reference);
		slots[RE::TESForm::kLoadForm] = reinterpret_cast<const void*>(forms[RE::TESForm::kLoadForm]);
		slots[RE::TESForm::kGetFormEditorID] = reinterpret_cast<const void*>(forms[RE::TESForm::kGetFormEditorID]);
		slots[RE::TESForm::kSetFormEditorID] = reinterpret_cast<const void*>(forms[RE::TESForm::kSetFormEditorID]);
		slots[RE::TESForm::kIsWater] = reinterpret_cast<const void*>(&ReferenceIsWater);
		slots[RE::TESObjectREFR::kGet3D] = reinterpret_cast<const void*>(&Get3D);
		slots[RE::TESObjectREFR::kDisable] = reinterpret_cast<const void*>(&Disable);
		slots[RE::TESObjectREFR::kSetPosition] = reinterpret_cast<const void*>(&SetPosition);
		slots[RE::TESObjectREFR::kGetSaveParentCell] = reinterpret_cast<const void*>(&GetSaveParentCell);
		const auto* table = image.AddVTable(0, slots);
		world.SetReferenceVTable(table);
		// CreateReference makes forms of both types, so both need the reference table.
		world.SetFormVTable(RE::FormType::Reference, table);
		world.SetFormVTable(RE::FormType::ActorCharacter, table);

		image.AddFunction(RE::ID::TESObjectREFR_Enable, reinterpret_cast<const void*>(&Enable));
		image.AddFunction(RE::ID::TESObjectREFR_Delete, reinterpret_cast<const void*>(&Delete));
		image.AddFunction(RE::ID::TESObjectREFR_MoveTo, reinterpret_cast<const void*>(&MoveTo));
		image.AddFunction(RE::ID::TESObjectREFR_SetScale, reinterpret_cast<const void*>(&SetScale));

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

	RE::TESObjectREFR* World::CreateReference(RE::TESForm* base, RE::TESObjectCELL* cell, std::uint32_t formID,
		RE::NiPoint3 position, std::initializer_list<RE::TESFile*> files)
	{
		// The base form decides the type: an NPC base gives an actor, and any other base, or none,
		// a plain reference.
		const bool actor = base != nullptr && base->formType == RE::FormType::NPC;
		auto* reference = static_cast<RE::TESObjectREFR*>(
			CreateForm(actor ? RE::FormType::ActorCharacter : RE::FormType::Reference, formID, nullptr, files));
		reference->baseObject = base;
		reference->position = position;
		SetUpActorInterfaces(reference);
		SetUpActorValueOwner(reference);
		// Whole percent, as in SetScale, so this is a scale of 1.
		reference->refScale = 100;
		reference->handleRefCount = 1;  // the cell's own count
		{
			// Both maps change under one lock, so code that takes the lock never finds a handle in
			// one and not the other. This is done before the placing calls below, so the reference
			// already has its handle when they run.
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
