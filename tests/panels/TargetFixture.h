#pragma once
// Target-panel tests: the panel drawn in the window "Panels" beside the main
// window, on a reference picked through the game's own pick at its centre
// in the picture.

#include <game/ActorData.h>

#include "Gui/Panels/TargetEditor.h"
#include "PanelFixture.h"
#include "Target.h"

namespace vtltest
{
	class TargetFixture : public PanelFixture
	{
	protected:
		static constexpr std::uint32_t kGuard = 0x0001A001;
		static constexpr std::uint32_t kRock = 0x0001A003;
		static constexpr std::uint32_t kTree = 0x0001A005;
		static constexpr std::uint32_t kWaterActivator = 0x0001A00A;

		void SetUp() override
		{
			PanelFixture::SetUp();
			panel = [] { VTL::TargetEditor(); };
			ui.Frame();
		}

		RE::TESObjectREFR* Reference(std::uint32_t formID) { return Form<RE::TESObjectREFR>(formID); }
		RE::Actor* Guard() { return Form<RE::Actor>(kGuard); }
		RE::BSAnimationGraphManager* Graphs() { return game::GraphManagerOf(Guard()); }
		RE::BShkbAnimationGraph* Graph(int n) { return Graphs()->graphData[n]; }

		// The game's pick at the centre of the reference's box.
		void Pick(std::uint32_t formID)
		{
			const RECT box = host->renderer().ScreenRect(*Reference(formID));
			VTL::Target::GetSingleton()->PickAt((box.left + box.right) / 2, (box.top + box.bottom) / 2);
			ui.Frame();
		}
		RE::TESObjectREFR* Picked() { return VTL::Target::GetSingleton()->GetReference().get(); }

		static std::vector<vtlui::PathPart> At(std::initializer_list<vtlui::PathPart> path)
		{
			std::vector<vtlui::PathPart> at{ "TargetEditor" };
			at.insert(at.end(), path.begin(), path.end());
			return at;
		}
		vtlui::Item Of(std::initializer_list<vtlui::PathPart> path) const { return InPanel(At(path)); }

		// Opens every node of the path under the panel's id, outermost first.
		testing::AssertionResult OpenAll(std::initializer_list<const char*> nodes)
		{
			std::vector<vtlui::PathPart> path{ "TargetEditor" };
			for (const char* node : nodes) {
				path.emplace_back(node);
				if (auto opened = ui.Open(InPanel(path)); !opened) {
					return opened << " (" << node << ")";
				}
			}
			return testing::AssertionSuccess();
		}

		std::string Shown(std::initializer_list<vtlui::PathPart> node)
		{
			ui.Frame();
			return ui.ShownText(Of(node));
		}
		bool IsDrawn(std::initializer_list<vtlui::PathPart> path) { return ui.Locate(Of(path)).has_value(); }
	};
}
