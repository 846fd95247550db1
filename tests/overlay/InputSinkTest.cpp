// The overlay host as the game's input sink: event chains from the game's
// devices, through the real dispatch, into ImGui's input queue.
#include <Windows.h>
#include <VtlWin32Sim.h>
#include <imgui_internal.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "OverlayFixture.h"
#include "Target.h"

using vtltest::OverlayFixture;
using vtltest::UnstartedOverlay;
using Event = ImGuiInputQueue::Event;
using Kind = ImGuiInputQueue::Event::Kind;

namespace
{
	bool Is(const Event& e, Kind kind, int index, bool down)
	{
		return e.kind == kind && e.index == index && e.down == down;
	}

	// Returned as a pair because POINT has no comparison operator that EXPECT_EQ could use.
	std::pair<LONG, LONG> Cursor()
	{
		POINT p{};
		GetCursorPos(&p);
		return { p.x, p.y };
	}

	// The defaults describe a fresh press. Tests change value to give the number of wheel steps,
	// and held to turn the press into a repeat.
	game::Input::RawEvent Button(RE::INPUT_DEVICE device, std::uint32_t code, float value = 1.0f, float held = 0.0f)
	{
		return { device, RE::INPUT_EVENT_TYPE::kButton, code, value, held };
	}

	// Starts each test with the editor shown and ImGui's queue empty, so a test can count pending
	// events from zero.
	class ShownEditor : public OverlayFixture
	{
	protected:
		void SetUp() override
		{
			OverlayFixture::SetUp();
			ToggleEditor();
			ASSERT_TRUE(VTL::Gui::isShown.load());
			ASSERT_TRUE(Pending().empty());
		}

		// A key and a mouse button held down, as ImGui sees them.
		void HoldKeyAndButton()
		{
			input().SetKey(game::scan::kA, true);
			input().SetMouseButton(game::mouse::kRight, true);
			// Poll alone would leave the events in the queue; a frame has to run before ImGui's
			// KeysDown and MouseDown show them.
			host->RunFrames(2);
			ASSERT_TRUE(ImGui::GetIO().KeysDown[ImGuiKey_A]);
			ASSERT_TRUE(ImGui::GetIO().MouseDown[1]);
		}

		// Both released while the editor is hidden, where the game's release
		// never reaches ImGui; shown again, ImGui holds neither.
		void ReleaseWhileHiddenThenShow()
		{
			input().SetKey(game::scan::kA, false);
			input().SetMouseButton(game::mouse::kRight, false);
			// Dispatches both releases while the editor is still hidden. If they went out after
			// the toggle, ImGui would get them as ordinary input and the test would prove nothing.
			Poll();
			ToggleEditor();
			host->RunFrames(3);
			EXPECT_FALSE(ImGui::GetIO().KeysDown[ImGuiKey_A]);
			EXPECT_FALSE(ImGui::GetIO().MouseDown[1]);
		}
	};

	// A window of the test's own, drawn into every frame the loop begins.
	class WithAWindow : public ShownEditor
	{
	protected:
		void SetUp() override
		{
			ShownEditor::SetUp();
			game::Host::FrameHooks hooks;
			hooks.afterPresent = [](int) {
				if (VTL::Gui::isShown.load()) {
					// Beside the main window, which ImGui first places at (60, 60).
					ImGui::SetNextWindowPos(ImVec2(700, 100));
					ImGui::SetNextWindowSize(ImVec2(300, 200));
					ImGui::Begin("Test window", nullptr, ImGuiWindowFlags_NoMove);
					ImGui::End();
				}
			};
			// Set only after ShownEditor::SetUp, which creates the host. The two frames let the
			// window exist before a test first moves the cursor over it.
			host->SetFrameHooks(std::move(hooks));
			host->RunFrames(2);
		}

		void MoveTo(POINT p)
		{
			input().MoveCursor(p.x, p.y);
			// Gives ImGui frames in which to take in the new position and work out which window is
			// under the cursor before a button changes.
			host->RunFrames(2);
		}

		void Press()
		{
			input().SetMouseButton(game::mouse::kLeft, true);
			host->RunFrames(2);
		}

		void Release()
		{
			input().SetMouseButton(game::mouse::kLeft, false);
			host->RunFrames(1);
		}

		RE::TESObjectREFR* Target() { return VTL::Target::GetSingleton()->GetReference().get(); }

		// The middle of the test window: it spans x 700 to 1000 and y 100 to 300. Moving or
		// resizing the window means changing this point too.
		static constexpr POINT kOverWindow{ 850, 200 };
	};
}

TEST(KeyMapping, TheTableNamesAHundredAndFourVirtualKeysEachOnceAndNoneElse)
{
	int named = 0;
	std::set<int> keys;
	// Goes well past 255 because keypad Enter has a code of its own above the byte range, 269,
	// which is 256 + 13.
	for (std::uint32_t vk = 0; vk < 1024; ++vk) {
		const int key = VTL::VirtualKeyToImGuiKey(vk);
		if (key != ImGuiKey_None) {
			++named;
			keys.insert(key);
		}
	}
	EXPECT_EQ(named, 104);
	// As many distinct keys as named codes means that no two codes share a key.
	EXPECT_EQ(keys.size(), 104u);
	const std::pair<std::uint32_t, int> cases[] = {
		{ 48, ImGuiKey_0 }, { 57, ImGuiKey_9 }, { 65, ImGuiKey_A }, { 66, ImGuiKey_B }, { 90, ImGuiKey_Z },
		{ 112, ImGuiKey_F1 }, { 118, ImGuiKey_F7 }, { 123, ImGuiKey_F12 }, { 96, ImGuiKey_Keypad0 }, { 105, ImGuiKey_Keypad9 },
		{ 13, ImGuiKey_Enter }, { 269, ImGuiKey_KeypadEnter }, { 109, ImGuiKey_KeypadSubtract }, { 192, ImGuiKey_GraveAccent },
		{ 91, ImGuiKey_LeftSuper }, { 163, ImGuiKey_RightCtrl }, { 93, ImGuiKey_Menu }, { 12, ImGuiKey_None },
		{ 16, ImGuiKey_None },
	};
	for (const auto& [vk, key] : cases) {
		EXPECT_EQ(VTL::VirtualKeyToImGuiKey(vk), key) << vk;
	}
}

TEST(KeyMapping, ScanCodesGoThroughTheLayoutThenTheOverrides)
{
	// From 71 on come the overrides. Scan 71 gives 103, keypad 7, whatever Num Lock says, and 156
	// gives 269, so that keypad Enter stays apart from Enter, 13.
	const std::pair<std::uint32_t, std::uint32_t> cases[] = {
		{ 0x1E, 'A' }, { 0x41, 118 }, { 0x1C, 13 },      // the layout's
		{ 74, 109 }, { 78, 107 },                       // keypad minus and plus keep the layout's
		{ 0xB5, 0 },                                    // extended, without an override: nothing
		{ 71, 103 }, { 72, 104 }, { 73, 105 }, { 75, 100 }, { 76, 101 }, { 77, 102 }, { 79, 97 }, { 80, 98 }, { 81, 99 },
		{ 82, 96 }, { 83, 110 }, { 156, 269 }, { 157, 163 }, { 184, 165 }, { 199, 36 }, { 200, 38 }, { 201, 33 },
		{ 203, 37 }, { 205, 39 }, { 207, 35 }, { 208, 40 }, { 209, 34 }, { 210, 45 }, { 211, 46 }, { 219, 91 },
		{ 220, 92 }, { 221, 93 },
	};
	for (const auto& [scan, vk] : cases) {
		EXPECT_EQ(VTL::ScanCodeToVirtualKey(scan), vk) << scan;
	}
}

// The key is down for five polls and up for one, yet only the two changes may arrive: the repeats
// are filtered out before ImGui's queue.
TEST_F(ShownEditor, AHeldKeyGivesImGuiOneDownAndOneUp)
{
	input().SetKey(game::scan::kA, true);
	for (int i = 0; i < 5; ++i) {
		Poll();  // repeats, held for longer each time
	}
	input().SetKey(game::scan::kA, false);
	Poll();
	const auto events = Pending();
	ASSERT_EQ(events.size(), 2u);
	EXPECT_TRUE(Is(events[0], Kind::Key, ImGuiKey_A, true));
	EXPECT_TRUE(Is(events[1], Kind::Key, ImGuiKey_A, false));
}

TEST_F(ShownEditor, ScanCodesReachImGuiAsTheirKeys)
{
	const std::pair<std::uint32_t, int> cases[] = {
		{ game::scan::kKeypad7, ImGuiKey_Keypad7 },        // Num Lock off: the layout says home
		{ game::scan::kKeypadEnter, ImGuiKey_KeypadEnter },
		{ game::scan::kEnter, ImGuiKey_Enter },
		{ game::scan::kKeypadMinus, ImGuiKey_KeypadSubtract },
		{ game::scan::kKeypadPlus, ImGuiKey_KeypadAdd },
		{ game::scan::kHome, ImGuiKey_Home },
		{ 0x9D, ImGuiKey_RightCtrl },
	};
	for (const auto& [scan, key] : cases) {
		Key(scan);
		const auto events = Pending();
		// No frame runs between cases, so the queue keeps growing and the newest press and release
		// are its last two entries.
		ASSERT_GE(events.size(), 2u);
		EXPECT_TRUE(Is(events[events.size() - 2], Kind::Key, key, true)) << scan;
		EXPECT_TRUE(Is(events.back(), Kind::Key, key, false)) << scan;
	}
}

TEST_F(OverlayFixture, F7ShowsAndHidesWithoutAKeyEventOfItsOwnForImGui)
{
	// The toggle comes with the key's release. The press falls while the editor is hidden, and the
	// release that shows it is not passed on either.
	ToggleEditor();
	EXPECT_TRUE(VTL::Gui::isShown.load());
	EXPECT_TRUE(Pending().empty());
	// Pressed while shown, ImGui sees the press; the release hides the
	// editor, which lets go of what ImGui holds.
	input().SetKey(game::scan::kF7, true);
	Poll();
	ASSERT_EQ(Pending().size(), 1u);
	EXPECT_TRUE(Is(Pending()[0], Kind::Key, ImGuiKey_F7, true));
	input().SetKey(game::scan::kF7, false);
	Poll();
	EXPECT_FALSE(VTL::Gui::isShown.load());
	// One release, not two: letting go of held keys queues it, and the F7 release that caused the
	// hiding adds none of its own.
	ASSERT_EQ(Pending().size(), 2u);
	EXPECT_TRUE(Is(Pending()[1], Kind::Key, ImGuiKey_F7, false));
}

TEST_F(OverlayFixture, CharactersReachImGuiOnlyWhileTheEditorIsShown)
{
	input().Type('h');
	Poll();
	EXPECT_TRUE(Pending().empty());
	ToggleEditor();
	input().Type('h');
	// A character beyond ASCII has to arrive as one code point, not as a sequence of bytes.
	input().Type(0x00E9);
	Poll();
	const auto events = Pending();
	ASSERT_EQ(events.size(), 2u);
	EXPECT_EQ(events[0].kind, Kind::Character);
	EXPECT_EQ(events[0].character, unsigned('h'));
	EXPECT_EQ(events[1].character, 0x00E9u);
}

TEST_F(ShownEditor, TheWheelGivesVerticalStepsUpPositiveDownNegative)
{
	input().Wheel(1);
	Poll();
	input().Wheel(-1);
	Poll();
	// The event's value is the number of steps and its code gives the direction, so 3 on the
	// wheel-down code becomes -3.
	input().Send({ Button(RE::INPUT_DEVICE::kMouse, game::mouse::kWheelDown, 3.0f) });
	Poll();
	const auto events = Pending();
	ASSERT_EQ(events.size(), 3u);
	for (const auto& [e, y] : { std::pair{ events[0], 1.0f }, { events[1], -1.0f }, { events[2], -3.0f } }) {
		EXPECT_EQ(e.kind, Kind::MouseWheel);
		EXPECT_EQ(e.wheelX, 0.0f);
		EXPECT_EQ(e.wheelY, y);
	}
}

TEST_F(ShownEditor, MouseButtonsZeroToFourReachImGuiAndOthersAreDropped)
{
	// Of these nine events only the fresh presses of buttons 3 and 4 may arrive. The held repeat
	// of 4 comes before its fresh press, so a repeat let through would show up as a third event.
	input().Send({ Button(RE::INPUT_DEVICE::kMouse, 5), Button(RE::INPUT_DEVICE::kMouse, 6), Button(RE::INPUT_DEVICE::kMouse, 7),
		Button(RE::INPUT_DEVICE::kGamepad, 0x1000), Button(RE::INPUT_DEVICE::kVirtualKeyboard, game::scan::kA),
		{ RE::INPUT_DEVICE::kMouse, RE::INPUT_EVENT_TYPE::kMouseMove, 0x0A }, Button(RE::INPUT_DEVICE::kMouse, 3),
		Button(RE::INPUT_DEVICE::kMouse, 4, 1.0f, 0.5f),  // a held repeat
		Button(RE::INPUT_DEVICE::kMouse, 4) });
	Poll();
	const auto events = Pending();
	ASSERT_EQ(events.size(), 2u);
	EXPECT_TRUE(Is(events[0], Kind::MouseButton, 3, true));
	EXPECT_TRUE(Is(events[1], Kind::MouseButton, 4, true));
}

TEST_F(WithAWindow, ALeftReleaseOverAnImGuiWindowDoesNotPickOneElsewhereDoes)
{
	// Comes first, while no target is held, so a null target afterwards shows that the release
	// picked nothing.
	MoveTo(kOverWindow);
	Press();
	Release();
	EXPECT_EQ(Target(), nullptr);

	MoveTo(CentreOf(kGuard));
	Press();
	Release();
	EXPECT_EQ(Target(), Reference(kGuard));

	// A press that began over the window still picks where it is released.
	MoveTo(kOverWindow);
	Press();
	MoveTo(CentreOf(kRock));
	Release();
	EXPECT_EQ(Target(), Reference(kRock));

	// The right button never picks.
	MoveTo(CentreOf(kSlab));
	// The cursor is over the slab while the rock is still the target, so a pick by the right
	// button would change the result.
	input().SetMouseButton(game::mouse::kRight, true);
	host->RunFrames(2);
	input().SetMouseButton(game::mouse::kRight, false);
	host->RunFrames(1);
	EXPECT_EQ(Target(), Reference(kRock));
}

TEST_F(WithAWindow, WithoutTheCursorsPositionNothingIsPicked)
{
	MoveTo(CentreOf(kGuard));
	Press();
	// Set after the press, so that the release is what meets the failing query. The cursor is on
	// the guard, which would be picked if its position were known.
	vtlwin::sim::SetCursorQueryFault(true);
	Release();
	vtlwin::sim::SetCursorQueryFault(false);
	EXPECT_EQ(Target(), nullptr);
}

TEST_F(OverlayFixture, FromTheSecondToggleOnHidingSavesTheCursorAndShowingPutsItBack)
{
	const auto moveTo = [&](int x, int y) {
		input().MoveCursor(x, y);
		// Reads the position back, so later comparisons use what the system reports and not what
		// was asked for.
		return Cursor();
	};
	const auto start = moveTo(100, 100);
	ToggleEditor();  // shows; no cursor saved yet, none moved
	EXPECT_EQ(Cursor(), start);
	// The editor is hidden at x 200 in the first round and at x 300 in the second, so a position
	// saved once and never renewed would fail the second round.
	for (int round = 0; round < 2; ++round) {
		const auto hiddenAt = moveTo(200 + round * 100, 300);
		ToggleEditor();  // hides: saved
		EXPECT_FALSE(VTL::Gui::isShown.load());
		// Moves the cursor elsewhere while hidden; otherwise showing the editor would have nothing
		// visible to restore.
		moveTo(900, 600);
		ToggleEditor();  // shows: back where it was hidden
		EXPECT_EQ(Cursor(), hiddenAt) << round;
	}
}

TEST_F(OverlayFixture, TheGamesInputControlByteFollowsEveryToggle)
{
	auto* control = RE::InputControlState::GetSingleton();
	ASSERT_NE(control, nullptr);
	EXPECT_EQ(control->ignoreKeyboardMouse, 0);
	// Starting hidden, five toggles end with the editor shown, which the step after the loop
	// relies on.
	for (int i = 0; i < 5; ++i) {
		ToggleEditor();
		EXPECT_EQ(control->ignoreKeyboardMouse, VTL::Gui::isShown.load() ? 1 : 0) << i;
	}
	// Hidden by someone else, the next F7 shows again.
	VTL::Gui::isShown.store(false);
	// The toggle goes by isShown itself. One that kept its own count would take the editor for
	// shown and hide it here.
	ToggleEditor();
	EXPECT_TRUE(VTL::Gui::isShown.load());
	EXPECT_EQ(control->ignoreKeyboardMouse, 1);
}

TEST_F(UnstartedOverlay, WithoutTheInputControlObjectF7StillToggles)
{
	auto options = Options(folders);
	// The fault has to be in the options before the game boots, which is why this test starts the
	// game itself.
	options.faults.noInputControl = true;
	Start(options);
	EXPECT_EQ(RE::InputControlState::GetSingleton(), nullptr);
	ToggleEditor();
	EXPECT_TRUE(VTL::Gui::isShown.load());
}

TEST_F(UnstartedOverlay, BeforeImGuiExistsNothingIsFedOrPickedButF7Toggles)
{
	// Stops before the device is made, and with it ImGui's context. Until then Pending() must not
	// be called, since it goes through ImGui::GetIO().
	Start(Options(folders), false);
	ASSERT_EQ(ImGui::GetCurrentContext(), nullptr);
	ToggleEditor();
	EXPECT_TRUE(VTL::Gui::isShown.load());
	input().Type('x');
	Key(game::scan::kA);
	input().SetMouseButton(game::mouse::kLeft, true);
	Poll();
	input().SetMouseButton(game::mouse::kLeft, false);
	Poll();
	EXPECT_EQ(VTL::Target::GetSingleton()->GetReference().get(), nullptr);

	// Once the device is made, ImGui has received nothing from before.
	host->CreateDevice();
	ASSERT_NE(ImGui::GetCurrentContext(), nullptr);
	EXPECT_TRUE(Pending().empty());
}

TEST_F(ShownEditor, HidingReleasesInImGuiWhatItHoldsDown)
{
	// An ASSERT inside a helper leaves only the helper. This wrapper ends the test as well, so it
	// can't go on with nothing held down.
	ASSERT_NO_FATAL_FAILURE(HoldKeyAndButton());
	ToggleEditor();
	ReleaseWhileHiddenThenShow();
}

TEST_F(ShownEditor, BuildInTheMainWindowHidesAndReleasesInImGuiWhatItHoldsDown)
{
	host->RunFrames(2);
	// Between Presents a frame is begun: place the main window, open its
	// builder node and find "Build" as ImGui's navigation target.
	ImGui::SetWindowPos("Vantorel", ImVec2(20.0f, 10.0f));
	ImGui::SetWindowSize("Vantorel", ImVec2(512.0f, 700.0f));
	ImGuiWindow* window = ImGui::FindWindowByName("Vantorel");
	ASSERT_NE(window, nullptr);
	// ImGui hashes a label with its parent's ID as the seed: the node's from the window, the
	// button's from the node. Storing 1 under the node's ID opens it in the next frame, and only
	// then is the button drawn.
	const ImGuiID node = ImHashStr("Overhead Builder", 0, window->ID);
	window->DC.StateStorage->SetInt(node, 1);
	host->RunFrames(1);
	const ImGuiID buildId = ImHashStr("Build", 0, node);
	// ImGui records the rectangle of the item that has navigation focus as it draws it, which
	// gives the button's place without fixed coordinates.
	ImGui::SetFocusID(buildId, window);
	host->RunFrames(1);
	// The next frame has begun: the button's rectangle is what it was drawn with.
	ASSERT_EQ(GImGui->NavId, buildId);
	const ImRect build = ImGui::WindowRectRelToAbs(window, window->NavRectRel[0]);
	// An empty rectangle would mean that the button was never drawn, and the click below would
	// miss it.
	ASSERT_GT(build.GetWidth(), 0.0f);
	input().MoveCursor(static_cast<int>(build.GetCenter().x), static_cast<int>(build.GetCenter().y));
	ASSERT_NO_FATAL_FAILURE(HoldKeyAndButton());
	// The frames run by HoldKeyAndButton also let ImGui register the hover, so the click is known
	// to land on the button.
	ASSERT_EQ(GImGui->HoveredIdPreviousFrame, buildId);

	input().SetMouseButton(game::mouse::kLeft, true);
	host->RunFrames(2);
	input().SetMouseButton(game::mouse::kLeft, false);
	host->RunFrames(2);
	ASSERT_FALSE(VTL::Gui::isShown.load());
	// ImGui's releases are queued as the editor goes away, for its next frame.
	const auto queued = Pending();
	// Searched for and not indexed, because the click on the button may leave other events in the
	// queue.
	EXPECT_TRUE(std::any_of(queued.begin(), queued.end(), [](const Event& e) { return Is(e, Kind::Key, ImGuiKey_A, false); }));
	EXPECT_TRUE(std::any_of(queued.begin(), queued.end(), [](const Event& e) { return Is(e, Kind::MouseButton, 1, false); }));
	ReleaseWhileHiddenThenShow();
}
