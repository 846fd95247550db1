#pragma once
// Game text as UTF-8. The game keeps its text (plug-in file names, paths,
// names) as 8-bit text in its code page, Windows-1252; the records' JSON must
// be valid UTF-8.

#include <string>
#include <string_view>

namespace VTL::SSerializer
{
	// Text that already is valid UTF-8 is kept as it is (plug-ins made with
	// UTF-8 tools); any other text is read as Windows-1252 and converted, so
	// every game text gives valid UTF-8.
	std::string ToUTF8(std::string_view text);

	// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
	bool IsValidUTF8(std::string_view text);
}
