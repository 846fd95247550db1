#include "UiDriver.h"

#include <cstdio>

namespace vtlui
{
	namespace
	{
		ImGuiContext& Context() { return *GImGui; }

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
		constexpr int kDragStep = 4;
	}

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

	std::string PathPart::Text() const
	{
		switch (_kind) {
		case Kind::Int:
			return std::to_string(_int);
		case Kind::Pointer:
			return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(_pointer));
		default:
			return _label;
		}
	}

	Driver::Driver(std::function<void()> draw) : _draw(std::move(draw)) {}

	void Driver::Frame() { _frames.Run(_draw, kFrameSeconds); }

	void Driver::RunFrames(int count)
	{
		for (int i = 0; i < count; ++i) {
			Frame();
		}
	}

	void Driver::Wait(float seconds) { _frames.Run(_draw, seconds); }

	ImGuiWindow* Driver::Window(std::string_view name) const { return ImGui::FindWindowByName(std::string(name).c_str()); }

	Item Driver::Find(std::string_view window, Path path) const
	{
		Item item{ std::string(window), 0, Join(window, path) };
		ImGuiID id = ImHashStr(item.window.c_str());
		for (const PathPart& part : path) {
			id = part.Hash(id);
		}
		item.id = id;
		return item;
	}

	std::string Driver::ChildWindow(std::string_view parent, Path path) const
	{
		const Item item = Find(parent, path);
		char suffix[16];
		std::snprintf(suffix, sizeof(suffix), "_%08X", item.id);
		return std::string(parent) + "/" + std::data(path)[path.size() - 1].Text() + suffix;
	}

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
			if (const ImGuiWindow* window = g.OpenPopupStack[i].Window) {
				return window->Name;
			}
		}
		return "";
	}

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
		if (Context().NavLayer == ImGuiNavLayer_Menu) {
			return window.OuterRectClipped.Contains(middle);
		}
		// Its whole height when it fits, else at least its middle; sideways its
		// middle (selectables reach into the window's padding).
		const ImRect& clip = window.InnerClipRect;
		if (middle.x < clip.Min.x || middle.x > clip.Max.x) {
			return false;
		}
		if (rect.GetHeight() <= clip.GetHeight()) {
			return rect.Min.y >= clip.Min.y && rect.Max.y <= clip.Max.y;
		}
		return middle.y >= clip.Min.y && middle.y <= clip.Max.y;
	}

	bool Driver::Wheel(ImGuiWindow& window, float steps)
	{
		// Just inside the window's left edge lies its padding, where no child
		// window is, so the wheel goes to this window.
		const ImRect& clip = window.InnerClipRect;
		const float before = window.Scroll.y;
		_frames.MouseMove(ImVec2(clip.Min.x + 1.0f, clip.GetCenter().y));
		Frame();
		_frames.MouseWheel(steps);
		Frame();
		return window.Scroll.y != before;
	}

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
		for (int step = 0; step < kMaxWheelSteps; ++step) {
			auto rect = Locate(item);
			if (!rect) {
				return std::nullopt;
			}
			ImGuiWindow& window = *Context().NavWindow;
			if (step == 0 && !RevealWindow(window)) {
				return std::nullopt;
			}
			if (step == 0) {
				rect = Locate(item);  // where it is now that its window is in view
				if (!rect) {
					return std::nullopt;
				}
			}
			if (Visible(window, *rect)) {
				return rect;
			}
			const bool above = rect->Min.y < window.InnerClipRect.Min.y;
			if (!Wheel(window, above ? 1.0f : -1.0f)) {
				return std::nullopt;  // it cannot be scrolled into view
			}
		}
		return std::nullopt;
	}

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
			if (!Wheel(*window, -1.0f)) {
				return false;
			}
		}
		return false;
	}

	testing::AssertionResult Driver::Hover(const Item& item)
	{
		const auto rect = Reveal(item);
		if (!rect) {
			return testing::AssertionFailure() << item.path << " is not drawn";
		}
		_frames.MouseMove(rect->GetCenter());
		Frame();
		if (HoveredId() != item.id) {
			return testing::AssertionFailure() << item.path << " is not under the mouse (hovered id " << HoveredId() << ", wanted "
											   << item.id << ")";
		}
		return testing::AssertionSuccess();
	}

	testing::AssertionResult Driver::Click(const Item& item, ImGuiMouseButton button)
	{
		if (auto hovered = Hover(item); !hovered) {
			return hovered;
		}
		_frames.MouseButton(button, true);
		Frame();
		_frames.MouseButton(button, false);
		Frame();
		Wait(ImGui::GetIO().MouseDoubleClickTime + 0.05f);
		return testing::AssertionSuccess();
	}

	testing::AssertionResult Driver::Drag(const Item& item, ImVec2 by)
	{
		if (auto hovered = Hover(item); !hovered) {
			return hovered;
		}
		ImVec2 at = ImGui::GetIO().MousePos;
		const ImVec2 end(at.x + by.x, at.y + by.y);
		_frames.MouseButton(ImGuiMouseButton_Left, true);
		Frame();
		const float length = ImMax(ImFabs(by.x), ImFabs(by.y));
		const int steps = ImMax(1, static_cast<int>(length / kDragStep));
		for (int i = 1; i <= steps; ++i) {
			const float t = static_cast<float>(i) / static_cast<float>(steps);
			_frames.MouseMove(ImVec2(at.x + by.x * t, at.y + by.y * t));
			Frame();
		}
		_frames.MouseMove(end);
		Frame();
		_frames.MouseButton(ImGuiMouseButton_Left, false);
		Frame();
		Wait(ImGui::GetIO().MouseDoubleClickTime + 0.05f);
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

	void Driver::PressCtrl(ImGuiKey key)
	{
		_frames.Ctrl(true);
		Frame();
		PressKey(key);
		_frames.Ctrl(false);
		Frame();
	}

	testing::AssertionResult Driver::ChooseComboEntry(const Item& combo, Path entry)
	{
		if (!IsComboOpen(combo)) {
			if (auto clicked = Click(combo); !clicked) {
				return clicked;
			}
		}
		const std::string popup = TopPopup();
		if (popup.empty() || !IsComboOpen(combo)) {
			return testing::AssertionFailure() << combo.path << " did not open";
		}
		return Click(Find(popup, entry));
	}

	bool Driver::IsTreeNodeOpen(const Item& node) const
	{
		const ImGuiWindow* window = Window(node.window);
		return window != nullptr && window->StateStorage.GetInt(node.id, 0) != 0;
	}

	bool Driver::IsPopupOpen(ImGuiID popup) const { return ImGui::IsPopupOpen(popup, ImGuiPopupFlags_None); }

	bool Driver::IsComboOpen(const Item& combo) const { return IsPopupOpen(ImHashStr("##ComboPopup", 0, combo.id)); }
}
