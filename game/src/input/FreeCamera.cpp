// The game's free camera: its state and input handler with their tables, the
// game's own operations in them, and the game's calls through the tables.
#include <algorithm>
#include <string_view>

#include "input/InputParts.h"
#include "image/Traps.h"
#include "game/Cameras.h"
#include "game/FreeCamera.h"
#include "game/World.h"

namespace game
{
	namespace
	{
		// 100 counts of mouse movement turn the camera by 0.2 radians, about 11.5 degrees.
		constexpr float kLookRadiansPerCount = 0.002f;
		constexpr float kStartSpeed = 1000.0f;

		std::string_view NameOf(const RE::InputEvent* event) { return event->QUserEvent()->view(); }

		// The game's own filter: the movement events of its controls.
		bool OwnCanProcess(RE::FreeCameraInputHandler*, RE::InputEvent* event)
		{
			// Counts refused events too, since it runs before the name is looked up.
			++TheFreeCamera().ownFilterCalls;
			static constexpr std::string_view kTaken[] = { "Forward", "Back", "Strafe Left", "Strafe Right", "Look", "Run",
				"WorldZUp", "WorldZDown", "Zoom In", "Zoom Out" };
			const std::string_view name = NameOf(event);
			return std::find(std::begin(kTaken), std::end(kTaken), name) != std::end(kTaken);
		}

		void OwnProcessMouseMove(RE::FreeCameraInputHandler*, RE::MouseMoveEvent* event, RE::PlayerControlsData* controls)
		{
			// The look values are replaced by each event, while the angles below add up over all
			// of them.
			controls->lookX = static_cast<float>(event->mouseInputX);
			controls->lookY = static_cast<float>(event->mouseInputY);
			RE::FreeCameraState* state = TheFreeCamera().state;
			state->yaw += controls->lookX * kLookRadiansPerCount;
			state->pitch += controls->lookY * kLookRadiansPerCount;
		}

		// The game's own buttons: up and down in the world, speed, running.
		void OwnProcessButton(RE::FreeCameraInputHandler*, RE::ButtonEvent* event, RE::PlayerControlsData* controls)
		{
			FreeCamera& camera = TheFreeCamera();
			const std::string_view name = NameOf(event);
			camera.ownButtons.emplace_back(name);
			RE::FreeCameraState* state = camera.state;
			if (name == "WorldZUp") {
				// One event moves the camera a sixtieth of its speed: at the starting 1000 and a
				// value of 1, about 16.7 units. A held key keeps it moving because Input::Poll
				// repeats the event.
				state->translation.z += event->value * state->speed / 60.0f;
			} else if (name == "WorldZDown") {
				state->translation.z -= event->value * state->speed / 60.0f;
			} else if (name == "Zoom In" && event->IsPressed()) {
				// Zooming changes the speed, not the view, and in and out cancel: 1000 goes to
				// 1250 and back to 1000.
				state->speed *= 1.25f;
			} else if (name == "Zoom Out" && event->IsPressed()) {
				state->speed /= 1.25f;
			} else if (name == "Run") {
				controls->running = event->IsDown();
			}
		}

		// Does nothing, but has to exist: UpdateFreeCamera calls this slot each time the camera is
		// on, and a trap left there would abort the game.
		void OwnUpdate(RE::FreeCameraState*) {}

		// The game's own rotation: heading and pitch, no roll.
		void OwnGetRotation(RE::FreeCameraState* state, RE::NiQuaternion* rotation)
		{
			++TheFreeCamera().ownRotationCalls;
			*rotation = QuaternionFromMatrix(MatrixFromEulerAngles(state->yaw, state->pitch, 0.0f));
		}
	}

	FreeCamera& TheFreeCamera()
	{
		// Made on first use and shared by the table functions, which reach the camera through here
		// and not through their object argument.
		static FreeCamera camera;
		return camera;
	}

	void SetFreeCameraActive(bool active) { TheFreeCamera().active = active; }

	void HandleFreeCameraEvent(RE::InputEvent* event)
	{
		FreeCamera& camera = TheFreeCamera();
		// Calls go through the handler's table instead of straight to the Own functions, so
		// whatever the slots hold decides. An event the filter refuses goes no further, and before
		// registration there is no handler to ask.
		if (camera.handler == nullptr || !RE::VCall<bool>(camera.handler, RE::FreeCameraInputHandler::kCanProcess, event)) {
			return;
		}
		switch (event->eventType) {
		case RE::INPUT_EVENT_TYPE::kButton:
			RE::VCall<void>(camera.handler, RE::FreeCameraInputHandler::kProcessButton, static_cast<RE::ButtonEvent*>(event),
				&camera.controls);
			break;
		case RE::INPUT_EVENT_TYPE::kMouseMove:
			RE::VCall<void>(camera.handler, RE::FreeCameraInputHandler::kProcessMouseMove,
				static_cast<RE::MouseMoveEvent*>(event), &camera.controls);
			break;
		// Other kinds, such as typed characters, are dropped even if the filter accepts them.
		default:
			break;
		}
	}

	void UpdateFreeCamera(World&)
	{
		FreeCamera& camera = TheFreeCamera();
		if (!camera.active || camera.state == nullptr) {
			return;
		}
		RE::VCall<void>(camera.state, RE::FreeCameraState::kUpdate);
		// Asked after the update, so the rotation kept for the frame includes what the update
		// changed in the state.
		RE::VCall<void>(camera.state, RE::FreeCameraState::kGetRotation, &camera.rotation);
	}

	void RegisterFreeCamera(Image& image, World& world)
	{
		FreeCamera& camera = TheFreeCamera();
		// Starts afresh, so that counts and pointers of an earlier registration do not carry over
		// into this world.
		camera = FreeCamera{};

		// A copy of the shared trap table, so the changes stay local. Slots not set below keep
		// their trap, which prints the slot number and aborts.
		auto stateSlots = detail::Traps<8>();
		stateSlots[RE::FreeCameraState::kUpdate] = reinterpret_cast<const void*>(&OwnUpdate);
		stateSlots[RE::FreeCameraState::kGetRotation] = reinterpret_cast<const void*>(&OwnGetRotation);
		camera.state = world.Create<RE::FreeCameraState>();
		camera.state->vtbl = image.AddVTable(RE::ID::FreeCameraState_VTable, stateSlots);
		camera.state->speed = kStartSpeed;

		auto handlerSlots = detail::Traps<8>();
		handlerSlots[RE::FreeCameraInputHandler::kCanProcess] = reinterpret_cast<const void*>(&OwnCanProcess);
		handlerSlots[RE::FreeCameraInputHandler::kProcessMouseMove] = reinterpret_cast<const void*>(&OwnProcessMouseMove);
		handlerSlots[RE::FreeCameraInputHandler::kProcessButton] = reinterpret_cast<const void*>(&OwnProcessButton);
		camera.handler = world.Create<RE::FreeCameraInputHandler>();
		camera.handler->vtbl = image.AddVTable(RE::ID::FreeCameraInputHandler_VTable, handlerSlots);
		camera.handler->enabled = true;
	}
}
