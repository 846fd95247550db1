/*
 * Turns a click into a held reference by lending the clicked point to the game's own cursor,
 * running the game's pick and putting the cursor back. The held reference is swapped under the
 * lock, and the graph tracker hears of the change after the lock is released.
 */
#include "Target.h"

#include <utility>

#include "Utils/GraphTracker.h"

namespace VTL
{
	Target* Target::GetSingleton()
	{
		static Target singleton;
		return &singleton;
	}

	RE::NiPointer<RE::TESObjectREFR> Target::GetReference() const
	{
		std::lock_guard guard(_lock);
		return _reference;
	}

	void Target::PickAt(std::int32_t x, std::int32_t y)
	{
		static const auto pick = REL::Relocation<RE::PickReferencesAtCursor_t*>(REL::ID(RE::ID::PickReferencesAtCursor)).get();
		static RE::PickCursor** const cursorCell = REL::Relocation<RE::PickCursor**>(REL::ID(RE::ID::g_PickCursor)).get();
		RE::PickCursor* cursor = *cursorCell;
		if (cursor == nullptr) {
			return;
		}

		const float savedX = cursor->x;
		const float savedY = cursor->y;
		cursor->x = static_cast<float>(x);
		cursor->y = static_cast<float>(y);

		RE::PickResult result{};
		// Unless the pick writes an index, -1 fails the range test below and the target stays as
		// it was.
		result.pickedIndex = -1;
		pick(&result);

		// The old target stays alive until this pick is done with it, so the
		// tracker's "Stopped..." line still reads a live reference.
		RE::NiPointer<RE::TESObjectREFR> previous;
		const std::int32_t index = result.pickedIndex;
		if (index >= 0 && index < static_cast<std::int32_t>(result.handles.size)) {
			RE::NiPointer<RE::TESObjectREFR> picked;
			RE::LookupReferenceByHandle(result.handles[static_cast<std::uint32_t>(index)], picked);
			bool changed = false;
			RE::TESObjectREFR* tracked = nullptr;
			{
				std::lock_guard guard(_lock);
				// Picking the held reference again leaves next empty, which deselects it.
				RE::NiPointer<RE::TESObjectREFR> next = picked.get() == _reference.get() ? RE::NiPointer<RE::TESObjectREFR>() : picked;
				if (_reference || next) {
					previous = std::move(_reference);
					_reference = std::move(next);
					tracked = _reference.get();
					changed = true;
				}
			}
			// The tracker takes its own lock, outside the holder's.
			if (changed) {
				// Called for its side effect: the first call constructs the tracker and so
				// installs its hooks.
				GraphTracker::GetSingleton();
				GraphTracker::SetTarget(tracked);
			}
		}

		cursor->x = savedX;
		cursor->y = savedY;
		result.handles.release();
	}
}
