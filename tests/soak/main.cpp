// The soak: boots the game with the built plug-in on its threads, brings the
// editor up and works it at random from a seed, checking after every step
// what must always hold (Soak.h, Checks.h).
//
//   vtl_soak [--seed S] [--steps N | --seconds T] [--verbose]
//
// Without a seed one is drawn; it is printed first. A fault, a sanitizer's
// report or a frame that does not come ends the run with the seed and the
// step, and `--seed S --steps N` runs the same steps again.
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include <game/Host.h>

#include "GameFrames.h"
#include "Soak.h"
#include "TestGame.h"

// The sanitizers' runtime, when the soak is built with one.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace
{
	struct Options
	{
		std::uint64_t seed{ 0 };
		bool seeded{ false };
		std::optional<long> steps;
		std::optional<double> seconds;
		bool verbose{ false };
	};

	std::atomic<std::uint64_t> g_seed{ 0 };
	std::atomic<long> g_step{ 0 };
	// What the step under way is doing, for a report in the middle of it.
	const std::string* g_action{ nullptr };

	void PrintReplay()
	{
		const long step = g_step.load();
		std::fprintf(stderr, "soak: seed %llu, step %ld; replay with --seed %llu --steps %ld\n",
			static_cast<unsigned long long>(g_seed.load()), step, static_cast<unsigned long long>(g_seed.load()), step);
	}

	// A failed assertion (ImGui's among them) or a crash outside the
	// sanitizers' watch names the run too, before the default action.
	extern "C" void OnFatalSignal(int signal)
	{
		char line[160];
		const int length = std::snprintf(line, sizeof(line), "soak: signal %d at seed %llu, step %ld; replay with --seed %llu --steps %ld\n",
			signal, static_cast<unsigned long long>(g_seed.load()), g_step.load(), static_cast<unsigned long long>(g_seed.load()),
			g_step.load());
		if (length > 0) {
			[[maybe_unused]] const auto written = write(STDERR_FILENO, line, static_cast<std::size_t>(length));
		}
		if (g_action != nullptr) {
			[[maybe_unused]] const auto written = write(STDERR_FILENO, g_action->data(), g_action->size());
			[[maybe_unused]] const auto end = write(STDERR_FILENO, "\n", 1);
		}
		std::signal(signal, SIG_DFL);
		std::raise(signal);
	}

	template <class T>
	bool Number(std::string_view text, T& value)
	{
		const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
		return error == std::errc() && end == text.data() + text.size();
	}

	std::optional<Options> Parse(int argc, char** argv)
	{
		Options options;
		for (int i = 1; i < argc; ++i) {
			const std::string_view arg = argv[i];
			const bool hasValue = i + 1 < argc;
			if (arg == "--verbose") {
				options.verbose = true;
			} else if (arg == "--seed" && hasValue && Number(argv[i + 1], options.seed)) {
				options.seeded = true;
				++i;
			} else if (arg == "--steps" && hasValue && Number(argv[i + 1], options.steps.emplace()) && *options.steps >= 0) {
				++i;
			} else if (arg == "--seconds" && hasValue) {
				char* end = nullptr;
				options.seconds = std::strtod(argv[i + 1], &end);
				if (end == argv[i + 1] || *end != '\0' || *options.seconds < 0.0) {
					return std::nullopt;
				}
				++i;
			} else {
				return std::nullopt;
			}
		}
		return options;
	}
}

int main(int argc, char** argv)
{
	auto options = Parse(argc, argv);
	if (!options) {
		std::fprintf(stderr, "usage: vtl_soak [--seed S] [--steps N | --seconds T] [--verbose]\n");
		return 2;
	}
	if (!options->seeded) {
		options->seed = std::random_device{}();
	}
	if (!options->steps && !options->seconds) {
		options->steps = 200;
	}
	g_seed = options->seed;
	std::printf("soak: seed %llu\n", static_cast<unsigned long long>(options->seed));
	std::fflush(stdout);
	if (__sanitizer_set_death_callback != nullptr) {
		__sanitizer_set_death_callback(&PrintReplay);
	}
	std::signal(SIGABRT, &OnFatalSignal);
	// A sanitizer reports a crash itself, with its stack, and then names the
	// run through the death callback.
	if (__sanitizer_set_death_callback == nullptr) {
		std::signal(SIGSEGV, &OnFatalSignal);
	}

	vtltest::TempFolders folders;
	folders.InstallPlugin();
	folders.InstallShaders();
	folders.InstallWriter(VTL_SPY_WRITER_PATH);
	game::Host host(vtltest::Options(folders));
	host.Start();

	vtlsoak::GameFrames frames(host);
	// A minute without a frame is a stall, not a slow frame.
	frames.SetStallTimeout(std::chrono::seconds(60));
	frames.SetStallHandler([] {
		std::fprintf(stderr, "soak: the frame loop stopped\n");
		PrintReplay();
		std::fflush(stderr);
		std::_Exit(1);
	});
	vtlsoak::Soak soak(host, frames, options->seed, folders.writerFolder() / "QuarrowWrapper.dll");
	soak.Begin();
	g_action = &soak.action();

	const auto start = std::chrono::steady_clock::now();
	const auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
	long step = 0;
	for (;; ++step) {
		if (options->steps && step >= *options->steps) {
			break;
		}
		if (options->seconds && elapsed() >= *options->seconds) {
			break;
		}
		g_step = step + 1;
		soak.Step();
		if (options->verbose) {
			std::printf("step %ld: %s\n", step + 1, soak.action().c_str());
			std::fflush(stdout);
		}
		if (const auto fault = soak.Check()) {
			std::fprintf(stderr, "soak: fault after step %ld (%s): %s\n", step + 1, soak.action().c_str(), fault->c_str());
			PrintReplay();
			return 1;
		}
	}
	std::printf("soak: %ld steps in %.1f s, %zu tree nodes opened, %zu forms recorded, %llu game frames\n", step, elapsed(),
		soak.opened(), soak.recordedForms(), static_cast<unsigned long long>(frames.presented()));
	std::fflush(stdout);
	return 0;
}
