/*
 * Builds a throwaway game installation on disk and runs the game executable against it. The
 * TempFolders constructor creates the folders and points HOME at them, and the install methods
 * then copy built files into the game folder. HOME belongs to the whole process, so the
 * TempFolders constructed last decides it, also for a child started by RunGame, which inherits the
 * environment.
 */
#include "TestGame.h"

#include <Windows.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vtltest
{
	TempFolders::TempFolders()
	{
		const char* base = std::getenv("TMPDIR");
		// An empty TMPDIR counts as unset. The path copies the text before the temporary behind
		// c_str() dies.
		const std::filesystem::path parent = base && *base ? base : std::filesystem::temp_directory_path().c_str();
		std::filesystem::create_directories(parent);
		std::string pattern = (parent / "vtltest-XXXXXX").string();
		// mkdtemp replaces the X's in place, so the pattern must be a writable string and
		// afterwards holds the real folder name.
		if (::mkdtemp(pattern.data()) == nullptr) {
			throw std::runtime_error("cannot make a temporary folder");
		}
		_root = pattern;
		std::filesystem::create_directories(game());
		std::filesystem::create_directories(home());
		// The process environment the plug-in sees is the Windows stand-in's.
		SetEnvironmentVariableA("HOME", home().c_str());
		::setenv("HOME", home().c_str(), 1);
	}

	TempFolders::~TempFolders()
	{
		if (std::getenv("VTL_KEEP_TEST_FILES") == nullptr) {
			std::error_code ec;
			// The error_code overload reports failure without throwing, which would end the
			// process in a destructor.
			std::filesystem::remove_all(_root, ec);
		}
	}

	std::filesystem::path TempFolders::log() const
	{
		return home() / "Documents" / "My Games" / "Skyrim Special Edition" / "SKSE" / "Vantorel.log";
	}

	void TempFolders::InstallPlugin() const
	{
		const auto plugins = game() / "Data" / "SKSE" / "Plugins";
		std::filesystem::create_directories(plugins);
		std::filesystem::copy_file(PluginLibrary(), plugins / "Vantorel.dll", std::filesystem::copy_options::overwrite_existing);
	}

	void TempFolders::InstallWriter() const { InstallWriter(WriterLibrary()); }

	void TempFolders::InstallWriter(const std::filesystem::path& library) const
	{
		std::filesystem::create_directories(writerFolder());
		std::filesystem::copy_file(library, writerFolder() / "QuarrowWrapper.dll", std::filesystem::copy_options::overwrite_existing);
	}

	void TempFolders::InstallShaders() const
	{
		std::filesystem::create_directories(shaderFolder());
		std::filesystem::copy(VTL_SHADERS_DIR, shaderFolder(),
			std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
	}

	game::HostOptions Options(const TempFolders& folders)
	{
		game::HostOptions options;
		options.gameDir = folders.game();
		return options;
	}

	std::string ReadFile(const std::filesystem::path& file)
	{
		// A file that cannot be opened reads as empty text.
		std::ifstream in(file, std::ios::binary);
		std::ostringstream text;
		text << in.rdbuf();
		return text.str();
	}

	std::vector<std::string> ReadLines(const std::filesystem::path& file)
	{
		std::vector<std::string> lines;
		std::ifstream in(file);
		std::string line;
		// Line ends are dropped: "a\n\nb\n" gives "a", "" and "b", with no extra entry for the
		// last newline.
		while (std::getline(in, line)) {
			lines.push_back(line);
		}
		return lines;
	}

	void WriteFile(const std::filesystem::path& file, const std::string& text)
	{
		std::filesystem::create_directories(file.parent_path());
		std::ofstream out(file, std::ios::binary | std::ios::trunc);
		out << text;
	}

	GameRun RunGame(const std::filesystem::path& folder, const std::vector<std::string>& args)
	{
		const std::filesystem::path out = folder / "game.out";
		const std::filesystem::path err = folder / "game.err";
		std::vector<std::string> words{ VTL_GAME_BINARY };
		words.insert(words.end(), args.begin(), args.end());
		// These pointers lead into the strings of words, so that vector must stay unchanged until
		// execv.
		std::vector<char*> argv;
		for (std::string& word : words) {
			argv.push_back(word.data());
		}
		argv.push_back(nullptr);

		// The arguments are built before the fork, leaving the child only system calls to make.
		const pid_t child = ::fork();
		if (child == 0) {
			const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
			const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
			// _exit skips the exit handlers and stream buffers copied from the test process; 127
			// marks a failed setup or exec.
			if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0 || ::chdir(folder.c_str()) != 0) {
				::_exit(127);
			}
			::execv(argv[0], argv.data());
			::_exit(127);
		}
		GameRun run;
		int status = 0;
		// A failed fork or a child killed by a signal leaves code at -1.
		if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) {
			run.code = WEXITSTATUS(status);
		}
		run.out = ReadFile(out);
		run.err = ReadFile(err);
		return run;
	}

	std::filesystem::path PluginLibrary() { return VTL_PLUGIN_PATH; }
	std::filesystem::path WriterLibrary() { return VTL_WRITER_PATH; }
}
