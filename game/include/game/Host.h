#pragma once
// The simulated script-extender host and the game it runs.
//
// Start() runs the game's start the way the real pair does it: the game maps
// its image and writes its address library; the host loads every plug-in
// library in Data/SKSE/Plugins, calls SKSEPlugin_Query then SKSEPlugin_Load,
// sends message 0 (all plug-ins loaded) and message 1; the game loads its data;
// the host sends message 8 (data loaded). RunFrames() then runs game frames
// and Quit() runs the game's quit.

#include <SKSE/Interfaces.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/Faults.h"

namespace game
{
	class Image;
	class World;

	struct HostOptions
	{
		// The game's folder: its executable, Data/SKSE/Plugins and its outputs.
		std::filesystem::path gameDir;
		std::uint32_t runtime{ SKSE::MakeRuntimeVersion(1, 5, 97, 0) };
		bool editor{ false };
		bool verbose{ false };
		Faults faults;
	};

	struct LoadedPlugin
	{
		std::filesystem::path file;
		void* library{ nullptr };
		SKSE::PluginHandle handle{ SKSE::kInvalidPluginHandle };
		SKSE::PluginInfo info{};
		bool queried{ false };
		bool loaded{ false };
	};

	class Host
	{
	public:
		explicit Host(HostOptions options);
		~Host();
		Host(const Host&) = delete;
		Host& operator=(const Host&) = delete;

		// The whole start, in order.
		void Start();

		// The start's steps, for tests that stop in between.
		void Boot();
		void LoadPlugins();
		void SendMessage(std::uint32_t type);
		void LoadData();

		void RunFrames(int count, double secondsPerFrame = 1.0 / 60.0);
		void Quit();

		const HostOptions& options() const { return _options; }
		// The faults in force: the options' until the game boots, then the game's.
		Faults& faults();
		Image& image() { return *_image; }
		World& world() { return *_world; }
		const std::vector<LoadedPlugin>& plugins() const { return _plugins; }
		std::size_t listenerCount() const;
		// The interface the host hands to SKSEPlugin_Load, for tests that act as a plug-in.
		const SKSE::LoadInterface* loadInterface() const;
		// The host's branch pool (address, size), within reach of the image's code.
		std::pair<std::uintptr_t, std::size_t> branchPool() const;

		std::filesystem::path executablePath() const { return _options.gameDir / "SkyrimSE.exe"; }
		std::filesystem::path pluginsDir() const { return _options.gameDir / "Data" / "SKSE" / "Plugins"; }

		// The host's side of the interfaces it hands to plug-ins.
		struct Interfaces;

	private:

		void Log(const std::string& line) const;

		HostOptions _options;
		std::unique_ptr<Image> _image;
		std::unique_ptr<World> _world;
		std::unique_ptr<Interfaces> _interfaces;
		std::vector<LoadedPlugin> _plugins;
	};
}
