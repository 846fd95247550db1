#pragma once
// The plug-in's log for a benchmark: a file, written and flushed as the
// game's log is, so that the log lines cost what they cost in the game.

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include <filesystem>
#include <memory>

namespace vtlbench
{
	inline void LogToFile(const std::filesystem::path& file)
	{
		auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(file.string(), true);
		auto log = std::make_shared<spdlog::logger>("global log", std::move(sink));
		log->set_level(spdlog::level::info);
		log->flush_on(spdlog::level::info);
		spdlog::set_default_logger(std::move(log));
	}
}
