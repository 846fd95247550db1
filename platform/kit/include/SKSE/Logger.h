/*
 * Turns a call such as log::info("text {}", value) into a spdlog record that names the caller's
 * file, line and function. Each level is a class template, not a function: the call builds a
 * temporary with no data, and its constructor does the logging. A default logger must exist by
 * then, because its raw pointer is used unchecked.
 */
#pragma once
// Log calls that carry their source location, through spdlog's default logger.

#include <spdlog/spdlog.h>

#include <filesystem>
#include <optional>
#include <source_location>
#include <utility>

namespace SKSE::log
{
	// The host's log folder: Documents/My Games/<the game's folder name>/SKSE.
	std::optional<std::filesystem::path> log_directory();

	namespace detail
	{
		inline spdlog::source_loc ToSourceLoc(const std::source_location& loc)
		{
			// spdlog keeps the line as an int, while source_location gives an unsigned number.
			return { loc.file_name(), static_cast<int>(loc.line()), loc.function_name() };
		}
	}

// A defaulted parameter after a pack can't be used when a function template deduces that pack. The
// deduction guide fixes Args from the text and values alone, which leaves loc to its default,
// evaluated at the caller's line.
#define VTL_KIT_LOG_LEVEL(name, level)                                                                  \
	template <class... Args>                                                                            \
	struct name                                                                                         \
	{                                                                                                   \
		name(fmt::format_string<Args...> text, Args&&... args,                                          \
			std::source_location loc = std::source_location::current())                                  \
		{                                                                                               \
			spdlog::default_logger_raw()->log(detail::ToSourceLoc(loc), level, text, std::forward<Args>(args)...); \
		}                                                                                               \
	};                                                                                                  \
	template <class... Args>                                                                            \
	name(fmt::format_string<Args...>, Args&&...) -> name<Args...>;

	VTL_KIT_LOG_LEVEL(trace, spdlog::level::trace)
	VTL_KIT_LOG_LEVEL(debug, spdlog::level::debug)
	VTL_KIT_LOG_LEVEL(info, spdlog::level::info)
	VTL_KIT_LOG_LEVEL(warn, spdlog::level::warn)
	VTL_KIT_LOG_LEVEL(error, spdlog::level::err)
	VTL_KIT_LOG_LEVEL(critical, spdlog::level::critical)

#undef VTL_KIT_LOG_LEVEL
}
