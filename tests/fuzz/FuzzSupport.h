#pragma once
// What the fuzz targets share. Each target defines LLVMFuzzerTestOneInput
// (and LLVMFuzzerInitialize when it needs a game); libFuzzer calls them in
// the fuzz build, Replay.cpp's main in the other builds.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace vtlfuzz
{
	// A property the input broke: said on stderr, then the process aborts,
	// which libFuzzer reports as a crash and keeps the input of.
	[[noreturn]] inline void Fail(const std::string& what)
	{
		std::fprintf(stderr, "fuzz property broken: %s\n", what.c_str());
		std::abort();
	}

	inline void Check(bool holds, const std::string& what)
	{
		if (!holds) {
			Fail(what);
		}
	}

	// The input as the texts between its NUL bytes (game text is NUL-ended,
	// so no text can hold one); always `count` texts, missing ones empty.
	inline std::vector<std::string> SplitAtNul(const std::uint8_t* data, std::size_t size, std::size_t count)
	{
		std::vector<std::string> texts(count);
		std::size_t text = 0;
		for (std::size_t i = 0; i < size && text < count; ++i) {
			if (data[i] == 0) {
				++text;
			} else {
				texts[text].push_back(static_cast<char>(data[i]));
			}
		}
		return texts;
	}

	// A folder of the target's own below TMPDIR (or the system's temporary
	// folder), made once and kept for the process.
	std::filesystem::path ScratchFolder(const char* name);
}
