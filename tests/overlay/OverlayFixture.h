#pragma once
// The test is the plug-in: the plug-in's objects are linked in, and the host
// runs the game's start with the plug-in's own SKSEPlugin_Load in place of a
// loaded library, so messages 0, 1 and 8 reach its MessageHandler. Frames are
// stepped on the test's thread.

#include <gtest/gtest.h>

#include <SKSE/Interfaces.h>
#include <imgui.h>
#include <imgui_input_queue.h>

#include <memory>
#include <vector>

#include <game/Host.h>
#include <game/Input.h>
#include <game/Renderer.h>
#include <game/World.h>

#include "Gui.h"
#include "TestGame.h"

extern "C" bool SKSEPlugin_Load(const SKSE::LoadInterface* skse);

namespace vtltest
{
	class OverlayFixture : public testing::Test
	{
	protected:
		void SetUp() override { Start(Options(folders)); }

		// The game's start with the plug-in; `device` false stops before the
		// game creates its device.
		void Start(game::HostOptions options, bool device = true)
		{
			host = std::make_unique<game::Host>(std::move(options));
			host->Boot();
			ASSERT_TRUE(SKSEPlugin_Load(host->loadInterface()));
			host->SendMessage(SKSE::MessagingInterface::kPostLoad);
			host->SendMessage(SKSE::MessagingInterface::kPostPostLoad);
			if (device) {
				host->CreateDevice();
			}
			host->LoadData();
			host->SendMessage(SKSE::MessagingInterface::kDataLoaded);
		}

		game::Input& input() { return host->input(); }
		game::World& world() { return host->world(); }

		// The event chain of whatever changed, dispatched without a frame.
		void Poll() { input().Poll(1.0 / 60.0); }

		void Key(std::uint32_t scan)
		{
			input().SetKey(scan, true);
			Poll();
			input().SetKey(scan, false);
			Poll();
		}

		void ToggleEditor() { Key(game::scan::kF7); }

		std::vector<ImGuiInputQueue::Event> Pending() { return ImGuiInputQueue::Pending(ImGui::GetIO()); }

		RE::TESObjectREFR* Reference(std::uint32_t formID)
		{
			return static_cast<RE::TESObjectREFR*>(world().LookupForm(formID));
		}

		// The centre of a reference in client pixels.
		POINT CentreOf(std::uint32_t formID)
		{
			const RECT r = host->renderer().ScreenRect(*Reference(formID));
			return { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
		}

		static constexpr std::uint32_t kGuard = 0x0001A001;
		static constexpr std::uint32_t kSlab = 0x0001A002;
		static constexpr std::uint32_t kRock = 0x0001A003;
		static constexpr std::uint32_t kWater = 0x0001A004;

		TempFolders folders;
		std::unique_ptr<game::Host> host;
	};

	// For tests that start the game themselves (one game runs a process).
	class UnstartedOverlay : public OverlayFixture
	{
	protected:
		void SetUp() override {}
	};
}
