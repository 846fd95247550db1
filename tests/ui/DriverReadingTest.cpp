// The UI driver's reading: the text shown by a window, a tree node and a
// table, a combo's preview and a slider's value, tree nodes' true state,
// and controls disabled, undrawn or out of navigation's reach.
#include <imgui.h>

#include <cstdio>
#include <string>

#include "UiDriver.h"

namespace
{
	// Draws one ImGui window from plain fields and compares what the driver reads back with what
	// those fields put on screen. The fixture hands Panel::Draw to the driver as its frame
	// callback, so a field set by a test shows only once another frame has run, and a control the
	// driver works writes into the same fields. SetUp runs a frame first, as the window does not
	// exist until it has been drawn. The later tests need other layouts, so each gives its own
	// driver a lambda that captures the test's locals by reference.
	struct Panel
	{
		// Index into the combo's entries: 1 makes the preview read "Tree" at the start.
		int kind = 1;
		float speed = 2.5f;
		bool ghost = false;
		// Counts presses of Save and of Ghost alike, so 0 means neither got through.
		int saves = 0;
		bool rows[20]{};

		void Draw()
		{
			ImGui::SetNextWindowPos(ImVec2(10, 10));
			ImGui::SetNextWindowSize(ImVec2(500, 600));
			ImGui::Begin("Panel");
			ImGui::Text("Target is not selected");
			// Open by default leaves nothing in the window's state storage, so the driver has to
			// read this node's state from its arrow.
			if (ImGui::TreeNodeEx("Stats", ImGuiTreeNodeFlags_DefaultOpen)) {
				ImGui::Text("Health");
				ImGui::SameLine(160.0f);
				ImGui::Text("100");
				if (ImGui::BeginTable("Table", 2, ImGuiTableFlags_Borders)) {
					// The "Name" row is an ordinary row, not a header, so it counts as row 0 and
					// "Speed" is row 1.
					const char* cells[][2] = { { "Name", "Value" }, { "Speed", "2.5" }, { "Mass", "12" } };
					for (const auto& row : cells) {
						ImGui::TableNextRow();
						ImGui::TableNextColumn();
						ImGui::TextUnformatted(row[0]);
						ImGui::TableNextColumn();
						ImGui::TextUnformatted(row[1]);
					}
					ImGui::EndTable();
				}
				if (ImGui::TreeNode("Inner")) {
					ImGui::Text("Deep");
					ImGui::TreePop();
				}
				ImGui::Text("Last line");
				ImGui::TreePop();
			}
			// Unlike a default flag this stores the state, so the node is read from storage. Once
			// applies it a single time; applied every frame it would reopen a node that was
			// clicked shut.
			ImGui::SetNextItemOpen(true, ImGuiCond_Once);
			if (ImGui::TreeNode("Once")) {
				ImGui::Text("Opened once");
				ImGui::TreePop();
			}
			if (ImGui::TreeNode("Closed")) {
				ImGui::TreePop();
			}
			ImGui::Text("After the tree");
			const char* kinds[] = { "Static", "Tree", "Water" };
			ImGui::Combo("Kind", &kind, kinds, 3);
			ImGui::SliderFloat("Speed", &speed, 0.0f, 10.0f, "%.1f");
			// A disabled button is still drawn, so it reads as text and as present but takes no
			// press.
			ImGui::BeginDisabled();
			if (ImGui::Button("Save")) {
				++saves;
			}
			ImGui::EndDisabled();
			// While ghost is false the button is not submitted at all, which is what sets it apart
			// from the disabled Save.
			if (ghost && ImGui::Button("Ghost")) {
				++saves;
			}
			// ScrollY gives the table a child window of its own, and a height of 100 leaves room
			// for only the first few of the 20 rows.
			if (ImGui::BeginTable("Scroll", 2, ImGuiTableFlags_ScrollY, ImVec2(0, 100))) {
				for (int i = 0; i < 20; ++i) {
					ImGui::TableNextRow();
					ImGui::TableNextColumn();
					// The boxes share one label, so the row number tells their ids apart and
					// becomes a step of the path, as in { "Scroll", 2, "##on" }.
					ImGui::PushID(i);
					ImGui::Checkbox("##on", &rows[i]);
					ImGui::PopID();
					ImGui::TableNextColumn();
					ImGui::Text("Row %d", i);
				}
				ImGui::EndTable();
			}
			ImGui::End();
		}
	};

	class DriverReading : public testing::Test
	{
	protected:
		Panel panel;
		// Declared after panel, which the callback draws, so panel is built before the driver and
		// outlives it.
		vtlui::Driver ui{ [this] { panel.Draw(); } };

		void SetUp() override { ui.Frame(); }
		vtlui::Item In(vtlui::Path path) const { return ui.Find("Panel", path); }
	};
}

TEST_F(DriverReading, ReadsTheTextOfAWindowATreeAndATableInOrder)
{
	// Pieces on one line are joined by a tab, in order from the left: the combo's label stands
	// right of its box, giving "Tree\tKind". The title bar is the first line, and the "##on" boxes
	// add no text.
	EXPECT_EQ(ui.ShownText("Panel"),
		"Panel\n"
		"Target is not selected\n"
		"Stats\n"
		"Health\t100\n"
		"Name\tValue\n"
		"Speed\t2.5\n"
		"Mass\t12\n"
		"Inner\n"
		"Last line\n"
		"Once\n"
		"Opened once\n"
		"Closed\n"
		"After the tree\n"
		"Tree\tKind\n"
		"2.5\tSpeed\n"
		"Save\n"
		"Row 0\nRow 1\nRow 2\nRow 3\n");  // the rest of the table's rows are scrolled away
	// The node's text ends before "Once", whose arrow stands in the indent that the rows under
	// Stats leave empty.
	const std::string stats = "Stats\nHealth\t100\nName\tValue\nSpeed\t2.5\nMass\t12\nInner\nLast line\n";
	EXPECT_EQ(ui.ShownText(In({ "Stats" })), stats);
	EXPECT_EQ(ui.ShownText(In({ "Stats", "Table" })), "Name\tValue\nSpeed\t2.5\nMass\t12\n");
	EXPECT_EQ(ui.CellText(In({ "Stats", "Table" }), 1, 1), "2.5");
	EXPECT_EQ(ui.CellText(In({ "Stats", "Table" }), 2, 0), "Mass");
	EXPECT_EQ(ui.CellText(In({ "Stats", "Table" }), 3, 0), "");  // no such row
	EXPECT_FALSE(ui.TableCell(In({ "Stats", "Table" }), 0, 2));  // no such column

	// A node opened inside: its rows join its parent's, and it has its own.
	ASSERT_TRUE(ui.Open(In({ "Stats", "Inner" })));
	EXPECT_EQ(ui.ShownText(In({ "Stats", "Inner" })), "Inner\nDeep\n");
	EXPECT_EQ(ui.ShownText(In({ "Stats" })), "Stats\nHealth\t100\nName\tValue\nSpeed\t2.5\nMass\t12\nInner\nDeep\nLast line\n");
	// A closed node shows its row alone; a node not drawn shows nothing.
	EXPECT_EQ(ui.ShownText(In({ "Closed" })), "Closed\n");
	EXPECT_EQ(ui.ShownText(In({ "Closed", "Missing" })), "");
	EXPECT_EQ(ui.ShownText("No such window"), "");
}

TEST_F(DriverReading, ReadsAComboPreviewAndASlidersValue)
{
	EXPECT_EQ(ui.ComboPreview(In({ "Kind" })), "Tree");
	ASSERT_TRUE(ui.ChooseComboEntry(In({ "Kind" }), { 2, "Water" }));
	EXPECT_EQ(ui.ComboPreview(In({ "Kind" })), "Water");
	EXPECT_EQ(ui.ShownValue(In({ "Speed" })), "2.5");
	// The slider's format shows one decimal, so 7.5 reads back exactly as it was typed.
	ASSERT_TRUE(ui.SetValue(In({ "Speed" }), "7.5"));
	EXPECT_EQ(ui.ShownValue(In({ "Speed" })), "7.5");
}

TEST_F(DriverReading, TreeNodesReadOpenAsTheyAreDrawn)
{
	const auto stats = In({ "Stats" });
	const auto once = In({ "Once" });
	const auto closed = In({ "Closed" });
	EXPECT_TRUE(ui.IsTreeNodeOpen(stats));  // open by default
	EXPECT_TRUE(ui.IsTreeNodeOpen(once));   // by SetNextItemOpen
	EXPECT_FALSE(ui.IsTreeNodeOpen(closed));

	// Open leaves an open node open, however it was opened.
	EXPECT_TRUE(ui.Open(stats));
	EXPECT_TRUE(ui.Open(once));
	EXPECT_TRUE(ui.IsTreeNodeOpen(stats));
	EXPECT_TRUE(ui.IsTreeNodeOpen(once));
	// Had Open clicked the node, it would have closed and this row would be gone.
	EXPECT_NE(ui.ShownText(stats).find("Last line"), std::string::npos);

	EXPECT_TRUE(ui.Open(closed));
	EXPECT_TRUE(ui.IsTreeNodeOpen(closed));
	// A click closes the node open by default; it then reads closed.
	ASSERT_TRUE(ui.Click(stats));
	// The click has stored a state for the node, so from here on it is read from storage and no
	// longer from the arrow.
	EXPECT_FALSE(ui.IsTreeNodeOpen(stats));
	EXPECT_EQ(ui.ShownText(stats), "Stats\n");

	const auto missing = ui.Open(In({ "Nowhere" }));
	EXPECT_FALSE(missing);
	EXPECT_NE(std::string(missing.message()).find("Panel > Nowhere is not drawn"), std::string::npos) << missing.message();
}

TEST_F(DriverReading, TellsDisabledUndrawnAndUnreachableControlsApart)
{
	const auto save = In({ "Save" });
	EXPECT_EQ(ui.PresenceOf(save), vtlui::Presence::Drawn);
	const auto enabled = ui.IsEnabled(save);
	EXPECT_FALSE(enabled);
	EXPECT_NE(std::string(enabled.message()).find("Panel > Save is disabled"), std::string::npos) << enabled.message();
	// The count below shows that the refused click did not reach the button either.
	EXPECT_FALSE(ui.Click(save));
	EXPECT_EQ(panel.saves, 0);

	const auto ghost = In({ "Ghost" });
	// This answer comes only after the mouse has been swept over the window's visible part in
	// steps of 12 pixels without meeting the id.
	EXPECT_EQ(ui.PresenceOf(ghost), vtlui::Presence::NotDrawn);
	const auto clicked = ui.Click(ghost);
	EXPECT_FALSE(clicked);
	EXPECT_NE(std::string(clicked.message()).find("Panel > Ghost is not drawn"), std::string::npos) << clicked.message();
	panel.ghost = true;
	ui.Frame();
	EXPECT_EQ(ui.PresenceOf(ghost), vtlui::Presence::Drawn);
	EXPECT_TRUE(ui.IsEnabled(ghost));

	// A scrolling table's rows are drawn in its child window: looked for in
	// the panel, a row's checkbox is drawn but out of navigation's reach.
	const auto row = In({ "Scroll", 2, "##on" });
	// The id is right but the window is the panel, so navigation misses the box and the mouse
	// sweep finds it. Row 2 must be in view for that.
	EXPECT_EQ(ui.PresenceOf(row), vtlui::Presence::DrawnNotNavigable);
	const auto inTable = ui.InTable(In({ "Scroll" }), { 2, "##on" });
	EXPECT_EQ(inTable.id, row.id);
	EXPECT_EQ(ui.PresenceOf(inTable), vtlui::Presence::Drawn);
	EXPECT_TRUE(ui.Click(inTable));
	EXPECT_TRUE(panel.rows[2]);
}

TEST(DriverCovered, AControlUnderAnotherWindowIsReportedCovered)
{
	int presses = 0;
	vtlui::Driver ui([&] {
		ImGui::SetNextWindowPos(ImVec2(10, 10));
		ImGui::SetNextWindowSize(ImVec2(300, 200));
		ImGui::Begin("Back");
		if (ImGui::Button("Under", ImVec2(200, 100))) {
			++presses;
		}
		ImGui::End();
		// Front covers 20 to 320 across and 20 to 220 down, so it lies over the middle of the 200
		// by 100 button in Back.
		ImGui::SetNextWindowPos(ImVec2(20, 20));
		ImGui::SetNextWindowSize(ImVec2(300, 200));
		ImGui::Begin("Front");
		ImGui::End();
	});
	ui.Frame();
	const auto covered = ui.Click(ui.Find("Back", { "Under" }));
	EXPECT_FALSE(covered);
	EXPECT_NE(std::string(covered.message()).find("Back > Under is covered by the window Front"), std::string::npos)
		<< covered.message();
	EXPECT_EQ(presses, 0);
}

TEST(DriverCutLines, ALineCutByAnEdgeIsShownWholeOrNotAtAll)
{
	// A list whose bottom edge cuts its last line at each height in turn.
	float height = 0.0f;
	vtlui::Driver ui([&] {
		ImGui::SetNextWindowPos(ImVec2(10, 10));
		ImGui::SetNextWindowSize(ImVec2(300, 300));
		ImGui::Begin("Cut");
		ImGui::BeginChild("List", ImVec2(0, height));
		for (int i = 0; i < 10; ++i) {
			ImGui::Text("Row %d", i);
		}
		ImGui::EndChild();
		ImGui::End();
	});
	ui.Frame();
	const float line = ImGui::GetTextLineHeightWithSpacing();
	// Three whole rows always fit, while the fourth is cut one pixel lower at each step, from not
	// showing at all to nearly whole.
	for (float cut = 0.0f; cut < line; cut += 1.0f) {
		height = line * 3.0f + cut;
		ui.RunFrames(3);
		const std::string shown = ui.ShownText(ui.ChildWindow("Cut", { "List" }));
		SCOPED_TRACE(shown);
		ASSERT_GE(shown.size(), std::string("Row 0\nRow 1\nRow 2\n").size());
		std::size_t start = 0;
		for (std::size_t end = shown.find('\n'); end != std::string::npos; start = end + 1, end = shown.find('\n', start)) {
			int row = -1;
			char rest = 0;
			// The %c catches anything after the number: "Row 3" converts one field, "Row 3x" two
			// and a broken "Ro" none, so only a whole line gives 1.
			EXPECT_EQ(std::sscanf(shown.substr(start, end - start).c_str(), "Row %d%c", &row, &rest), 1) << "cut " << cut;
		}
	}
}

TEST(DriverReadingOutOfView, ANodeScrolledOutOfViewReadsAsItIsAndOpens)
{
	// Two nodes below the window's bottom, the first open by default.
	bool opened = false;
	vtlui::Driver ui([&] {
		ImGui::SetNextWindowPos(ImVec2(10, 10));
		ImGui::SetNextWindowSize(ImVec2(300, 200));
		ImGui::Begin("Long");
		// Thirty rows overfill a window 200 high, so both nodes start out of view and must be
		// scrolled to before their arrows can be read.
		for (int i = 0; i < 30; ++i) {
			ImGui::Text("Row %d", i);
		}
		if (ImGui::TreeNodeEx("Open", ImGuiTreeNodeFlags_DefaultOpen)) {
			ImGui::TreePop();
		}
		// Keeps ImGui's own answer from the latest frame, so the last check does not rest on the
		// driver's reading.
		opened = ImGui::TreeNode("Closed");
		if (opened) {
			ImGui::TreePop();
		}
		ImGui::End();
	});
	ui.Frame();
	EXPECT_TRUE(ui.IsTreeNodeOpen(ui.Find("Long", { "Open" })));
	EXPECT_FALSE(ui.IsTreeNodeOpen(ui.Find("Long", { "Closed" })));
	ASSERT_TRUE(ui.Open(ui.Find("Long", { "Closed" })));
	EXPECT_TRUE(opened);
}
