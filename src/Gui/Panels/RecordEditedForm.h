#pragma once
// The rule every record panel applies to the form it edits: a change made
// by the panel's controls records the form for export, unless the form is a
// temporary one (made while the game runs), which is never recorded.

#include <RE/Skyrim.h>

namespace VTL
{
	// `changed`: whether the form's controls changed it this frame. Returns it.
	bool RecordEditedForm(RE::TESForm* form, bool changed);
}
