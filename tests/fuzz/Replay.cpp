// Replays inputs through a fuzz target without libFuzzer: each argument is
// an input file or a folder of them (a corpus), run in name order. Used by
// ctest to keep every corpus (seeds and inputs that once found a fault)
// passing in the plain and sanitizer builds.
#include <algorithm>
#include <fstream>
#include <iterator>

#include "FuzzSupport.h"

// A target without a start of its own.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int*, char***) { return 0; }

int main(int argc, char** argv)
{
	// A target's start may change the working folder (a game runs in its own).
	std::vector<std::filesystem::path> arguments;
	for (int i = 1; i < argc; ++i) {
		arguments.push_back(std::filesystem::absolute(argv[i]));
	}
	LLVMFuzzerInitialize(&argc, &argv);
	std::vector<std::filesystem::path> inputs;
	for (const auto& path : arguments) {
		if (std::filesystem::is_directory(path)) {
			for (const auto& entry : std::filesystem::directory_iterator(path)) {
				if (entry.is_regular_file()) {
					inputs.push_back(entry.path());
				}
			}
		} else {
			inputs.push_back(path);
		}
	}
	std::sort(inputs.begin(), inputs.end());
	if (inputs.empty()) {
		std::fprintf(stderr, "no inputs to replay\n");
		return 1;
	}
	for (const auto& input : inputs) {
		std::ifstream in(input, std::ios::binary);
		if (!in) {
			std::fprintf(stderr, "cannot read %s\n", input.c_str());
			return 1;
		}
		const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		std::fprintf(stderr, "replaying %s (%zu bytes)\n", input.filename().c_str(), bytes.size());
		LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
	}
	std::fprintf(stderr, "%zu inputs replayed\n", inputs.size());
	return 0;
}
