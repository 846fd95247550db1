// The simulated game with its script-extender host: loads the plug-ins from
// the game folder's Data/SKSE/Plugins, runs the game's start, its frames
// (a number of them, or those of a session script) and its quit.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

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

	// The whole text a decimal number from 0 to `max`: no sign, no spaces,
	// nothing after it.
	std::optional<std::uint32_t> ParseNumber(std::string_view text, std::uint32_t max)
	{
		std::uint32_t value = 0;
		const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
		// from_chars stops at the first character that is no digit and still reports success:
		// "30x" gives 30 with end before the x, and the end test turns it down. A number too large
		// for 32 bits comes back as an error and not as a wrapped value.
		if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > max) {
			return std::nullopt;
		}
		return value;
	}

	// Cuts the text at its dots: the first three parts each need a dot behind them, and the fourth
	// takes whatever is left. So "1.5.97" fails at the third part for want of a dot, and
	// "1.5.97.0.1" fails at the fourth because "0.1" is no whole number.
	std::optional<std::uint32_t> ParseRuntime(std::string_view text)
	{
		constexpr std::uint32_t kMax[] = { 255, 255, 4095, 15 };
		std::uint32_t parts[4]{};
		for (std::size_t i = 0; i < 4; ++i) {
			const std::size_t dot = i < 3 ? text.find('.') : std::string_view::npos;
			if (i < 3 && dot == std::string_view::npos) {
				return std::nullopt;
			}
			const auto part = ParseNumber(text.substr(0, dot), kMax[i]);
			if (!part) {
				return std::nullopt;
			}
			parts[i] = *part;
			text = i < 3 ? text.substr(dot + 1) : std::string_view();
		}
		return SKSE::MakeRuntimeVersion(parts[0], parts[1], parts[2], parts[3]);
	}

	// A mistake in the command line: what was wrong, then the usage.
	int Mistake(const std::string& what)
	{
		std::fprintf(stderr, "vantorel_game: %s\n", what.c_str());
		Usage();
		// Exit code 2 stands for a bad command line, script or game folder, all found before the
		// boot; an image that cannot be written returns 1.
		return 2;
	}
}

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
		if (arg == "--help") {
			Usage();
			return 0;
		}
		if (arg == "--step") {
			step = true;
			continue;
		}
		if (arg == "--editor") {
			options.editor = true;
			continue;
		}
		if (arg == "--verbose") {
			options.verbose = true;
			continue;
		}
		// Unknown names go first, so that one at the end of the line is not reported as lacking a
		// value. It also leaves --runtime as the only option that can reach the last else below.
		if (arg != "--game-dir" && arg != "--frames" && arg != "--script" && arg != "--write-image" && arg != "--runtime") {
			return Mistake("unknown option \"" + arg + "\"");
		}
		if (i + 1 >= argc) {
			return Mistake(arg + " needs a value");
		}
		// The next argument is the value whatever it looks like: "--frames --step" tries "--step"
		// as a number and fails. Moving i on keeps the loop from reading the value as an option.
		const std::string value = argv[++i];
		const auto bad = [&](const char* wanted) { return Mistake(arg + " \"" + value + "\": " + wanted); };
		if (arg == "--game-dir") {
			if (value.empty()) {
				return bad("not a folder");
			}
			options.gameDir = value;
		} else if (arg == "--frames") {
			// The limit is the largest int, so the cast below cannot change the number.
			const auto count = ParseNumber(value, std::numeric_limits<int>::max());
			if (!count) {
				return bad("not a number of frames from 0 to 2147483647");
			}
			frames = static_cast<int>(*count);
		} else if (arg == "--script") {
			scriptFile = value;
		} else if (arg == "--write-image") {
			// The game changes into its folder at boot, before the image is
			// written: the name is taken from the folder the game starts in.
			std::error_code ec;
			// An empty value gives an empty path, which later counts as no image wanted.
			const std::filesystem::path file = value.empty() ? std::filesystem::path() : std::filesystem::absolute(value, ec);
			if (ec) {
				return bad("not a file name");
			}
			imageFile = file.string();
		} else {
			const auto runtime = ParseRuntime(value);
			if (!runtime) {
				return bad("not a runtime version A.B.C.D (A and B to 255, C to 4095, D to 15)");
			}
			options.runtime = *runtime;
		}
	}

	// The script is read before the host exists: a bad one ends the run with nothing booted, and a
	// relative name still refers to the folder the game was started in.
	std::optional<game::Script> script;
	if (!scriptFile.empty()) {
		std::string error;
		script = game::Script::Load(scriptFile, &error);
		if (!script) {
			std::fprintf(stderr, "%s: %s\n", scriptFile.c_str(), error.c_str());
			return 2;
		}
	}

	// The options are moved into the host here, so from now on they are read through
	// host.options().
	game::Host host(std::move(options));
	// The host has made the folder absolute: the message says where it looked.
	std::error_code ec;
	if (!std::filesystem::is_directory(host.options().gameDir, ec)) {
		std::fprintf(stderr, "vantorel_game: no game folder at %s\n", host.options().gameDir.c_str());
		return 2;
	}
	host.Boot();
	// Written before the plug-ins load, so nothing they patch shows in the file.
	if (!imageFile.empty() && !host.image().WriteTo(imageFile)) {
		std::fprintf(stderr, "cannot write the image to %s\n", imageFile.c_str());
		return 1;
	}
	// The order matters to the plug-ins: they must be loaded to receive any message, and what they
	// patch while loading or in the two post-load messages is in place before the device is
	// created. kDataLoaded follows LoadData because its listeners expect the game's data to be
	// there.
	host.LoadPlugins();
	host.SendMessage(SKSE::MessagingInterface::kPostLoad);
	host.SendMessage(SKSE::MessagingInterface::kPostPostLoad);
	host.CreateDevice();
	host.LoadData();
	host.SendMessage(SKSE::MessagingInterface::kDataLoaded);
	// A script takes precedence over --frames, whose number is then unused; --step reaches it as
	// the negated second argument.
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
