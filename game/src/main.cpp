// The simulated game with its script-extender host: loads the plug-ins from
// the game folder's Data/SKSE/Plugins, runs the game's start, its frames
// (a number of them, or those of a session script) and its quit.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/Host.h"
#include "game/Image.h"
#include "game/Script.h"

namespace
{
	void Usage()
	{
		std::fprintf(stderr,
			"usage: vantorel_game [--game-dir DIR] [--frames N | --script FILE] [--step] [--write-image FILE]\n"
			"                     [--runtime A.B.C.D] [--editor] [--verbose]\n"
			"  --game-dir DIR      the game's folder (default: the build's game folder)\n"
			"  --frames N          game frames to run before quitting (default 300)\n"
			"  --script FILE       run the frames of a session script instead (see game/include/game/Script.h);\n"
			"                      its screenshots land in the game folder\n"
			"  --step              run the frames one by one on one thread instead of the game's input\n"
			"                      and render threads (reproducible to the frame)\n"
			"  --write-image FILE  write the game's image (PE headers, sections, import directory) to FILE\n"
			"                      once it is loaded, for inspection\n"
			"  --runtime A.B.C.D   the runtime version the host reports (default 1.5.97.0)\n"
			"  --editor            pretend to run inside the game's editor\n"
			"  --verbose           the host says what it does on stderr\n");
	}

	bool ParseRuntime(const char* text, std::uint32_t* runtime)
	{
		unsigned major = 0, minor = 0, build = 0, sub = 0;
		if (std::sscanf(text, "%u.%u.%u.%u", &major, &minor, &build, &sub) != 4 || major > 255 || minor > 255 ||
			build > 4095 || sub > 15) {
			return false;
		}
		*runtime = SKSE::MakeRuntimeVersion(major, minor, build, sub);
		return true;
	}
}

// Returns 2 for a bad command line or script, 1 when the image cannot be written, and otherwise 0.
int main(int argc, char** argv)
{
	game::HostOptions options;
	options.gameDir = VTL_DEFAULT_GAME_DIR;
	int frames = 300;
	std::string scriptFile;
	std::string imageFile;
	bool step = false;
	for (int i = 1; i < argc; ++i) {
		const std::string arg = argv[i];
		// An option that lacks its value matches none of the branches below and ends in the usage
		// text.
		const bool hasValue = i + 1 < argc;
		if (arg == "--game-dir" && hasValue) {
			options.gameDir = argv[++i];
		} else if (arg == "--frames" && hasValue) {
			frames = std::atoi(argv[++i]);
		} else if (arg == "--script" && hasValue) {
			scriptFile = argv[++i];
		} else if (arg == "--write-image" && hasValue) {
			imageFile = argv[++i];
		} else if (arg == "--step") {
			step = true;
		} else if (arg == "--runtime" && hasValue) {
			if (!ParseRuntime(argv[++i], &options.runtime)) {
				Usage();
				return 2;
			}
		} else if (arg == "--editor") {
			options.editor = true;
		} else if (arg == "--verbose") {
			options.verbose = true;
		} else {
			Usage();
			// Asking for help prints the same text as a mistake but counts as success.
			return arg == "--help" ? 0 : 2;
		}
	}

	// Loaded before the host exists, so a script with errors ends the program before anything is
	// booted.
	std::optional<game::Script> script;
	if (!scriptFile.empty()) {
		std::string error;
		script = game::Script::Load(scriptFile, &error);
		if (!script) {
			std::fprintf(stderr, "%s: %s\n", scriptFile.c_str(), error.c_str());
			return 2;
		}
	}

	// The options are moved into the host; from here on they have to be read through
	// host.options().
	game::Host host(std::move(options));
	host.Boot();
	// Written between the boot and the plug-ins' loading, so the file shows the image before any
	// plug-in could change it.
	if (!imageFile.empty() && !host.image().WriteTo(imageFile)) {
		std::fprintf(stderr, "cannot write the image to %s\n", imageFile.c_str());
		return 1;
	}
	// The order matters to plug-ins: they must be loaded before the first message can reach them,
	// and the data must be loaded before the message that announces it.
	host.LoadPlugins();
	host.SendMessage(SKSE::MessagingInterface::kPostLoad);
	host.SendMessage(SKSE::MessagingInterface::kPostPostLoad);
	host.CreateDevice();
	host.LoadData();
	host.SendMessage(SKSE::MessagingInterface::kDataLoaded);
	// A script wins over a number of frames. Stepping applies to both: it is passed to the script
	// as "not threaded", and otherwise picks RunFrames over RunThreaded.
	if (script) {
		for (const auto& file : script->Play(host, !step, host.options().gameDir)) {
			std::printf("screenshot: %s\n", file.c_str());
		}
	} else if (step) {
		host.RunFrames(frames);
	} else {
		host.RunThreaded(frames);
	}
	host.Quit();
	std::printf("game folder: %s\n", host.options().gameDir.c_str());
	return 0;
}
