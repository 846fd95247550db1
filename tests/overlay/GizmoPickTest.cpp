// The gizmo over the game's picture through the overlay host: real input
// from the game's devices, through the input sink, into the frame loop. A
// release that ends a drag of a handle, or a click on one, is the gizmo's
// and does not pick.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "GameHelpers.h"
#include "Gui/Widgets/Gizmo.h"
#include "Gui/Widgets/TransformEditors.h"
#include "OverlayFixture.h"
#include "Target.h"

using vtltest::OverlayFixture;

namespace
{
	class GizmoOverTheGame : public OverlayFixture
	{
	protected:
		void SetUp() override
		{
			OverlayFixture::SetUp();
			ToggleEditor();
			ASSERT_TRUE(VTL::Gui::isShown.load());
			game::Host::FrameHooks hooks;
			hooks.afterPresent = [this](int) {
				if (!VTL::Gui::isShown.load()) {
					return;
				}
				// Above the picture's references, beside the main window.
				ImGui::SetNextWindowPos(ImVec2(900, 40));
				ImGui::SetNextWindowSize(ImVec2(350, 200));
				ImGui::Begin("Gizmo test", nullptr, ImGuiWindowFlags_NoMove);
				ImGui::SetNextItemOpen(true, ImGuiCond_Once);
				VTL::ReferenceTransformEditor(Reference(kGuard));
				ImGui::End();
			};
			host->SetFrameHooks(std::move(hooks));
			host->RunFrames(3);
			VTL::Target::GetSingleton()->PickAt(CentreOf(kGuard).x, CentreOf(kGuard).y);
			ASSERT_EQ(Target(), Reference(kGuard));
		}

		RE::TESObjectREFR* Target() { return VTL::Target::GetSingleton()->GetReference().get(); }

		// A world point in client pixels, through the camera's world-to-clip.
		POINT Screen(RE::NiPoint3 p)
		{
			const auto& w = VTL::GetCameraNode(RE::PlayerCamera::GetSingleton())->worldToClip;
			const float x = w[0][0] * p.x + w[0][1] * p.y + w[0][2] * p.z + w[0][3];
			const float y = w[1][0] * p.x + w[1][1] * p.y + w[1][2] * p.z + w[1][3];
			const float cw = w[3][0] * p.x + w[3][1] * p.y + w[3][2] * p.z + w[3][3];
			return { static_cast<LONG>(std::lround((x / cw * 0.5f + 0.5f) * 1280.0f)), static_cast<LONG>(std::lround((0.5f - y / cw * 0.5f) * 720.0f)) };
		}

		// The guard's X arrow, past its scale box.
		POINT XArrow()
		{
			const RE::NiPoint3 p = Reference(kGuard)->position;
			const POINT a = Screen(p);
			const POINT b = Screen({ p.x + 100.0f, p.y, p.z });
			const float l = 80.0f / (std::hypot(static_cast<float>(b.x - a.x), static_cast<float>(b.y - a.y)) / 100.0f);
			return Screen({ p.x + 0.85f * l, p.y, p.z });
		}

		void MoveTo(POINT p, int frames = 2)
		{
			input().MoveCursor(p.x, p.y);
			host->RunFrames(frames);
		}

		void Button(bool down, int frames)
		{
			input().SetMouseButton(game::mouse::kLeft, down);
			host->RunFrames(frames);
		}

		void Shot(const char* name)
		{
			std::filesystem::create_directories(VTL_SCREENSHOT_DIR);
			const auto file = std::filesystem::path(VTL_SCREENSHOT_DIR) / name;
			ASSERT_TRUE(host->renderer().Screenshot(file));
		}

		// Pixels of the gizmo's red, green and blue around the guard.
		int AxisPixels()
		{
			const auto pixels = host->renderer().ReadPixels();
			const POINT c = Screen(Reference(kGuard)->position);
			int count = 0;
			for (int y = std::max(0, static_cast<int>(c.y) - 110); y < std::min(720, static_cast<int>(c.y) + 110); ++y) {
				for (int x = std::max(0, static_cast<int>(c.x) - 110); x < std::min(1280, static_cast<int>(c.x) + 110); ++x) {
					const std::uint32_t p = pixels[static_cast<std::size_t>(y) * 1280 + x] & 0xFFFFFF;
					count += p == 0x3232DC || p == 0x3CBE3C || p == 0xE65A3C ? 1 : 0;
				}
			}
			return count;
		}
	};
}

TEST_F(GizmoOverTheGame, AHandleDraggedOntoAnotherReferenceAndReleasedThereKeepsTheTarget)
{
	const float startX = Reference(kGuard)->position.x;
	const POINT from = XArrow();
	const POINT rock = CentreOf(kRock);
	MoveTo(from);
	Button(true, 2);
	for (int i = 1; i <= 10; ++i) {
		MoveTo({ from.x + (rock.x - from.x) * i / 10, from.y + (rock.y - from.y) * i / 10 }, 1);
	}
	host->RunFrames(1);
	Button(false, 3);
	EXPECT_GT(Reference(kGuard)->position.x, startX + 500.0f) << "the drag moved the guard";
	EXPECT_EQ(Target(), Reference(kGuard));
}

TEST_F(GizmoOverTheGame, AQuickClickOnAHandleKeepsTheTargetAndAClickBesideItPicks)
{
	// The centre handle sits on the guard itself: a pick there would let it go.
	MoveTo(Screen(Reference(kGuard)->position));
	Button(true, 1);
	Button(false, 2);
	EXPECT_EQ(Target(), Reference(kGuard));

	// Away from the handles the release picks, as before.
	MoveTo(CentreOf(kRock));
	Button(true, 1);
	Button(false, 2);
	EXPECT_EQ(Target(), Reference(kRock));
}

TEST_F(GizmoOverTheGame, ScreenshotsOfTheGizmoOnTheGuardInTranslateAndRotate)
{
	VTL::SGizmo::Options& options = VTL::SGizmo::GetOptions();
	options.rotate = false;
	options.scale = false;
	MoveTo({ 1200, 650 }, 3);
	Shot("gizmo-translate.png");
	EXPECT_GT(AxisPixels(), 300);

	options.translate = false;
	options.rotate = true;
	host->RunFrames(2);
	Shot("gizmo-rotate.png");
	EXPECT_GT(AxisPixels(), 300);
}
