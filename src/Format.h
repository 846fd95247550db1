#pragma once
// Text formatting with the standard library's std::format strings. g++ 12 has
// no <format> yet, so fmt (whose interface std::format took over) stands in;
// once the compiler has it, this header switches to std::format.

#include <string>
#include <utility>
#include <version>

#if defined(__cpp_lib_format)
#	include <chrono>
#	include <format>
namespace VTL::fmtlib
{
	using std::format;
	using std::format_string;
}
#else
#	include <fmt/chrono.h>
#	include <fmt/format.h>
namespace VTL::fmtlib
{
	using fmt::format;
	using fmt::format_string;
}
#endif

namespace VTL
{
	template <class... Args>
	std::string Format(fmtlib::format_string<Args...> text, Args&&... args)
	{
		return fmtlib::format(text, std::forward<Args>(args)...);
	}
}
