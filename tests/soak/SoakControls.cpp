// Which control a step works and how: the controls a frame shows, a tree
// node not opened yet, and the way each control takes input (a click, a
// drag, a typed value, a pick from its popup).
#include "Soak.h"

#include <imgui_input_queue.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace vtlsoak
{
	namespace
	{
		// Text typed into fields: no separators or dots, so a typed path
		// stays in the game's folder.
		constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 _-";
		constexpr const char* kOtherLetters[] = { "\xC3\xA9", "\xC3\x9F", "\xD0\x96", "\xC3\xBC", "\xE6\x97\xA5" };

		bool Inside(const ImGuiWindow* window, const std::string& popup)
		{
			for (; window != nullptr; window = window->ParentWindow) {
				if (popup == window->Name) {
					return true;
				}
			}
			return false;
		}

		double Weight(const Shape& shape, bool inPopup)
		{
			switch (shape.kind) {
			case ShapeKind::ClosedArrow:
				return 6.0;
			case ShapeKind::OpenArrow:
				return 0.4;
			case ShapeKind::Frame:
				return 3.0;
			case ShapeKind::Button:
				return 2.0;
			case ShapeKind::Grab:
			case ShapeKind::Header:
				return 1.5;
			case ShapeKind::CheckMark:
				return 0.5;
			case ShapeKind::Text:
				return inPopup ? 3.0 : 0.1;
			}
			return 1.0;
		}

		const char* KindName(ShapeKind kind)
		{
			switch (kind) {
			case ShapeKind::Frame:
				return "frame";
			case ShapeKind::Button:
				return "button";
			case ShapeKind::Header:
				return "header";
			case ShapeKind::Grab:
				return "grab";
			case ShapeKind::CheckMark:
				return "check mark";
			case ShapeKind::ClosedArrow:
				return "closed arrow";
			case ShapeKind::OpenArrow:
				return "open arrow";
			case ShapeKind::Text:
				return "text";
			}
			return "?";
		}
	}

	std::vector<Soak::Candidate> Soak::Candidates(bool popupOnly, std::optional<ImRect> within)
	{
		const std::string popup = _ui.TopPopup();
		std::vector<Candidate> found;
		for (ImGuiWindow* window : WindowsShown()) {
			const bool inPopup = !popup.empty() && Inside(window, popup);
			if (popupOnly && !inPopup) {
				continue;
			}
			for (Shape& shape : ShapesIn(*window)) {
				if (!OnDisplay(shape.rect.GetCenter()) || (within && !within->Contains(shape.rect.GetCenter()))) {
					continue;
				}
				const double weight = Weight(shape, inPopup);
				found.push_back({ std::move(shape), weight });
			}
		}
		// Closed nodes nearer the top of their tree first: each level deeper
		// than the shallowest shown is less likely, so the editor opens out
		// mostly level by level.
		const float indent = std::max(GImGui->Style.IndentSpacing, 1.0f);
		std::map<const ImGuiWindow*, float> shallowest;
		for (const Candidate& c : found) {
			if (c.shape.kind == ShapeKind::ClosedArrow) {
				auto [it, added] = shallowest.try_emplace(c.shape.window, c.shape.rect.Min.x);
				it->second = std::min(it->second, c.shape.rect.Min.x);
			}
		}
		for (Candidate& c : found) {
			if (c.shape.kind == ShapeKind::ClosedArrow) {
				c.node = NodeKind(LabelOf(found, c.shape));
				const auto opened = _openedKinds.find(c.node);
				const double novelty = opened == _openedKinds.end() ? 8.0 : 1.0 / (1.0 + opened->second);
				c.weight *= novelty * std::pow(0.85, (c.shape.rect.Min.x - shallowest[c.shape.window]) / indent);
			}
		}
		return found;
	}

	// A tree node not opened before, of a kind not opened before when one is
	// shown: the closed arrows the frame shows are hovered, new kinds first,
	// shallowest first; when none is new the main window goes on a page and
	// is looked at again. Once a whole pass over the window found none, the
	// steps go to the controls until something opens that shows more nodes.
	void Soak::OpenNewNode()
	{
		_action = "looked for a node not opened yet";
		ImGuiWindow* main = ImGui::FindWindowByName(kMainWindow);
		if (main == nullptr) {
			return;
		}
		constexpr int kPagesAStep = 4;
		constexpr int kHoversAPage = 12;
		for (int page = 0; page < kPagesAStep; ++page) {
			std::vector<Candidate> arrows = Candidates(false, std::nullopt);
			std::erase_if(arrows, [&](const Candidate& c) { return c.shape.kind != ShapeKind::ClosedArrow || _seenArrows.contains(Spot(c.shape)); });
			// New kinds first, then the shallowest, then from the top (what a
			// pick or a load brought is opened out on steps of its own).
			std::stable_sort(arrows.begin(), arrows.end(), [&](const Candidate& a, const Candidate& b) {
				const bool newA = !_openedKinds.contains(a.node);
				const bool newB = !_openedKinds.contains(b.node);
				if (newA != newB) {
					return newA;
				}
				if (a.shape.rect.Min.x != b.shape.rect.Min.x) {
					return a.shape.rect.Min.x < b.shape.rect.Min.x;
				}
				return a.shape.rect.Min.y < b.shape.rect.Min.y;
			});
			int hovers = 0;
			for (const Candidate& arrow : arrows) {
				// The rest of this page on a later step: the arrows looked
				// at stay seen.
				if (hovers++ == kHoversAPage) {
					_action += ": more to look at on this page";
					return;
				}
				const ImVec2 at = arrow.shape.rect.GetCenter();
				MoveTo(at);
				const ImGuiID id = G().HoveredId;
				if (id == 0 || Excluded(id) || _opened.contains(id)) {
					_seenArrows.insert(Spot(arrow.shape));
					continue;
				}
				_scannedPages = 0;
				WorkHovered(arrow.shape, at, arrow.node);
				_action = "opened a new node: " + _action + " (\"" + arrow.node + "\")";
				_seenArrows.clear();
				return;
			}
			// The next page of the main window, from the top after its end.
			const float height = std::max(main->InnerRect.GetHeight(), 1.0f);
			const int pages = static_cast<int>(std::ceil((main->ScrollMax.y + height) / height));
			if (++_scannedPages > pages) {
				_allOpened = true;
				_scannedPages = 0;
				_action += ": none left";
				return;
			}
			_scanPage = (_scanPage + 1) % std::max(pages, 1);
			_seenArrows.clear();
			if (pages > 1) {
				_ui.DragScrollbar(*main, static_cast<float>(_scanPage) / static_cast<float>(pages - 1));
				PastDoubleClick();
			}
		}
	}

	// What a pick or a load brought, opened out node by node in the order
	// its rows show (so each node's own nodes come before the next one's):
	// a few nodes a step, the window going down a page when the subtree
	// goes on below what it shows. Once its end is in view with nothing
	// left to open, the steps only work its controls.
	void Soak::Dive()
	{
		_action = "opened out " + _focus->from.path;
		ImGuiWindow* main = ImGui::FindWindowByName(kMainWindow);
		if (main == nullptr) {
			return;
		}
		constexpr int kOpensAStep = 4;
		constexpr int kPagesAStep = 4;
		int opens = 0;
		std::set<std::pair<ImGuiID, std::pair<int, int>>> passed;
		for (int page = 0; page < kPagesAStep && opens < kOpensAStep;) {
			std::optional<ImRect> rows = FocusRows();
			if (!rows) {
				_ui.Reveal(_focus->from);
				rows = FocusRows();
			}
			if (!rows) {
				// Its node closed or gone: nothing left to open out.
				_focus->diving = false;
				_action += ": its node is not shown";
				return;
			}
			std::vector<Candidate> arrows = Candidates(false, rows);
			std::erase_if(arrows, [&](const Candidate& c) {
				return c.shape.kind != ShapeKind::ClosedArrow || c.shape.window->RootWindow != main || passed.contains(Spot(c.shape));
			});
			std::stable_sort(arrows.begin(), arrows.end(), [](const Candidate& a, const Candidate& b) {
				return a.shape.rect.Min.y < b.shape.rect.Min.y;
			});
			bool openedOne = false;
			for (const Candidate& arrow : arrows) {
				const ImVec2 at = arrow.shape.rect.GetCenter();
				MoveTo(at);
				const ImGuiID id = G().HoveredId;
				passed.insert(Spot(arrow.shape));
				if (id == 0 || Excluded(id) || _opened.contains(id)) {
					continue;
				}
				const std::string before = _action;
				WorkHovered(arrow.shape, at, arrow.node);
				_action = before + (opens == 0 ? ": \"" : ", \"") + arrow.node + "\"";
				++opens;
				openedOne = true;
				// The rows below it moved: the frame is read again.
				break;
			}
			if (openedOne) {
				continue;
			}
			// Nothing left here: the rest of the subtree is below, or there is none.
			if (rows->Max.y <= main->InnerClipRect.Max.y || !ScrollDown(*main)) {
				_focus->diving = false;
				_action += opens > 0 ? "" : ": none left";
				break;
			}
			passed.clear();
			++page;
		}
		_allOpened = false;
	}

	// Most of a page down by the wheel; false at the window's end.
	bool Soak::ScrollDown(ImGuiWindow& window)
	{
		if (window.Scroll.y >= window.ScrollMax.y) {
			return false;
		}
		WheelOver(window, -std::max(1.0f, std::floor(window.InnerRect.GetHeight() * 0.75f / WheelStep(window))));
		return true;
	}

	// A shape's place in its window's contents, which stays as the window scrolls.
	std::pair<ImGuiID, std::pair<int, int>> Soak::Spot(const Shape& shape)
	{
		return { shape.window->ID, { static_cast<int>(shape.rect.Min.x), static_cast<int>(shape.rect.Min.y + shape.window->Scroll.y) } };
	}

	// How much working a control would add: a tree node not opened yet the
	// most, then controls by how seldom they were worked.
	double Soak::Novelty(ShapeKind kind, ImGuiID id) const
	{
		const auto worked = _worked.find(id);
		const double times = worked != _worked.end() ? worked->second : 0.0;
		switch (kind) {
		case ShapeKind::ClosedArrow:
			return _opened.contains(id) ? 0.5 / (1.0 + times) : 4.0;
		case ShapeKind::OpenArrow:
			return 0.2;
		default:
			return 1.0 / (1.0 + times);
		}
	}

	// What kind of node a label names: a scene object's node by its class
	// and place ("[Child] <NiNode>"), not its name; a panel's node by its
	// label, without numbers.
	std::string Soak::NodeKind(const std::string& label)
	{
		std::string kind = label;
		if (const auto open = kind.find('<'); open != std::string::npos) {
			if (const auto close = kind.find('>', open); close != std::string::npos) {
				kind.erase(close + 1);
			}
		}
		std::erase_if(kind, [](char c) { return c >= '0' && c <= '9'; });
		return kind;
	}

	// The text beside a shape on its row, for the report: a node's label, a
	// button's, a field's.
	std::string Soak::LabelOf(const std::vector<Candidate>& candidates, const Shape& shape) const
	{
		const Shape* label = nullptr;
		for (const Candidate& candidate : candidates) {
			const Shape& text = candidate.shape;
			if (text.kind != ShapeKind::Text || text.window != shape.window || text.rect.Max.y < shape.rect.Min.y ||
				text.rect.Min.y > shape.rect.Max.y || text.rect.Max.x < shape.rect.Min.x) {
				continue;
			}
			if (label == nullptr || text.rect.Min.x < label->rect.Min.x) {
				label = &text;
			}
		}
		return label != nullptr ? label->text : "";
	}

	// A few controls the frame shows are hovered; the one that adds the most
	// is worked.
	bool Soak::WorkOneOf(const std::vector<Candidate>& candidates, int probes)
	{
		if (candidates.empty()) {
			return false;
		}
		std::vector<double> weights;
		for (const Candidate& candidate : candidates) {
			weights.push_back(candidate.weight);
		}
		std::optional<std::size_t> best;
		ImVec2 bestAt;
		double bestScore = -1.0;
		// Shapes with nothing under them (plain text) do not count as probes.
		int hovered = 0;
		for (int move = 0; move < probes * 3 && hovered < probes; ++move) {
			if (std::all_of(weights.begin(), weights.end(), [](double w) { return w <= 0.0; })) {
				break;
			}
			const std::size_t chosen = Pick(weights);
			weights[chosen] = 0.0;
			const ImVec2 at = PointIn(candidates[chosen].shape.rect);
			MoveTo(at);
			const ImGuiID id = G().HoveredId;
			if (id == 0 || Excluded(id)) {
				continue;
			}
			++hovered;
			const double score = Novelty(candidates[chosen].shape.kind, id);
			if (score > bestScore) {
				best = chosen;
				bestAt = at;
				bestScore = score;
			}
			if (score >= 1.0) {
				break;
			}
		}
		if (!best) {
			return false;
		}
		if (ImGui::GetIO().MousePos.x != bestAt.x || ImGui::GetIO().MousePos.y != bestAt.y) {
			MoveTo(bestAt);
		}
		WorkHovered(candidates[*best].shape, bestAt, candidates[*best].node);
		if (const std::string label = LabelOf(candidates, candidates[*best].shape); !label.empty()) {
			_action += " (\"" + label + "\")";
		}
		return true;
	}

	// The rows of the focused subtree on the display: from under its node's
	// row to the row of the node after it, or nothing when the subtree is
	// not shown (its node closed or gone).
	std::optional<ImRect> Soak::FocusRows()
	{
		const auto from = _ui.Locate(_focus->from);
		ImGuiWindow* main = ImGui::FindWindowByName(_focus->from.window.c_str());
		if (!from || main == nullptr || !_ui.IsTreeNodeOpen(_focus->from)) {
			return std::nullopt;
		}
		// The node after it: the first arrow below it in the window's
		// contents (not its title bar's) that stands no deeper than its own
		// (the arrow on its row).
		std::vector<Shape> shapes = ShapesIn(*main);
		std::erase_if(shapes, [&](const Shape& shape) { return !main->InnerClipRect.Contains(shape.rect.GetCenter()); });
		float own = from->Min.x;
		for (const Shape& shape : shapes) {
			if (shape.kind == ShapeKind::OpenArrow && shape.rect.Max.y > from->Min.y && shape.rect.Min.y < from->Max.y) {
				own = std::min(own, shape.rect.Min.x);
			}
		}
		const float deeper = own + std::max(G().Style.IndentSpacing, 2.0f) * 0.5f;
		float bottom = FLT_MAX;
		for (const Shape& shape : shapes) {
			const bool arrow = shape.kind == ShapeKind::ClosedArrow || shape.kind == ShapeKind::OpenArrow;
			if (arrow && shape.rect.Min.x < deeper && shape.rect.Min.y >= from->Max.y) {
				bottom = std::min(bottom, shape.rect.Min.y);
			}
		}
		return ImRect(-FLT_MAX, from->Max.y, FLT_MAX, bottom);
	}

	void Soak::WorkControl()
	{
		// While a popup is open it takes the mouse: its controls are worked,
		// and now and then a click elsewhere closes it.
		const bool popupOnly = !G().OpenPopupStack.empty() && Chance() < 0.85;
		// After a pick or a load, half the steps go to what it brought for a while.
		std::optional<ImRect> within;
		if (_focus && !popupOnly && Chance() < 0.5) {
			// Its steps count once it is opened out.
			within = _focus->diving || --_focus->steps > 0 ? FocusRows() : std::nullopt;
			if (!within) {
				_focus.reset();
			}
		}
		std::vector<Candidate> candidates = Candidates(popupOnly, within);
		if (within && candidates.empty()) {
			// Scrolled away from it: its node's row back in view, and one of
			// the controls under it worked.
			_ui.Reveal(_focus->from);
			within = FocusRows();
			if (!within) {
				_focus.reset();
			}
			candidates = Candidates(popupOnly, within);
		}
		// Opening a node is how new controls come to be shown: a good part of
		// the steps go to closed nodes while any shows.
		const auto closed = [](const Candidate& c) { return c.shape.kind == ShapeKind::ClosedArrow; };
		const bool anyClosed = std::any_of(candidates.begin(), candidates.end(), closed);
		const bool anyOther = !std::all_of(candidates.begin(), candidates.end(), closed);
		const bool nodes = anyClosed && (!anyOther || (!popupOnly && Chance() < 0.4));
		std::erase_if(candidates, [&](const Candidate& c) { return closed(c) != nodes; });
		if (!WorkOneOf(candidates, 4)) {
			// Nothing left to work in the focused subtree: the whole editor again.
			_focus.reset();
			_action = "nothing to work";
			ClosePopups();
		}
	}

	void Soak::WorkHovered(const Shape& shape, ImVec2 at, const std::string& node)
	{
		const ImGuiID id = G().HoveredId;
		const ImGuiWindow* window = G().HoveredWindow;
		_action = std::string(KindName(shape.kind)) + " in " + (window != nullptr ? window->Name : "no window") + " at " +
		          std::to_string(static_cast<int>(at.x)) + ", " + std::to_string(static_cast<int>(at.y)) + ", id " +
		          std::to_string(id);
		if (id == 0 || Excluded(id)) {
			return;
		}
		++_worked[id];
		const bool hadPopup = !G().OpenPopupStack.empty();
		switch (shape.kind) {
		case ShapeKind::ClosedArrow:
		case ShapeKind::OpenArrow:
		case ShapeKind::Header:
			ClickHere();
			if (shape.kind == ShapeKind::ClosedArrow) {
				_opened.insert(id);
				++_openedKinds[node];
				// What it shows may hold nodes of its own.
				_allOpened = false;
			}
			return;
		default:
			break;
		}
		if (Chance() < 0.05) {
			_action += ", right click";
			ClickHere(ImGuiMouseButton_Right);
			if (!hadPopup && !G().OpenPopupStack.empty()) {
				WorkPopup();
			}
			return;
		}
		_frames.MouseButton(ImGuiMouseButton_Left, true);
		Frame();
		const bool active = G().ActiveId == id;
		if (active && G().InputTextState.ID == id) {
			_frames.MouseButton(ImGuiMouseButton_Left, false);
			Frame();
			TypeInto(id, false);
			return;
		}
		if (active && (shape.kind == ShapeKind::Frame || shape.kind == ShapeKind::Grab) && Chance() < 0.6) {
			// A drag or a slider: the value follows the mouse.
			const float by = static_cast<float>(Between(-240, 240));
			const int moves = Between(2, 5);
			_action += ", dragged by " + std::to_string(static_cast<int>(by));
			for (int i = 1; i <= moves; ++i) {
				_frames.MouseMove(ImVec2(at.x + by * static_cast<float>(i) / static_cast<float>(moves), at.y));
				Frame();
			}
			_frames.MouseButton(ImGuiMouseButton_Left, false);
			Frame();
			PastDoubleClick();
			return;
		}
		_frames.MouseButton(ImGuiMouseButton_Left, false);
		Frame();
		PastDoubleClick();
		_action += ", clicked";
		if (!hadPopup && !G().OpenPopupStack.empty()) {
			if (Chance() < 0.85) {
				WorkPopup();
			}
		} else if (shape.kind == ShapeKind::Frame && active && Chance() < 0.4) {
			DoubleClickToType(id);
		}
	}

	// A combo's list, a picker, a context menu just opened: a filter typed
	// when it has one, keys that move through its list, or one of its entries.
	void Soak::WorkPopup()
	{
		const std::string before = _action;
		const ImGuiID active = G().ActiveId;
		if (active != 0 && G().InputTextState.ID == active && Chance() < 0.5) {
			std::string filter;
			for (int i = Between(1, 3); i > 0; --i) {
				filter += kLetters[Between(0, 25)];
			}
			_action = before + "; filtered by \"" + filter + "\"";
			_ui.Type(filter);
			if (Chance() < 0.5) {
				static constexpr ImGuiKey kKeys[] = { ImGuiKey_DownArrow, ImGuiKey_UpArrow, ImGuiKey_PageDown, ImGuiKey_PageUp };
				for (int i = Between(1, 4); i > 0; --i) {
					_ui.PressKey(kKeys[Between(0, 3)]);
				}
				_ui.PressKey(Chance() < 0.8 ? ImGuiKey_Enter : ImGuiKey_Escape);
				return;
			}
		}
		std::vector<Candidate> candidates = Candidates(true, std::nullopt);
		std::erase_if(candidates, [](const Candidate& c) {
			return c.shape.kind == ShapeKind::OpenArrow || c.shape.kind == ShapeKind::ClosedArrow;
		});
		for (Candidate& candidate : candidates) {
			candidate.weight = candidate.shape.kind == ShapeKind::Text ? 3.0 : 1.0;
		}
		const std::string opened = _action;
		if (WorkOneOf(candidates, 1)) {
			_action = opened + "; in its popup: " + _action;
		}
	}

	void Soak::DoubleClickToType(ImGuiID id)
	{
		DoubleClickHere();
		if (G().ActiveId == id && (G().TempInputId == id || G().InputTextState.ID == id)) {
			TypeInto(id, true);
		} else {
			PastDoubleClick();
		}
	}

	void Soak::ClearField(ImGuiID id)
	{
		// Ctrl+A does not reach ImGui through the game's keyboard: the text
		// goes with Backspace from its end.
		_ui.PressKey(ImGuiKey_End);
		for (int left = G().InputTextState.CurLenW; left > 0 && G().ActiveId == id; --left) {
			_ui.PressKey(ImGuiKey_Backspace);
		}
	}

	void Soak::TypeInto(ImGuiID id, bool numeric)
	{
		const ImGuiInputTextFlags flags = G().InputTextState.Flags;
		numeric = numeric || G().TempInputId == id ||
		          (flags & (ImGuiInputTextFlags_CharsDecimal | ImGuiInputTextFlags_CharsScientific |
		                       ImGuiInputTextFlags_CharsHexadecimal)) != 0;
		if (!numeric && G().InputTextState.CurLenW <= 16 && Chance() < 0.5) {
			ClearField(id);
		}
		const std::string text = numeric ? RandomNumber() : RandomText();
		_action += ", typed \"" + text + "\"";
		_ui.Type(text);
		// Mostly confirmed, now and then given up or left with Tab.
		static constexpr ImGuiKey kEnds[] = { ImGuiKey_Enter, ImGuiKey_KeypadEnter, ImGuiKey_Escape, ImGuiKey_Tab };
		const double end = Chance();
		_ui.PressKey(kEnds[end < 0.85 ? 0 : end < 0.9 ? 1 : end < 0.95 ? 2 : 3]);
		// A multi-line field takes Enter as a new line.
		if (G().ActiveId == id) {
			_ui.PressKey(ImGuiKey_Escape);
		}
		PastDoubleClick();
	}

	std::string Soak::RandomNumber()
	{
		static constexpr const char* kEdges[] = { "0", "1", "-1", "255", "256", "65535", "65536", "-32769", "1e9", "-1e9",
			"1e30", "-3.4e38", "0.001" };
		switch (Between(0, 5)) {
		case 0:
			return std::to_string(Between(-10, 10));
		case 1:
			return std::to_string(Between(0, 255));
		case 2:
			return std::to_string(Between(-5000, 5000));
		case 3:
			return std::to_string(Between(-1000, 1000) / 1000.0).substr(0, 6);
		case 4:
			return std::to_string(Between(0, 200000) / 10.0);
		default:
			return kEdges[Between(0, static_cast<int>(std::size(kEdges)) - 1)];
		}
	}

	std::string Soak::RandomText()
	{
		std::string text;
		const int length = Between(1, 10);
		for (int i = 0; i < length; ++i) {
			if (Chance() < 0.08) {
				text += kOtherLetters[Between(0, static_cast<int>(std::size(kOtherLetters)) - 1)];
			} else {
				text += kLetters[Between(0, static_cast<int>(sizeof(kLetters)) - 2)];
			}
		}
		return text;
	}
}
