#include "SKSE/Fatal.h"

#include <Windows.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <string>

namespace SKSE::stl
{
	void report_and_fail(std::string_view message, std::source_location location)
	{
		spdlog::default_logger_raw()->log(
			spdlog::source_loc{ location.file_name(), static_cast<int>(location.line()), location.function_name() },
			spdlog::level::critical, "{}({}): {}", location.file_name(), location.line(), message);
		spdlog::default_logger_raw()->flush();
		const std::string text(message);
		MessageBoxA(nullptr, text.c_str(), "Fatal error", MB_OK | MB_ICONERROR);
		// The game process ends here: no destructors, no exit handlers, as when
		// Windows terminates a process.
		std::_Exit(1);
	}
}
