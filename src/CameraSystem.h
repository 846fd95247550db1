#pragma once
// The camera system: roll, height and angle controls for the game's free
// camera. Its construction replaces three entries of the free camera's
// virtual tables; it has nothing to do per frame.

#include <RE/Skyrim.h>

#include <atomic>
#include <cstdint>

#include "EngineSystems.h"

namespace VTL
{
	class CameraSystem : public EngineSystem
	{
	public:
		// Installs the replacements below, once for the process.
		CameraSystem();

		void Update(std::int64_t) override {}

		// The free camera's roll in radians: "Favorites" adds to it,
		// "Activate" takes from it; never reset, so the camera keeps its roll
		// between uses. Written where the game processes buttons, read where
		// it updates the camera.
		static inline std::atomic<float> extraRollAngle{ 0.0f };

		// Slot 4 of the free-camera state's table: its rotation, with the roll.
		struct GetRotation
		{
			static void thunk(RE::FreeCameraState* state, RE::NiQuaternion* rotation);
			static inline decltype(&thunk) func{ nullptr };
		};

		// Slot 1 of the free-camera input handler's table: the events the
		// camera takes. Nothing while the editor is shown.
		struct CanProcess
		{
			static bool thunk(RE::FreeCameraInputHandler* handler, RE::InputEvent* event);
			static inline decltype(&thunk) func{ nullptr };
		};

		// Slot 4 of the handler's table: the game's own processing, then roll
		// and the player camera's two angles.
		struct ProcessButton
		{
			static void thunk(RE::FreeCameraInputHandler* handler, RE::ButtonEvent* event, RE::PlayerControlsData* data);
			static inline decltype(&thunk) func{ nullptr };
		};
	};
}
