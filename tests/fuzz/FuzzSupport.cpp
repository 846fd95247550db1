/*
 * Makes a new, uniquely named folder for a fuzz target, and aborts through Fail when mkdtemp
 * cannot.
 */
#include "FuzzSupport.h"

#include <unistd.h>

namespace vtlfuzz
{
	std::filesystem::path ScratchFolder(const char* name)
	{
		const char* base = std::getenv("TMPDIR");
		const std::filesystem::path parent = base != nullptr && *base != '\0' ? base : std::filesystem::temp_directory_path();
		std::filesystem::create_directories(parent);
		std::string pattern = (parent / (std::string("vtlfuzz-") + name + "-XXXXXX")).string();
		// mkdtemp replaces the X's in place, so pattern then holds the real path.
		if (::mkdtemp(pattern.data()) == nullptr) {
			Fail("cannot make a scratch folder below " + parent.string());
		}
		return pattern;
	}
}
