// The process environment as Windows keeps it: names compare without case.
// Seeded from the real environment at its first use; changes stay in this
// table, so a ';'-separated PATH never reaches the real one.
#include "Internal.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>

extern char** environ;

namespace
{
	struct NoCase
	{
		bool operator()(const std::string& a, const std::string& b) const
		{
			return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
				return std::toupper(x) < std::toupper(y);
			});
		}
	};

	struct Table
	{
		std::mutex lock;
		std::map<std::string, std::string, NoCase> values;

		Table()
		{
			for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
				const char* eq = std::strchr(*entry, '=');
				if (eq != nullptr && eq != *entry) {
					values.emplace(std::string(static_cast<const char*>(*entry), eq), std::string(eq + 1));
				}
			}
		}
	};

	Table& GetTable()
	{
		static Table table;
		return table;
	}

	thread_local DWORD t_lastError = 0;
}

void vtlwin::detail::SetLastError(DWORD code) { t_lastError = code; }

DWORD GetLastError() { return t_lastError; }

std::string vtlwin::detail::EnvironmentValue(const std::string& name, bool* found)
{
	auto& table = GetTable();
	std::lock_guard guard(table.lock);
	const auto it = table.values.find(name);
	*found = it != table.values.end();
	return *found ? it->second : std::string();
}

DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size)
{
	if (name == nullptr) {
		vtlwin::detail::SetLastError(87);
		return 0;
	}
	bool found = false;
	const auto value = vtlwin::detail::EnvironmentValue(name, &found);
	if (!found) {
		vtlwin::detail::SetLastError(203);  // ERROR_ENVVAR_NOT_FOUND
		return 0;
	}
	// Too small a buffer: nothing is copied and the size needed (with the
	// terminating zero) is returned, as Windows does.
	if (buffer == nullptr || value.size() + 1 > size) {
		return static_cast<DWORD>(value.size() + 1);
	}
	std::memcpy(buffer, value.c_str(), value.size() + 1);
	return static_cast<DWORD>(value.size());
}

BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value)
{
	if (name == nullptr || *name == '\0' || std::strchr(name, '=') != nullptr) {
		vtlwin::detail::SetLastError(87);
		return FALSE;
	}
	auto& table = GetTable();
	std::lock_guard guard(table.lock);
	if (value == nullptr) {
		table.values.erase(name);
	} else {
		table.values[name] = value;
	}
	return TRUE;
}
