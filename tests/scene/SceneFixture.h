#pragma once
// Scene-graph editor tests: the test acts as the plug-in at start-up (hooks
// before the game's data, or none), registers the game's classes and binds
// the editors as at data load, then draws the main window and a window
// "Scene" that edits one object, in real ImGui frames with real input.

#include <Windows.h>

#include <gtest/gtest.h>
#include <imgui.h>
#include <spdlog/spdlog.h>

#include <game/Classes.h>
#include <game/Nif.h>
#include <game/Renderer.h>
#include <game/World.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "Gui/MainWindow.h"
#include "Gui/SceneGraph/NiObjectEditor.h"
#include "Hooks.h"
#include "KitFixture.h"
#include "SerializerFixture.h"
#include "UiDriver.h"
#include "Utils/ClassRegistry.h"

namespace vtltest
{
	// A shader or scene flag by its bit.
	constexpr std::uint64_t Bit(int i) { return std::uint64_t{ 1 } << i; }

	class SceneFixture : public KitFixture
	{
	protected:
		void SetUp() override {}

		void Start(bool hooks = true, bool device = false)
		{
			log = std::make_shared<LogCapture>();
			auto logger = std::make_shared<spdlog::logger>("global log", log);
			logger->set_level(spdlog::level::info);
			spdlog::set_default_logger(std::move(logger));

			host = std::make_unique<game::Host>(Options(folders));
			host->Boot();
			SKSE::Init(host->loadInterface());
			if (hooks) {
				VTL::Hooks::Install();
			}
			if (device) {
				const HWND frames = GetForegroundWindow();
				host->CreateDevice();
				SetForegroundWindow(frames);
			}
			host->LoadData();
			VTL::RegisterGameClasses();
			VTL::SNiObjectEditor::RegisterEditors();

			ui.Frame();
			ImGui::SetWindowPos("Vantorel", ImVec2(20.0f, 10.0f));
			ImGui::SetWindowSize("Vantorel", ImVec2(560.0f, 700.0f));
			ImGui::SetWindowPos("Scene", ImVec2(600.0f, 10.0f));
			ImGui::SetWindowSize("Scene", ImVec2(660.0f, 700.0f));
			ui.Frame();
		}

		RE::TESObjectREFR* Reference(std::uint32_t formID) { return static_cast<RE::TESObjectREFR*>(world().LookupForm(formID)); }
		RE::NiNode* PlayerRoot() { return static_cast<RE::NiNode*>(world().player->Get3D()); }
		// The default world's reference whose graph holds every kind of field.
		RE::NiNode* Shrine() { return static_cast<RE::NiNode*>(Reference(0x0001A001)->Get3D()); }

		vtlui::Item InWindow(vtlui::Path path) const { return ui.Find("Vantorel", path); }
		vtlui::Item InScene(vtlui::Path path) const { return ui.Find("Scene", path); }

		// Opens the main window's tree nodes of a path that are not open yet.
		testing::AssertionResult OpenInWindow(std::initializer_list<const char*> nodes)
		{
			std::vector<std::string> parts;
			for (const char* node : nodes) {
				parts.emplace_back(node);
				vtlui::Item item{ "Vantorel", ImHashStr("Vantorel"), "Vantorel" };
				for (const auto& part : parts) {
					item.id = ImHashStr(part.c_str(), 0, item.id);
				}
				if (!ui.IsTreeNodeOpen(item)) {
					if (auto clicked = ui.Click(item); !clicked) {
						return clicked;
					}
				}
			}
			return testing::AssertionSuccess();
		}

		// The NIF panel's controls.
		vtlui::Item Panel(vtlui::Path path) const
		{
			vtlui::Item item = InWindow({ "Nif Editor", "NifEditor" });
			for (const auto& part : path) {
				item.id = part.Hash(item.id);
				item.path += " > " + part.Text();
			}
			return item;
		}

		testing::AssertionResult LoadInPanel(const std::string& path)
		{
			if (auto opened = OpenInWindow({ "Nif Editor" }); !opened) {
				return opened;
			}
			if (auto typed = ui.TypeInto(Panel({ "LoadPath", "##TextEdit" }), path); !typed) {
				return typed;
			}
			return ui.Click(Panel({ "Load" }));
		}

		// The panel's node under the player's root, or null.
		RE::NiNode* PanelNode()
		{
			RE::NiNode* found = nullptr;
			const auto& children = PlayerRoot()->children;
			for (std::uint16_t i = 0; i < children.size; ++i) {
				auto* child = children.data[i];
				if (child != nullptr && std::string_view(child->name.c_str()) == "Nif Editor Object") {
					found = static_cast<RE::NiNode*>(child);
				}
			}
			return found;
		}

		std::size_t PanelNodeCount()
		{
			std::size_t count = 0;
			const auto& children = PlayerRoot()->children;
			for (std::uint16_t i = 0; i < children.size; ++i) {
				count += children.data[i] != nullptr && std::string_view(children.data[i]->name.c_str()) == "Nif Editor Object" ? 1 : 0;
			}
			return count;
		}

		// Pixels of the colour in the 3 x 3 square around a point of the
		// game's next picture.
		std::size_t PixelsAt(std::uint32_t colour, POINT at)
		{
			host->RunFrames(1);
			const auto pixels = host->renderer().ReadPixels();
			std::size_t count = 0;
			for (int y = at.y - 1; y <= at.y + 1; ++y) {
				for (int x = at.x - 1; x <= at.x + 1; ++x) {
					if (x < 0 || y < 0 || x >= game::Renderer::kWidth || y >= game::Renderer::kHeight) {
						continue;
					}
					const std::uint32_t rgba = pixels[static_cast<std::size_t>(y) * game::Renderer::kWidth + static_cast<std::size_t>(x)];
					const std::uint32_t rgb = ((rgba & 0xFF) << 16) | (rgba & 0xFF00) | ((rgba >> 16) & 0xFF);
					count += rgb == colour ? 1 : 0;
				}
			}
			return count;
		}

		std::vector<std::string> LogTexts()
		{
			std::vector<std::string> texts;
			for (const auto& line : log->lines()) {
				texts.push_back("[" + line.level + "] " + line.text);
			}
			return texts;
		}

		std::shared_ptr<LogCapture> log;
		// The object the "Scene" window edits (none: the window is empty).
		RE::NiObject* edited{ nullptr };
		bool editChanged{ false };
		bool drawMainWindow{ true };
		// Something more the test draws in the "Scene" window.
		std::function<void()> inScene;

		vtlui::Driver ui{ [this] {
			if (drawMainWindow) {
				VTL::MainWindow();
			}
			ImGui::Begin("Scene");
			if (edited != nullptr) {
				editChanged = VTL::SNiObjectEditor::Edit(edited);
			}
			if (inScene) {
				inScene();
			}
			ImGui::End();
		} };
	};
	// New colliders of the classes, linked in order into the manager's empty
	// list, each held by its link.
	inline std::vector<RE::NiPSysCollider*> LinkColliders(RE::NiPSysColliderManager* manager, std::initializer_list<game::GameClass> types)
	{
		std::vector<RE::NiPSysCollider*> colliders;
		RE::NiPSysCollider** link = &manager->colliders;
		for (game::GameClass type : types) {
			auto* collider = game::New<RE::NiPSysCollider>(type);
			collider->IncRefCount();
			collider->manager = manager;
			*link = collider;
			link = &collider->next;
			colliders.push_back(collider);
		}
		return colliders;
	}

	// The "Scene" window edits a node "Root" of the test's own, open from the start.
	class RootFixture : public SceneFixture
	{
	protected:
		void SetUp() override
		{
			drawMainWindow = false;
			Start();
			root = game::New<RE::NiNode>(game::GameClass::Node);
			RE::BSFixedString_Set(&root->name, "Root");
			root->IncRefCount();
			edited = root;
			ui.Frame();
			EXPECT_TRUE(ui.Open(Root({})));
		}

		void TearDown() override
		{
			edited = nullptr;
			inScene = {};
			ui.Frame();
			root->DecRefCount();
		}

		vtlui::Item Root(vtlui::Path path) const { return ui.Within(InScene({ "", vtlui::PathPart::Pointer(root) }), path); }
		// The same for a control table's finder.
		vtlui::Item UnderRoot(const std::vector<vtlui::PathPart>& path) const
		{
			vtlui::Item item = Root({});
			for (const auto& part : path) {
				item.id = part.Hash(item.id);
				item.path += " > " + part.Text();
			}
			return item;
		}

		RE::NiNode* root{ nullptr };
	};
}
