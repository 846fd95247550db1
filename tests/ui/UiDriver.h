#pragma once
// The UI driver: runs real ImGui frames around the code under test and acts on
// its controls with real input, finding each control by its label path.
//
//   vtlui::Driver ui([&] {                       // drawn every frame
//       ImGui::Begin("Test");
//       changed |= VTL::InputBSFixedString("Name", &name);
//       ImGui::End();
//   });
//   ui.Frame();                                   // windows exist after a frame
//   EXPECT_TRUE(ui.TypeInto(ui.Find("Test", { "Name" }), "Whiterun"));
//
// Finding. A control is its window (by name) and its ImGui id, which is the
// window's id hashed with each part of the path in turn, as ImGui's id stack
// does: tree nodes that are open push their label, PushID(string) and labels
// hash the string ("##" is part of the label, "###" starts the hash afresh),
// PushID(int) hashes the integer. Windows made by ImGui get names of their
// own: `ChildWindow` names the window of BeginChild(label), `FrameWindow` that
// of BeginChildFrame / BeginListBox(label), `TopPopup` the open popup that is
// in front (a combo's list, a context menu).
//
// Locating. `Locate` gives a control's rectangle this frame: it makes the
// control ImGui's navigation target (SetFocusID), runs one frame and reads the
// rectangle ImGui kept for it. That works for controls scrolled out of view and
// fails for controls that were not drawn (closed tree nodes and popups, rows a
// list clipper skipped). `Reveal` also scrolls a control into view with real
// wheel steps; `ScrollToFind` scrolls a clipped list from its top until a row
// is drawn.
//
// Acting. Every action is real input, one change per frame: the mouse moves,
// then presses, then releases (a button fires on the release frame); before
// pressing, the driver checks that ImGui sees the control under the mouse.
// After a click time passes beyond the double-click time, so two actions never
// make a double click. A key is held one frame. Drags move in steps of a few
// pixels, past ImGui's drag threshold. Actions return an assertion result:
// EXPECT_TRUE(ui.Click(item)) reports what went wrong.
//
// Costs: about 5 frames for a click, 10 for a drag, a dozen for a typed entry.

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "Frames.h"

namespace vtlui
{
	// One part of a label path: a label or pushed string, a pushed integer
	// (ImGui's own Combo pushes each entry's index), or a pushed pointer.
	class PathPart
	{
	public:
		PathPart(const char* label) : _label(label) {}
		PathPart(std::string label) : _label(std::move(label)) {}
		PathPart(int id) : _kind(Kind::Int), _int(id) {}
		static PathPart Pointer(const void* pointer)
		{
			PathPart part(0);
			part._kind = Kind::Pointer;
			part._pointer = pointer;
			return part;
		}

		ImGuiID Hash(ImGuiID seed) const;
		std::string Text() const;

	private:
		enum class Kind { Label, Int, Pointer };
		Kind _kind{ Kind::Label };
		std::string _label;
		int _int{ 0 };
		const void* _pointer{ nullptr };
	};

	using Path = std::initializer_list<PathPart>;

	// A control: the window it is drawn in and its id there.
	struct Item
	{
		std::string window;
		ImGuiID id{ 0 };
		std::string path;  // for messages
	};

	class Driver
	{
	public:
		static constexpr float kFrameSeconds = 1.0f / 60.0f;

		explicit Driver(std::function<void()> draw);

		// Frames.
		void Frame();
		void RunFrames(int count);
		// One frame in which `seconds` pass.
		void Wait(float seconds);

		// Finding.
		Item Find(std::string_view window, Path path) const;
		// The window of BeginChild(last part of `path`) drawn in `parent`.
		std::string ChildWindow(std::string_view parent, Path path) const;
		// The window of BeginChildFrame or BeginListBox(last part of `path`).
		std::string FrameWindow(std::string_view parent, Path path) const;
		// The open popup in front, or "" when none is open.
		std::string TopPopup() const;
		ImGuiWindow* Window(std::string_view name) const;

		// Locating.
		std::optional<ImRect> Locate(const Item& item);
		std::optional<ImRect> Reveal(const Item& item);
		// Scrolls `list` (a window name) from its top, one wheel step at a time,
		// until `item` is drawn; false when the end comes first.
		bool ScrollToFind(const Item& item, std::string_view list);

		// Acting.
		testing::AssertionResult Hover(const Item& item);
		testing::AssertionResult Click(const Item& item, ImGuiMouseButton button = ImGuiMouseButton_Left);
		testing::AssertionResult Drag(const Item& item, ImVec2 by);
		// Clicks a text field, selects its text, types `text` and presses Enter.
		testing::AssertionResult TypeInto(const Item& item, std::string_view text);
		// Characters for the field that has the keyboard, one a frame.
		void Type(std::string_view text);
		void PressKey(ImGuiKey key);
		void PressCtrl(ImGuiKey key);
		// Opens a combo and clicks its entry, found by its path in the popup.
		testing::AssertionResult ChooseComboEntry(const Item& combo, Path entry);

		// Reading.
		bool IsTreeNodeOpen(const Item& node) const;
		bool IsPopupOpen(ImGuiID popup) const;
		bool IsComboOpen(const Item& combo) const;
		ImGuiID HoveredId() const { return GImGui->HoveredId; }

		// The frames and their raw input, for tests that set exact frames.
		vtlui::Frames& input() { return _frames; }

	private:
		bool Visible(const ImGuiWindow& window, const ImRect& rect) const;
		// One wheel step over the window; false when it did not scroll.
		bool Wheel(ImGuiWindow& window, float steps);
		// Scrolls a child window's parents until the child is in view.
		bool RevealWindow(ImGuiWindow& window);

		vtlui::Frames _frames;
		std::function<void()> _draw;
	};
}
