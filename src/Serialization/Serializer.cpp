#include "Serialization/Serializer.h"

#include <SKSE/Logger.h>

#include <ctime>
#include <filesystem>

#include "Format.h"
#include "Serialization/Entry.h"

namespace VTL
{
	namespace SSerializer
	{
		void AddToPath(const std::string& dir)
		{
			// A value that does not fit, with its terminating NUL, is not read.
			char buffer[8192];
			const DWORD length = GetEnvironmentVariableA("PATH", buffer, sizeof(buffer));
			if (length >= sizeof(buffer)) {
				SKSE::log::error("Failed to get PATH value!");
				return;
			}
			// An unset PATH (or an empty one) reads as the empty text.
			const std::string current(buffer, length);
			SKSE::log::info("Current PATH is {}", current);

			const std::string folder = InWorkingFolder(dir);
			SKSE::log::info("Path to be added to PATH is {}", folder);

			const std::string value = current + ";" + folder;
			if (!SetEnvironmentVariableA("PATH", value.c_str())) {
				SKSE::log::error("Failed to add {} to PATH!", folder);
				return;
			}
			SKSE::log::info("New PATH value is {}", value);
		}

		std::string InWorkingFolder(const std::string& path)
		{
			// This platform's paths are bytes: the working folder's name is kept
			// as it is, whatever its characters.
			std::error_code error;
			return (std::filesystem::current_path(error) / path).string();
		}

		std::string GetQuitFileName(std::chrono::system_clock::time_point time)
		{
			const auto seconds = std::chrono::floor<std::chrono::seconds>(time);
#if defined(__cpp_lib_format)
			// The system clock's times are UTC.
			return VTL::Format("Data/SKSE/plugins/Quarrow/OnQuitAutoSave_{:%d-%m-%Y_%H-%M-%OS}.esp", seconds);
#else
			// fmt formats time points in local time: the UTC calendar time is
			// worked out here and formatted as such.
			const std::time_t since = std::chrono::system_clock::to_time_t(seconds);
			std::tm utc{};
			::gmtime_r(&since, &utc);
			return VTL::Format("Data/SKSE/plugins/Quarrow/OnQuitAutoSave_{:%d-%m-%Y_%H-%M-%OS}.esp", utc);
#endif
		}

		std::string ToJsonText(const nlohmann::json& document, int indent)
		{
			return document.dump(indent, ' ', false, nlohmann::json::error_handler_t::strict);
		}
	}

	// The entries moved into one array document for an export, in the store's
	// order, and moved back when it ends, also when a text cannot be written:
	// a store of weathers holds tens of megabytes of entries, which a copy
	// would build and free again at every export.
	class Serializer::LentEntries
	{
	public:
		explicit LentEntries(Entries& entries) :
			_entries(entries)
		{}
		~LentEntries()
		{
			auto lent = _document.begin();
			for (auto& [form, entry] : _entries) {
				if (lent == _document.end()) {
					break;
				}
				entry = std::move(*lent);
				++lent;
			}
		}
		LentEntries(const LentEntries&) = delete;
		LentEntries& operator=(const LentEntries&) = delete;

		// The first entry turns the null document into an array, so an empty
		// store gives the text null.
		const nlohmann::json& Lend()
		{
			for (auto& [form, entry] : _entries) {
				_document.push_back(std::move(entry));
			}
			return _document;
		}

	private:
		Entries& _entries;
		nlohmann::json _document;
	};

	Serializer& Serializer::GetSingleton()
	{
		static Serializer store;
		return store;
	}

	Serializer::Serializer()
	{
		SSerializer::AddToPath(SSerializer::kWriterFolder);

		// The bare name, so the platform's library search (PATH with it) applies.
		_library = LoadLibraryA(SSerializer::kWriterLibrary);
		if (_library != nullptr) {
			_export = reinterpret_cast<ExportFunction>(GetProcAddress(_library, "Export"));
		}
		if (_export != nullptr) {
			SKSE::log::error("Successfully loaded Export method from QuarrowWrapper.dll");
		} else if (_library != nullptr) {
			SKSE::log::error("Export method wasn't found in QuarrowWrapper.dll!");
		} else {
			SKSE::log::error("Failed to load QuarrowWrapper.dll!");
		}
	}

	Serializer::~Serializer()
	{
		if (_library != nullptr) {
			FreeLibrary(_library);
		}
	}

	void Serializer::Serialize(RE::TESForm* form)
	{
		nlohmann::json entry = SSerializer::BuildEntry(*form);
		std::lock_guard guard(_lock);
		_entries[form] = std::move(entry);
	}

	void Serializer::Export(std::string path) const
	{
		std::lock_guard guard(_lock);
		ExportLocked(path);
	}

	bool Serializer::ExportOnQuit(const Clock& now) const
	{
		std::lock_guard guard(_lock);
		if (_entries.empty()) {
			return false;
		}
		ExportLocked(SSerializer::GetQuitFileName(now()));
		return true;
	}

	std::size_t Serializer::GetEntryCount() const
	{
		std::lock_guard guard(_lock);
		return _entries.size();
	}

	void Serializer::ExportLocked(const std::string& path) const
	{
		LentEntries entries(_entries);
		const std::string output = SSerializer::InWorkingFolder(path);

		std::string compact;
		try {
			const nlohmann::json& document = entries.Lend();
			{
				// The line is made around the indented text in place, not
				// formatted into a copy of it.
				std::string line = SSerializer::ToJsonText(document, 4);
				line.insert(0, "Calling Quarrow for ").append(" to ").append(output);
				spdlog::default_logger_raw()->log(spdlog::source_loc{ __FILE__, __LINE__, SPDLOG_FUNCTION }, spdlog::level::info, line);
			}
			compact = SSerializer::ToJsonText(document, -1);
		} catch (const nlohmann::json::exception& error) {
			// Game text reaches the entries as UTF-8; should a text slip through
			// unconverted, the export fails without ending the game.
			SKSE::log::error("{}", error.what());
			SKSE::log::info("Export failed!");
			return;
		}

		// Without the writer's entry point nothing is called.
		const int result = _export != nullptr ? _export(output.c_str(), compact.c_str()) : -1;
		if (result == 0) {
			SKSE::log::info("Successfully exported");
		} else {
			SKSE::log::info("Export failed!");
		}
	}
}
