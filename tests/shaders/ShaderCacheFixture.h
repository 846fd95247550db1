#pragma once
// The game booted with its device and the HLSL sources in its data folder;
// the plug-in's log goes to a string the test reads.

#include <VtlD3D11Sim.h>
#include <VtlD3DCompilerSim.h>

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <sstream>
#include <thread>

#include <game/Shaders.h>

#include "Core/SShaderCache.h"
#include "KitFixture.h"
#include "WaitFor.h"

namespace vtltest
{
	class ShaderCacheFixture : public KitFixture
	{
	protected:
		void SetUp() override
		{
			folders.InstallShaders();
			auto log = std::make_shared<spdlog::logger>("cache", std::make_shared<spdlog::sinks::ostream_sink_mt>(logText));
			log->set_pattern("[%l] %v");
			spdlog::set_default_logger(std::move(log));
			host = std::make_unique<game::Host>(Options(folders));
			host->Boot();
			SKSE::Init(host->loadInterface());
			host->CreateDevice();
			host->LoadData();
			// Forgets what was compiled during start-up, so that CompilationCount starts from zero
			// for the test.
			vtldxc::sim::ClearCompilations();
		}

		void TearDown() override
		{
			// Both settings live in the simulators, not in the fixture, and would outlast the
			// test.
			vtldxc::sim::ReleaseCompilations();
			vtld3d::sim::FailShaderCreations(0);
		}

		std::vector<std::string> TakeLog()
		{
			std::vector<std::string> lines;
			std::lock_guard guard(_logLock);
			spdlog::default_logger()->flush();
			std::istringstream in(logText.str());
			for (std::string line; std::getline(in, line);) {
				lines.push_back(line);
			}
			logText.str("");
			return lines;
		}

		// The whole log so far (a compiler message spans lines), then forgets it.
		std::string LogText()
		{
			std::string text;
			for (const std::string& line : TakeLog()) {
				text += line + "\n";
			}
			return text;
		}

		static bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10))
		{
			return vtltest::WaitFor(done, timeout);
		}

		static std::size_t CompilationCount() { return vtldxc::sim::Compilations().size(); }

		std::ostringstream logText;

	private:
		std::mutex _logLock;
	};
}
