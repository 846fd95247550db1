// Input chains as the game delivers them, fed through the overlay's input
// sink while the frame loop runs: keys, mouse buttons, characters, the wheel
// and F7 with any codes and values, cursor moves, and frames in between.
// Never a crash; once every key and button is released again, ImGui holds
// none of them down, and the game's input-control byte follows the shown
// flag.
//
// The input is a run of 4-byte events: kind, code, value, extra.
#include <Windows.h>

#include <RE/Skyrim.h>
#include <SKSE/Interfaces.h>
#include <imgui.h>
#include <imgui_input_queue.h>

#include <cmath>
#include <limits>
#include <memory>

#include <game/Host.h>
#include <game/Input.h>

#include "FuzzSupport.h"
#include "Gui.h"

extern "C" bool SKSEPlugin_Load(const SKSE::LoadInterface* skse);

namespace
{
	using vtlfuzz::Check;
	using Raw = game::Input::RawEvent;

	std::unique_ptr<game::Host> g_host;

	// Values a button event may carry, held-down times among them.
	constexpr float kValues[16] = { 0.0f, 1.0f, 0.5f, -1.0f, 2.0f, 120.0f, -0.0f, 1e-30f, 1e30f, -1e30f,
		std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
		std::numeric_limits<float>::quiet_NaN(), 0.25f, 3.0f, -3.0f };

	constexpr int kMaxFrames = 12;

	void Frame(std::vector<Raw>& chain)
	{
		if (!chain.empty()) {
			g_host->input().Send(std::move(chain));
			chain.clear();
		}
		g_host->RunFrames(1);
	}

	Raw Button(RE::INPUT_DEVICE device, std::uint32_t code, float value, float held = 0.0f)
	{
		return { device, RE::INPUT_EVENT_TYPE::kButton, code, value, held };
	}

	// F7 pressed and released: the editor's toggle.
	void ToggleEditor()
	{
		std::vector<Raw> chain{ Button(RE::INPUT_DEVICE::kKeyboard, game::scan::kF7, 1.0f),
			Button(RE::INPUT_DEVICE::kKeyboard, game::scan::kF7, 0.0f, 0.1f) };
		Frame(chain);
	}

	bool AnythingDown(const ImGuiIO& io, std::string* what)
	{
		for (int key = 0; key < IM_ARRAYSIZE(io.KeysDown); ++key) {
			if (io.KeysDown[key]) {
				*what = "key " + std::to_string(key);
				return true;
			}
		}
		for (int button = 0; button < IM_ARRAYSIZE(io.MouseDown); ++button) {
			if (io.MouseDown[button]) {
				*what = "mouse button " + std::to_string(button);
				return true;
			}
		}
		return false;
	}

	void CheckControlByte()
	{
		const RE::InputControlState* control = RE::InputControlState::GetSingleton();
		Check(control != nullptr && control->ignoreKeyboardMouse == (VTL::Gui::isShown.load() ? 1 : 0),
			"the game's input-control byte does not follow the shown flag");
	}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	const auto folder = vtlfuzz::ScratchFolder("input-chain");
	std::filesystem::create_directories(folder / "game");
	std::filesystem::create_directories(folder / "home");
	// The plug-in's log lands below the home folder.
	SetEnvironmentVariableA("HOME", (folder / "home").c_str());
	::setenv("HOME", (folder / "home").c_str(), 1);
	game::HostOptions options;
	options.gameDir = folder / "game";
	g_host = std::make_unique<game::Host>(std::move(options));
	g_host->Boot();
	Check(SKSEPlugin_Load(g_host->loadInterface()), "the plug-in did not load");
	g_host->SendMessage(SKSE::MessagingInterface::kPostLoad);
	g_host->SendMessage(SKSE::MessagingInterface::kPostPostLoad);
	g_host->CreateDevice();
	g_host->LoadData();
	g_host->SendMessage(SKSE::MessagingInterface::kDataLoaded);
	g_host->RunFrames(1);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
	using RE::INPUT_DEVICE;
	std::vector<Raw> chain;
	int frames = 0;
	for (std::size_t at = 0; at + 4 <= size && frames < kMaxFrames; at += 4) {
		const std::uint8_t kind = data[at] % 8, code = data[at + 1], extra = data[at + 3];
		const float value = kValues[data[at + 2] & 0xF];
		const float held = kValues[data[at + 2] >> 4];
		switch (kind) {
		case 0:  // a key by its scan code; the extra byte reaches the codes past 255
			chain.push_back(Button(INPUT_DEVICE::kKeyboard, code | (extra & 0x80 ? 0x100u * extra : 0u), value, held));
			break;
		case 1:  // a mouse button, the wheel, or a code past them
			chain.push_back(Button(INPUT_DEVICE::kMouse, code % 16, value, held));
			break;
		case 2: {  // a character
			Raw character{ INPUT_DEVICE::kKeyboard, RE::INPUT_EVENT_TYPE::kChar };
			character.character = code | (static_cast<std::uint32_t>(extra) << 8) | (value < 0.0f ? 0xFFFF0000u : 0u);
			chain.push_back(character);
			break;
		}
		case 3:  // F7
			chain.push_back(Button(INPUT_DEVICE::kKeyboard, game::scan::kF7, value, held));
			break;
		case 4:  // another device's button, or another kind of event
			chain.push_back({ static_cast<INPUT_DEVICE>(code % 4), static_cast<RE::INPUT_EVENT_TYPE>(extra % 6),
				static_cast<std::uint32_t>(code), value, held });
			break;
		case 5:  // the cursor moves to a point of the window's client area
			g_host->input().MoveCursor(code * 5, extra * 3);
			break;
		default:  // a frame
			Frame(chain);
			++frames;
			break;
		}
	}
	Frame(chain);

	// Every key and mouse button released, F7 among them (whose release toggles).
	for (std::uint32_t scan = 0; scan < 256; ++scan) {
		chain.push_back(Button(INPUT_DEVICE::kKeyboard, scan, 0.0f, 1.0f));
	}
	for (std::uint32_t button = 0; button < 8; ++button) {
		chain.push_back(Button(INPUT_DEVICE::kMouse, button, 0.0f, 1.0f));
	}
	Frame(chain);
	CheckControlByte();

	// ImGui takes its queued input at the frames of a shown editor.
	if (!VTL::Gui::isShown.load()) {
		ToggleEditor();
		CheckControlByte();
	}
	for (int frame = 0; frame < 8 && !ImGuiInputQueue::Pending(ImGui::GetIO()).empty(); ++frame) {
		Frame(chain);
	}
	Check(ImGuiInputQueue::Pending(ImGui::GetIO()).empty(), "ImGui's input queue does not drain");
	g_host->RunFrames(1);
	std::string what;
	Check(!AnythingDown(ImGui::GetIO(), &what), "ImGui holds " + what + " down after everything was released");

	// Each input starts from a hidden editor.
	ToggleEditor();
	CheckControlByte();
	return 0;
}
