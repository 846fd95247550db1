#pragma once
// What must hold after every step of the soak: the game heap saw no misuse
// of its blocks or counts, and an export is a JSON array holding one entry
// per recorded form, none lost since the export before.

#include <optional>
#include <set>
#include <string>

namespace vtlsoak
{
	// A fault the game heap or its string pool saw, or nothing.
	std::optional<std::string> HeapFault();

	class ExportLedger
	{
	public:
		// Checks the text an export handed the writer; a fault, or nothing.
		std::optional<std::string> Check(const std::string& json);

		std::size_t forms() const { return _formKeys.size(); }

	private:
		std::set<std::string> _formKeys;
	};
}
