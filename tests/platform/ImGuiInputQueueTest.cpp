// Newer ImGui's queued input on 1.86: events wait for the next frame, at most
// one change a key or button a frame, so nothing is lost between frames.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_input_queue.h>

#include <utility>

namespace
{
	// Drives the input queue through a real ImGui context that has no window or renderer. Events
	// are added, applied to ImGuiIO and read back, either through ImGui's own queries or straight
	// from the IO fields. Frame runs one whole frame and keeps what it saw in four flags, because
	// those queries only answer for the current frame. Tests that look at KeysDown call
	// ApplyQueuedEvents alone, and one such call stands for one frame. The context is made and
	// destroyed around every test, so key state starts clear.
	class Queue : public testing::Test
	{
	protected:
		void SetUp() override
		{
			ImGui::CreateContext();
			ImGuiIO& io = ImGui::GetIO();
			// The default display size is negative, which NewFrame asserts against.
			io.DisplaySize = ImVec2(100, 100);
			// Without a file name ImGui neither loads nor saves its settings, so no run depends on
			// an earlier one.
			io.IniFilename = nullptr;
			unsigned char* pixels = nullptr;
			int w = 0, h = 0;
			// Called for its side effect: it builds the font atlas, which NewFrame requires and a
			// renderer would normally do. The pixels are not used.
			io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
		}
		void TearDown() override { ImGui::DestroyContext(); }

		// One frame, its queue applied first as the platform back end does.
		void Frame()
		{
			// Has to come before NewFrame, which finds presses and releases by comparing the IO
			// state with that of the frame before.
			ImGuiInputQueue::ApplyQueuedEvents(io());
			ImGui::NewFrame();
			// False turns key repeat off, so a key that is merely held does not count as pressed.
			pressedA = ImGui::IsKeyPressed(ImGuiKey_A, false);
			releasedA = ImGui::IsKeyReleased(ImGuiKey_A);
			clicked = ImGui::IsMouseClicked(0);
			released = ImGui::IsMouseReleased(0);
			ImGui::EndFrame();
		}

		ImGuiIO& io() { return ImGui::GetIO(); }

		bool pressedA{ false }, releasedA{ false }, clicked{ false }, released{ false };
	};
}

TEST_F(Queue, APressAndItsReleaseInOneFrameAreBothSeenAFrameApart)
{
	ImGuiInputQueue::AddKeyEvent(io(), ImGuiKey_A, true);
	ImGuiInputQueue::AddMouseButtonEvent(io(), 0, true);
	ImGuiInputQueue::AddKeyEvent(io(), ImGuiKey_A, false);
	ImGuiInputQueue::AddMouseButtonEvent(io(), 0, false);
	EXPECT_EQ(ImGuiInputQueue::Pending(io()).size(), 4u);
	Frame();
	EXPECT_TRUE(pressedA);
	EXPECT_TRUE(clicked);
	// A and button 0 have each changed once. The release of A would be a second change, so it
	// stays with the button's release: 4 - 2 = 2.
	EXPECT_EQ(ImGuiInputQueue::Pending(io()).size(), 2u);
	Frame();
	EXPECT_TRUE(releasedA);
	EXPECT_TRUE(released);
	EXPECT_TRUE(ImGuiInputQueue::Pending(io()).empty());
}

TEST_F(Queue, EventsAfterASecondChangeWaitInOrder)
{
	using ImGuiInputQueue::AddKeyEvent;
	AddKeyEvent(io(), ImGuiKey_A, true);
	AddKeyEvent(io(), ImGuiKey_B, true);
	AddKeyEvent(io(), ImGuiKey_A, false);  // the second change of A: waits
	AddKeyEvent(io(), ImGuiKey_C, true);   // and so does what comes after it
	ImGuiInputQueue::ApplyQueuedEvents(io());
	EXPECT_TRUE(io().KeysDown[ImGuiKey_A]);
	EXPECT_TRUE(io().KeysDown[ImGuiKey_B]);
	EXPECT_FALSE(io().KeysDown[ImGuiKey_C]);
	// The next frame's turn: A goes up and C goes down, one change for each key.
	ImGuiInputQueue::ApplyQueuedEvents(io());
	EXPECT_FALSE(io().KeysDown[ImGuiKey_A]);
	EXPECT_TRUE(io().KeysDown[ImGuiKey_C]);
	// A repeat of the state a key already has is no change at all.
	AddKeyEvent(io(), ImGuiKey_C, true);
	// The repeat does not use up C's one change. If it did, this release would wait and C would
	// still be down after the next call.
	AddKeyEvent(io(), ImGuiKey_C, false);
	ImGuiInputQueue::ApplyQueuedEvents(io());
	EXPECT_FALSE(io().KeysDown[ImGuiKey_C]);
}

TEST_F(Queue, WheelStepsAddUpAndCharactersReachTheInputQueue)
{
	ImGuiInputQueue::AddMouseWheelEvent(io(), 0.0f, 1.0f);
	ImGuiInputQueue::AddMouseWheelEvent(io(), 0.5f, 2.0f);
	ImGuiInputQueue::AddInputCharacter(io(), 'q');
	ImGuiInputQueue::AddInputCharacter(io(), 0);  // nothing
	ImGuiInputQueue::ApplyQueuedEvents(io());
	// Wheel steps do not wait for another frame: 1 + 2 = 3 and 0 + 0.5 = 0.5 arrive in one call.
	// These values are exact in a float, so plain equality holds.
	EXPECT_EQ(io().MouseWheel, 3.0f);
	EXPECT_EQ(io().MouseWheelH, 0.5f);
	ASSERT_EQ(io().InputQueueCharacters.Size, 1);
	EXPECT_EQ(io().InputQueueCharacters[0], 'q');
}

TEST_F(Queue, KeysOutsideTheNamedOnesAndButtonsPastFourAreDropped)
{
	ImGuiInputQueue::AddKeyEvent(io(), ImGuiKey_None, true);
	ImGuiInputQueue::AddKeyEvent(io(), ImGuiKey_NamedKey_END, true);
	// Buttons run from 0 to 4, so 5 and -1 are the nearest values outside the range.
	ImGuiInputQueue::AddMouseButtonEvent(io(), 5, true);
	ImGuiInputQueue::AddMouseButtonEvent(io(), -1, true);
	EXPECT_TRUE(ImGuiInputQueue::Pending(io()).empty());
}

TEST_F(Queue, The22KeysOf186KeepTheirPlaceSoItsOwnKeyHandlingWorks)
{
	// Applying an empty queue is enough to fill KeyMap, whose entries are -1 in a new context.
	ImGuiInputQueue::ApplyQueuedEvents(io());
	for (int key = 0; key < ImGuiKey_COUNT; ++key) {
		EXPECT_EQ(io().KeyMap[key], key);
	}
	EXPECT_EQ(ImGuiKey_KeypadEnter, ImGuiKey_KeyPadEnter);
	// GetKeyIndex looks the key up in KeyMap, so it returns the key itself only while the map is
	// the identity.
	EXPECT_EQ(ImGui::GetKeyIndex(ImGuiKey_Enter), ImGuiKey_Enter);
}

TEST_F(Queue, OnlyTheModifierStateKeysSetTheModifiers)
{
	// A Ctrl key alone is a key; its modifier state comes beside it.
	ImGuiInputQueue::AddKeyEvent(io(), ImGuiKey_LeftCtrl, true);
	ImGuiInputQueue::ApplyQueuedEvents(io());
	EXPECT_TRUE(io().KeysDown[ImGuiKey_LeftCtrl]);
	EXPECT_FALSE(io().KeyCtrl);

	const std::pair<ImGuiKey, bool ImGuiIO::*> modifiers[] = { { ImGuiKey_ModCtrl, &ImGuiIO::KeyCtrl },
		{ ImGuiKey_ModShift, &ImGuiIO::KeyShift }, { ImGuiKey_ModAlt, &ImGuiIO::KeyAlt },
		{ ImGuiKey_ModSuper, &ImGuiIO::KeySuper } };
	for (const auto& [key, flag] : modifiers) {
		ImGuiInputQueue::AddKeyEvent(io(), key, true);
		// Applied after the press and again after the release. With a single call the release
		// would be held back as a second change.
		ImGuiInputQueue::ApplyQueuedEvents(io());
		EXPECT_TRUE(io().*flag) << key;
		ImGuiInputQueue::AddKeyEvent(io(), key, false);
		ImGuiInputQueue::ApplyQueuedEvents(io());
		EXPECT_FALSE(io().*flag) << key;
	}
}
