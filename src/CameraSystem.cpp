/*
 * Bends the game's free camera to the plug-in's use through three replaced virtual table entries.
 * CanProcess decides which input events the handler accepts, and ProcessButton turns the accepted
 * ones into roll or into a wider or narrower field of view. GetRotation then builds the camera's
 * rotation from the state's yaw and pitch and that roll. The roll passes between the last two
 * through the atomic extraRollAngle, while the fields of view are written straight to the player
 * camera.
 */
#include "CameraSystem.h"

#include <algorithm>
#include <mutex>
#include <string_view>
#include <algorithm>
#include <cctype>

#include "Gui.h"
#include "Hooks.h"

namespace VTL
{
	namespace
	{
		constexpr std::size_t kGetRotationSlot = 4;
		constexpr std::size_t kCanProcessSlot = 1;
		constexpr std::size_t kProcessButtonSlot = 4;

		// Roll per unit of a button's value, in radians.
		constexpr double kRollStep = 0.05;
		constexpr float kMinAngle = 1.0f;
		constexpr float kMaxAngle = 179.0f;

		bool SameName(std::string_view name, std::string_view wanted)
		{
			// The four-iterator form also compares lengths, so a mere prefix does not match.
			// Taking unsigned char matters: tolower is undefined for negative values.
			return std::equal(name.begin(), name.end(), wanted.begin(), wanted.end(), [](unsigned char a, unsigned char b) {
				return std::tolower(a) == std::tolower(b);
			});
		}

		// The user event's name; "" when the event has none.
		std::string_view UserEvent(const RE::BSFixedString* name) { return name != nullptr ? name->view() : std::string_view(); }
	}

	CameraSystem::CameraSystem()
	{
		// A second install would take the thunks as the previous entries, and
		// each replacement would call itself.
		static std::once_flag installed;
		std::call_once(installed, [] {
			Hooks::WriteVTableEntry<GetRotation>(REL::ID(RE::ID::FreeCameraState_VTable), kGetRotationSlot);
			Hooks::WriteVTableEntry<CanProcess>(REL::ID(RE::ID::FreeCameraInputHandler_VTable), kCanProcessSlot);
			Hooks::WriteVTableEntry<ProcessButton>(REL::ID(RE::ID::FreeCameraInputHandler_VTable), kProcessButtonSlot);
		});
	}

	void CameraSystem::GetRotation::thunk(RE::FreeCameraState* state, RE::NiQuaternion* rotation)
	{
		RE::NiMatrix3 matrix{ { { 1.0f, 0.0f, 0.0f }, { 0.0f, 1.0f, 0.0f }, { 0.0f, 0.0f, 1.0f } } };
		// The game's own entry in func is not called, so yaw and pitch have to be supplied here
		// along with the roll.
		RE::Matrix_FromEulerAngles(&matrix, state->yaw, state->pitch, extraRollAngle.load());
		RE::Quaternion_FromMatrix(rotation, &matrix);
	}

	bool CameraSystem::CanProcess::thunk(RE::FreeCameraInputHandler*, RE::InputEvent* event)
	{
		// While the editor is shown the free camera stands still.
		Gui::GetSingleton();
		if (Gui::isShown.load()) {
			return false;
		}
		// This list stands in for the handler's own answer: func is not asked, so an event
		// ProcessButton is to see must be named here. A nameless event matches nothing.
		static constexpr std::string_view kTaken[] = { "Run", "WorldZUp", "WorldZDown", "CameraZUp", "CameraZDown", "LockToZPlane",
			"Zoom In", "Zoom Out", "Favorites", "Activate" };
		const std::string_view name = UserEvent(event->QUserEvent());
		return std::any_of(std::begin(kTaken), std::end(kTaken), [&](std::string_view taken) { return SameName(name, taken); });
	}

	void CameraSystem::ProcessButton::thunk(RE::FreeCameraInputHandler* handler, RE::ButtonEvent* event, RE::PlayerControlsData* data)
	{
		func(handler, event, data);

		const std::string_view name = UserEvent(&event->userEvent);
		const float value = event->value;
		float change = 0.0f;
		if (SameName(name, "Favorites")) {
			// The step is per event and not scaled by time: a value of 1 adds 0.05 radians, about
			// 2.9 degrees, and a value of 0 changes nothing.
			extraRollAngle.fetch_add(static_cast<float>(kRollStep * value));
			return;
		}
		if (SameName(name, "Activate")) {
			extraRollAngle.fetch_sub(static_cast<float>(kRollStep * value));
			return;
		}
		if (SameName(name, "CameraZUp")) {
			change = value;
		} else if (SameName(name, "CameraZDown")) {
			change = -value;
		} else {
			return;
		}
		if (RE::PlayerCamera* camera = RE::PlayerCamera::GetSingleton()) {
			// The two angles are clamped separately, so their distance can change at a limit:
			// 178.5 and 80 raised by 1 become 179 and 81.
			camera->worldFieldOfView = std::clamp(camera->worldFieldOfView + change, kMinAngle, kMaxAngle);
			camera->firstPersonFieldOfView = std::clamp(camera->firstPersonFieldOfView + change, kMinAngle, kMaxAngle);
		}
	}
}
