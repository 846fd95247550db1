/*
 * Passes a changed, non-temporary form to the serializer and returns the flag untouched.
 */
#include "Gui/Panels/RecordEditedForm.h"

#include "Serialization/Serializer.h"

namespace VTL
{
	bool RecordEditedForm(RE::TESForm* form, bool changed)
	{
		if (changed && form != nullptr && !form->IsTemporary()) {
			Serializer::GetSingleton().Serialize(form);
		}
		return changed;
	}
}
