// The name undecorator, for the decorated type names the compiler stores in
// its run-time type information: "?AV" (class) or "?AU" (struct), then the
// name's parts innermost first, each ended by '@', and a closing '@'.
#include <Windows.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace
{
	bool IsNameCharacter(char c)
	{
		// Bytes of 8-bit text (UTF-8 names) count as name characters.
		return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
			static_cast<unsigned char>(c) >= 0x80;
	}

	// The undecorated text, or empty when the name is of another form.
	std::string Undecorate(std::string_view name, bool nameOnly)
	{
		const char* keyword = nullptr;
		if (name.starts_with("?AV")) {
			keyword = "class ";
		} else if (name.starts_with("?AU")) {
			keyword = "struct ";
		} else {
			return {};
		}
		name.remove_prefix(3);
		std::vector<std::string_view> parts;
		for (;;) {
			if (name.starts_with("@")) {
				name.remove_prefix(1);
				break;
			}
			const std::size_t end = name.find('@');
			if (end == std::string_view::npos || end == 0) {
				return {};
			}
			const std::string_view part = name.substr(0, end);
			// Templates ("?$"), back references (a digit) and special names
			// are forms this undecorator does not read.
			if (part[0] >= '0' && part[0] <= '9') {
				return {};
			}
			for (const char c : part) {
				if (!IsNameCharacter(c)) {
					return {};
				}
			}
			parts.push_back(part);
			name.remove_prefix(end + 1);
		}
		if (!name.empty() || parts.empty()) {
			return {};
		}
		std::string text = nameOnly ? "" : keyword;
		for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
			if (it != parts.rbegin()) {
				text += "::";
			}
			text += *it;
		}
		return text;
	}
}

DWORD UnDecorateSymbolName(LPCSTR name, LPSTR output, DWORD size, DWORD flags)
{
	if (name == nullptr || output == nullptr || size == 0) {
		return 0;
	}
	const std::string text = Undecorate(name, (flags & UNDNAME_NAME_ONLY) != 0);
	if (text.empty() || text.size() + 1 > size) {
		output[0] = '\0';
		return 0;
	}
	std::memcpy(output, text.c_str(), text.size() + 1);
	return static_cast<DWORD>(text.size());
}
