#pragma once
// The test acts as the plug-in at start-up: the game boots, the kit starts,
// the hooks go in (as at the host's message 1), then the game loads its data.
// The plug-in's log goes to a string the test reads.

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "Hooks.h"
#include "KitFixture.h"

namespace vtltest
{
	// A function's address, for comparing with patched code and tables.
	template <class T>
	std::uintptr_t Address(T function)
	{
		return reinterpret_cast<std::uintptr_t>(function);
	}

	// The 32-bit displacement of the 5-byte call or jump at `site`.
	inline std::int32_t Rel32(const std::uint8_t* site)
	{
		std::int32_t value = 0;
		std::memcpy(&value, site + 1, sizeof(value));
		return value;
	}

	class HooksFixture : public KitFixture
	{
	protected:
		void SetUp() override { StartWithHooks(Options(folders)); }

		void StartWithHooks(game::HostOptions options)
		{
			CaptureLog();
			host = std::make_unique<game::Host>(std::move(options));
			host->Boot();
			SKSE::Init(host->loadInterface());
			BeforeInstall();
			VTL::Hooks::Install();
			host->LoadData();
		}

		// Runs after the game has booted and before the hooks go in.
		virtual void BeforeInstall() {}

		void CaptureLog()
		{
			auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(logText);
			auto log = std::make_shared<spdlog::logger>("hooks test", std::move(sink));
			log->set_pattern("[%l] %v");
			log->set_level(spdlog::level::info);
			spdlog::set_default_logger(std::move(log));
		}

		std::vector<std::string> LogLines() const
		{
			std::vector<std::string> lines;
			std::istringstream in(logText.str());
			for (std::string line; std::getline(in, line);) {
				lines.push_back(line);
			}
			return lines;
		}

		std::ostringstream logText;
	};
}
