#pragma once
// Small game helpers the editors share: labels of forms and scene objects,
// the game hour and time of day, and the reload of water objects.

#include <RE/Skyrim.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace VTL
{
	// "{editor id} [{form id in upper-case hex}]", as pickers, headers and
	// log lines show a form.
	std::string GetFormLabel(const RE::TESForm* form);
	// The same label from an editor id already read.
	std::string GetFormLabel(std::string_view editorID, std::uint32_t formID);
	// The form's editor id from its getter; "" when the getter gives null.
	std::string_view GetEditorID(const RE::TESForm* form);

	// Sets the global variable "GameHour"; nothing when there is none.
	void SetGameHour(float hour);

	// The middle of a period of the sky's climate: 0 sunrise, 1 day,
	// 2 sunset, 3 night; any other period sets the hour to 0.
	void SetTimeOfDay(RE::Sky* sky, std::int32_t period);

	// Disables and enables the water references of the loaded cells again,
	// rebuilding the water of the loaded exterior grid in between.
	void ReloadWaterObjects();

	// The player camera's camera object: its root's first child, when that is
	// of class "NiCamera"; null when the camera, its root or the child is missing.
	RE::NiCamera* GetCameraNode(RE::PlayerCamera* camera);

	// "<{class}> {name}" for the named classes, "<{class}>" for the others.
	std::string GetNiObjectLabel(const RE::NiObject* object);
}
