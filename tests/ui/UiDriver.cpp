/*
 * Turns requests on labelled controls into input, runs frames, and judges the outcome from the
 * state ImGui holds afterwards. A label path is hashed to an id, Locate makes that id the
 * navigation target to learn its rectangle, Reveal wheels it into view, and HoverAt moves the
 * mouse there and has UnderMouse confirm the hit before a button goes down. Input takes effect in
 * the frame run next, so the order of input and Frame calls matters throughout. Locating leaves
 * its result in ImGui's navigation state, which Visible and the scrolling code read straight
 * afterwards.
 */
#include "UiDriver.h"

#include <cstdio>

namespace vtlui
{
	namespace
	{
		// ImGui's global context: a reference kept across Frame() sees the new state, which
		// SetValue and TypeMultiline rely on.
		ImGuiContext& Context() { return *GImGui; }

		// For messages only: window "W" and path { "Rows", 3 } give "W > Rows > 3".
		std::string Join(std::string_view window, Path path)
		{
			std::string text(window);
			for (const PathPart& part : path) {
				text += " > " + part.Text();
			}
			return text;
		}

		// A wheel step a frame; ImGui clears the wheel after each frame.
		constexpr int kMaxWheelSteps = 400;
		// Pixels a move along the longer axis, for drags given no step count.
		constexpr int kDragStep = 4;
	}

	// An integer is hashed by its bytes and a label by its characters, so 3 and "3" are different
	// ids although Text() shows both as 3.
	ImGuiID PathPart::Hash(ImGuiID seed) const
	{
		switch (_kind) {
		case Kind::Int:
			return ImHashData(&_int, sizeof(_int), seed);
		case Kind::Pointer:
			return ImHashData(&_pointer, sizeof(_pointer), seed);
		default:
			return ImHashStr(_label.c_str(), 0, seed);
		}
	}

	// ChildWindow builds a window name from this too, so a label must come back unchanged, any
	// "##" included.
	std::string PathPart::Text() const
	{
		switch (_kind) {
		case Kind::Int:
			return std::to_string(_int);
		case Kind::Pointer: {
			// Appended rather than "#" + string: g++ 12 at -O3 reports a false
			// overlap (-Wrestrict) in the inlined insert of that operator.
			std::string text(1, '#');
			text += std::to_string(reinterpret_cast<std::uintptr_t>(_pointer));
			return text;
		}
		default:
			return _label;
		}
	}

	// _own is declared before _frames, so the object exists when the reference is bound to it.
	Driver::Driver(std::function<void()> draw) : _own(std::make_unique<Frames>()), _frames(*_own), _draw(std::move(draw)) {}

	// _own stays null and _draw empty here: input() must not be used, and the source must not call
	// the function Run hands it.
	Driver::Driver(FrameSource& frames) : _frames(frames) {}

	void Driver::Frame() { _frames.Run(_draw, kFrameSeconds); }

	void Driver::RunFrames(int count)
	{
		for (int i = 0; i < count; ++i) {
			Frame();
		}
	}

	void Driver::Wait(float seconds) { _frames.Run(_draw, seconds); }

	// Copied because a string_view need not end in a null. ImGui keeps windows it has stopped
	// drawing, so a non-null result does not prove that the window was drawn last frame.
	ImGuiWindow* Driver::Window(std::string_view name) const { return ImGui::FindWindowByName(std::string(name).c_str()); }

	Item Driver::Find(std::string_view window, Path path) const
	{
		Item item{ std::string(window), 0, Join(window, path) };
		// A window's id is the hash of its full name, child windows included, so an item can be
		// made before its window exists and without running a frame.
		ImGuiID id = ImHashStr(item.window.c_str());
		for (const PathPart& part : path) {
			id = part.Hash(id);
		}
		item.id = id;
		return item;
	}

	// Hashing goes on from the outer id, so Within(Find("W", { "Tint" }), { "##Y" }) equals
	// Find("W", { "Tint", "##Y" }).
	Item Driver::Within(const Item& item, Path path) const
	{
		Item inner{ item.window, item.id, item.path };
		for (const PathPart& part : path) {
			inner.id = part.Hash(inner.id);
			inner.path += " > " + part.Text();
		}
		return inner;
	}

	// Each component is an unlabelled control under PushID(index).
	Item Driver::Component(const Item& item, int index) const { return Within(item, { index }); }

	// Only the window name changes for a scrolling table; the id stays hashed under the table's.
	// Before the table's first frame ImGui has no record of it and the item keeps the window it
	// was given, so call this after a frame.
	Item Driver::InTable(const Item& table, Path path) const
	{
		Item inner = Within(table, path);
		// A table that scrolls keeps its rows in a child window of its own.
		if (const ImGuiTable* found = ImGui::TableFindByID(table.id); found != nullptr && found->InnerWindow != nullptr) {
			inner.window = found->InnerWindow->Name;
		}
		return inner;
	}

	std::string Driver::PopupWindow(const Item& popup) const
	{
		char name[20];
		// ImGui writes popup ids in lower-case hex but child window ids in upper case, and the
		// name must match exactly: id 0x1A2B gives "##Popup_00001a2b".
		std::snprintf(name, sizeof(name), "##Popup_%08x", popup.id);
		return name;
	}

	// The label comes from the last part alone, the id from the whole path: { "List" } in "W" with
	// id 0x12ABCD gives "W/List_0012ABCD". The path needs at least one part.
	std::string Driver::ChildWindow(std::string_view parent, Path path) const
	{
		const Item item = Find(parent, path);
		char suffix[16];
		std::snprintf(suffix, sizeof(suffix), "_%08X", item.id);
		return std::string(parent) + "/" + std::data(path)[path.size() - 1].Text() + suffix;
	}

	// ImGui gives these windows no label in their name, only the id: "W/0012ABCD".
	std::string Driver::FrameWindow(std::string_view parent, Path path) const
	{
		const Item item = Find(parent, path);
		char suffix[16];
		std::snprintf(suffix, sizeof(suffix), "/%08X", item.id);
		return std::string(parent) + suffix;
	}

	std::string Driver::TopPopup() const
	{
		const ImGuiContext& g = Context();
		for (int i = g.OpenPopupStack.Size - 1; i >= 0; --i) {
			// A popup that was asked for but not yet begun has no window; the one below it is
			// taken instead.
			if (const ImGuiWindow* window = g.OpenPopupStack[i].Window) {
				return window->Name;
			}
		}
		return "";
	}

	// Costs one frame and moves ImGui's navigation focus to the item, where it stays. On success
	// NavWindow and NavLayer describe the item found, and Reveal, Visible and ScrollToFind depend
	// on that.
	std::optional<ImRect> Driver::Locate(const Item& item)
	{
		ImGuiWindow* window = Window(item.window);
		if (window == nullptr || item.id == 0) {
			return std::nullopt;
		}
		ImGuiContext& g = Context();
		ImGui::SetFocusID(item.id, window);
		// A window that just appeared asks navigation for its first item, which
		// would take the place of the one asked for.
		g.NavInitRequest = false;
		g.NavInitResultId = 0;
		Frame();
		// NavIdIsAlive is set only when an item with the target's id is submitted in the frame.
		// The id is compared as well because the drawn code may have moved the focus itself.
		if (!g.NavIdIsAlive || g.NavId != item.id || g.NavWindow == nullptr) {
			return std::nullopt;
		}
		// The control may sit in a window nested in the one named (a child
		// that takes no part in navigation of its own).
		return ImGui::WindowRectRelToAbs(g.NavWindow, g.NavWindow->NavRectRel[g.NavLayer]);
	}

	bool Driver::Visible(const ImGuiWindow& window, const ImRect& rect) const
	{
		// Title and menu bars do not scroll.
		const ImVec2 middle = rect.GetCenter();
		// The layer is that of the item located last, so call this straight after Locate.
		if (Context().NavLayer == ImGuiNavLayer_Menu) {
			return window.OuterRectClipped.Contains(middle);
		}
		// Its whole height when it fits, else at least its middle; sideways its
		// middle (selectables reach into the window's padding).
		const ImRect& clip = window.InnerClipRect;
		if (middle.x < clip.Min.x || middle.x > clip.Max.x) {
			return false;
		}
		// With a clip from 100 to 300, a row from 290 to 310 does not count as visible, while a
		// 400 pixel high control does once its middle lies between 100 and 300.
		if (rect.GetHeight() <= clip.GetHeight()) {
			return rect.Min.y >= clip.Min.y && rect.Max.y <= clip.Max.y;
		}
		return middle.y >= clip.Min.y && middle.y <= clip.Max.y;
	}

	// The first frame lets ImGui see which window is under the mouse, the second applies the
	// wheel. An unchanged scroll position means the end of the range, or that the wheel did not
	// reach this window; callers stop on it.
	bool Driver::Wheel(ImGuiWindow& window, float steps, ImGuiAxis axis)
	{
		// Just inside the window's left edge lies its padding, where no child
		// window is, so the wheel goes to this window.
		const ImRect& clip = window.InnerClipRect;
		const float before = window.Scroll[axis];
		_frames.MouseMove(ImVec2(clip.Min.x + 1.0f, clip.GetCenter().y));
		Frame();
		if (axis == ImGuiAxis_X) {
			_frames.MouseWheelH(steps);
		} else {
			_frames.MouseWheel(steps);
		}
		Frame();
		return window.Scroll[axis] != before;
	}

	// Treats the child window as an item of its parent. Reveal calls back here for a parent that
	// is itself a child, so nested windows are brought into view from the outermost inwards.
	bool Driver::RevealWindow(ImGuiWindow& window)
	{
		ImGuiWindow* parent = window.ParentWindow;
		if ((window.Flags & ImGuiWindowFlags_ChildWindow) == 0 || parent == nullptr || window.ChildId == 0) {
			return true;
		}
		return Reveal(Item{ parent->Name, window.ChildId, window.Name }).has_value();
	}

	std::optional<ImRect> Driver::Reveal(const Item& item)
	{
		_hidden = "is not drawn";
		for (int step = 0; step < kMaxWheelSteps; ++step) {
			auto rect = Locate(item);
			if (!rect) {
				return std::nullopt;
			}
			ImGuiWindow& window = *Context().NavWindow;
			const bool child = (window.Flags & ImGuiWindowFlags_ChildWindow) != 0;
			// Parents come first and once: while the window itself is out of view, scrolling
			// inside it cannot bring the control onto the screen.
			if (step == 0 && child) {
				if (!RevealWindow(window)) {
					// Replaces the reason that the inner Reveal left about the window with one
					// that fits this item.
					_hidden = "is in a child window that cannot be scrolled into view";
					return std::nullopt;
				}
				rect = Locate(item);  // where it is now that its window is in view
				if (!rect) {
					_hidden = "is not drawn";
					return std::nullopt;
				}
			}
			if (Visible(window, *rect)) {
				return rect;
			}
			// Sideways first (wide trees and tables), then up or down.
			const ImRect& clip = window.InnerClipRect;
			const float middle = rect->GetCenter().x;
			const bool sideways = middle < clip.Min.x || middle > clip.Max.x;
			// Positive steps scroll left or up. A control whose top is at 50 under a clip starting
			// at 100 gets +1, one below the clip gets -1.
			const bool ok = sideways ? Wheel(window, middle < clip.Min.x ? 1.0f : -1.0f, ImGuiAxis_X)
									 : Wheel(window, rect->Min.y < clip.Min.y ? 1.0f : -1.0f);
			if (!ok) {
				_hidden = "cannot be scrolled into view";
				return std::nullopt;
			}
		}
		_hidden = "cannot be scrolled into view";
		return std::nullopt;
	}

	// For rows that a list clipper skips, which Locate cannot find. Starting from the top means a
	// row above the current position is not missed.
	bool Driver::ScrollToFind(const Item& item, std::string_view list)
	{
		ImGuiWindow* window = Window(list);
		if (window == nullptr || !RevealWindow(*window)) {
			return false;
		}
		for (int step = 0; step < kMaxWheelSteps && window->Scroll.y > 0.0f; ++step) {
			Wheel(*window, 1.0f);
		}
		for (int step = 0; step < kMaxWheelSteps; ++step) {
			if (const auto rect = Locate(item); rect && Visible(*Context().NavWindow, *rect)) {
				return true;
			}
			// A step that moves nothing is the end of the list, so the row is not in it.
			if (!Wheel(*window, -1.0f)) {
				return false;
			}
		}
		return false;
	}

	testing::AssertionResult Driver::Hover(const Item& item) { return HoverAt(item, ImVec2(0.5f, 0.5f)); }

	testing::AssertionResult Driver::HoverAt(const Item& item, ImVec2 fraction)
	{
		const auto rect = Reveal(item);
		if (!rect) {
			return testing::AssertionFailure() << item.path << " " << _hidden;
		}
		// A rectangle from x 100 to 300 with fraction 0.25 gives x 150. Reveal checks only the
		// middle sideways, so a point near a side may still be clipped; UnderMouse then fails.
		_frames.MouseMove(ImVec2(rect->Min.x + rect->GetWidth() * fraction.x, rect->Min.y + rect->GetHeight() * fraction.y));
		Frame();
		return UnderMouse(item);
	}

	testing::AssertionResult Driver::UnderMouse(const Item& item) const
	{
		const ImGuiContext& g = Context();
		if (HoveredId() != item.id) {
			const ImGuiWindow* window = Window(item.window);
			// Roots are compared so that a child window of the same root is not reported as
			// covering the control.
			if (g.HoveredWindow != nullptr && window != nullptr && g.HoveredWindow->RootWindow != window->RootWindow) {
				return testing::AssertionFailure() << item.path << " is covered by the window " << g.HoveredWindow->Name;
			}
			const char* over = g.HoveredWindow != nullptr ? g.HoveredWindow->Name : "no window";
			return testing::AssertionFailure() << item.path << " is not under the mouse (the mouse is over " << over
											   << ", hovered id " << HoveredId() << ", wanted " << item.id << ")";
		}
		// ImGui sets HoveredId for disabled controls too, so a matching id alone does not mean
		// that a click would work.
		if (g.HoveredIdDisabled) {
			return testing::AssertionFailure() << item.path << " is disabled";
		}
		return testing::AssertionSuccess();
	}

	void Driver::PressAndRelease(ImGuiMouseButton button)
	{
		_frames.MouseButton(button, true);
		Frame();
		_frames.MouseButton(button, false);
		Frame();
	}

	// Read from ImGui's settings so that a changed double-click time is respected: 0.30 s gives
	// one frame of 0.35 s.
	void Driver::PastDoubleClick() { Wait(ImGui::GetIO().MouseDoubleClickTime + 0.05f); }

	testing::AssertionResult Driver::Click(const Item& item, ImGuiMouseButton button) { return ClickAt(item, 0.5f, 0.5f, button); }

	// Success means the button was pressed with the control under the mouse; what the control did
	// with it is for the caller to check, as Open does.
	testing::AssertionResult Driver::ClickAt(const Item& item, float fx, float fy, ImGuiMouseButton button)
	{
		if (auto hovered = HoverAt(item, ImVec2(fx, fy)); !hovered) {
			return hovered;
		}
		PressAndRelease(button);
		PastDoubleClick();
		return testing::AssertionSuccess();
	}

	testing::AssertionResult Driver::ClickWith(const Item& item, int modifiers, ImGuiMouseButton button)
	{
		if (auto hovered = Hover(item); !hovered) {
			return hovered;
		}
		// Held only after the hover: ImGui turns wheel steps sideways while Shift is down, which
		// would upset the scrolling in Reveal.
		HoldModifiers(modifiers, true);
		PressAndRelease(button);
		HoldModifiers(modifiers, false);
		PastDoubleClick();
		return testing::AssertionSuccess();
	}

	testing::AssertionResult Driver::Drag(const Item& item, ImVec2 by) { return DragFrom(item, 0.5f, 0.5f, by.x, by.y); }

	testing::AssertionResult Driver::DragFrom(const Item& item, float fx, float fy, float dx, float dy)
	{
		if (auto hovered = HoverAt(item, ImVec2(fx, fy)); !hovered) {
			return hovered;
		}
		const ImVec2 from = ImGui::GetIO().MousePos;
		DragPath(from, ImVec2(from.x + dx, from.y + dy), 0);
		return testing::AssertionSuccess();
	}

	// Presses where the mouse already is, so callers must have moved it to `from` and run a frame.
	void Driver::DragPath(ImVec2 from, ImVec2 to, int steps)
	{
		const ImVec2 by(to.x - from.x, to.y - from.y);
		_frames.MouseButton(ImGuiMouseButton_Left, true);
		Frame();
		if (steps <= 0) {
			const float length = ImMax(ImFabs(by.x), ImFabs(by.y));
			// A drag by (40, -10) takes 10 moves. At least one keeps the division below valid for
			// drags shorter than a step.
			steps = ImMax(1, static_cast<int>(length / kDragStep));
		}
		for (int i = 1; i <= steps; ++i) {
			const float t = static_cast<float>(i) / static_cast<float>(steps);
			_frames.MouseMove(ImVec2(from.x + by.x * t, from.y + by.y * t));
			Frame();
		}
		// Where the steps rounded, the last move lands on the point.
		_frames.MouseMove(to);
		Frame();
		_frames.MouseButton(ImGuiMouseButton_Left, false);
		Frame();
		PastDoubleClick();
	}

	testing::AssertionResult Driver::OnScreen(ImVec2 at) const
	{
		const ImVec2 size = _frames.DisplaySize();
		// The far edges are outside: at a width of 1280, x 1279 passes and 1280 fails.
		if (at.x < 0.0f || at.y < 0.0f || at.x >= size.x || at.y >= size.y) {
			return testing::AssertionFailure() << "the point " << at.x << ", " << at.y << " is outside the game's window ("
											   << size.x << " x " << size.y << ")";
		}
		return testing::AssertionSuccess();
	}

	testing::AssertionResult Driver::ClickScreen(ImVec2 at, ImGuiMouseButton button)
	{
		if (auto inside = OnScreen(at); !inside) {
			return inside;
		}
		_frames.MouseMove(at);
		Frame();
		PressAndRelease(button);
		PastDoubleClick();
		return testing::AssertionSuccess();
	}

	testing::AssertionResult Driver::DragScreen(ImVec2 from, ImVec2 to, int steps)
	{
		// Both ends are checked before any input, so a refused drag leaves the mouse where it was.
		for (const ImVec2 point : { from, to }) {
			if (auto inside = OnScreen(point); !inside) {
				return inside;
			}
		}
		_frames.MouseMove(from);
		Frame();
		DragPath(from, to, steps);
		return testing::AssertionSuccess();
	}

	testing::AssertionResult Driver::SetValue(const Item& item, std::string_view text)
	{
		if (auto hovered = Hover(item); !hovered) {
			return hovered;
		}
		// Ctrl+Click turns a slider or drag into a text field that selects
		// its text; a scalar input is a text field that does so already.
		HoldModifiers(kCtrl, true);
		_frames.MouseButton(ImGuiMouseButton_Left, true);
		Frame();
		// The press has already opened the field. Ctrl must be up before typing, since ImGui's
		// text fields ignore characters while it is held.
		HoldModifiers(kCtrl, false);
		_frames.MouseButton(ImGuiMouseButton_Left, false);
		Frame();
		const ImGuiContext& g = Context();
		if (g.ActiveId != item.id) {
			PastDoubleClick();
			return testing::AssertionFailure() << item.path << " did not turn into a text field";
		}
		Type(text);
		// Read before Enter, which makes the field inactive and so loses the flag.
		const bool edited = g.ActiveId == item.id && g.ActiveIdHasBeenEditedBefore;
		PressKey(ImGuiKey_Enter);
		PastDoubleClick();
		if (g.ActiveId == item.id) {
			return testing::AssertionFailure() << item.path << " kept the keyboard after Enter";
		}
		// Reported last, so that the field is closed even when the value was refused.
		if (!edited) {
			return testing::AssertionFailure() << item.path << " reported no edit for \"" << text
											   << "\" (not a value it takes, or the value it had)";
		}
		return testing::AssertionSuccess();
	}

	testing::AssertionResult Driver::TypeInto(const Item& item, std::string_view text)
	{
		if (auto clicked = Click(item); !clicked) {
			return clicked;
		}
		if (Context().ActiveId != item.id) {
			return testing::AssertionFailure() << item.path << " did not take the keyboard";
		}
		PressCtrl(ImGuiKey_A);
		// Typed characters replace the selection, but an empty text sends none, so the selection
		// has to be deleted.
		if (text.empty()) {
			PressKey(ImGuiKey_Delete);
		}
		Type(text);
		PressKey(ImGuiKey_Enter);
		return testing::AssertionSuccess();
	}

	void Driver::Type(std::string_view text)
	{
		const std::string owned(text);
		const char* at = owned.c_str();
		const char* end = at + owned.size();
		while (at < end) {
			unsigned int codepoint = 0;
			// Advances by the bytes of one UTF-8 character: a two-byte "é" is one character and
			// one frame.
			at += ImTextCharFromUtf8(&codepoint, at, end);
			_frames.Character(codepoint);
			Frame();
		}
	}

	void Driver::PressKey(ImGuiKey key)
	{
		_frames.Key(key, true);
		Frame();
		_frames.Key(key, false);
		Frame();
	}

	void Driver::PressCtrl(ImGuiKey key) { PressWith(kCtrl, key); }
	void Driver::PressShift(ImGuiKey key) { PressWith(kShift, key); }

	void Driver::PressWith(int modifiers, ImGuiKey key)
	{
		HoldModifiers(modifiers, true);
		PressKey(key);
		HoldModifiers(modifiers, false);
	}

	// A frame for each key named: kCtrl | kShift takes two, kNoModifier none.
	void Driver::HoldModifiers(int modifiers, bool down)
	{
		if ((modifiers & kCtrl) != 0) {
			_frames.Ctrl(down);
			Frame();
		}
		if ((modifiers & kShift) != 0) {
			_frames.Shift(down);
			Frame();
		}
		if ((modifiers & kAlt) != 0) {
			_frames.Alt(down);
			Frame();
		}
	}

	testing::AssertionResult Driver::ChooseComboEntry(const Item& combo, Path entry)
	{
		// A click on a combo that is already open would close it.
		if (!IsComboOpen(combo)) {
			if (auto clicked = Click(combo); !clicked) {
				return clicked;
			}
		}
		// ImGui names a combo's window by its nesting depth, not its label, so the name is taken
		// from the popup stack.
		const std::string popup = TopPopup();
		if (popup.empty() || !IsComboOpen(combo)) {
			return testing::AssertionFailure() << combo.path << " did not open";
		}
		return Click(Find(popup, entry));
	}

	bool Driver::IsPopupOpen(ImGuiID popup) const { return ImGui::IsPopupOpen(popup, ImGuiPopupFlags_None); }

	// BeginCombo derives its popup's id this way, from the combo's own id.
	bool Driver::IsComboOpen(const Item& combo) const { return IsPopupOpen(ImHashStr("##ComboPopup", 0, combo.id)); }


	testing::AssertionResult Driver::Open(const Item& node)
	{
		if (IsTreeNodeOpen(node)) {
			return testing::AssertionSuccess();
		}
		if (auto clicked = Click(node); !clicked) {
			return clicked;
		}
		// The click lands on the middle of the row, so a node that opens only by its arrow or a
		// double click fails here.
		if (!IsTreeNodeOpen(node)) {
			return testing::AssertionFailure() << node.path << " did not open";
		}
		return testing::AssertionSuccess();
	}

	testing::AssertionResult Driver::ContextMenu(const Item& item)
	{
		const int start = ImGui::GetFrameCount();
		if (auto clicked = Click(item, ImGuiMouseButton_Right); !clicked) {
			return clicked;
		}
		// Opened by this click (a menu open already closes and opens again).
		const ImGuiContext& g = Context();
		// With start at 100, a popup opened in frame 95 is an old one and fails; one opened by the
		// button's release in frame 104 passes.
		if (g.OpenPopupStack.empty() || g.OpenPopupStack.back().OpenFrameCount <= start || TopPopup().empty()) {
			return testing::AssertionFailure() << item.path << " opened no popup on a right click";
		}
		return testing::AssertionSuccess();
	}

	testing::AssertionResult Driver::ChooseContextItem(const Item& item, Path entry)
	{
		if (auto opened = ContextMenu(item); !opened) {
			return opened;
		}
		return Click(Find(TopPopup(), entry));
	}

	testing::AssertionResult Driver::TypeMultiline(const Item& item, std::string_view text)
	{
		if (auto clicked = Click(item); !clicked) {
			return clicked;
		}
		const ImGuiContext& g = Context();
		// A control can be active without being a text field, so the text state must belong to it
		// too.
		if (g.ActiveId != item.id || g.InputTextState.ID != item.id) {
			return testing::AssertionFailure() << item.path << " did not take the keyboard";
		}
		// A multi-line field draws its text in a child window of its own id.
		bool multiline = false;
		for (const ImGuiWindow* window : g.Windows) {
			// Active leaves out child windows that ImGui still remembers from earlier frames.
			multiline |= (window->Flags & ImGuiWindowFlags_ChildWindow) != 0 && window->ChildId == item.id && window->Active;
		}
		if (!multiline) {
			return testing::AssertionFailure() << item.path << " is not a multi-line field";
		}
		PressCtrl(ImGuiKey_A);
		if (text.empty()) {
			PressKey(ImGuiKey_Delete);
		}
		// New lines as characters: an Enter would confirm a field that takes
		// Ctrl+Enter for a new line.
		Type(text);
		// Confirmed by Ctrl+Enter; a field that takes Ctrl+Enter for a new line
		// gets one, which Backspace takes back before Enter confirms.
		const int length = g.InputTextState.CurLenW;
		PressCtrl(ImGuiKey_Enter);
		// "first\nsecond" is 12 characters; still active with 13 means Ctrl+Enter added a line. A
		// field that confirmed has let go of the keyboard and skips this.
		if (g.ActiveId == item.id && g.InputTextState.CurLenW == length + 1) {
			PressKey(ImGuiKey_Backspace);
			PressKey(ImGuiKey_Enter);
		}
		if (g.ActiveId == item.id) {
			return testing::AssertionFailure() << item.path << " kept the keyboard after its text was confirmed";
		}
		return testing::AssertionSuccess();
	}

}
