#pragma once
// The record entry the store keeps for one edited form: its master and
// override files, its form key, the record (written by its record type's
// writer) and the files of the forms it points to.

#include <RE/Skyrim.h>
#include <nlohmann/json.hpp>

namespace VTL::SSerializer
{
	// Fills the JSON value with the record of one form type.
	using RecordWriter = void (*)(nlohmann::json& record, const RE::TESForm& form);

	// The writer of a form type; null for a type the outside writer does not
	// take, and for one whose writer does not exist yet (its "Form" is null).
	RecordWriter GetRecordWriter(RE::FormType type);

	// The entry {"Master", "Override", "FormKey", "Form", "References"}. A
	// name the game lacks (a form of no loaded regular plug-in, a form without
	// defining files) is "".
	nlohmann::json BuildEntry(RE::TESForm& form);
}
