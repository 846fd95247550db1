#pragma once
// The soak's steps on the game's frames. A step opens a tree node it has not
// opened yet, or works a control the frame shows with a random value in the
// way that control takes input (a drag, a typed value, a pick from a combo or
// a picker, a check box, a button); now and then it picks a reference in the
// picture, drags what the editor draws over the picture (a gizmo), presses
// F7 twice, saves a NIF file from a scene-graph editor, loads one that an
// earlier step saved, clears the custom shader cache, builds one overhead
// block or moves the player into another cell. What a pick or a load brought
// is then opened out node by node before the steps go elsewhere. Controls
// are found from the frame: what its draw lists show (ShownShapes.h), then
// ImGui's hovered and active item once the mouse is there. Every random
// choice comes from the seed.

#include <imgui.h>
#include <imgui_internal.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "Checks.h"
#include "GameFrames.h"
#include "ShownShapes.h"
#include "UiDriver.h"

namespace game
{
	class Host;
}

namespace vtlsoak
{
	inline ImGuiContext& G() { return *GImGui; }

	class Soak
	{
	public:
		// `spyWriter`: the writer library the plug-in loaded, whose calls the
		// checks read.
		Soak(game::Host& host, GameFrames& frames, std::uint64_t seed, const std::filesystem::path& spyWriter);
		~Soak();
		Soak(const Soak&) = delete;
		Soak& operator=(const Soak&) = delete;

		// Brings the editor up and places its window inside the display.
		void Begin();
		void Step();
		// After a step: the frame loop goes on, the heap is sound, an export
		// through "Save" is sound. A fault, or nothing.
		std::optional<std::string> Check();

		// What the last step did, for the report of a fault.
		const std::string& action() const { return _action; }
		std::size_t opened() const { return _opened.size(); }
		std::size_t recordedForms() const { return _ledger.forms(); }

	private:
		// The editor's window, and the game's key that shows and hides it.
		static constexpr const char* kMainWindow = "Vantorel";
		static std::uint32_t F7();

		// Frames and input.
		void Frame() { _ui.Frame(); }
		void MoveTo(ImVec2 at);
		void ClickHere(ImGuiMouseButton button = ImGuiMouseButton_Left);
		void DoubleClickHere();
		// Time past the double-click time, so that the next click is one of its own.
		void PastDoubleClick() { _ui.Wait(ImGui::GetIO().MouseDoubleClickTime + 0.05f); }
		// Wheel steps over a window (negative: down), and how far one step
		// scrolls it.
		void WheelOver(ImGuiWindow& window, float steps);
		static float WheelStep(const ImGuiWindow& window);
		void PressGameKey(std::uint32_t scanCode);
		bool EditorShown();
		void EnsureShown();
		void PlaceWindow();
		void PlaceWindow(ImVec2 position);
		void ClosePopups();
		bool OnDisplay(ImVec2 at) const;
		ImVec2 PointIn(const ImRect& rect);
		bool Excluded(ImGuiID id) const;
		std::size_t Pick(const std::vector<double>& weights);
		double Chance() { return std::uniform_real_distribution<double>(0.0, 1.0)(_random); }
		int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(_random); }

		// Working controls.
		struct Candidate
		{
			Shape shape;
			double weight;
			std::string node;  // a closed node's kind
		};
		std::vector<Candidate> Candidates(bool popupOnly, std::optional<ImRect> within);
		std::optional<ImRect> FocusRows();
		double Novelty(ShapeKind kind, ImGuiID id) const;
		static std::string NodeKind(const std::string& label);
		std::string LabelOf(const std::vector<Candidate>& candidates, const Shape& shape) const;
		bool WorkOneOf(const std::vector<Candidate>& candidates, int probes);
		void WorkControl();
		void OpenNewNode();
		void Dive();
		bool ScrollDown(ImGuiWindow& window);
		int PicksOf(std::uint32_t formID) const;
		static std::pair<ImGuiID, std::pair<int, int>> Spot(const Shape& shape);
		void WorkHovered(const Shape& shape, ImVec2 at, const std::string& node);
		void WorkPopup();
		void TypeInto(ImGuiID id, bool numeric);
		void ClearField(ImGuiID id);
		void DoubleClickToType(ImGuiID id);
		void Scroll();
		void PressRandomKey();
		std::string RandomNumber();
		std::string RandomText();

		// The larger actions (SoakActions.cpp).
		void PickReference();
		void DragOverPicture();
		void ToggleEditorTwice();
		void SaveNif();
		void FindSaves(ImGuiWindow& main, ImGuiID exportSave, std::vector<Shape>& frames, std::vector<Shape>& nifSaves);
		void SaveNifAt(const Shape& save, const std::vector<Shape>& frames);
		void LoadNif();
		void ClearShaderCache();
		void BuildOverheadBlock();
		void MovePlayer();
		void MovePlayerTo(bool interior, std::int16_t x, std::int16_t y);
		std::vector<std::string> FrustumShown();
		void RestoreCamera(const std::vector<std::string>& frustum);
		void RestoreAfterBuild(const std::vector<std::string>& frustum);
		void FindReferences();
		bool OpenPath(std::initializer_list<const char*> nodes);
		void OpenFirstBelow(const vtlui::Item& item);
		bool TypeIntoField(const vtlui::Item& field, const std::string& text);
		bool SetComponent(const vtlui::Item& drag, const std::string& text);
		bool ScrollToTop(ImGuiWindow& window);
		bool Checked(const vtlui::Item& box);

		game::Host& _host;
		GameFrames& _frames;
		vtlui::Driver _ui;
		std::mt19937_64 _random;
		std::string _action;
		std::set<ImGuiID> _opened;
		std::map<ImGuiID, int> _worked;
		std::map<std::string, int> _openedKinds;
		// The search for nodes not opened yet: arrows of this page found
		// opened before, the page, pages gone through since the last new
		// node, and whether a whole pass found none.
		std::set<std::pair<ImGuiID, std::pair<int, int>>> _seenArrows;
		int _scanPage{ 0 };
		int _scannedPages{ 0 };
		bool _allOpened{ false };
		long _steps{ 0 };
		struct Reference
		{
			ImVec2 at;   // the middle of its box in the picture
			bool graph;  // it has a scene graph
			std::uint32_t formID;
		};
		// Picks so far of each reference, so each gets its turn.
		std::map<std::uint32_t, int> _picks;
		bool _pickTried{ false };
		std::vector<Reference> _references;
		std::vector<std::string> _savedNifs;
		std::vector<std::string> _startFrustum;
		// A subtree the steps keep to for a while: its node, the steps that
		// work its controls once it is opened out, and whether some node
		// inside is still to be opened.
		struct Focus
		{
			vtlui::Item from;
			int steps;
			bool diving{ true };
		};
		std::optional<Focus> _focus;
		int _nifCount{ 0 };
		ExportLedger _ledger;
		void* _spy{ nullptr };
		int (*_spyCount)(){ nullptr };
		const char* (*_spyJson)(int){ nullptr };
		void (*_spyForget)(){ nullptr };
	};
}
