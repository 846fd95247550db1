// The UI driver against ImGui's own controls: it finds them by their label
// paths and works them with real input.
#include <imgui.h>
#include <imgui_stdlib.h>

#include "UiDriver.h"

namespace
{
	// One window with the common controls, a button below the visible part and a clipped list in a
	// child. Each control writes to a field, so the tests compare the program's values and not the
	// picture.
	struct Controls
	{
		int presses = 0;
		bool checked = false;
		float amount = 0.0f;
		std::string text;
		int choice = 0;
		// Starts at -1, as 0 is a valid row.
		int picked = -1;

		void Draw()
		{
			ImGui::SetNextWindowPos(ImVec2(10, 10));
			ImGui::SetNextWindowSize(ImVec2(400, 300));
			ImGui::Begin("Controls");
			if (ImGui::Button("Press")) {
				++presses;
			}
			ImGui::Checkbox("Checked", &checked);
			ImGui::DragFloat("Amount", &amount, 1.0f);
			// The std::string overload from imgui_stdlib, which resizes the string as text is
			// typed.
			ImGui::InputText("Text", &text);
			const char* names[] = { "Zero", "One", "Two" };
			ImGui::Combo("Choice", &choice, names, 3);
			if (ImGui::TreeNode("Node")) {
				// An integer id between the node and its button. The path has to name it as a
				// number: { "Node", 7, "Inner" }.
				ImGui::PushID(7);
				if (ImGui::Button("Inner")) {
					++presses;
				}
				ImGui::PopID();
				ImGui::TreePop();
			}
			// Far below the window's bottom: reached by scrolling.
			ImGui::Dummy(ImVec2(10, 600));
			// Lies below a spacer of 600 pixels in a window 300 high, so it starts out of view.
			if (ImGui::Button("Deep")) {
				++presses;
			}
			// A child is a window of its own, so its rows are found by the child's name and not by
			// a path from "Controls".
			ImGui::BeginChild("Rows", ImVec2(0, 100), true);
			ImGuiListClipper clipper;
			clipper.Begin(1000);
			while (clipper.Step()) {
				for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
					ImGui::PushID(i);
					if (ImGui::Selectable("row")) {
						picked = i;
					}
					ImGui::PopID();
				}
			}
			ImGui::EndChild();
			ImGui::End();
		}
	};

	class DriverTest : public testing::Test
	{
	protected:
		Controls controls;
		// Declared after controls, which it draws, so it is destroyed before them.
		vtlui::Driver ui{ [this] { controls.Draw(); } };

		void SetUp() override { ui.Frame(); }
	};
}

TEST_F(DriverTest, ClicksButtonsAndCheckboxesOncePerClick)
{
	EXPECT_TRUE(ui.Click(ui.Find("Controls", { "Press" })));
	EXPECT_EQ(controls.presses, 1);
	// A second click on the same button must count as a new press, and as one only.
	EXPECT_TRUE(ui.Click(ui.Find("Controls", { "Press" })));
	EXPECT_EQ(controls.presses, 2);
	EXPECT_TRUE(ui.Click(ui.Find("Controls", { "Checked" })));
	EXPECT_TRUE(controls.checked);
	EXPECT_FALSE(ui.Click(ui.Find("Controls", { "Missing" })));
}

TEST_F(DriverTest, DragsAndTypes)
{
	EXPECT_TRUE(ui.Drag(ui.Find("Controls", { "Amount" }), ImVec2(40, 0)));
	// At a speed of 1 a pixel is worth 1, but the first few may be spent on the drag threshold.
	// The test therefore asks for clearly over half of the 40.
	EXPECT_GT(controls.amount, 20.0f);
	EXPECT_TRUE(ui.TypeInto(ui.Find("Controls", { "Text" }), "Whiterun"));
	EXPECT_EQ(controls.text, "Whiterun");
	// Typing replaces the old text; if it were added, this would read "WhiterunRiften".
	EXPECT_TRUE(ui.TypeInto(ui.Find("Controls", { "Text" }), "Riften"));
	EXPECT_EQ(controls.text, "Riften");
	EXPECT_TRUE(ui.TypeInto(ui.Find("Controls", { "Text" }), ""));
	EXPECT_EQ(controls.text, "");
}

TEST_F(DriverTest, ChoosesComboEntriesAndReadsPopups)
{
	const auto combo = ui.Find("Controls", { "Choice" });
	EXPECT_FALSE(ui.IsComboOpen(combo));
	// The entry's path starts with its index, which the combo puts on the id stack before the
	// label.
	EXPECT_TRUE(ui.ChooseComboEntry(combo, { 2, "Two" }));
	EXPECT_EQ(controls.choice, 2);
	EXPECT_FALSE(ui.IsComboOpen(combo));
	EXPECT_EQ(ui.TopPopup(), "");
}

TEST_F(DriverTest, OpensTreeNodesAndFindsWhatTheyHold)
{
	const auto node = ui.Find("Controls", { "Node" });
	// The id comes from the path alone, so an item can be named before its node is open and used
	// once it is.
	const auto inner = ui.Find("Controls", { "Node", 7, "Inner" });
	EXPECT_FALSE(ui.IsTreeNodeOpen(node));
	EXPECT_FALSE(ui.Locate(inner));  // not drawn while the node is closed
	EXPECT_TRUE(ui.Click(node));
	EXPECT_TRUE(ui.IsTreeNodeOpen(node));
	EXPECT_TRUE(ui.Click(inner));
	EXPECT_EQ(controls.presses, 1);
}

TEST_F(DriverTest, ScrollsToControlsOutOfViewAndToClippedRows)
{
	EXPECT_TRUE(ui.Click(ui.Find("Controls", { "Deep" })));
	EXPECT_EQ(controls.presses, 1);

	// The child's full name is not "Rows", so it is asked for and then used as the window in Find.
	const std::string rows = ui.ChildWindow("Controls", { "Rows" });
	ASSERT_NE(ui.Window(rows), nullptr) << rows;
	const auto row = ui.Find(rows, { 40, "row" });
	EXPECT_FALSE(ui.Locate(row));  // the clipper skipped it
	// Has to come before the click: row 40 is submitted only once the list is scrolled near it.
	ASSERT_TRUE(ui.ScrollToFind(row, rows));
	EXPECT_TRUE(ui.Click(row));
	EXPECT_EQ(controls.picked, 40);
}
