// NIF files of any bytes through the game's stream load: never a crash; a
// load either keeps its top-level objects, which go with the stream, or
// fails with one line in the game's log and an empty list; either way no
// block of the game's heap is left behind. What a load keeps is then shown
// as the NIF panel shows it: each top-level object in the scene-graph editor
// for one frame with its tree node open, so that the editor's stream
// registers everything the object reaches and the bound editors read it,
// before the load's stream releases it.
#include <Windows.h>

#include <RE/Skyrim.h>
#include <SKSE/Interfaces.h>
#include <imgui.h>
#include <spdlog/spdlog.h>

#include <game/Classes.h>
#include <game/Host.h>
#include <game/Nif.h>
#include <game/World.h>

#include <algorithm>
#include <fstream>
#include <memory>

#include "FuzzSupport.h"
#include "Gui/SceneGraph/NiObjectEditor.h"

extern "C" bool SKSEPlugin_Load(const SKSE::LoadInterface* skse);

namespace
{
	using vtlfuzz::Check;

	std::unique_ptr<game::Host> g_host;
	std::filesystem::path g_file;

	// One frame of the editor over the objects, each with its tree node open.
	void EditFrame(const std::vector<RE::NiObject*>& objects)
	{
		ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
		ImGui::NewFrame();
		ImGui::Begin("Nif File");
		for (std::size_t i = 0; i < objects.size(); ++i) {
			ImGui::PushID(static_cast<int>(i));
			ImGui::SetNextItemOpen(true);
			VTL::SNiObjectEditor::Edit(objects[i]);
			ImGui::PopID();
		}
		ImGui::End();
		ImGui::EndFrame();
	}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	const auto folder = vtlfuzz::ScratchFolder("nif-file");
	std::filesystem::create_directories(folder / "game");
	std::filesystem::create_directories(folder / "home");
	// The plug-in's log lands below the home folder.
	SetEnvironmentVariableA("HOME", (folder / "home").c_str());
	::setenv("HOME", (folder / "home").c_str(), 1);
	game::HostOptions options;
	options.gameDir = folder / "game";
	g_host = std::make_unique<game::Host>(std::move(options));
	g_host->Boot();
	// The plug-in as the host starts it: its streaming hooks in, the classes
	// registered and the editors bound at data load.
	Check(SKSEPlugin_Load(g_host->loadInterface()), "the plug-in did not load");
	g_host->SendMessage(SKSE::MessagingInterface::kPostLoad);
	g_host->SendMessage(SKSE::MessagingInterface::kPostPostLoad);
	g_host->LoadData();
	g_host->SendMessage(SKSE::MessagingInterface::kDataLoaded);
	// The skin hook's lines for every bone at every registration would fill the log.
	spdlog::default_logger_raw()->set_level(spdlog::level::warn);
	g_file = folder / "game" / "input.nif";

	// No device: the editor's frames run on a context of their own.
	ImGui::CreateContext();
	ImGuiIO& io = ImGui::GetIO();
	io.IniFilename = nullptr;
	io.DisplaySize = ImVec2(1280.0f, 720.0f);
	unsigned char* pixels = nullptr;
	int width = 0, height = 0;
	io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
	{
		std::ofstream out(g_file, std::ios::binary | std::ios::trunc);
		out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
	}
	auto& log = g_host->world().log;
	log.clear();
	const std::size_t blocks = game::LiveHeapBlocks();
	{
		game::NifStream stream;
		const bool loaded = RE::VCall<bool>(stream.get(), RE::NiStream::kLoad, g_file.c_str());
		if (loaded) {
			// A load that keeps its objects logs only the links it cleared.
			Check(std::all_of(log.begin(), log.end(), [](const std::string& line) { return line.rfind("NIF load cleared a link: ", 0) == 0; }),
				"a load that kept its objects logged a failure");
			EditFrame(stream.topObjects());
		} else {
			Check(stream.topObjects().empty(), "a failed load kept top-level objects");
			Check(log.size() == 1 && log[0].rfind("NIF load failed: ", 0) == 0, "a failed load did not log one line");
		}
	}
	Check(game::LiveHeapBlocks() == blocks, "the load left game-heap blocks behind");
	return 0;
}
