// The stand-in for the outside plug-in writer: checks the records it is
// handed and writes them, atomically, to the plug-in path it is given.
#include "QuarrowWrapper.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <VtlPaths.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace
{
	using nlohmann::json;

	bool IsStringArray(const json& value)
	{
		if (!value.is_array()) {
			return false;
		}
		for (const auto& item : value) {
			if (!item.is_string()) {
				return false;
			}
		}
		return true;
	}

	bool IsEntry(const json& entry)
	{
		return entry.is_object() && entry.size() == 5 && entry.contains("Master") && entry["Master"].is_string() &&
		       entry.contains("Override") && entry["Override"].is_string() && entry.contains("FormKey") &&
		       entry["FormKey"].is_string() && entry.contains("Form") && (entry["Form"].is_object() || entry["Form"].is_null()) &&
		       entry.contains("References") && IsStringArray(entry["References"]);
	}

	bool WriteAll(int fd, const std::string& text)
	{
		std::size_t written = 0;
		while (written < text.size()) {
			const auto n = ::write(fd, text.data() + written, text.size() - written);
			if (n < 0 && errno == EINTR) {
				continue;
			}
			if (n <= 0) {
				return false;
			}
			written += static_cast<std::size_t>(n);
		}
		return true;
	}

	// Writes `text` to a temporary file in the target's folder, then renames it
	// over the target; on any failure the temporary file is removed.
	bool WriteAtomically(const std::filesystem::path& target, const std::string& text)
	{
		const auto folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
		// Appended rather than built with "." + string: g++ 12 at -O3 reports a
		// false overlap (-Wrestrict) in the inlined insert of that operator.
		std::string name(1, '.');
		name += target.filename().string();
		name += ".XXXXXX";
		std::string temporary = (folder / name).string();
		const int fd = ::mkstemp(temporary.data());
		if (fd < 0) {
			return false;
		}
		// A plug-in file is readable by all, as any file the game writes.
		const bool ok = ::fchmod(fd, 0644) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
		const bool closed = ::close(fd) == 0;
		if (!ok || !closed || ::rename(temporary.c_str(), target.c_str()) != 0) {
			::unlink(temporary.c_str());
			return false;
		}
		return true;
	}

	int ExportRecords(const char* path, const char* text)
	{
		if (path == nullptr || text == nullptr || *path == '\0') {
			return quarrow::kNoArguments;
		}
		const json records = json::parse(text, nullptr, false);
		if (records.is_discarded()) {
			return quarrow::kMalformed;
		}
		if (!records.is_null() && !records.is_array()) {
			return quarrow::kWrongShape;
		}
		for (const auto& entry : records) {
			if (!IsEntry(entry)) {
				return quarrow::kWrongShape;
			}
		}
		// The records are written as parsed, not copied: null as the empty array.
		const json none = json::array();
		const json& document = records.is_null() ? none : records;
		const std::filesystem::path target = vtlwin::ToNativePath(path);
		if (target.filename().empty()) {
			return quarrow::kWriteFailed;
		}
		return WriteAtomically(target, document.dump(4) + "\n") ? quarrow::kWritten : quarrow::kWriteFailed;
	}
}

QUARROW_EXPORT int Export(const char* path, const char* json)
{
	// Nothing may cross the C boundary but the result.
	try {
		return ExportRecords(path, json);
	} catch (...) {
		return quarrow::kWriteFailed;
	}
}
