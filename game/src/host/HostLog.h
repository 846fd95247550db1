#pragma once
// The host's own log, as the real host keeps one beside the plug-ins' logs:
// Documents/My Games/<game>/SKSE/skse64.log, written afresh at each start,
// one line per thing the host did, flushed at once so that a crash keeps it.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace game
{
	class HostLog
	{
	public:
		// Opens the log in the host's log folder; without a Documents folder
		// the host keeps no log.
		HostLog();

		void Line(std::string_view text);

		const std::filesystem::path& file() const { return _file; }

	private:
		std::filesystem::path _file;
		std::ofstream _out;
	};

	// "1.5.97.0"
	std::string RuntimeText(std::uint32_t runtime);
	// "message 8 (data loaded)"
	std::string MessageText(std::uint32_t type);
}
