// The JSON the outside writer is handed, as its stand-in takes it: never a
// crash; a refusal leaves the plug-in file it was to replace byte for byte as
// it was (and no temporary file beside it); a success leaves a file that
// parses and holds exactly the entries given.
#include <QuarrowWrapper.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>

#include "FuzzSupport.h"

namespace
{
	using nlohmann::json;

	std::string Read(const std::filesystem::path& file)
	{
		std::ifstream in(file, std::ios::binary);
		return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
	}

	void Write(const std::filesystem::path& file, const std::string& text)
	{
		std::ofstream out(file, std::ios::binary | std::ios::trunc);
		out << text;
	}

	std::size_t FilesIn(const std::filesystem::path& folder)
	{
		return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
	}

	// An earlier export's file, not itself what the writer would write.
	const std::string kOldFile = "{\"an earlier\": \"plug-in\"}\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
	using vtlfuzz::Check;
	static const std::filesystem::path folder = vtlfuzz::ScratchFolder("writer");
	const std::filesystem::path target = folder / "Fuzzed.esp";
	Write(target, kOldFile);

	// The writer takes a C string: what it is given ends at the first NUL.
	const std::string given(reinterpret_cast<const char*>(data), size);
	const int result = Export(target.c_str(), given.c_str());
	const std::string written = Read(target);
	Check(FilesIn(folder) == 1, "the export left a file beside its target");
	if (result != quarrow::kWritten) {
		Check(written == kOldFile, "a refused export (" + std::to_string(result) + ") changed the file");
		return 0;
	}
	const json text = json::parse(given.c_str(), nullptr, false);
	Check(!text.is_discarded(), "text that is not JSON was written");
	const json file = json::parse(written, nullptr, false);
	Check(!file.is_discarded(), "the written file does not parse: " + written);
	const json expected = text.is_null() ? json::array() : text;
	Check(file == expected, "the written file holds other entries than given: " + written);
	return 0;
}
