#pragma once
// The record store's tests act as the plug-in against the running game
// (whose working folder is its game folder), with the store's log lines
// captured and an outside writer of the test's choice installed.

#include <dlfcn.h>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "KitFixture.h"

namespace vtltest
{
	struct LogLine
	{
		std::string level;
		std::string text;
		bool operator==(const LogLine&) const = default;
	};

	inline std::ostream& operator<<(std::ostream& out, const LogLine& line) { return out << "[" << line.level << "] " << line.text; }

	// Keeps every line of the default logger.
	class LogCapture : public spdlog::sinks::base_sink<std::mutex>
	{
	public:
		std::vector<LogLine> lines()
		{
			std::lock_guard guard(mutex_);
			return _lines;
		}

	protected:
		void sink_it_(const spdlog::details::log_msg& message) override
		{
			_lines.push_back({ std::string(spdlog::level::to_string_view(message.level).data(),
								   spdlog::level::to_string_view(message.level).size()),
				std::string(message.payload.data(), message.payload.size()) });
		}
		void flush_() override {}

	private:
		std::vector<LogLine> _lines;
	};

	// The spy writer (SpyWriter.cpp) once the store has loaded it.
	class SpyWriter
	{
	public:
		explicit SpyWriter(const std::filesystem::path& installed)
		{
			_library = ::dlopen(installed.c_str(), RTLD_NOW | RTLD_NOLOAD);
			if (_library != nullptr) {
				_count = reinterpret_cast<int (*)()>(::dlsym(_library, "SpyCallCount"));
				_path = reinterpret_cast<const char* (*)(int)>(::dlsym(_library, "SpyCallPath"));
				_json = reinterpret_cast<const char* (*)(int)>(::dlsym(_library, "SpyCallJson"));
				_result = reinterpret_cast<void (*)(int)>(::dlsym(_library, "SpySetResult"));
			}
		}
		~SpyWriter()
		{
			if (_library != nullptr) {
				::dlclose(_library);
			}
		}
		SpyWriter(const SpyWriter&) = delete;
		SpyWriter& operator=(const SpyWriter&) = delete;

		bool loaded() const { return _library != nullptr; }
		int calls() const { return _count(); }
		std::string path(int call) const { return _path(call); }
		std::string json(int call) const { return _json(call); }
		void SetResult(int result) const { _result(result); }

	private:
		void* _library{ nullptr };
		int (*_count)(){ nullptr };
		const char* (*_path)(int){ nullptr };
		const char* (*_json)(int){ nullptr };
		void (*_result)(int){ nullptr };
	};

	class SerializerFixture : public KitFixture
	{
	protected:
		void SetUp() override
		{
			KitFixture::SetUp();
			log = std::make_shared<LogCapture>();
			auto logger = std::make_shared<spdlog::logger>("global log", log);
			logger->set_level(spdlog::level::info);
			spdlog::set_default_logger(std::move(logger));
		}

		void InstallSpy() const { folders.InstallWriter(VTL_SPY_WRITER_PATH); }
		std::unique_ptr<SpyWriter> Spy() const { return std::make_unique<SpyWriter>(folders.writerFolder() / "QuarrowWrapper.dll"); }

		template <class T = RE::TESForm>
		static T* Form(std::uint32_t formID)
		{
			return static_cast<T*>(RE::GameForm_LookupByFormID(formID));
		}

		// The working folder, as the store joins paths to it.
		std::string Cwd() const { return std::filesystem::current_path().string(); }

		std::shared_ptr<LogCapture> log;
	};
}
