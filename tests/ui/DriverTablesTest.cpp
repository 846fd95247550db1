// The UI driver in tables and wide content: controls in a scrolling table's
// rows, in a clipped table, in columns scrolled sideways, and far right in a
// window that scrolls sideways.
#include <fmt/format.h>
#include <imgui.h>

#include <string>

#include "UiDriver.h"

namespace
{
	// Fills one window with tables whose controls are in plain view, scrolled away, skipped by a
	// clipper or past the right edge, and has the driver click them. Each control writes to a
	// field, so a test can tell which row or column was really hit. Items in a scrolling table
	// must be looked up through InTable, since they are drawn in the table's child window and not
	// in "Tables". SetUp draws one frame so that these windows exist before the lookup.
	struct Tables
	{
		bool on[200]{};
		bool clipped[1000]{};
		// Starts at -1 because 0 is a real row, attackStart.
		int sent = -1;
		int far = 0;
		int right = 0;

		void Draw()
		{
			ImGui::SetNextWindowPos(ImVec2(10, 10));
			ImGui::SetNextWindowSize(ImVec2(500, 600));
			ImGui::Begin("Tables", nullptr, ImGuiWindowFlags_HorizontalScrollbar);
			// Events: a name and its button in each row, no flags.
			if (ImGui::BeginTable("EventsTable", 2)) {
				const char* names[] = { "attackStart", "bowDraw", "jumpUp" };
				for (int i = 0; i < 3; ++i) {
					ImGui::TableNextRow();
					ImGui::TableNextColumn();
					ImGui::TextUnformatted(names[i]);
					ImGui::TableNextColumn();
					// Only "Send" is shown, but the whole string makes the id, so a path must name
					// "Send##bowDraw".
					if (ImGui::Button((std::string("Send##") + names[i]).c_str())) {
						sent = i;
					}
				}
				ImGui::EndTable();
			}
			if (ImGui::BeginTable("Rows", 2, ImGuiTableFlags_ScrollY | ImGuiTableFlags_RowBg, ImVec2(0, 150))) {
				for (int i = 0; i < 200; ++i) {
					ImGui::TableNextRow();
					ImGui::TableNextColumn();
					ImGui::PushID(i);
					ImGui::Checkbox("##on", &on[i]);
					ImGui::PopID();
					ImGui::TableNextColumn();
					ImGui::Text("Row %d", i);
				}
				ImGui::EndTable();
			}
			if (ImGui::BeginTable("Clipped", 2, ImGuiTableFlags_ScrollY, ImVec2(0, 100))) {
				// Only the rows around the view are submitted, so a row such as 700 has no item
				// until the table is scrolled near it.
				ImGuiListClipper clipper;
				clipper.Begin(1000);
				while (clipper.Step()) {
					for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
						ImGui::TableNextRow();
						ImGui::TableNextColumn();
						ImGui::PushID(i);
						ImGui::Checkbox("##on", &clipped[i]);
						ImGui::PopID();
						ImGui::TableNextColumn();
						ImGui::Text("Clipped %d", i);
					}
				}
				ImGui::EndTable();
			}
			if (ImGui::BeginTable("Wide", 12, ImGuiTableFlags_ScrollX | ImGuiTableFlags_Borders, ImVec2(0, 80))) {
				for (int c = 0; c < 12; ++c) {
					// Twelve fixed columns of 120 make 1440 pixels, far more than the 500 wide
					// window can show.
					ImGui::TableSetupColumn(fmt::format("C{}", c).c_str(), ImGuiTableColumnFlags_WidthFixed, 120.0f);
				}
				ImGui::TableNextRow();
				for (int c = 0; c < 12; ++c) {
					ImGui::TableNextColumn();
					ImGui::PushID(c);
					if (ImGui::Button("Far")) {
						far = c;
					}
					ImGui::PopID();
				}
				ImGui::EndTable();
			}
			// A row wider than the window, its button past the right edge.
			ImGui::Dummy(ImVec2(1400, 10));
			ImGui::SameLine();
			if (ImGui::Button("Right")) {
				++right;
			}
			ImGui::End();
		}
	};

	class DriverTables : public testing::Test
	{
	protected:
		Tables tables;
		vtlui::Driver ui{ [this] { tables.Draw(); } };

		void SetUp() override { ui.Frame(); }
		vtlui::Item In(vtlui::Path path) const { return ui.Find("Tables", path); }
	};
}

TEST_F(DriverTables, FindsScrollsToAndTogglesACheckboxInRow150OfAScrollingTable)
{
	const auto table = In({ "Rows" });
	const auto box = ui.InTable(table, { 150, "##on" });
	EXPECT_NE(box.window, "Tables");  // the table's own child window
	// The path gives the same id from either window; only the window to look in differs.
	EXPECT_EQ(box.id, In({ "Rows", 150, "##on" }).id);
	ASSERT_TRUE(ui.Click(box));
	EXPECT_TRUE(tables.on[150]);
	// The neighbours share the label "##on", so this shows that the click hit the right row.
	EXPECT_FALSE(tables.on[149] || tables.on[151]);
	EXPECT_NE(ui.ShownText(table).find("Row 150\n"), std::string::npos);
	ASSERT_TRUE(ui.Click(box));
	EXPECT_FALSE(tables.on[150]);
	// Back up to the first row.
	ASSERT_TRUE(ui.Click(ui.InTable(table, { 0, "##on" })));
	EXPECT_TRUE(tables.on[0]);
}

TEST_F(DriverTables, ClicksAButtonByItsLabelInATableWithoutScrolling)
{
	const auto table = In({ "EventsTable" });
	ASSERT_TRUE(ui.Click(ui.InTable(table, { "Send##bowDraw" })));
	EXPECT_EQ(tables.sent, 1);
	EXPECT_EQ(ui.CellText(table, 2, 0), "jumpUp");
	EXPECT_EQ(ui.CellText(table, 2, 1), "Send");
	// A cell's rectangle, clicked in its middle, is the control in it.
	const auto cell = ui.TableCell(table, 0, 1);
	ASSERT_TRUE(cell);
	// Ten pixels in from the left, as the column is much wider than the button and its centre
	// would miss it.
	ASSERT_TRUE(ui.ClickScreen(ImVec2(cell->Min.x + 10.0f, cell->GetCenter().y)));
	EXPECT_EQ(tables.sent, 0);
}

TEST_F(DriverTables, ScrollsAClippedTableToARowItSkipped)
{
	const auto row = ui.InTable(In({ "Clipped" }), { 700, "##on" });
	// Not found yet, so the scroll below has to search for the row instead of going to a known
	// place.
	EXPECT_FALSE(ui.Locate(row));
	ASSERT_TRUE(ui.ScrollToFind(row, row.window));
	ASSERT_TRUE(ui.Click(row));
	EXPECT_TRUE(tables.clipped[700]);
}

TEST_F(DriverTables, ScrollsSidewaysToWideColumnsAndRows)
{
	ASSERT_TRUE(ui.Click(ui.InTable(In({ "Wide" }), { 11, "Far" })));
	EXPECT_EQ(tables.far, 11);
	ASSERT_TRUE(ui.Click(In({ "Right" })));
	EXPECT_EQ(tables.right, 1);
	// The button lies past the 1400 wide dummy, so the click needed the window itself to scroll.
	EXPECT_GT(ui.Window("Tables")->Scroll.x, 0.0f);
}
