#include "Soak.h"

#include <dlfcn.h>

#include <cmath>
#include <stdexcept>

#include <game/Host.h>
#include <game/Input.h>

namespace vtlsoak
{
	namespace
	{
		// The editor's window inside the 1280 x 720 display, the picture
		// beside it free for picks.
		const ImVec2 kMainPosition(20.0f, 10.0f);
		const ImVec2 kMainSize(560.0f, 700.0f);
		// A point of the picture that no window covers, where a click closes
		// what popups are open.
		const ImVec2 kEmptyPoint(1270.0f, 712.0f);

		template <class F>
		F Export(void* library, const char* name)
		{
			auto* found = reinterpret_cast<F>(dlsym(library, name));
			if (found == nullptr) {
				throw std::runtime_error(std::string("the spy writer has no ") + name);
			}
			return found;
		}
	}

	Soak::Soak(game::Host& host, GameFrames& frames, std::uint64_t seed, const std::filesystem::path& spyWriter) :
		_host(host), _frames(frames), _ui(frames), _random(seed)
	{
		// The library the plug-in loaded: the same file is the same library.
		_spy = dlopen(spyWriter.c_str(), RTLD_NOW);
		if (_spy == nullptr) {
			throw std::runtime_error("cannot load the spy writer " + spyWriter.string());
		}
		_spyCount = Export<int (*)()>(_spy, "SpyCallCount");
		_spyJson = Export<const char* (*)(int)>(_spy, "SpyCallJson");
		_spyForget = Export<void (*)()>(_spy, "SpyForgetCalls");
	}

	Soak::~Soak() { dlclose(_spy); }

	void Soak::MoveTo(ImVec2 at)
	{
		_frames.MouseMove(at);
		Frame();
	}

	void Soak::ClickHere(ImGuiMouseButton button)
	{
		_frames.MouseButton(button, true);
		Frame();
		_frames.MouseButton(button, false);
		Frame();
		PastDoubleClick();
	}

	// Two clicks within the double-click time: a drag turns into a text field.
	void Soak::DoubleClickHere()
	{
		for (int i = 0; i < 2; ++i) {
			_frames.MouseButton(ImGuiMouseButton_Left, true);
			Frame();
			_frames.MouseButton(ImGuiMouseButton_Left, false);
			Frame();
		}
	}

	void Soak::WheelOver(ImGuiWindow& window, float steps)
	{
		MoveTo(ImVec2(window.InnerClipRect.Min.x + 1.0f, window.InnerClipRect.GetCenter().y));
		_frames.MouseWheel(steps);
		Frame();
		Frame();
	}

	// How far one wheel step scrolls a window, as ImGui works it out.
	float Soak::WheelStep(const ImGuiWindow& window)
	{
		return std::max(std::floor(std::min(5.0f * window.CalcFontSize(), window.InnerRect.GetHeight() * 0.67f)), 1.0f);
	}

	std::uint32_t Soak::F7()
	{
		static const std::uint32_t key = game::ScanCode("F7").value_or(0);
		return key;
	}

	void Soak::PressGameKey(std::uint32_t scanCode)
	{
		_frames.GameKey(scanCode, true);
		Frame();
		_frames.GameKey(scanCode, false);
		Frame();
	}

	// The overlay begins an ImGui frame at every Present while it is shown.
	bool Soak::EditorShown()
	{
		const int before = ImGui::GetFrameCount();
		Frame();
		return ImGui::GetFrameCount() != before;
	}

	void Soak::EnsureShown()
	{
		for (int tries = 0; tries < 3 && !EditorShown(); ++tries) {
			PressGameKey(F7());
			Frame();
		}
	}

	// As the tests do: the window inside the display, so that every control
	// can be scrolled into view (its first size reaches below the display).
	void Soak::PlaceWindow() { PlaceWindow(kMainPosition); }

	void Soak::PlaceWindow(ImVec2 position)
	{
		if (ImGuiWindow* window = ImGui::FindWindowByName(kMainWindow)) {
			bool moved = false;
			if (window->Pos.x != position.x || window->Pos.y != position.y) {
				ImGui::SetWindowPos(window->Name, position);
				moved = true;
			}
			if (window->Size.x != kMainSize.x || window->Size.y != kMainSize.y) {
				ImGui::SetWindowSize(window->Name, kMainSize);
				moved = true;
			}
			// Its rectangles as a frame draws them there.
			if (moved) {
				Frame();
			}
		}
	}

	void Soak::ClosePopups()
	{
		if (G().OpenPopupStack.empty()) {
			return;
		}
		MoveTo(kEmptyPoint);
		ClickHere();
	}

	bool Soak::OnDisplay(ImVec2 at) const
	{
		const ImVec2 size = _frames.DisplaySize();
		return at.x >= 2.0f && at.y >= 2.0f && at.x < size.x - 2.0f && at.y < size.y - 2.0f;
	}

	ImVec2 Soak::PointIn(const ImRect& rect)
	{
		std::uniform_real_distribution<float> across(0.25f, 0.75f);
		return ImVec2(rect.Min.x + rect.GetWidth() * across(_random), rect.Min.y + rect.GetHeight() * across(_random));
	}

	// Controls that would take the editor apart rather than work it: a
	// window's collapse button and resize edges, the file dialog's way out
	// of the game's folder, and a build of the whole default rectangle
	// (BuildOverheadBlock builds one block).
	bool Soak::Excluded(ImGuiID id) const
	{
		for (ImGuiWindow* window : G().Windows) {
			if (id == ImHashStr("#COLLAPSE", 0, window->ID)) {
				return true;
			}
			for (int n = 0; n < 4; ++n) {
				if (id == ImGui::GetWindowResizeCornerID(window, n) ||
					id == ImGui::GetWindowResizeBorderID(window, static_cast<ImGuiDir>(n))) {
					return true;
				}
			}
			if (std::string_view(window->Name).starts_with("Choose File##") && id == ImHashStr("Up", 0, window->ID)) {
				return true;
			}
		}
		return id == _ui.Find(kMainWindow, { "Overhead Builder", "Build" }).id;
	}

	std::size_t Soak::Pick(const std::vector<double>& weights)
	{
		std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
		return pick(_random);
	}

	void Soak::Step()
	{
		EnsureShown();
		PlaceWindow();
		_action.clear();
		// Controls worked since may have added nodes.
		if (++_steps % 40 == 0) {
			_allOpened = false;
		}
		// The larger actions, each with its share of the steps, and whether
		// it changes what is shown (another target, graph, camera or cell).
		struct Band
		{
			double share;
			void (Soak::*act)();
			bool changesShown;
		};
		static constexpr Band kBands[] = {
			{ 0.025, &Soak::PickReference, true }, { 0.04, &Soak::ToggleEditorTwice, false }, { 0.03, &Soak::SaveNif, false },
			{ 0.025, &Soak::LoadNif, true }, { 0.015, &Soak::ClearShaderCache, false }, { 0.01, &Soak::BuildOverheadBlock, true },
			{ 0.015, &Soak::MovePlayer, true }, { 0.02, &Soak::DragOverPicture, false }, { 0.015, &Soak::Scroll, false },
			{ 0.015, &Soak::PressRandomKey, false },
		};
		double roll = Chance();
		const Band* band = nullptr;
		double upTo = 0.0;
		for (const Band& each : kBands) {
			upTo += each.share;
			if (band == nullptr && roll < upTo) {
				band = &each;
			}
		}
		// Opening out what a pick or a load brought, a user seldom wanders
		// off half way to what changes the picture.
		const bool diving = _focus && _focus->diving;
		if (band != nullptr && band->changesShown && diving && Chance() < 0.85) {
			band = nullptr;
			roll = upTo;
		}
		// A user new to the editor picks something in the picture early.
		if (band == nullptr && !_pickTried && Chance() < 0.1) {
			band = &kBands[0];
		}
		if (band != nullptr) {
			(this->*band->act)();
		} else if (diving && roll < upTo + 0.44 && G().OpenPopupStack.empty()) {
			Dive();
		} else if (roll < upTo + 0.34 && !_allOpened && G().OpenPopupStack.empty()) {
			OpenNewNode();
		} else {
			WorkControl();
		}
	}

	// A few wheel steps over a window that scrolls.
	void Soak::Scroll()
	{
		std::vector<ImGuiWindow*> scrolling;
		for (ImGuiWindow* window : WindowsShown()) {
			if (window->ScrollMax.y > 0.0f && OnDisplay(ImVec2(window->InnerClipRect.Min.x + 1.0f, window->InnerClipRect.GetCenter().y))) {
				scrolling.push_back(window);
			}
		}
		if (scrolling.empty()) {
			_action = "nothing to scroll";
			return;
		}
		ImGuiWindow* window = scrolling[static_cast<std::size_t>(Between(0, static_cast<int>(scrolling.size()) - 1))];
		// Far by the scrollbar, or near by the wheel.
		if (Chance() < 0.5) {
			const float fraction = std::uniform_real_distribution<float>(0.0f, 1.0f)(_random);
			_action = "dragged the scrollbar of " + std::string(window->Name) + " to " + std::to_string(fraction);
			_ui.DragScrollbar(*window, fraction);
			PastDoubleClick();
			return;
		}
		const int steps = Between(1, 12) * (Chance() < 0.6 ? -1 : 1);
		_action = "scrolled " + std::string(window->Name) + " by " + std::to_string(steps);
		WheelOver(*window, static_cast<float>(steps));
	}

	// A key over whatever the mouse is on: keys some controls take.
	void Soak::PressRandomKey()
	{
		static constexpr ImGuiKey kKeys[] = { ImGuiKey_Delete, ImGuiKey_Enter, ImGuiKey_Escape, ImGuiKey_UpArrow,
			ImGuiKey_DownArrow, ImGuiKey_LeftArrow, ImGuiKey_RightArrow, ImGuiKey_PageUp, ImGuiKey_PageDown, ImGuiKey_Home,
			ImGuiKey_End, ImGuiKey_Space, ImGuiKey_Tab, ImGuiKey_Backspace };
		const ImGuiKey key = kKeys[Between(0, static_cast<int>(std::size(kKeys)) - 1)];
		_action = "pressed key " + std::to_string(key);
		_ui.PressKey(key);
	}
}
