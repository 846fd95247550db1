#pragma once
// Helpers the tests share: a temporary game folder and home folder, the built
// plug-in installed into the game folder, and the plug-in's log.

#include <filesystem>
#include <string>
#include <vector>

#include <game/Host.h>

namespace vtltest
{
	// A temporary root with `game/` (the game folder) and `home/` (the user's
	// $HOME, so the log lands in home/Documents/...). Removed when destroyed,
	// unless VTL_KEEP_TEST_FILES is set.
	class TempFolders
	{
	public:
		TempFolders();
		~TempFolders();
		TempFolders(const TempFolders&) = delete;
		TempFolders& operator=(const TempFolders&) = delete;

		const std::filesystem::path& root() const { return _root; }
		std::filesystem::path game() const { return _root / "game"; }
		std::filesystem::path home() const { return _root / "home"; }
		std::filesystem::path log() const;

		// Copies the built plug-in into the game's Data/SKSE/Plugins.
		void InstallPlugin() const;
		// Copies an outside writer library (the built stand-in unless another
		// is given) into the game's Data/SKSE/plugins/Quarrow as QuarrowWrapper.dll.
		void InstallWriter() const;
		void InstallWriter(const std::filesystem::path& library) const;
		std::filesystem::path writerFolder() const { return game() / "Data" / "SKSE" / "plugins" / "Quarrow"; }
		// Copies the game's HLSL shader sources into Data/SKSE/plugins/VTL/Shaders.
		void InstallShaders() const;
		std::filesystem::path shaderFolder() const { return game() / "Data" / "SKSE" / "plugins" / "VTL" / "Shaders"; }

	private:
		std::filesystem::path _root;
	};

	// Host options for a game in these folders.
	game::HostOptions Options(const TempFolders& folders);

	std::string ReadFile(const std::filesystem::path& file);
	std::vector<std::string> ReadLines(const std::filesystem::path& file);
	void WriteFile(const std::filesystem::path& file, const std::string& text);

	// The game executable run in `folder` with `args`; the environment (and
	// with it $HOME) is the test's. `code` is -1 when it did not exit.
	struct GameRun
	{
		int code{ -1 };
		std::string out;
		std::string err;
	};
	GameRun RunGame(const std::filesystem::path& folder, const std::vector<std::string>& args);

	// The built plug-in library.
	std::filesystem::path PluginLibrary();
	// The built outside writer's stand-in.
	std::filesystem::path WriterLibrary();
}
