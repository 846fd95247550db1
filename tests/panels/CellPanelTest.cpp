// The cell panel through real frames: its header, the extra data it adds
// and removes (image space, sky region, water environment map), the inherit
// table and the lighting it hides, the sky refreshes and water reloads.
#include <gmock/gmock.h>

#include <vector>

#include "Gui/Panels/CellEditor.h"
#include "PanelFixture.h"

using testing::HasSubstr;
using testing::Not;

namespace
{
	using Path = std::vector<vtlui::PathPart>;
	constexpr std::uint32_t kRoom = 0x00016DF5;
	constexpr auto kImageSpace = RE::ExtraDataType::kCellImageSpace;
	constexpr auto kSkyRegion = RE::ExtraDataType::kCellSkyRegion;
	constexpr auto kEnvMap = RE::ExtraDataType::kCellWaterEnvMap;

	class CellPanel : public vtltest::PanelFixture
	{
	protected:
		// The lambda captures the pointer by value and runs on each later frame, so the cell must
		// outlive the panel. A second call replaces the panel, which lets one test move on to
		// another cell.
		void Show(RE::TESObjectCELL* cell)
		{
			panel = [cell] { VTL::CellEditor(cell); };
			ui.Frame();
		}

		// An interior cell of Skyrim.esm with lighting of its own and no
		// extra data.
		RE::TESObjectCELL* NewInterior(bool temporary = false)
		{
			// The counter goes into both the form ID and the editor ID, so several cells in one
			// test stay apart: the first is TestCell0 with 0xF00, the second TestCell1 with 0xF01.
			// The file list makes Skyrim.esm the owner, which the form keys in the saved records
			// depend on.
			auto* cell = static_cast<RE::TESObjectCELL*>(
				world().CreateForm(RE::FormType::Cell, 0x00000F00 + next, ("TestCell" + std::to_string(next)).c_str(), { world().file("Skyrim.esm") }));
			++next;
			cell->cellFlags = RE::TESObjectCELL::kInterior;
			// Without this block the whole "Lighting" node is left out of the panel, and with it
			// the sky and inherit controls that the tests click.
			cell->lighting = world().Create<RE::LightingDataBlock>();
			if (temporary) {
				// The flag is set before the panel first sees the cell, so no frame treats it as a
				// permanent one.
				cell->formFlags |= RE::TESForm::kTemporary;
			}
			return cell;
		}

		vtlui::Item At(const Path& path) const { return Under("CellEditor", path); }
		testing::AssertionResult OpenNodes(const Path& nodes) { return OpenUnder("CellEditor", nodes); }

		// The default of -1 looks for the item itself. A component of 0 or more looks for that
		// part of a control made of several values, such as the first number of a rotation.
		bool Drawn(const Path& path, int component = -1)
		{
			const vtlui::Item item = At(path);
			return ui.Locate(component >= 0 ? ui.Component(item, component) : item).has_value();
		}

		// Replaces a text field's text in one frame, as a paste does: one
		// change, where typing makes one a character.
		testing::AssertionResult Paste(const vtlui::Item& field, std::string_view text)
		{
			if (auto clicked = ui.Click(field); !clicked) {
				return clicked;
			}
			// Selecting everything first makes the new characters replace the old text rather than
			// join it.
			ui.PressCtrl(ImGuiKey_A);
			if (text.empty()) {
				// Empty text has no character to overwrite the selection, so the selection is
				// deleted by key instead.
				ui.PressKey(ImGuiKey_Delete);
			}
			for (const char c : text) {
				// The characters are only queued here. The single frame after the loop takes them
				// all, which is what keeps the edit to one change.
				ui.input().Character(static_cast<unsigned char>(c));
			}
			ui.Frame();
			// Enter comes after the frame that took the text, so it ends an edit whose text is
			// already complete.
			ui.PressKey(ImGuiKey_Enter);
			return testing::AssertionSuccess();
		}

		// The boxes are found by their label inside the table, so the "Inherit" node has to be
		// open before this is used.
		vtlui::Item InheritBox(const char* label) { return ui.InTable(At({ "Lighting", "Inherit", "InheritFlags" }), { label }); }

		// Entries of a type linked into the cell's list.
		static int Entries(const RE::TESObjectCELL& cell, RE::ExtraDataType type)
		{
			// Walks the linked list itself and does not trust the presence bits. A count, rather
			// than a yes or no, also catches a second entry of the same type, which the bits
			// cannot show.
			int count = 0;
			for (const RE::BSExtraData* entry = cell.extraList.data; entry != nullptr; entry = entry->next) {
				count += entry->GetType() == static_cast<std::uint32_t>(type) ? 1 : 0;
			}
			return count;
		}

		// The other half of the bookkeeping: the presence bits must agree with the list, so the
		// tests check both after an add or an unlink. A list without a presence block counts as
		// unmarked.
		static bool Marked(const RE::TESObjectCELL& cell, RE::ExtraDataType type)
		{
			return cell.extraList.presence != nullptr && cell.extraList.presence->HasType(static_cast<std::uint32_t>(type));
		}

		// Reloads of the water objects: each disables the exterior's water.
		int Reloads()
		{
			int count = 0;
			const RE::TESForm* water = RE::GameForm_LookupByFormID(0x0001A004);
			// Only the disabling half is counted, so a disable followed by an enable is one reload
			// and not two. The log keeps growing, so tests compare with an earlier count instead
			// of expecting a fixed number.
			for (const auto& [reference, enabled] : world().enableChanges) {
				count += reference == water && !enabled ? 1 : 0;
			}
			return count;
		}

		// Returns the pointer held by the global state, not a copy of the values. Comparing it
		// with the address of a form's data shows which image space is in use, even if two hold
		// equal numbers.
		static RE::ImageSpaceData* StateData()
		{
			return REL::Relocation<RE::ImageSpaceState*>(REL::ID(RE::ID::g_ImageSpaceState)).get()->data;
		}

		std::uint32_t next{ 0 };
	};
}

TEST_F(CellPanel, TheHeaderNamesTheCellAndAnExteriorsWorldspaceAndGrid)
{
	auto* exterior = static_cast<RE::TESObjectCELL*>(world().CreateForm(RE::FormType::Cell, 0x00000E80, "TestExterior"));
	exterior->exteriorData = world().Create<RE::TESObjectCELL::ExteriorData>();
	exterior->exteriorData->gridX = -3;
	exterior->exteriorData->gridY = 12;
	exterior->worldSpace = Form(0x3C);
	struct Case
	{
		// The changes run in order on the same exterior and add up: the third case clears the
		// worldspace, and the fourth clears the grid data while the worldspace is still null.
		// Reordering the cases changes what they test.
		RE::TESObjectCELL* cell;
		std::function<void()> change;
		const char* header;
	};
	const std::vector<Case> cases = {
		{ Form<RE::TESObjectCELL>(kRoom), [] {}, "Cell: VantorelTestRoom [16DF5]" },
		{ exterior, [] {}, "Cell: TestExterior [E80] <Tamriel:(-3,12)>" },
		{ exterior, [&] { exterior->worldSpace = nullptr; }, "Cell: TestExterior [E80] <:(-3,12)>" },
		{ exterior, [&] { exterior->exteriorData = nullptr; }, "Cell: TestExterior [E80]" },
	};
	for (const Case& c : cases) {
		c.change();
		Show(c.cell);
		ui.Frame();
		// The line break pins the end of the header. Without it "Cell: TestExterior [E80]" would
		// also match the longer headers that go on with the worldspace and grid.
		EXPECT_THAT(ui.ShownText("Panels"), HasSubstr(std::string(c.header) + "\n"));
		// The label is the header without its first six characters, "Cell: ".
		EXPECT_EQ(VTL::SCellEditor::GetCellLabel(*c.cell), std::string(c.header).substr(6));
	}
}

TEST_F(CellPanel, AnImageSpaceAddsOneEntryAndShowsAtOnceAndNoneUnlinksIt)
{
	RE::TESObjectCELL* cell = NewInterior();
	auto* cave = Form<RE::TESImageSpace>(0x0001A0E2);
	Show(cell);
	ASSERT_TRUE(OpenNodes({ "Imagespace" }));
	EXPECT_FALSE(Drawn({ "Imagespace", "ImageSpaceEditor", "HDR" }));
	// Taken before the first choice, so that later checks can tell a newly added entry from a
	// changed one.
	const std::uint32_t adds = world().extraDataAdds;

	ASSERT_TRUE(ui.ChoosePicker(At({ "Imagespace", "Imagespace" }), "CaveImageSpace"));
	EXPECT_EQ(Entries(*cell, kImageSpace), 1);
	EXPECT_TRUE(Marked(*cell, kImageSpace));
	EXPECT_EQ(world().extraDataAdds, adds + 1);
	// The choice must reach the running game at once: the state points at the form's own data, so
	// later edits to that data are seen through the same pointer.
	EXPECT_EQ(StateData(), &cave->data);
	EXPECT_EQ(Recorded(), 1u);
	EXPECT_TRUE(Drawn({ "Imagespace", "ImageSpaceEditor", "HDR" }));
	// The record names the new image space.
	EXPECT_EQ(SavedEntry(*cell)["Form"]["ImageSpace"], "01A0E2:Skyrim.esm");

	// Another choice is stored into the same entry.
	ASSERT_TRUE(ui.ChoosePicker(At({ "Imagespace", "Imagespace" }), "SkyrimClearIS"));
	EXPECT_EQ(Entries(*cell, kImageSpace), 1);
	// Still one add in total. A second add for the second choice would leave either two entries or
	// a needless replacement.
	EXPECT_EQ(world().extraDataAdds, adds + 1);
	auto* clear = Form<RE::TESImageSpace>(0x000A4B9F);
	EXPECT_EQ(StateData(), &clear->data);

	ASSERT_TRUE(ui.ChoosePicker(At({ "Imagespace", "Imagespace" }), "NONE"));
	EXPECT_EQ(Entries(*cell, kImageSpace), 0);
	EXPECT_FALSE(Marked(*cell, kImageSpace));
	// Unlinking the entry does not reset the global state, which goes on pointing at the last
	// chosen image space.
	EXPECT_EQ(StateData(), &clear->data);  // left as it is
	EXPECT_FALSE(Drawn({ "Imagespace", "ImageSpaceEditor", "HDR" }));
	// Changing the list takes its lock. Both the count and the writer thread must be back to zero
	// after the adds and the unlink, or the next user of the list could wait forever.
	EXPECT_TRUE(cell->extraList.lock.lockCount == 0 && cell->extraList.lock.writerThread == 0);

	// An entry that holds none shows no image space panel.
	world().AddCellExtraForm(cell, kImageSpace, nullptr);
	EXPECT_FALSE(Drawn({ "Imagespace", "ImageSpaceEditor", "HDR" }));
}

TEST_F(CellPanel, ShowSkyAddsOrUnlinksTheSkyRegionEntryAndRefreshesTheSkyOnce)
{
	auto* room = Form<RE::TESObjectCELL>(kRoom);
	// The test starts from "on": the room must have both the flag and an entry, or the first click
	// would add instead of unlink.
	ASSERT_TRUE(room->cellFlags & RE::TESObjectCELL::kShowSky);
	ASSERT_EQ(Entries(*room, kSkyRegion), 1);
	Show(room);
	ASSERT_TRUE(OpenNodes({ "Lighting" }));
	EXPECT_TRUE(Drawn({ "Lighting", "Region" }));
	std::uint32_t refreshes = world().skyRefreshCalls;

	ASSERT_TRUE(ui.Click(At({ "Lighting", "Show Sky" })));
	EXPECT_EQ(room->cellFlags & RE::TESObjectCELL::kShowSky, 0);
	EXPECT_EQ(Entries(*room, kSkyRegion), 0);
	EXPECT_FALSE(Marked(*room, kSkyRegion));
	// The expected count is raised inside the check, so each action is held to exactly one
	// refresh. None at all fails here, and so does a second one.
	EXPECT_EQ(world().skyRefreshCalls, ++refreshes);
	EXPECT_FALSE(Drawn({ "Lighting", "Region" }));
	// Both controls go when the flag and the entry are gone. The end of this test separates the
	// two conditions.
	EXPECT_FALSE(Drawn({ "Lighting", "Use Sky Lighting" }));
	// A missing region is written out as the text "null" and not left out, so the record can also
	// take away a region that the cell had before.
	EXPECT_EQ(SavedEntry(*room)["Form"]["SkyAndWeatherFromRegion"], "null");

	// On again: a new entry without a region; no picker, still the switch.
	ASSERT_TRUE(ui.Click(At({ "Lighting", "Show Sky" })));
	EXPECT_EQ(Entries(*room, kSkyRegion), 1);
	EXPECT_TRUE(Marked(*room, kSkyRegion));
	EXPECT_EQ(world().skyRefreshCalls, ++refreshes);
	// The region picker follows the entry, so it returns as soon as one is linked again and a
	// region can be chosen.
	EXPECT_TRUE(Drawn({ "Lighting", "Region" }));
	ASSERT_TRUE(ui.ChoosePicker(At({ "Lighting", "Region" }), "PineForestRegion"));
	EXPECT_EQ(world().skyRefreshCalls, ++refreshes);
	ASSERT_TRUE(ui.Click(At({ "Lighting", "Use Sky Lighting" })));
	// Masked to the one bit, since the cell's other flags are also set.
	EXPECT_EQ(room->cellFlags & RE::TESObjectCELL::kUseSkyLighting, RE::TESObjectCELL::kUseSkyLighting);
	EXPECT_EQ(world().skyRefreshCalls, ++refreshes);

	// A cell whose flag is clear but that has an entry keeps that one.
	RE::TESObjectCELL* cell = NewInterior();
	// Puts the cell in a mixed state, an entry with the flag clear, to show that switching on
	// looks for an entry before adding one. A blind add would give a count of two or lose the
	// region.
	world().AddCellExtraForm(cell, kSkyRegion, Form(0x0001B0E3));
	Show(cell);
	ASSERT_TRUE(OpenNodes({ "Lighting" }));
	ASSERT_TRUE(ui.Click(At({ "Lighting", "Show Sky" })));
	EXPECT_EQ(Entries(*cell, kSkyRegion), 1);
	EXPECT_EQ(SavedEntry(*cell)["Form"]["SkyAndWeatherFromRegion"], "01B0E3:Skyrim.esm");

	// "Show Sky" set without an entry: no "Region", still "Use Sky Lighting".
	RE::TESObjectCELL* bare = NewInterior();
	// Written straight to the flags, past the panel, so no entry is added. This shows that
	// "Region" depends on the entry and "Use Sky Lighting" on the flag.
	bare->cellFlags |= RE::TESObjectCELL::kShowSky;
	Show(bare);
	ASSERT_TRUE(OpenNodes({ "Lighting" }));
	EXPECT_FALSE(Drawn({ "Lighting", "Region" }));
	EXPECT_TRUE(Drawn({ "Lighting", "Use Sky Lighting" }));
}

TEST_F(CellPanel, EachInheritBoxSetsItsBitAndHidesItsValuesEditor)
{
	struct Row
	{
		const char* box;
		std::int32_t bit;
		Path control;
		// For a control drawn as several inputs, the index of the one to look for; 0 is the first.
		// The default of -1 means that the path already names a single item.
		int component{ -1 };  // of a control of several values
	};
	// Each label is paired with its bit in the inherit flags and with one control that must
	// disappear when the bit is set. The bits do not follow the table's order, so a box wired to
	// its neighbour's bit is caught.
	const std::vector<Row> rows = {
		{ "Ambient Color", 0x1, { "Lighting", "Ambient" } },
		{ "Directional Color", 0x2, { "Lighting", "Directional", "Color", "##X" } },
		{ "Direcitonal Rotation", 0x20, { "Lighting", "Directional", "Rotation" }, 0 },
		{ "Directional Fade", 0x40, { "Lighting", "Directional", "Fade" } },
		{ "Fog Color", 0x4, { "Lighting", "Fog", "Near Color", "##X" } },
		{ "Fog Near", 0x8, { "Lighting", "Fog", "Near" } },
		{ "Fog Far", 0x10, { "Lighting", "Fog", "Far" } },
		{ "Fog Power", 0x100, { "Lighting", "Fog", "Power" } },
		{ "Fog Max", 0x200, { "Lighting", "Fog", "Max" } },
		{ "Clip Distance", 0x80, { "Lighting", "Fog", "Clip Distance" } },
		{ "Light Fade Distances", 0x400, { "Lighting", "Light Fade Distances" }, 0 },
	};
	RE::TESObjectCELL* cell = NewInterior();
	Show(cell);
	// Opened while no bit is set, since a node whose values are all inherited is not there to
	// open.
	for (const char* node : { "Inherit", "Ambient", "Fog", "Directional" }) {
		ASSERT_TRUE(OpenNodes({ "Lighting", node })) << node;
	}
	// The game's own spelling, in the first row's third column.
	EXPECT_THAT(ui.CellText(At({ "Lighting", "Inherit", "InheritFlags" }), 0, 2), testing::StartsWith("Direcitonal"));
	for (const Row& row : rows) {
		SCOPED_TRACE(row.box);
		EXPECT_TRUE(Drawn(row.control, row.component));
		ASSERT_TRUE(ui.Click(InheritBox(row.box)));
		// The whole field is compared, not just the bit, so a click that disturbs any other flag
		// fails. The second click brings it back to 0, which gives the next row a clean start.
		EXPECT_EQ(cell->lighting->inherits, row.bit);
		EXPECT_FALSE(Drawn(row.control, row.component));
		ASSERT_TRUE(ui.Click(InheritBox(row.box)));
		EXPECT_EQ(cell->lighting->inherits, 0);
	}
	// Twenty-two clicks on eleven boxes, yet one record: the count goes by form, not by change.
	EXPECT_EQ(Recorded(), 1u);

	// A node whose values are all inherited is not drawn; with one not
	// inherited it holds only that value's editor.
	struct Node
	{
		const char* node;
		std::int32_t mask;
	};
	// Each mask joins the bits of the node's rows. For "Fog" that is 0x4 + 0x8 + 0x10 + 0x80 +
	// 0x100 + 0x200 = 0x39C, and for "Directional" 0x2 + 0x20 + 0x40 = 0x62. A new value in either
	// node needs its bit added here.
	for (const Node& node : { Node{ "Fog", 0x39C }, Node{ "Directional", 0x62 } }) {
		cell->lighting->inherits = node.mask;
		ui.Frame();
		EXPECT_FALSE(Drawn({ "Lighting", node.node })) << node.node;
		for (const Row& row : rows) {
			// Rows that belong to another node have no bit in this mask and say nothing about it.
			if ((row.bit & node.mask) == 0) {
				continue;
			}
			// Frees one value and leaves the rest inherited. For "Fog Near", 0x39C without 0x8 is
			// 0x394.
			cell->lighting->inherits = node.mask & ~row.bit;
			ui.Frame();
			EXPECT_TRUE(Drawn({ "Lighting", node.node })) << row.box;
			for (const Row& other : rows) {
				if ((other.bit & node.mask) != 0) {
					// One comparison covers both directions: the freed value's control must be
					// drawn, and every other control of the node must not be.
					EXPECT_EQ(Drawn(other.control, other.component), other.bit == row.bit) << row.box << " / " << other.box;
				}
			}
		}
	}
}

TEST_F(CellPanel, TheEnvironmentMapAndTheWaterTypeReloadTheWater)
{
	auto* room = Form<RE::TESObjectCELL>(kRoom);
	Show(room);
	const vtlui::Item path = At({ "Water Environment Map", "##TextEdit" });
	EXPECT_EQ(Entries(*room, kEnvMap), 0);
	// The baseline is taken after the panel's first frame, so only reloads caused by the edits
	// below are counted.
	int reloads = Reloads();

	ASSERT_TRUE(Paste(path, "x.dds"));
	EXPECT_EQ(Entries(*room, kEnvMap), 1);
	EXPECT_TRUE(Marked(*room, kEnvMap));
	// This exact step of one relies on the paste; the same five characters typed one by one would
	// be five changes.
	EXPECT_EQ(Reloads(), ++reloads);
	EXPECT_EQ(SavedEntry(*room)["Form"]["WaterEnvironmentMap"], "x.dds");
	ASSERT_TRUE(Paste(path, ""));
	EXPECT_EQ(Entries(*room, kEnvMap), 0);
	EXPECT_FALSE(Marked(*room, kEnvMap));
	EXPECT_EQ(Reloads(), ++reloads);
	// An empty path drops the key from the record altogether, unlike the sky region, which is
	// written as "null".
	EXPECT_FALSE(SavedEntry(*room)["Form"].contains("WaterEnvironmentMap"));

	// The room's water: another type records the cell and reloads.
	ASSERT_TRUE(OpenNodes({ "Water" }));
	ASSERT_TRUE(ui.ChoosePicker(At({ "Water", "Water Type" }), "DefaultWater"));
	EXPECT_EQ(Reloads(), ++reloads);
	EXPECT_EQ(SavedEntry(*room)["Form"]["Water"], "000018:Skyrim.esm");
	// A change in the water panel that needs it reloads again; one that does not, not.
	ASSERT_TRUE(ui.Open(At({ "Water", "WaterEditor", "Water Properties" })));
	ASSERT_TRUE(ui.Open(At({ "Water", "WaterEditor", "Water Properties", "Optical Properties" })));
	ASSERT_TRUE(ui.SetValue(At({ "Water", "WaterEditor", "Water Properties", "Optical Properties", "Opacity" }), "7"));  // one character: one change
	EXPECT_EQ(Reloads(), ++reloads);
	ASSERT_TRUE(ui.Click(At({ "Water", "WaterEditor", "Causes Damage" })));
	// Compared without raising the count: damage does not alter how the water looks, so no reload
	// may follow.
	EXPECT_EQ(Reloads(), reloads);
}

TEST_F(CellPanel, ATemporaryCellIsNeverRecordedButItsSkyAndWaterStillFollow)
{
	RE::TESObjectCELL* cell = NewInterior(true);
	Show(cell);
	ASSERT_TRUE(OpenNodes({ "Lighting" }));
	// Both baselines come before any edit, because the effects in the game must still happen
	// although nothing is saved.
	const std::uint32_t refreshes = world().skyRefreshCalls;
	const int reloads = Reloads();
	ASSERT_TRUE(ui.Click(At({ "Lighting", "Show Sky" })));
	EXPECT_EQ(world().skyRefreshCalls, refreshes + 1);
	ASSERT_TRUE(Paste(At({ "Water Environment Map", "##TextEdit" }), "Water\\Env.dds"));
	EXPECT_EQ(Reloads(), reloads + 1);
	ASSERT_TRUE(ui.TypeInto(At({ "Name" }), "Nowhere"));
	EXPECT_STREQ(cell->fullName.c_str(), "Nowhere");
	// Checked last, after a sky, a water and a name edit, so a record made by any of the three
	// would show.
	EXPECT_EQ(Recorded(), 0u);
}

TEST_F(CellPanel, WithoutATemplateOrLightingDataTheirPanelsAreNotDrawn)
{
	RE::TESObjectCELL* cell = NewInterior();
	Show(cell);
	ASSERT_TRUE(OpenNodes({ "Lighting", "Lighting Template" }));
	// The template is still null at this point, so its node offers only the picker and there are
	// no values to edit.
	EXPECT_FALSE(Drawn({ "Lighting", "Lighting Template", "##LightingTemplateEditor", "Ambient" }));
	ASSERT_TRUE(ui.ChoosePicker(At({ "Lighting", "Lighting Template", "Lighting Template" }), "CaveLightingTemplate"));
	EXPECT_EQ(cell->lightingTemplate, Form(0x0003B3D4));
	EXPECT_TRUE(Drawn({ "Lighting", "Lighting Template", "##LightingTemplateEditor", "Ambient" }));
	EXPECT_EQ(Recorded(), 1u);

	// Taken away while the panel is in use: the next frame must cope with null lighting by leaving
	// out the whole node, and still draw the rest of the cell.
	cell->lighting = nullptr;
	ui.Frame();
	EXPECT_FALSE(Drawn({ "Lighting" }));
	EXPECT_TRUE(Drawn({ "Name" }));
}

TEST_F(CellPanel, WithoutASkyShowSkyStillChangesTheCellAndRecordsIt)
{
	auto* room = Form<RE::TESObjectCELL>(kRoom);
	Show(room);
	ASSERT_TRUE(OpenNodes({ "Lighting" }));
	// Kept so that the last line can put it back once the sky-less click has been checked.
	RE::Sky* sky = world().sky;
	world().sky = nullptr;
	const std::uint32_t refreshes = world().skyRefreshCalls;
	ASSERT_TRUE(ui.Click(At({ "Lighting", "Show Sky" })));
	// With no sky there is nothing to refresh, but the flag, the entry and the record checked
	// below must change all the same.
	EXPECT_EQ(world().skyRefreshCalls, refreshes);
	EXPECT_EQ(room->cellFlags & RE::TESObjectCELL::kShowSky, 0);
	EXPECT_EQ(Entries(*room, kSkyRegion), 0);
	EXPECT_EQ(Recorded(), 1u);
	world().sky = sky;
}
