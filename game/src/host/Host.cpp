#include "game/Host.h"

#include "game/Actors.h"

#include <Windows.h>
#include <VtlWin32Sim.h>
#include <dlfcn.h>

#include <REL/IDDatabaseFormat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "host/HostLog.h"
#include "game/Display.h"
#include "game/Engine.h"
#include "image/ImageParts.h"
#include "game/Image.h"
#include "game/Input.h"
#include "game/Renderer.h"
#include "game/World.h"

namespace game
{
	namespace
	{
		Host* g_host = nullptr;  // one host runs per process
		Faults* g_faults = nullptr;
	}

	namespace
	{
		Host::Interfaces* g_interfaces = nullptr;
		constexpr std::uint32_t kHostVersion = 0x02000110;
		constexpr std::size_t kBranchPoolSize = 0x10000;
		// How often the input thread looks at the devices.
		constexpr auto kInputPollPeriod = std::chrono::microseconds(500);
	}

	struct Host::Interfaces
	{
		SKSE::QueryInterface query{};
		SKSE::MessagingInterface messaging{};
		SKSE::TrampolineInterface trampoline{};

		struct Listener
		{
			SKSE::PluginHandle plugin;
			std::string sender;
			SKSE::MessagingInterface::EventCallback callback;
		};
		std::vector<Listener> listeners;
		SKSE::PluginHandle current{ SKSE::kInvalidPluginHandle };

		// The host's branch pool: 14-byte blocks near the game's image.
		std::uint8_t* pool{ nullptr };
		std::size_t poolUsed{ 0 };
		std::mutex poolLock;

		static void* QueryInterfaceByID(std::uint32_t id)
		{
			auto& self = *g_interfaces;
			const auto& faults = *g_faults;
			switch (static_cast<SKSE::InterfaceID>(id)) {
			case SKSE::InterfaceID::kMessaging:
				return faults.noMessagingInterface ? nullptr : &self.messaging;
			case SKSE::InterfaceID::kTrampoline:
				return faults.noTrampolineInterface || self.pool == nullptr ? nullptr : &self.trampoline;
			default:
				return nullptr;
			}
		}

		static SKSE::PluginHandle GetPluginHandle() { return g_interfaces->current; }
		static std::uint32_t GetReleaseIndex() { return 0; }

		static bool RegisterListener(SKSE::PluginHandle plugin, const char* sender, SKSE::MessagingInterface::EventCallback callback)
		{
			if (g_faults->refuseListener || callback == nullptr) {
				return false;
			}
			g_interfaces->listeners.push_back({ plugin, sender ? sender : "", callback });
			return true;
		}

		static bool Dispatch(SKSE::PluginHandle, std::uint32_t, void*, std::uint32_t, const char*) { return false; }

		static void* AllocateFromBranchPool(SKSE::PluginHandle, std::size_t size)
		{
			auto& self = *g_interfaces;
			std::lock_guard guard(self.poolLock);
			if (self.pool == nullptr || self.poolUsed + size > kBranchPoolSize) {
				return nullptr;
			}
			void* block = self.pool + self.poolUsed;
			self.poolUsed += size;
			return block;
		}

		static void* AllocateFromLocalPool(SKSE::PluginHandle plugin, std::size_t size)
		{
			return AllocateFromBranchPool(plugin, size);
		}
	};

	namespace
	{
		// The branch pool sits in the first free memory past the image, or
		// else just below it: within 32-bit reach of all of its code. (Where
		// the image cannot have its preferred base, for example under a
		// sanitizer, the memory right past it may be taken.)
		std::uint8_t* AllocateBranchPool(std::uintptr_t imageBase, std::size_t imageSize)
		{
			constexpr std::uintptr_t kReach = 0x40000000;  // 1 GiB, well within 2 GiB of every site
			auto tryAt = [](std::uintptr_t address) {
				return static_cast<std::uint8_t*>(
					VirtualAlloc(reinterpret_cast<void*>(address), kBranchPoolSize, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
			};
			for (std::uintptr_t address = imageBase + imageSize; address < imageBase + imageSize + kReach;) {
				MEMORY_BASIC_INFORMATION info{};
				if (VirtualQuery(reinterpret_cast<void*>(address), &info, sizeof(info)) == 0) {
					break;
				}
				if (info.State == MEM_FREE && info.RegionSize >= kBranchPoolSize) {
					if (auto* pool = tryAt(address)) {
						return pool;
					}
				}
				address += (info.RegionSize + 0xFFF) & ~std::uintptr_t{ 0xFFF };
			}
			return imageBase > kBranchPoolSize ? tryAt(imageBase - kBranchPoolSize) : nullptr;
		}
	}

	Host::Host(HostOptions options) : _options(std::move(options)), _interfaces(std::make_unique<Interfaces>())
	{
		if (g_host != nullptr) {
			throw std::logic_error("one host runs per process");
		}
		g_host = this;
		g_interfaces = _interfaces.get();
		// The game changes into its folder at boot: a relative folder would
		// then name another one.
		std::error_code ec;
		if (const auto absolute = std::filesystem::absolute(_options.gameDir, ec); !ec) {
			_options.gameDir = absolute.lexically_normal();
		}

		const std::uint32_t version = _options.faults.outdatedInterfaces ? 0 : 0xFFFF;
		auto& q = _interfaces->query;
		q.skseVersion = kHostVersion;
		q.runtimeVersion = _options.runtime;
		q.editorVersion = 0;
		q.isEditor = _options.editor ? 1 : 0;
		q.QueryInterfaceByID = &Interfaces::QueryInterfaceByID;
		q.GetPluginHandle = &Interfaces::GetPluginHandle;
		q.GetReleaseIndex = &Interfaces::GetReleaseIndex;
		_interfaces->messaging.interfaceVersion = std::min<std::uint32_t>(version, SKSE::MessagingInterface::kVersion);
		_interfaces->messaging.RegisterListener = &Interfaces::RegisterListener;
		_interfaces->messaging.Dispatch = &Interfaces::Dispatch;
		_interfaces->trampoline.interfaceVersion = std::min<std::uint32_t>(version, SKSE::TrampolineInterface::kVersion);
		_interfaces->trampoline.AllocateFromBranchPool = &Interfaces::AllocateFromBranchPool;
		_interfaces->trampoline.AllocateFromLocalPool = &Interfaces::AllocateFromLocalPool;
	}

	Host::~Host()
	{
		// The game's image, objects and heap stay until the process ends, as the
		// real game's do: the plug-ins stay loaded too, and their static objects
		// may still reach the game when they are destroyed at exit. Kept behind
		// plain pointers, nothing of it is torn down before them.
		static Image* retiredImage = nullptr;
		static World* retiredWorld = nullptr;
		static Interfaces* retiredInterfaces = nullptr;
		retiredImage = _image.release();
		retiredWorld = _world.release();
		retiredInterfaces = _interfaces.release();
		(void)retiredImage;
		(void)retiredWorld;
		(void)retiredInterfaces;
	}

	void Host::Log(const std::string& line)
	{
		if (_log) {
			_log->Line(line);
		}
		if (_options.verbose) {
			std::fprintf(stderr, "[host] %s\n", line.c_str());
		}
	}

	void Host::LogFailure(const std::string& line)
	{
		if (_log) {
			_log->Line(line);
		}
		std::fprintf(stderr, "[host] %s\n", line.c_str());
	}

	void Host::Start()
	{
		Boot();
		LoadPlugins();
		SendMessage(SKSE::MessagingInterface::kPostLoad);
		SendMessage(SKSE::MessagingInterface::kPostPostLoad);
		CreateDevice();
		LoadData();
		SendMessage(SKSE::MessagingInterface::kDataLoaded);
	}

	void Host::Boot()
	{
		_log = std::make_unique<HostLog>();
		Log("runtime " + RuntimeText(_options.runtime) + (_options.editor ? ", in the editor" : ""));
		Log("game folder " + _options.gameDir.string());
		std::filesystem::create_directories(pluginsDir());
		// The game runs in its own folder, as its launcher starts it: paths
		// relative to the working folder (Data\..., imgui.ini) land there.
		std::filesystem::current_path(_options.gameDir);
		_image = std::make_unique<Image>();
		_world = std::make_unique<World>(*_image, _options.faults);
		g_faults = &_world->faults();
		_world->RegisterInImage();
		_image->Seal(executablePath(), pluginsDir() / REL::format::FileName(_options.runtime), _options.runtime,
			_options.faults.missingIds);
		BindImports(*_image, _world->faults());
		// Windows time is game time: every frame advances it by its length.
		vtlwin::sim::SetManualClock(true);

		_interfaces->pool = AllocateBranchPool(_image->base(), _image->size());
		vtlwin::sim::SetAllocFault([](void*) { return g_faults != nullptr && g_faults->noFreeMemoryNearImage; });
		Log("game image at " + std::to_string(_image->base()));
	}

	void Host::LoadPlugins()
	{
		std::vector<std::filesystem::path> files;
		std::error_code ec;
		for (const auto& entry : std::filesystem::directory_iterator(pluginsDir(), ec)) {
			if (entry.is_regular_file() && entry.path().extension() == ".dll") {
				files.push_back(entry.path());
			}
		}
		std::sort(files.begin(), files.end());
		Log("plug-in folder " + pluginsDir().string() + ": " + std::to_string(files.size()) + " file(s)");

		SKSE::PluginHandle next = 1;
		for (const auto& file : files) {
			LoadedPlugin plugin;
			plugin.file = file;
			const std::string name = file.filename().string();
			plugin.library = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
			if (plugin.library == nullptr) {
				LogFailure(name + ": cannot load: " + ::dlerror());
				continue;
			}
			using Query = bool (*)(const SKSE::QueryInterface*, SKSE::PluginInfo*);
			using Load = bool (*)(const SKSE::LoadInterface*);
			auto query = reinterpret_cast<Query>(::dlsym(plugin.library, "SKSEPlugin_Query"));
			auto load = reinterpret_cast<Load>(::dlsym(plugin.library, "SKSEPlugin_Load"));
			if (query == nullptr || load == nullptr) {
				Log(name + ": not a plug-in (no SKSEPlugin_Query or SKSEPlugin_Load)");
				::dlclose(plugin.library);
				continue;
			}
			plugin.handle = next++;
			_interfaces->current = plugin.handle;
			plugin.queried = query(&_interfaces->query, &plugin.info);
			if (plugin.queried) {
				plugin.loaded = load(&_interfaces->query);
			}
			_interfaces->current = SKSE::kInvalidPluginHandle;
			if (!plugin.queried) {
				Log(name + ": refused by its query");
			} else if (!plugin.loaded) {
				Log(name + ": its load failed");
			} else {
				Log(name + ": loaded");
			}
			_plugins.push_back(plugin);
		}
	}

	void Host::SendMessage(std::uint32_t type)
	{
		SKSE::MessagingInterface::Message message{ "SKSE", type, 0, nullptr };
		std::size_t sent = 0;
		// A listener may register others while it runs: walk by index.
		for (std::size_t i = 0; i < _interfaces->listeners.size(); ++i) {
			const auto listener = _interfaces->listeners[i];
			if (listener.sender == "SKSE") {
				listener.callback(&message);
				++sent;
			}
		}
		Log(MessageText(type) + " sent to " + std::to_string(sent) + " listener(s)");
	}

	Faults& Host::faults() { return _world ? _world->faults() : _options.faults; }

	std::size_t Host::listenerCount() const { return _interfaces->listeners.size(); }

	const SKSE::LoadInterface* Host::loadInterface() const { return &_interfaces->query; }

	std::pair<std::uintptr_t, std::size_t> Host::branchPool() const
	{
		return { reinterpret_cast<std::uintptr_t>(_interfaces->pool), _interfaces->pool != nullptr ? kBranchPoolSize : 0 };
	}

	void Host::CreateDevice()
	{
		const bool created = _world->renderer().CreateDevice();
		Log(created ? "device created" : "no device");
	}

	void Host::LoadData() { _world->LoadData(); }

	Input& Host::input() { return _world->input(); }
	Renderer& Host::renderer() { return _world->renderer(); }

	void Host::GameFrame(int frame, double seconds)
	{
		if (_hooks.beforeFrame) {
			_hooks.beforeFrame(frame);
		}
		vtlwin::sim::AdvanceClock(static_cast<std::int64_t>(seconds * 1e9));
		if (_hooks.input) {
			_hooks.input(frame);
		}
		_world->input().Poll(seconds);
		_world->Update(seconds);
	}

	void Host::RenderFrame(int frame)
	{
		// The render thread queues the passes of the frame it draws, so the
		// overlay counts them on the same thread.
		QueueRenderPasses(*_world);
		_world->renderer().RenderFrame();
		if (_hooks.afterPresent) {
			_hooks.afterPresent(frame);
		}
	}

	void Host::RunFrames(int count, double secondsPerFrame)
	{
		for (int i = 0; i < count; ++i, ++_frame) {
			GameFrame(_frame, secondsPerFrame);
			RenderFrame(_frame);
		}
	}

	void Host::RunThreaded(int count, double secondsPerFrame)
	{
		const int first = _frame;
		const int end = first + count;
		std::mutex lock;
		std::condition_variable changed;
		int posted = first - 1;    // the last frame handed to the render thread
		int rendered = first - 1;  // the last frame it presented
		// The loaded actors of each frame posted, for the actors' thread.
		std::deque<std::vector<RE::TESObjectREFR*>> actorsOfFrame;

		// The input thread polls the devices at its own pace and dispatches
		// what changed, whatever the other threads are doing; a frame's input
		// hook wakes it and waits for a poll that began after the hook.
		std::mutex pollLock;
		std::condition_variable pollWanted;
		std::condition_variable polled;
		std::uint64_t pollsBegun = 0;
		std::uint64_t pollsEnded = 0;
		bool wanted = false;
		bool stop = false;
		std::thread input([&] {
			using Clock = std::chrono::steady_clock;
			auto last = Clock::now();
			std::unique_lock guard(pollLock);
			while (true) {
				++pollsBegun;
				guard.unlock();
				const auto now = Clock::now();
				_world->input().Poll(std::chrono::duration<double>(now - last).count());
				last = now;
				guard.lock();
				++pollsEnded;
				polled.notify_all();
				if (stop) {
					break;
				}
				pollWanted.wait_for(guard, kInputPollPeriod, [&] { return wanted || stop; });
				wanted = false;
			}
		});
		const auto dispatchFrameInput = [&](int frame) {
			_hooks.input(frame);
			std::unique_lock guard(pollLock);
			// The devices hold the frame's input now: a poll that begins from
			// here on sees it, and one already under way ends before it.
			const std::uint64_t poll = pollsBegun + 1;
			wanted = true;
			pollWanted.notify_one();
			polled.wait(guard, [&] { return pollsEnded >= poll; });
		};
		// The actors' animation, AI and movement run on a game thread of their
		// own, one update for each frame the game thread has posted, of the
		// actors it found loaded then: that thread never walks the cells,
		// which the render thread may change meanwhile (the overhead builder
		// moves the player).
		_world->SetActorsOnOwnThread(true);
		std::thread actors([&] {
			for (int frame = first; frame < end; ++frame) {
				std::vector<RE::TESObjectREFR*> loaded;
				{
					std::unique_lock guard(lock);
					changed.wait(guard, [&] { return posted >= frame; });
					loaded = std::move(actorsOfFrame.front());
					actorsOfFrame.pop_front();
				}
				UpdateActors(loaded, static_cast<std::uint64_t>(frame));
			}
		});
		std::thread render([&] {
			for (int frame = first; frame < end; ++frame) {
				{
					std::unique_lock guard(lock);
					changed.wait(guard, [&] { return posted >= frame; });
				}
				RenderFrame(frame);
				{
					std::lock_guard guard(lock);
					rendered = frame;
				}
				changed.notify_all();
			}
		});
		// The game's own thread: it updates a frame while the one before is
		// rendered.
		for (int frame = first; frame < end; ++frame) {
			if (_hooks.beforeFrame) {
				_hooks.beforeFrame(frame);
			}
			vtlwin::sim::AdvanceClock(static_cast<std::int64_t>(secondsPerFrame * 1e9));
			_world->Update(secondsPerFrame);
			{
				std::unique_lock guard(lock);
				changed.wait(guard, [&] { return rendered >= frame - 1; });
			}
			// The frame before is presented and the render thread waits for
			// this one: its input reaches the game between the two pictures,
			// and may change the world (a script moves the player).
			if (_hooks.input) {
				dispatchFrameInput(frame);
			}
			std::vector<RE::TESObjectREFR*> loaded = LoadedActors(*_world);
			{
				std::lock_guard guard(lock);
				actorsOfFrame.push_back(std::move(loaded));
				posted = frame;
			}
			changed.notify_all();
		}
		render.join();
		actors.join();
		_world->SetActorsOnOwnThread(false);
		{
			std::lock_guard guard(pollLock);
			stop = true;
		}
		pollWanted.notify_one();
		input.join();
		_frame = end;
	}

	void Host::Quit()
	{
		Log("quit");
		RunQuit();
	}
}
