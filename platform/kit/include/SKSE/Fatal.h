#pragma once
// The kit's fatal report: a critical log line with the source location, a
// message box, then the process ends with exit code 1.

#include <source_location>
#include <string_view>

namespace SKSE::stl
{
	[[noreturn]] void report_and_fail(std::string_view message,
		std::source_location location = std::source_location::current());
}
