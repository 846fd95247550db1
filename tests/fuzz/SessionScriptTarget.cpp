// Session scripts a user writes, as the script loader reads them: a script,
// or an error that names one of the text's lines; never a crash.
#include <game/Script.h>

#include <algorithm>
#include <charconv>

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
	using vtlfuzz::Check;
	const std::string_view text(reinterpret_cast<const char*>(data), size);
	std::string error;
	const auto script = game::Script::Parse(text, &error);
	if (script) {
		Check(script->frames() >= 0, "a script of " + std::to_string(script->frames()) + " frames");
		return 0;
	}
	// "line N: why", N one of the text's lines.
	const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
	Check(error.rfind("line ", 0) == 0, "an error that names no line: " + error);
	std::size_t line = 0;
	const auto [end, ec] = std::from_chars(error.data() + 5, error.data() + error.size(), line);
	Check(ec == std::errc{} && end[0] == ':' && line >= 1 && line <= lines,
		"an error that names no line of the " + std::to_string(lines) + ": " + error);
	return 0;
}
