#pragma once
// The simulated script-extender host and the game it runs.
//
// Start() runs the game's start the way the real pair does it: the game maps
// its image, binds its imports and writes its address library; the host
// loads every plug-in library in Data/SKSE/Plugins, calls SKSEPlugin_Query
// then SKSEPlugin_Load, sends message 0 (all plug-ins loaded) and message 1;
// the game creates its window and Direct3D 11 device through its import
// table and loads its data; the host sends message 8 (data loaded).
//
// Frames: each updates the game and then renders the scene and presents it;
// input is polled and dispatched to the input-event sinks. RunThreaded()
// runs them as the game does: the calling thread updates frame after frame,
// a render thread renders each (the update of one frame overlaps the
// rendering of the one before), and an input thread polls the devices every
// half millisecond and dispatches what changed, whenever that falls.
// RunFrames() steps them one by one on the calling thread, each frame
// polling the input first. Both advance the Windows stand-in's performance
// counter by the frame's time. Quit() runs the game's quit.
//
// A frame's input hook (FrameHooks::input) reaches the game on its frame in
// both: what it sets on the devices is dispatched after the previous frame's
// Present has returned and before the frame's own render begins. Threaded,
// the hook runs once the render thread has presented the frame before and
// waits for this one (so the hook may change the world), and the input
// thread is then made to poll at once; the frame is handed on only when that
// poll is over.
//
// The host keeps a log of its own (HostLog.h) from Boot() on: the runtime it
// reports, each plug-in file it found and what became of it, the messages it
// sent and the quit.

#include <SKSE/Interfaces.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/Faults.h"

namespace game
{
	class HostLog;
	class Image;
	class Input;
	class Renderer;
	class World;

	struct HostOptions
	{
		// The game's folder: its executable, Data/SKSE/Plugins and its outputs.
		// The host makes it absolute when it is made, before anything uses it.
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
		void CreateDevice();
		void LoadData();

		void RunFrames(int count, double secondsPerFrame = 1.0 / 60.0);
		void RunThreaded(int count, double secondsPerFrame = 1.0 / 60.0);
		// Called with the frame's number: at the start of each frame (on the
		// updating thread); with the frame's input, which the host then
		// dispatches on that frame (on the updating thread, see above); and
		// after each frame's Present (on the render thread).
		struct FrameHooks
		{
			std::function<void(int frame)> beforeFrame;
			std::function<void(int frame)> input;
			std::function<void(int frame)> afterPresent;
		};
		void SetFrameHooks(FrameHooks hooks) { _hooks = std::move(hooks); }
		int framesRun() const { return _frame; }
		void Quit();

		const HostOptions& options() const { return _options; }
		// The faults in force: the options' until the game boots, then the game's.
		Faults& faults();
		Image& image() { return *_image; }
		World& world() { return *_world; }
		Input& input();
		Renderer& renderer();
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

		// A line of the host's log, also on stderr with `verbose`; a failure
		// goes to stderr in any case.
		void Log(const std::string& line);
		void LogFailure(const std::string& line);
		void GameFrame(int frame, double seconds);
		void RenderFrame(int frame);

		HostOptions _options;
		std::unique_ptr<Image> _image;
		std::unique_ptr<World> _world;
		std::unique_ptr<Interfaces> _interfaces;
		std::unique_ptr<HostLog> _log;
		std::vector<LoadedPlugin> _plugins;
		FrameHooks _hooks;
		int _frame{ 0 };
	};
}
