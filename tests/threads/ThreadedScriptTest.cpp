// Each shipped session script played on the game's threads, with busy
// threads beside it, does what the game executable does with it stepped:
// every input of the script reaches the game's input sinks on the frame the
// script gives it, and the session writes the same exports and the same
// picture files. Run under ThreadSanitizer by scripts/test.sh.
#include <gtest/gtest.h>

#include <RE/Skyrim.h>
#include <SKSE/API.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <game/Host.h>
#include <game/Renderer.h>
#include <game/Script.h>

#include "TestGame.h"

namespace
{
	namespace fs = std::filesystem;

	constexpr int kBusyThreads = 10;

	// A press, a release or a character, and the frame on which it reached the
	// game's sinks: the number of frames presented before it, or -1 while a
	// Present was under way.
	struct Arrival
	{
		int frame;
		RE::INPUT_DEVICE device;
		bool character;
		std::uint32_t code;  // id code, or the character
		bool down;

		bool operator==(const Arrival&) const = default;
	};

	std::ostream& operator<<(std::ostream& out, const Arrival& a)
	{
		return out << "frame " << a.frame << (a.device == RE::INPUT_DEVICE::kMouse ? " mouse " : " keyboard ")
		           << (a.character ? "character " : "button ") << a.code << (a.character ? "" : a.down ? " down" : " up");
	}

	// What the script's actions send, as Input's poll turns them into events.
	std::vector<Arrival> Sent(const game::Script& script)
	{
		using Kind = game::Script::Action::Kind;
		std::vector<Arrival> sent;
		for (const auto& a : script.actions()) {
			switch (a.kind) {
			case Kind::Key:
				sent.push_back({ a.frame, RE::INPUT_DEVICE::kKeyboard, false, a.code, a.down });
				break;
			case Kind::MouseButton:
				sent.push_back({ a.frame, RE::INPUT_DEVICE::kMouse, false, a.code, a.down });
				break;
			case Kind::Character:
				sent.push_back({ a.frame, RE::INPUT_DEVICE::kKeyboard, true, a.code, false });
				break;
			case Kind::Wheel:
				for (int i = 0; i < std::abs(a.x); ++i) {
					sent.push_back({ a.frame, RE::INPUT_DEVICE::kMouse, false, a.x > 0 ? 8u : 9u, true });
				}
				break;
			default:
				break;
			}
		}
		return sent;
	}

	// A sink of the test's own beside the overlay's; it runs on whichever
	// thread dispatches. Held repeats and mouse moves are the devices' own,
	// not the script's, and are left out.
	struct ArrivalSink : RE::BSTEventSink<RE::InputEvent*>
	{
		static RE::BSEventNotifyControl Process(ArrivalSink* self, RE::InputEvent* const* events, RE::BSTEventSource<RE::InputEvent*>*)
		{
			UINT presented = 0;
			self->renderer->swapChain()->GetLastPresentCount(&presented);
			const auto rendered = self->renderer->framesRendered();
			const int frame = presented == rendered ? static_cast<int>(rendered - self->firstFrame) : -1;
			std::lock_guard guard(self->lock);
			for (const RE::InputEvent* e = *events; e != nullptr; e = e->next) {
				if (e->eventType == RE::INPUT_EVENT_TYPE::kChar) {
					self->arrivals.push_back({ frame, e->device, true, static_cast<const RE::CharEvent*>(e)->character, false });
				} else if (e->eventType == RE::INPUT_EVENT_TYPE::kButton) {
					const auto* b = static_cast<const RE::ButtonEvent*>(e);
					if (b->value == 0.0f || b->heldDownSecs == 0.0f) {
						self->arrivals.push_back({ frame, e->device, false, b->idCode, b->value > 0.0f });
					}
				}
			}
			return RE::BSEventNotifyControl::kContinue;
		}

		ArrivalSink() { vtbl = kTable; }

		static inline const std::uintptr_t kTable[2] = { 0, reinterpret_cast<std::uintptr_t>(&Process) };
		game::Renderer* renderer{ nullptr };
		std::uint64_t firstFrame{ 0 };
		std::mutex lock;
		std::vector<Arrival> arrivals;
	};

	// A game folder with the plug-in, the writer, the shaders and the meshes.
	void Install(const vtltest::TempFolders& folders)
	{
		folders.InstallPlugin();
		folders.InstallWriter();
		folders.InstallShaders();
		fs::copy(fs::path(VTL_SOURCE_DIR) / "game" / "data" / "Meshes", folders.game() / "Data" / "Meshes", fs::copy_options::recursive);
	}

	// The plug-in files a session exported, by name (the quit's save without
	// its date and time), with their text.
	std::map<std::string, std::string> Exports(const fs::path& game)
	{
		std::map<std::string, std::string> exports;
		for (const auto& entry : fs::recursive_directory_iterator(game / "Data")) {
			if (entry.path().extension() == ".esp") {
				std::string name = fs::relative(entry.path(), game).string();
				if (const auto quit = name.find("OnQuitAutoSave_"); quit != std::string::npos) {
					name = name.substr(0, quit) + "OnQuitAutoSave.esp";
				}
				exports[name] = vtltest::ReadFile(entry.path());
			}
		}
		return exports;
	}

	std::set<std::string> Pictures(const fs::path& game)
	{
		std::set<std::string> pictures;
		for (const auto& entry : fs::recursive_directory_iterator(game)) {
			if (entry.path().extension() == ".png") {
				pictures.insert(fs::relative(entry.path(), game).string());
			}
		}
		return pictures;
	}

	std::vector<fs::path> ShippedScripts()
	{
		std::vector<fs::path> scripts;
		for (const auto& entry : fs::directory_iterator(fs::path(VTL_SOURCE_DIR) / "game" / "scripts")) {
			if (entry.path().extension() == ".txt") {
				scripts.push_back(entry.path());
			}
		}
		std::sort(scripts.begin(), scripts.end());
		return scripts;
	}

	class ThreadedScript : public testing::TestWithParam<fs::path>
	{};
}

TEST_P(ThreadedScript, UnderLoadEveryInputReachesTheGameOnItsFrameAndTheSessionWritesWhatItWritesStepped)
{
	std::string error;
	const auto script = game::Script::Load(GetParam(), &error);
	ASSERT_TRUE(script.has_value()) << error;

	vtltest::TempFolders stepped;
	Install(stepped);
	const vtltest::GameRun run =
		vtltest::RunGame(stepped.root(), { "--game-dir", stepped.game().string(), "--script", GetParam().string(), "--step" });
	ASSERT_EQ(run.code, 0) << run.err;

	vtltest::TempFolders threaded;
	Install(threaded);
	game::Host host(vtltest::Options(threaded));
	host.Start();
	SKSE::Init(host.loadInterface());
	ArrivalSink sink;
	sink.renderer = &host.renderer();
	sink.firstFrame = host.renderer().framesRendered();
	RE::BSInputDeviceManager::GetSingleton()->AddSink(&sink);

	std::atomic<bool> busy{ true };
	std::vector<std::thread> load;
	for (int i = 0; i < kBusyThreads; ++i) {
		load.emplace_back([&] {
			while (busy.load(std::memory_order_relaxed)) {
			}
		});
	}
	script->Play(host, true, threaded.game());
	busy.store(false);
	for (std::thread& t : load) {
		t.join();
	}
	host.Quit();

	const std::vector<Arrival> sent = Sent(*script);
	ASSERT_FALSE(sent.empty());
	{
		std::lock_guard guard(sink.lock);
		EXPECT_EQ(sink.arrivals.size(), sent.size());
		int misplaced = 0;
		for (std::size_t i = 0; i < std::min(sent.size(), sink.arrivals.size()); ++i) {
			if (sink.arrivals[i] != sent[i] && ++misplaced <= 5) {
				ADD_FAILURE() << "input " << i << " sent: " << sent[i] << "; arrived: " << sink.arrivals[i];
			}
		}
		EXPECT_EQ(misplaced, 0) << "of " << sent.size() << " inputs";
	}
	EXPECT_EQ(Exports(threaded.game()), Exports(stepped.game()));
	EXPECT_EQ(Pictures(threaded.game()), Pictures(stepped.game()));
}

INSTANTIATE_TEST_SUITE_P(Shipped, ThreadedScript, testing::ValuesIn(ShippedScripts()),
	[](const testing::TestParamInfo<fs::path>& info) {
		std::string name = info.param.stem().string();
		std::replace(name.begin(), name.end(), '-', '_');
		return name;
	});
