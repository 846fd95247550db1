// The target panel over the game's picture through the overlay host: the
// guard is picked by a real click in the picture, and the panel, its
// behaviour nodes and the gizmo on the guard are drawn into a screenshot.
#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>

#include "Gui/Panels/TargetEditor.h"
#include "OverlayFixture.h"
#include "Target.h"

using vtltest::OverlayFixture;

namespace
{
	class TargetPanelOverTheGame : public OverlayFixture
	{
	protected:
		void SetUp() override
		{
			OverlayFixture::SetUp();
			ToggleEditor();
			game::Host::FrameHooks hooks;
			hooks.afterPresent = [this](int) {
				if (!VTL::Gui::isShown.load()) {
					return;
				}
				ImGui::SetNextWindowPos(ImVec2(860, 10));
				ImGui::SetNextWindowSize(ImVec2(410, 700));
				ImGui::SetNextWindowBgAlpha(1.0f);
				ImGui::Begin("Target Panel", nullptr, ImGuiWindowFlags_NoMove);
				OpenNodes();
				VTL::TargetEditor();
				ImGui::End();
			};
			host->SetFrameHooks(std::move(hooks));
			host->RunFrames(3);
		}

		// The panel's nodes, open from the first frame.
		static void OpenNodes()
		{
			ImGuiStorage* storage = ImGui::GetStateStorage();
			ImGui::PushID("TargetEditor");
			for (const char* node : { "Transform", "ActorState", "AI", "Behavior" }) {
				storage->SetInt(ImGui::GetID(node), 1);
			}
			ImGui::PushID("Behavior");
			for (const char* node : { "Event Simulator", "Foot IK" }) {
				storage->SetInt(ImGui::GetID(node), 1);
			}
			ImGui::PopID();
			ImGui::PopID();
		}

		RE::TESObjectREFR* Target() { return VTL::Target::GetSingleton()->GetReference().get(); }
	};
}

TEST_F(TargetPanelOverTheGame, AClickOnTheGuardPicksItAndTheScreenshotShowsThePanelAndTheGizmo)
{
	// The guard, clicked where the game draws it.
	const POINT guard = CentreOf(kGuard);
	input().MoveCursor(guard.x + 6, guard.y + 12);
	host->RunFrames(2);
	input().SetMouseButton(game::mouse::kLeft, true);
	host->RunFrames(1);
	input().SetMouseButton(game::mouse::kLeft, false);
	host->RunFrames(2);
	ASSERT_EQ(Target(), Reference(kGuard));
	input().MoveCursor(1270, 700);
	host->RunFrames(3);

	std::filesystem::create_directories(VTL_SCREENSHOT_DIR);
	const auto file = std::filesystem::path(VTL_SCREENSHOT_DIR) / "target-panel.png";
	ASSERT_TRUE(host->renderer().Screenshot(file));
	// The panel's column holds text on its background.
	const auto pixels = host->renderer().ReadPixels();
	int drawn = 0;
	for (int y = 40; y < 700; ++y) {
		for (int x = 870; x < 1260; ++x) {
			drawn += (pixels[static_cast<std::size_t>(y) * 1280 + x] & 0xFFFFFF) != (pixels[static_cast<std::size_t>(705) * 1280 + 1265] & 0xFFFFFF) ? 1 : 0;
		}
	}
	EXPECT_GT(drawn, 10000);
}
