// The soak's larger actions, and its checks after each step.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <system_error>

#include <RE/Skyrim.h>
#include <game/Host.h>
#include <game/Renderer.h>
#include <game/World.h>

#include "Soak.h"

namespace vtlsoak
{
	namespace
	{
		// The default world's test room, an interior.
		constexpr std::uint32_t kTestRoom = 0x00016DF5;
		constexpr float kCellSize = 4096.0f;
		// Steps that keep to what a pick or a load brought: a scene graph
		// holds a few hundred nodes.
		constexpr int kFocusSteps = 100;
		constexpr const char* kFrustumFields[] = { "Left", "Right", "Top", "Bottom", "Near", "Far" };

		// The references of the loaded cells: the interior, or the grid.
		template <class F>
		void ForEachLoadedReference(game::World& world, F&& visit)
		{
			auto visitCell = [&](RE::TESObjectCELL* cell) {
				if (cell == nullptr) {
					return;
				}
				for (RE::TESObjectREFR* reference : cell->references) {
					if (reference != nullptr) {
						visit(*reference);
					}
				}
			};
			if (world.tes->interiorCell != nullptr) {
				visitCell(world.tes->interiorCell);
				return;
			}
			if (const RE::GridCellArray* grid = world.tes->gridCells) {
				for (std::uint32_t i = 0; i < grid->length * grid->length; ++i) {
					visitCell(grid->cells[i]);
				}
			}
		}
	}

	void Soak::Begin()
	{
		Frame();
		PressGameKey(F7());
		EnsureShown();
		PlaceWindow();
		Frame();
		_startFrustum = FrustumShown();
		FindReferences();
	}

	// Where the loaded references are drawn, read between two runs of the
	// game, when no game thread moves them.
	void Soak::FindReferences()
	{
		std::vector<Reference> found;
		_frames.BetweenRuns([&](game::Host& host) {
			ForEachLoadedReference(host.world(), [&](RE::TESObjectREFR& reference) {
				const RECT box = host.renderer().ScreenRect(reference);
				const ImVec2 centre((static_cast<float>(box.left) + static_cast<float>(box.right)) * 0.5f,
					(static_cast<float>(box.top) + static_cast<float>(box.bottom)) * 0.5f);
				if (box.right - box.left >= 2 && box.bottom - box.top >= 2) {
					found.push_back({ centre, reference.loaded3D != nullptr, reference.formID });
				}
			});
		});
		_references.clear();
		for (const Reference& reference : found) {
			if (OnDisplay(reference.at)) {
				_references.push_back(reference);
			}
		}
	}

	int Soak::PicksOf(std::uint32_t formID) const
	{
		const auto found = _picks.find(formID);
		return found != _picks.end() ? found->second : 0;
	}

	void Soak::PickReference()
	{
		_action = "picked a reference";
		_pickTried = true;
		ClosePopups();
		// Where they are drawn now: the camera may have changed since. With
		// none in the picture, the camera is put back as it was at the start,
		// as a user who lost the picture would.
		FindReferences();
		if (_references.empty()) {
			_action += " after the camera was put back";
			RestoreCamera(_startFrustum);
			FindReferences();
		}
		// When every scene graph in sight was picked a few times, now and
		// then the player walks back to the start cell, where most stand.
		const bool fresh = std::any_of(_references.begin(), _references.end(),
			[&](const Reference& reference) { return reference.graph && PicksOf(reference.formID) < 3; });
		if (!fresh && Chance() < 0.5) {
			const std::string picking = _action;
			MovePlayerTo(false, 0, 0);
			_action = picking + " after the player walked back to the start cell";
		}
		// One with a scene graph more often: its editors are what a pick opens.
		std::vector<double> weights;
		for (const Reference& reference : _references) {
			weights.push_back((reference.graph ? 8.0 : 1.0) / (1.0 + 2.0 * PicksOf(reference.formID)));
		}
		for (int tries = 0; tries < 4 && !_references.empty(); ++tries) {
			const std::size_t chosen = Pick(weights);
			weights[chosen] = 0.0;
			const ImVec2 at = _references[chosen].at;
			// A user moves the editor aside from what he wants to pick.
			if (ImGuiWindow* main = ImGui::FindWindowByName(kMainWindow); main != nullptr && main->Rect().Contains(at)) {
				PlaceWindow(ImVec2(at.x < 640.0f ? 700.0f : 20.0f, 10.0f));
			}
			MoveTo(at);
			// Where the editor takes the mouse, the click would not reach the picture.
			if (ImGui::GetIO().WantCaptureMouse) {
				continue;
			}
			char form[16];
			std::snprintf(form, sizeof(form), "%08X", _references[chosen].formID);
			_action += std::string(" ") + form + " at " + std::to_string(static_cast<int>(at.x)) + ", " + std::to_string(static_cast<int>(at.y));
			ClickHere();
			++_picks[_references[chosen].formID];
			_allOpened = false;
			// Its editors are what a pick is for: its scene graph's root
			// opened, and the steps after kept to the target panel.
			if (Chance() < 0.7 && OpenPath({ "Target Editor", "TargetEditor", "3D" })) {
				OpenFirstBelow(_ui.Find(kMainWindow, { "Target Editor", "TargetEditor", "3D" }));
			}
			if (OpenPath({ "Target Editor" }) && _ui.Locate(_ui.Find(kMainWindow, { "Target Editor", "TargetEditor", "Enabled" }))) {
				_focus = Focus{ _ui.Find(kMainWindow, { "Target Editor" }), kFocusSteps };
			} else {
				_focus.reset();
				_action += ", which picked nothing";
			}
			return;
		}
		_action += ": none where the editor leaves the picture free";
	}

	// What the editor draws over the picture (the gizmo of the target or of
	// a scene object's transform) taken at a point of its shapes and dragged.
	void Soak::DragOverPicture()
	{
		_action = "dragged over the picture";
		ClosePopups();
		// The points of its shapes that no window covers.
		std::vector<ImVec2> points;
		const auto collect = [&] {
			const std::vector<ImGuiWindow*> windows = WindowsShown();
			for (const ImDrawVert& vertex : ImGui::GetBackgroundDrawList()->VtxBuffer) {
				const bool covered = std::any_of(windows.begin(), windows.end(), [&](ImGuiWindow* w) { return w->Rect().Contains(vertex.pos); });
				if (OnDisplay(vertex.pos) && !covered) {
					points.push_back(vertex.pos);
				}
			}
		};
		collect();
		// Nothing there: a user who wants to drag the target shows its gizmo.
		if (points.empty() && OpenPath({ "Target Editor", "TargetEditor", "Transform" })) {
			const vtlui::Item show = _ui.Find(kMainWindow, { "Target Editor", "TargetEditor", "Transform", "Gizmo", "Show Gizmo" });
			if (_ui.Locate(show) && !Checked(show) && _ui.Click(show)) {
				_action += " after its gizmo was shown";
				Frame();
				collect();
			}
		}
		if (points.empty()) {
			_action += ": nothing drawn there";
			return;
		}
		const ImVec2 from = points[static_cast<std::size_t>(Between(0, static_cast<int>(points.size()) - 1))];
		MoveTo(from);
		if (ImGui::GetIO().WantCaptureMouse) {
			_action += ": a window lies over it";
			return;
		}
		const ImVec2 by(static_cast<float>(Between(-150, 150)), static_cast<float>(Between(-150, 150)));
		_action += " from " + std::to_string(static_cast<int>(from.x)) + ", " + std::to_string(static_cast<int>(from.y)) + " by " +
		           std::to_string(static_cast<int>(by.x)) + ", " + std::to_string(static_cast<int>(by.y));
		_frames.MouseButton(ImGuiMouseButton_Left, true);
		Frame();
		const int moves = Between(2, 6);
		for (int i = 1; i <= moves; ++i) {
			const float t = static_cast<float>(i) / static_cast<float>(moves);
			_frames.MouseMove(ImVec2(from.x + by.x * t, from.y + by.y * t));
			Frame();
		}
		_frames.MouseButton(ImGuiMouseButton_Left, false);
		Frame();
		PastDoubleClick();
	}

	void Soak::ToggleEditorTwice()
	{
		_action = "F7 twice";
		PressGameKey(F7());
		for (int i = Between(0, 3); i > 0; --i) {
			Frame();
		}
		PressGameKey(F7());
		Frame();
	}

	// Opens the main window's tree nodes of a path, outermost first; a part
	// that is no tree node (a pushed id) is passed over.
	bool Soak::OpenPath(std::initializer_list<const char*> nodes)
	{
		vtlui::Item item{ kMainWindow, ImHashStr(kMainWindow), kMainWindow };
		for (const char* node : nodes) {
			item.id = ImHashStr(node, 0, item.id);
			item.path += std::string(" > ") + node;
			if (std::string_view(node) == "TargetEditor" || std::string_view(node) == "NifEditor") {
				continue;
			}
			if (!_ui.IsTreeNodeOpen(item)) {
				if (!_ui.Click(item)) {
					return false;
				}
				_opened.insert(item.id);
			}
		}
		return true;
	}

	// The closed node in the row under a control: the first node a tree
	// node holds, or the one a panel shows under its last control.
	void Soak::OpenFirstBelow(const vtlui::Item& item)
	{
		const auto rect = _ui.Reveal(item);
		ImGuiWindow* window = ImGui::FindWindowByName(item.window.c_str());
		if (!rect || window == nullptr) {
			return;
		}
		const float rowHeight = ImGui::GetFrameHeightWithSpacing();
		for (const Shape& shape : ShapesIn(*window)) {
			const float middle = shape.rect.GetCenter().y;
			if (shape.kind == ShapeKind::ClosedArrow && middle > rect->Max.y && middle < rect->Max.y + rowHeight &&
				OnDisplay(shape.rect.GetCenter())) {
				MoveTo(shape.rect.GetCenter());
				if (G().HoveredId != 0) {
					_opened.insert(G().HoveredId);
					ClickHere();
				}
				return;
			}
		}
	}

	bool Soak::TypeIntoField(const vtlui::Item& field, const std::string& text)
	{
		if (!_ui.Click(field) || G().ActiveId != field.id) {
			return false;
		}
		ClearField(field.id);
		_ui.Type(text);
		_ui.PressKey(ImGuiKey_Enter);
		return G().ActiveId != field.id;
	}

	// A component of a drag, as a typed value after a double click.
	bool Soak::SetComponent(const vtlui::Item& drag, const std::string& text)
	{
		if (!_ui.Hover(drag)) {
			return false;
		}
		DoubleClickHere();
		if (G().ActiveId != drag.id || G().TempInputId != drag.id) {
			return false;
		}
		_ui.Type(text);
		_ui.PressKey(ImGuiKey_Enter);
		PastDoubleClick();
		return true;
	}

	// A scene-graph editor's "Save": a name of the soak's own in its path
	// field, then the button. The file is kept for a later load.
	void Soak::SaveNif()
	{
		_action = "saved a NIF file";
		ImGuiWindow* main = ImGui::FindWindowByName(kMainWindow);
		if (main == nullptr) {
			return;
		}
		const ImGuiID exportSave = _ui.Find(kMainWindow, { "Save" }).id;
		std::vector<Shape> frames;
		std::vector<Shape> nifSaves;
		FindSaves(*main, exportSave, frames, nifSaves);
		// None in view: a user who wants to save the target's graph opens
		// it first (its root's node under "3D") and brings it to the
		// window's top, where the root's "Save" shows while its children
		// are closed.
		const vtlui::Item graph = _ui.Find(kMainWindow, { "Target Editor", "TargetEditor", "3D" });
		if (nifSaves.empty() && OpenPath({ "Target Editor", "TargetEditor", "3D" })) {
			OpenFirstBelow(graph);
		}
		if (nifSaves.empty() && _ui.IsTreeNodeOpen(graph)) {
			if (const auto rect = _ui.Reveal(graph)) {
				WheelOver(*main, -std::floor((rect->Min.y - main->InnerRect.Min.y) / WheelStep(*main)));
				FindSaves(*main, exportSave, frames, nifSaves);
			}
		}
		// An object's "Save" comes after its other controls, below its
		// children when they are open: somewhere further down the window.
		for (int tries = 0; nifSaves.empty() && tries < 10 && main->ScrollMax.y > 0.0f; ++tries) {
			_ui.DragScrollbar(*main, std::uniform_real_distribution<float>(0.0f, 1.0f)(_random));
			PastDoubleClick();
			FindSaves(*main, exportSave, frames, nifSaves);
		}
		if (nifSaves.empty()) {
			_action += ": no scene-graph editor shows one";
			return;
		}
		SaveNifAt(nifSaves[static_cast<std::size_t>(Between(0, static_cast<int>(nifSaves.size()) - 1))], frames);
	}

	// The "Save" buttons of the scene-graph editors in view, and the frames
	// beside them.
	void Soak::FindSaves(ImGuiWindow& main, ImGuiID exportSave, std::vector<Shape>& frames, std::vector<Shape>& nifSaves)
	{
		std::vector<Shape> saves;
		frames.clear();
		nifSaves.clear();
		for (ImGuiWindow* window : WindowsShown()) {
			if (window->RootWindow != &main) {
				continue;
			}
			for (const Shape& shape : ShapesIn(*window)) {
				if (shape.kind == ShapeKind::Frame) {
					frames.push_back(shape);
				}
				// Its label ends a piece of text: the gap from "Browse"
				// before it is too narrow to part the two pieces. Deep in a
				// tree the row reaches past the window's edge, which cuts the
				// label, and the button's frame, to what shows ("Sa"). The
				// button is taken at the label's last letter.
				if (shape.kind != ShapeKind::Text) {
					continue;
				}
				const std::string_view last = std::string_view(shape.text).substr(shape.text.rfind(' ') + 1);
				const bool cut = shape.rect.Max.x >= window->InnerClipRect.Max.x - 8.0f;
				const ImVec2 at(shape.rect.Max.x - 2.0f, shape.rect.GetCenter().y);
				if ((last == "Save" || (cut && !last.empty() && std::string_view("Save").starts_with(last))) && OnDisplay(at)) {
					saves.push_back({ ShapeKind::Button, ImRect(at.x - 1.0f, shape.rect.Min.y, at.x + 1.0f, shape.rect.Max.y), window });
				}
			}
		}
		// The export's own "Save" is not a NIF editor's.
		for (const Shape& save : saves) {
			MoveTo(save.rect.GetCenter());
			if (G().HoveredId != 0 && G().HoveredId != exportSave) {
				nifSaves.push_back(save);
			}
		}
	}

	void Soak::SaveNifAt(const Shape& save, const std::vector<Shape>& frames)
	{
		// Its path field: the frame on its row furthest left ("Browse" lies between).
		const Shape* field = nullptr;
		for (const Shape& frame : frames) {
			const bool sameRow = frame.rect.Min.y < save.rect.Max.y && frame.rect.Max.y > save.rect.Min.y;
			if (sameRow && frame.rect.Max.x < save.rect.Min.x && (field == nullptr || frame.rect.Min.x < field->rect.Min.x)) {
				field = &frame;
			}
		}
		if (field == nullptr) {
			_action += ": no path field beside its \"Save\"";
			return;
		}
		MoveTo(field->rect.GetCenter());
		const ImGuiID fieldId = G().HoveredId;
		ClickHere();
		if (fieldId == 0 || G().ActiveId != fieldId || G().InputTextState.ID != fieldId) {
			_action += ": its path field does not take text";
			return;
		}
		ClearField(fieldId);
		const std::string name = "soak" + std::to_string(++_nifCount) + ".nif";
		_ui.Type(name);
		// What the field holds is the path the save takes.
		std::string path(static_cast<std::size_t>(G().InputTextState.CurLenA), '\0');
		ImTextStrToUtf8(path.data(), static_cast<int>(path.size()) + 1, G().InputTextState.TextW.Data, nullptr);
		_ui.PressKey(ImGuiKey_Enter);
		MoveTo(save.rect.GetCenter());
		ClickHere();
		std::error_code error;
		if (path == name && std::filesystem::exists(name, error)) {
			_savedNifs.push_back(name);
			_action += " as " + name;
		} else {
			_action += ": no file " + name + " (the field held \"" + path + "\")";
		}
	}

	void Soak::LoadNif()
	{
		_action = "loaded a NIF file";
		if (_savedNifs.empty()) {
			_action += ": none saved yet";
			return;
		}
		ClosePopups();
		const std::string& name = _savedNifs[static_cast<std::size_t>(Between(0, static_cast<int>(_savedNifs.size()) - 1))];
		_action += " " + name;
		if (!OpenPath({ "Nif Editor" })) {
			return;
		}
		if (TypeIntoField(_ui.Find(kMainWindow, { "Nif Editor", "NifEditor", "LoadPath", "##TextEdit" }), name)) {
			_ui.Click(_ui.Find(kMainWindow, { "Nif Editor", "NifEditor", "Load" }));
			_allOpened = false;
			// The loaded graph's editor is what a load is for.
			if (Chance() < 0.7) {
				OpenFirstBelow(_ui.Find(kMainWindow, { "Nif Editor", "NifEditor", "Load" }));
			}
			_focus = Focus{ _ui.Find(kMainWindow, { "Nif Editor" }), kFocusSteps };
		}
	}

	void Soak::ClearShaderCache()
	{
		_action = "cleared the custom shader cache";
		ClosePopups();
		if (OpenPath({ "Misc" })) {
			_ui.Click(_ui.Find(kMainWindow, { "Misc", "Clear custom shader cache" }));
		}
	}

	// One block: "Half Grid" 0 and one cell as the rectangle, "Build", and
	// the wait for its picture; the editor then comes back with F7.
	void Soak::BuildOverheadBlock()
	{
		_action = "built one overhead block";
		ClosePopups();
		if (!OpenPath({ "Overhead Builder" })) {
			_action += ": no exterior";
			return;
		}
		const auto in = [&](vtlui::Path path) { return _ui.Find(kMainWindow, path); };
		const std::vector<std::string> frustum = FrustumShown();
		const int x = Between(-4, 4);
		const int y = Between(-4, 4);
		_action += " at " + std::to_string(x) + ", " + std::to_string(y);
		if (!_ui.ClickAt(in({ "Overhead Builder", "Half Grid" }), 0.01f, 0.5f) ||
			!SetComponent(_ui.Component(in({ "Overhead Builder", "Min" }), 0), std::to_string(x)) ||
			!SetComponent(_ui.Component(in({ "Overhead Builder", "Min" }), 1), std::to_string(y)) ||
			!SetComponent(_ui.Component(in({ "Overhead Builder", "Max" }), 0), std::to_string(x)) ||
			!SetComponent(_ui.Component(in({ "Overhead Builder", "Max" }), 1), std::to_string(y))) {
			_action += ": its fields did not take the values";
			return;
		}
		// The build ends with its one picture, whatever name the fields gave
		// it; the pictures of builds before go first.
		const auto picture = [](bool remove) {
			std::error_code error;
			for (const auto& entry : std::filesystem::directory_iterator(".", error)) {
				if (entry.path().filename().string().starts_with("overhead_")) {
					if (!remove) {
						return true;
					}
					std::filesystem::remove(entry.path(), error);
				}
			}
			return false;
		};
		picture(true);
		if (!_ui.Click(in({ "Overhead Builder", "Build" }))) {
			return;
		}
		// Shots are a second of game time apart; a build after a finished
		// one ends at its first step, with no picture.
		int frames = 0;
		for (; frames < 300 && !picture(false); ++frames) {
			Frame();
		}
		if (frames == 300) {
			_action += " (it ended without a picture)";
		}
		for (int i = 0; i < 10; ++i) {
			Frame();
		}
		EnsureShown();
		RestoreAfterBuild(frustum);
	}

	// The frustum's fields as the main window shows them.
	std::vector<std::string> Soak::FrustumShown()
	{
		std::vector<std::string> shown;
		if (!OpenPath({ "Camera", "Frustum" })) {
			return shown;
		}
		for (const char* field : kFrustumFields) {
			shown.push_back(_ui.ShownValue(_ui.Find(kMainWindow, { "Camera", "Frustum", field })));
		}
		return shown;
	}

	// The camera's frustum typed back as it was, and perspective again.
	void Soak::RestoreCamera(const std::vector<std::string>& frustum)
	{
		ClosePopups();
		const std::vector<std::string> now = FrustumShown();
		for (std::size_t i = 0; i < frustum.size() && i < now.size(); ++i) {
			if (now[i] != frustum[i]) {
				SetComponent(_ui.Find(kMainWindow, { "Camera", "Frustum", kFrustumFields[i] }), frustum[i]);
			}
		}
		const vtlui::Item orthographic = _ui.Find(kMainWindow, { "Camera", "Frustum", "Orthographic" });
		if (Checked(orthographic)) {
			_ui.Click(orthographic);
		}
	}

	// Whether a check box of the main window shows its mark (scrolled into view).
	bool Soak::Checked(const vtlui::Item& box)
	{
		const auto rect = _ui.Reveal(box);
		ImGuiWindow* main = ImGui::FindWindowByName(kMainWindow);
		if (!rect || main == nullptr) {
			return false;
		}
		const std::vector<Shape> shapes = ShapesIn(*main);
		return std::any_of(shapes.begin(), shapes.end(),
			[&](const Shape& shape) { return shape.kind == ShapeKind::CheckMark && rect->Contains(shape.rect.GetCenter()); });
	}

	// What a user does after a build: the camera as it was, the references
	// it disabled enabled, and the player off the height of its last shot,
	// on the ground of a cell (MovePlayer's choice).
	void Soak::RestoreAfterBuild(const std::vector<std::string>& frustum)
	{
		RestoreCamera(frustum);
		if (OpenPath({ "Misc" })) {
			_ui.Click(_ui.Find(kMainWindow, { "Misc", "Enable all" }));
		}
		const std::string built = _action;
		MovePlayer();
		_action = built + ", then " + _action;
	}

	void Soak::MovePlayer()
	{
		// Back to the start cell most often: most references stand there.
		const double where = Chance();
		const bool interior = where < 0.25;
		const bool home = where >= 0.25 && where < 0.65;
		const auto x = static_cast<std::int16_t>(home ? 0 : Between(-3, 3));
		const auto y = static_cast<std::int16_t>(home ? 0 : Between(-3, 3));
		MovePlayerTo(interior, x, y);
	}

	void Soak::MovePlayerTo(bool interior, std::int16_t x, std::int16_t y)
	{
		_action = interior ? "moved the player into the test room"
		                   : "moved the player into the cell " + std::to_string(x) + ", " + std::to_string(y);
		_frames.BetweenRuns([&](game::Host& host) {
			game::World& world = host.world();
			RE::TESObjectCELL* cell = interior ? static_cast<RE::TESObjectCELL*>(world.LookupForm(kTestRoom)) : world.LookupCell(x, y);
			world.MovePlayerTo(cell);
			// Where the player stands at the start, in the new cell: a build
			// of overhead shots leaves it high above its last shot.
			if (cell != nullptr && world.player != nullptr) {
				world.player->position = interior ? RE::NiPoint3{ 0.0f, 0.0f, 0.0f }
				                                  : RE::NiPoint3{ static_cast<float>(x) * kCellSize, static_cast<float>(y) * kCellSize, 0.0f };
			}
		});
		FindReferences();
	}

	bool Soak::ScrollToTop(ImGuiWindow& window)
	{
		if (window.Scroll.y <= 0.0f) {
			return true;
		}
		// One step more than the distance takes, in one wheel event.
		WheelOver(window, std::ceil(window.Scroll.y / WheelStep(window)) + 1.0f);
		return window.Scroll.y <= 0.0f;
	}

	std::optional<std::string> Soak::Check()
	{
		// The frame loop goes on (GameFrames reports a frame that does not
		// come), and while the editor is shown so does ImGui's.
		if (!EditorShown()) {
			EnsureShown();
			if (!EditorShown()) {
				return "the editor does not come back with F7: ImGui's frames stopped at " + std::to_string(ImGui::GetFrameCount());
			}
		}
		if (auto fault = HeapFault()) {
			return fault;
		}
		// An export through the main window's "Save".
		ClosePopups();
		PlaceWindow();
		ImGuiWindow* main = ImGui::FindWindowByName(kMainWindow);
		if (main == nullptr) {
			return "the editor's window is gone";
		}
		const float scrolled = main->Scroll.y;
		if (!ScrollToTop(*main)) {
			return "the editor's window does not scroll to its top";
		}
		_spyForget();
		const auto clicked = _ui.Click(_ui.Find(kMainWindow, { "Save" }));
		if (!clicked) {
			return std::string("\"Save\" cannot be clicked: ") + clicked.message();
		}
		if (_spyCount() != 1) {
			return "\"Save\" handed the writer " + std::to_string(_spyCount()) + " exports";
		}
		if (auto fault = _ledger.Check(_spyJson(0))) {
			return fault;
		}
		_spyForget();
		// Back where the step left the window.
		if (scrolled > 0.0f) {
			WheelOver(*main, -std::ceil(scrolled / WheelStep(*main)));
		}
		return HeapFault();
	}
}
