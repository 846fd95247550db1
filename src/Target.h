#pragma once
// The holder of the picked reference and of the "Target Highlight" switch,
// and the pick that fills it when the user clicks the game.

#include <RE/Skyrim.h>

#include <cstdint>
#include <mutex>

namespace VTL
{
	class Target
	{
	public:
		// Made on first use; at exit it releases the reference it holds.
		static Target* GetSingleton();

		// Picks the reference under a client point of the game window: picking
		// the target again deselects it; nothing under the point changes
		// nothing. Runs on the input-dispatch thread.
		void PickAt(std::int32_t x, std::int32_t y);

		// A counted copy of the picked reference, taken under the holder's lock.
		RE::NiPointer<RE::TESObjectREFR> GetReference() const;

		// The main window's "Target Highlight" switch.
		bool highlight{ true };

	private:
		Target() = default;

		mutable std::mutex _lock;
		RE::NiPointer<RE::TESObjectREFR> _reference;
	};
}
