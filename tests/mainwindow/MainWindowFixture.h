#pragma once
// Main-window tests: the test acts as the plug-in at start-up (the hooks go
// in before the game loads its data, so forms have their editor ids), then
// draws VTL::MainWindow in real ImGui frames and works it with real input.
// The window is placed inside the 1280 x 720 display so that every control
// can be scrolled into view.

#include <Windows.h>

#include <gtest/gtest.h>
#include <imgui.h>
#include <spdlog/spdlog.h>

#include <functional>
#include <initializer_list>
#include <memory>

#include <game/Display.h>
#include <game/Nif.h>
#include <game/Renderer.h>

#include "Gui/MainWindow.h"
#include "Hooks.h"
#include "KitFixture.h"
#include "SerializerFixture.h"
#include "UiDriver.h"

namespace vtltest
{
	class MainWindowFixture : public KitFixture
	{
	protected:
		void SetUp() override
		{
			log = std::make_shared<LogCapture>();
			auto logger = std::make_shared<spdlog::logger>("global log", log);
			logger->set_level(spdlog::level::info);
			spdlog::set_default_logger(std::move(logger));

			host = std::make_unique<game::Host>(Options(folders));
			host->Boot();
			SKSE::Init(host->loadInterface());
			BeforeData();
			VTL::Hooks::Install();
			// The game draws its picture (no overlay: the window is drawn in
			// the test's own frames, whose window stays in front for the mouse).
			const HWND frames = GetForegroundWindow();
			host->CreateDevice();
			SetForegroundWindow(frames);
			host->LoadData();
			// The player's 3D is loaded, as while playing.
			world().player->loaded3D = game::NewNode(true);
			host->RunFrames(1);

			ui.Frame();
			ImGui::SetWindowPos("Vantorel", ImVec2(20.0f, 10.0f));
			ImGui::SetWindowSize("Vantorel", ImVec2(512.0f, 700.0f));
			ui.Frame();
		}

		// Runs after the game has booted, before the hooks and the data.
		virtual void BeforeData() {}

		vtlui::Item In(vtlui::Path path) const { return ui.Find("Vantorel", path); }

		// The game's picture at a client point, as 0xRRGGBB.
		std::uint32_t Pixel(int x, int y)
		{
			const std::uint32_t rgba = host->renderer().ReadPixels()[static_cast<std::size_t>(y) * game::Renderer::kWidth + x];
			return ((rgba & 0xFF) << 16) | (rgba & 0xFF00) | ((rgba >> 16) & 0xFF);
		}

		// The picture at the centre of a reference.
		std::uint32_t PixelAt(const RE::TESObjectREFR& reference)
		{
			const RECT box = host->renderer().ScreenRect(reference);
			return Pixel((box.left + box.right) / 2, (box.top + box.bottom) / 2);
		}
		bool Drawn(vtlui::Path path) { return ui.Locate(In(path)).has_value(); }

		// Opens the tree nodes of a path, outermost first, that are not open yet.
		testing::AssertionResult Open(std::initializer_list<const char*> nodes)
		{
			std::vector<vtlui::PathPart> path;
			for (const char* node : nodes) {
				path.emplace_back(node);
				const vtlui::Item item = Item(path);
				if (!ui.IsTreeNodeOpen(item)) {
					if (auto clicked = ui.Click(item); !clicked) {
						return clicked;
					}
				}
			}
			return testing::AssertionSuccess();
		}

		testing::AssertionResult Click(vtlui::Path path) { return ui.Click(In(path)); }

		vtlui::Item Item(const std::vector<vtlui::PathPart>& path) const
		{
			vtlui::Item item{ "Vantorel", ImHashStr("Vantorel"), "Vantorel" };
			for (const auto& part : path) {
				item.id = part.Hash(item.id);
				item.path += " > " + part.Text();
			}
			return item;
		}

		// The text the window prints in one frame, as ImGui's log captures it
		// (into a file: the window's End finishes the log).
		std::string CapturedText()
		{
			capture = true;
			ui.Frame();
			capture = false;
			return ReadFile(captureFile());
		}

		// Something else the test draws after the window in every frame.
		std::function<void()> after;
		std::shared_ptr<LogCapture> log;

		vtlui::Driver ui{ [this] {
			if (capture) {
				ImGui::LogToFile(-1, captureFile().c_str());
			}
			VTL::MainWindow();
			if (after) {
				after();
			}
		} };

	private:
		std::string captureFile() const { return (folders.root() / "window.txt").string(); }

		bool capture{ false };
	};
}
