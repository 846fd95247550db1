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
// Modifier keys. Ctrl, Shift and Alt are keys like any other: each goes down
// in a frame of its own, with the modifier state that newer back ends send
// beside the key, and up again after the action.
//
//   ui.PressCtrl(ImGuiKey_A);                     // Ctrl+A: 4 frames
//   ui.PressCtrl(ImGuiKey_Enter);                 // Ctrl+Enter
//   ui.ClickWith(item, vtlui::kShift);            // Shift+Click: 7 frames
//   ui.CtrlClick(item);                           // the same with Ctrl
//   ui.PressWith(vtlui::kCtrl | vtlui::kShift, ImGuiKey_Z);   // 6 frames
//   ui.HoldModifiers(vtlui::kAlt, true);          // held through other actions
//
// Exact values. `SetValue` Ctrl+Clicks a slider, drag or scalar input so that
// it turns into a text field (a scalar input is one already), types the text
// and presses Enter; it fails unless ImGui reported the edit. Components of
// DragFloat3, SliderFloat2 and the like are `Component(item, n)`; those of a
// colour edit in RGB mode are its "##X", "##Y", "##Z" (and "##W"):
//
//   EXPECT_TRUE(ui.SetValue(ui.Find("W", { "Speed" }), "2.5"));          // 9 frames + 1 a character
//   EXPECT_TRUE(ui.SetValue(ui.Component(ui.Find("W", { "Position" }), 1), "-40"));
//   EXPECT_TRUE(ui.SetValue(ui.Within(ui.Find("W", { "Tint" }), { "##Y" }), "128"));
//
// Points. `ClickAt` and `DragFrom` act at a fraction of a control's rectangle
// (0,0 its top left, 1,1 its bottom right), checking first that the control
// is under the mouse; `ClickScreen` and `DragScreen` act at points of the
// game's window, where no ImGui control need be (a gizmo, a pick):
//
//   auto picker = ui.Find("W", { "Colour" });
//   EXPECT_TRUE(ui.ClickAt(ui.Within(picker, { "hue" }), 0.5f, 0.25f));   // 5 frames
//   EXPECT_TRUE(ui.DragFrom(ui.Within(picker, { "sv" }), 0.1f, 0.1f, 30, 30));
//   EXPECT_TRUE(ui.DragScreen({ 600, 400 }, { 660, 380 }));               // 5 frames + 1 each 4 pixels
//   EXPECT_TRUE(ui.ClickScreen({ 600, 400 }));                            // 4 frames
//
// Reading. `ShownText` gives the text a window, a tree node's subtree or a
// table shows, read from what the last frame drew (clipped text left out; a
// line cut by an edge counts whole when its middle shows, else not at all),
// one line per row of text, top to bottom; pieces of a line far apart (table
// columns, a label beside its control) are parted by a tab. `ComboPreview`
// and `ShownValue` give the text inside a combo's or a slider's frame.
// A tree node's subtree is the rows after its own that are indented past it
// (a CollapsingHeader's rows are not). `PresenceOf` tells a control drawn and
// reachable from one drawn but out of navigation's reach (in another window
// than the one named, such as a scrolling table's rows looked for in the
// table's window: found by hovering over the window, a frame each square of
// 12 by 12 pixels) and from one not drawn, which takes as long; `Locate`
// answers "drawn?" in one frame. `IsEnabled` hovers the control: a disabled
// one says so.
//
//   EXPECT_EQ(ui.ShownText("W"), "W\nTarget is not selected\n");        // no frame
//   EXPECT_EQ(ui.ShownText(ui.Find("W", { "Stats" })), "Stats\nHealth\t100\n");   // 1 frame
//   EXPECT_EQ(ui.ComboPreview(ui.Find("W", { "Kind" })), "Static");       // 1 frame
//   EXPECT_EQ(ui.ShownValue(ui.Find("W", { "Speed" })), "2.500");         // 1 frame
//   EXPECT_FALSE(ui.IsEnabled(ui.Find("W", { "Save" })));                // 2 frames
//   EXPECT_EQ(ui.PresenceOf(ui.Find("W", { "Hidden" })), vtlui::Presence::NotDrawn);  // ~2,100 frames (500 x 600)
//
// Tree nodes. `IsTreeNodeOpen` says whether the node is open as ImGui draws
// it, nodes open by default or by SetNextItemOpen included: ImGui's stored
// state when it has one, else the direction of the node's arrow (a frame to
// find the node, and wheel steps to scroll it into view, where its arrow is
// drawn). `Open` clicks a closed node and leaves an open one alone.
//
//   EXPECT_TRUE(ui.IsTreeNodeOpen(ui.Find("W", { "Weather" })));          // 0 or 1 frame
//   EXPECT_TRUE(ui.Open(ui.Find("W", { "Weather" })));                    // 0 or 1, 6 to open
//
// Pickers. `ChoosePicker` opens a form picker (the filtered combo), types the
// filter when one is given, scrolls its list until the row with the label
// shows and clicks it; `ChoosePickerByKeys` moves to the row with Up and Down
// and presses Enter:
//
//   EXPECT_TRUE(ui.ChoosePicker(ui.Find("W", { "Water Type" }), "DefaultWater", "dwat"));  // ~20 frames
//   EXPECT_TRUE(ui.ChoosePickerByKeys(ui.Find("W", { "Water Type" }), "DefaultWater"));
//
// A row is named by its whole text or by the editor id before its " [form
// id]". The list keeps its forms in editor-id order, so the mouse halves it
// by the scrollbar and wheels the last steps (about 45 frames over 5,000
// forms), the keys page towards the row (about 500 frames there, one to a
// few dozen through a filter); a list out of that order is gone through from its top.
// Either fails naming the picker when no row shows the label, and checks
// that the picker closed showing the row chosen.
//
// Tables. A control in a table hashes under the table's id, also when the
// table scrolls (ScrollY, ScrollX) and its rows live in a child window;
// `InTable` finds it by label. `CellText` and `TableCell` take a row as a
// row of text shown, counted from the table's top as drawn (a header row
// counts; rows scrolled away do not). `Reveal` scrolls both ways, so Click
// works on any of them:
//
//   auto table = ui.Find("W", { "Rows" });
//   EXPECT_TRUE(ui.Click(ui.InTable(table, { 150, "##on" })));            // ~5 frames + scrolling
//   EXPECT_EQ(ui.CellText(table, 3, 1), "Send");
//
// Popups. `ContextMenu` right-clicks a control and fails unless a popup
// opened, which is then `TopPopup()`; `ChooseContextItem` clicks an entry in
// it. `PopupWindow` names
// the window of BeginPopup(id) / BeginPopupContextItem(id) from the popup's
// id, found as any control is (in a table or a child window too). A modal
// popup's window is named by its label.
//
//   EXPECT_TRUE(ui.ChooseContextItem(ui.Find("W", { "Row" }), { "Delete" })); // 10 frames
//   EXPECT_TRUE(ui.Click(ui.Find("Confirm", { "OK" })));                      // a modal "Confirm"
//
// Multi-line text. `TypeMultiline` selects a multi-line field's text, types
// the new text (its "\n" as new-line characters) and confirms with
// Ctrl+Enter; in a field that takes Ctrl+Enter for a new line, that line is
// taken back with Backspace and Enter confirms. No line is added either way.
//
//   EXPECT_TRUE(ui.TypeMultiline(ui.Find("W", { "Notes" }), "first\nsecond"));  // 13 frames + 1 a character
//
// Costs: 5 frames for a click, 6 for a drag and one more each 4 pixels
// dragged (16 for 40 pixels), a dozen for a typed entry or value (11 or 9,
// and one frame a character), none or 1 for reading; scrolling adds three
// frames a wheel step.

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <cstdint>
#include <initializer_list>
#include <memory>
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

	// Modifier keys held through an action; combine with |.
	enum Modifier : int
	{
		kNoModifier = 0,
		kCtrl = 1,
		kShift = 2,
		kAlt = 4,
	};

	enum class Presence
	{
		NotDrawn,           // not submitted last frame (closed node, clipped row, popup shut)
		Drawn,              // submitted and reachable by navigation
		DrawnNotNavigable,  // submitted, found only under the mouse
	};

	class Driver
	{
	public:
		static constexpr float kFrameSeconds = 1.0f / 60.0f;

		explicit Driver(std::function<void()> draw);
		// Acts in frames that another program runs and draws (a game's
		// overlay): nothing of the driver's own is drawn.
		explicit Driver(FrameSource& frames);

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
		// A control inside another: `path` hashed on from `item`'s id.
		Item Within(const Item& item, Path path) const;
		// Component `index` of DragFloat3, SliderInt2, InputFloat4 and the like.
		Item Component(const Item& item, int index) const;
		// A control in the table BeginTable(`table`'s last part): in the
		// table's child window when it scrolls, hashed under the table's id.
		Item InTable(const Item& table, Path path) const;
		// The window of BeginPopup(id) or BeginPopupContextItem(id), from the
		// popup's id found as any control is.
		std::string PopupWindow(const Item& popup) const;

		// Locating.
		std::optional<ImRect> Locate(const Item& item);
		std::optional<ImRect> Reveal(const Item& item);
		// Scrolls `list` (a window name) from its top, one wheel step at a time,
		// until `item` is drawn; false when the end comes first.
		bool ScrollToFind(const Item& item, std::string_view list);
		// Drags the window's scrollbar so that it is scrolled `fraction` of the
		// way; false when it has none.
		bool DragScrollbar(ImGuiWindow& window, float fraction);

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
		void PressShift(ImGuiKey key);
		// `key` pressed while `modifiers` are held.
		void PressWith(int modifiers, ImGuiKey key);
		// Holds or lets go the modifier keys, a key a frame.
		void HoldModifiers(int modifiers, bool down);
		testing::AssertionResult ClickWith(const Item& item, int modifiers, ImGuiMouseButton button = ImGuiMouseButton_Left);
		testing::AssertionResult CtrlClick(const Item& item) { return ClickWith(item, kCtrl); }
		testing::AssertionResult ShiftClick(const Item& item) { return ClickWith(item, kShift); }
		// Types an exact value into a slider, drag, scalar input or one of their
		// components; fails unless ImGui reported the edit.
		testing::AssertionResult SetValue(const Item& item, std::string_view text);
		// At a fraction of the control's rectangle.
		testing::AssertionResult ClickAt(const Item& item, float fx, float fy, ImGuiMouseButton button = ImGuiMouseButton_Left);
		testing::AssertionResult DragFrom(const Item& item, float fx, float fy, float dx, float dy);
		// At points of the game's window (ImGui's display coordinates).
		testing::AssertionResult ClickScreen(ImVec2 at, ImGuiMouseButton button = ImGuiMouseButton_Left);
		// In `steps` moves (0: a move every few pixels).
		testing::AssertionResult DragScreen(ImVec2 from, ImVec2 to, int steps = 0);
		// Opens a tree node unless it is open.
		testing::AssertionResult Open(const Item& node);
		// Chooses the row shown as `label` in a form picker, after typing
		// `filter` into its filter field when one is given.
		testing::AssertionResult ChoosePicker(const Item& picker, std::string_view label, std::string_view filter = "");
		testing::AssertionResult ChoosePickerByKeys(const Item& picker, std::string_view label, std::string_view filter = "");
		// Right-clicks `item`; the popup that opened is TopPopup().
		testing::AssertionResult ContextMenu(const Item& item);
		testing::AssertionResult ChooseContextItem(const Item& item, Path entry);
		// Types into a multi-line field and confirms it without a new line.
		testing::AssertionResult TypeMultiline(const Item& item, std::string_view text);
		// Opens a combo and clicks its entry, found by its path in the popup.
		testing::AssertionResult ChooseComboEntry(const Item& combo, Path entry);

		// Reading.
		// Open as ImGui draws it; a node open by default and never toggled
		// takes a frame to find, and is scrolled into view to read its arrow.
		bool IsTreeNodeOpen(const Item& node) const;
		// The text shown by a window, by a tree node and what it holds, or by a
		// table (an Item from Find), as the last frame drew it.
		std::string ShownText(std::string_view window) const;
		std::string ShownText(const Item& item);
		// The text in a combo's frame, in a slider's or drag's frame.
		std::string ComboPreview(const Item& combo);
		std::string ShownValue(const Item& control);
		// The text shown in a table's cell: rows of text as shown and columns,
		// from 0.
		std::string CellText(const Item& table, int row, int column);
		std::optional<ImRect> TableCell(const Item& table, int row, int column);
		// Slow unless the control is drawn and reachable.
		Presence PresenceOf(const Item& item);
		// Hovers the control: fails when it is not drawn, not under the mouse
		// or disabled.
		testing::AssertionResult IsEnabled(const Item& item);
		bool IsPopupOpen(ImGuiID popup) const;
		bool IsComboOpen(const Item& combo) const;
		ImGuiID HoveredId() const { return GImGui->HoveredId; }

		// The driver's own frames and their raw input, for tests that set
		// exact frames (not for a driver on another program's frames).
		vtlui::Frames& input() { return *_own; }
		// Raw input for the next frame, whichever runs them.
		vtlui::FrameSource& frames() { return _frames; }

	private:
		// Opens a picker and types its filter.
		testing::AssertionResult OpenPicker(const Item& picker, std::string_view filter);
		// Whether the picker closed showing the row chosen.
		testing::AssertionResult Chosen(const Item& picker, std::string_view label);
		// The text drawn inside the control's rectangle.
		std::string TextIn(const Item& item);
		testing::AssertionResult HoverAt(const Item& item, ImVec2 fraction);
		// Whether the mouse is over the enabled control.
		testing::AssertionResult UnderMouse(const Item& item) const;
		testing::AssertionResult OnScreen(ImVec2 at) const;
		void PressAndRelease(ImGuiMouseButton button);
		// The left button down at `from`, moves to `to`, up.
		void DragPath(ImVec2 from, ImVec2 to, int steps);
		// One frame long enough that the next click is not a double click.
		void PastDoubleClick();
		bool Visible(const ImGuiWindow& window, const ImRect& rect) const;
		// One wheel step over the window; false when it did not scroll.
		bool Wheel(ImGuiWindow& window, float steps, ImGuiAxis axis = ImGuiAxis_Y);
		// Scrolls a child window's parents until the child is in view.
		bool RevealWindow(ImGuiWindow& window);

		std::unique_ptr<vtlui::Frames> _own;
		vtlui::FrameSource& _frames;
		std::function<void()> _draw;
		// Why the last Reveal found nothing, for messages.
		std::string _hidden;
	};
}
