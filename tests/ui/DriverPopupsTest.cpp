// The UI driver on popups: a context menu, a modal popup, and popups opened
// in a table's row and in a child window, found without ImGui's names.
#include <imgui.h>

#include <string>

#include "UiDriver.h"

namespace
{
	// A window with a context menu, a modal, popups in table rows and a popup in a child. Each
	// choice is stored in a field, so a test checks what the click did and not only what was
	// shown.
	struct Popups
	{
		std::string done;
		// Starts at -1 because 0 is a real row.
		int removedRow = -1;

		void Draw()
		{
			ImGui::SetNextWindowPos(ImVec2(10, 10));
			ImGui::SetNextWindowSize(ImVec2(500, 500));
			ImGui::Begin("Popups");
			ImGui::Button("Row");
			// Given no name, this takes the id of the last item, so it has to come straight after
			// the Row button. That shared id is what lets a test find the popup from the button
			// alone.
			if (ImGui::BeginPopupContextItem()) {
				if (ImGui::MenuItem("Rename")) {
					done = "renamed";
				}
				if (ImGui::MenuItem("Delete")) {
					done = "deleted";
				}
				ImGui::EndPopup();
			}
			if (ImGui::Button("Remove")) {
				ImGui::OpenPopup("Confirm");
			}
			if (ImGui::BeginPopupModal("Confirm", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
				ImGui::Text("Remove it?");
				if (ImGui::Button("OK")) {
					done = "removed";
					// A plain button leaves its popup open, unlike a menu item, so the modal has
					// to be closed here.
					ImGui::CloseCurrentPopup();
				}
				ImGui::EndPopup();
			}
			if (ImGui::BeginTable("Items", 1)) {
				for (int i = 0; i < 5; ++i) {
					ImGui::TableNextRow();
					ImGui::TableNextColumn();
					// Puts the row's index on the id stack, which keeps the five "Item" and five
					// "menu" ids apart. A path such as { 3, "menu" } repeats this chain.
					ImGui::PushID(i);
					ImGui::Selectable("Item");
					if (ImGui::BeginPopupContextItem("menu")) {
						if (ImGui::MenuItem("Remove row")) {
							removedRow = i;
						}
						ImGui::EndPopup();
					}
					ImGui::PopID();
				}
				ImGui::EndTable();
			}
			ImGui::BeginChild("Box", ImVec2(0, 100), true);
			if (ImGui::Button("Open")) {
				// Opened and begun inside the child, so both calls derive the popup's id from the
				// child's id stack and not from that of the outer window.
				ImGui::OpenPopup("choices");
			}
			if (ImGui::BeginPopup("choices")) {
				if (ImGui::Selectable("First")) {
					done = "first";
				}
				ImGui::EndPopup();
			}
			ImGui::EndChild();
			ImGui::End();
		}
	};

	class DriverPopups : public testing::Test
	{
	protected:
		Popups popups;
		// Declared after popups, which the callback uses, so the driver is destroyed first.
		vtlui::Driver ui{ [this] { popups.Draw(); } };

		void SetUp() override { ui.Frame(); }
		vtlui::Item In(vtlui::Path path) const { return ui.Find("Popups", path); }
	};
}

TEST_F(DriverPopups, ChoosesAContextMenuItemByRightClick)
{
	const auto row = In({ "Row" });
	ASSERT_TRUE(ui.ContextMenu(row));
	EXPECT_EQ(ui.TopPopup(), ui.PopupWindow(row));  // the popup of the item's own id
	EXPECT_EQ(ui.ShownText(ui.TopPopup()), "Rename\nDelete\n");
	// A right click on it again opens it afresh.
	ASSERT_TRUE(ui.ChooseContextItem(row, { "Delete" }));
	EXPECT_EQ(popups.done, "deleted");
	// Choosing a menu item closes its popup, so none is left on top.
	EXPECT_EQ(ui.TopPopup(), "");

	// A control with no context menu says so.
	const auto none = ui.ContextMenu(In({ "Remove" }));
	EXPECT_FALSE(none);
	EXPECT_NE(std::string(none.message()).find("Popups > Remove opened no popup"), std::string::npos) << none.message();
}

TEST_F(DriverPopups, AnswersAModalPopupThatBlocksTheWindowBehind)
{
	ASSERT_TRUE(ui.Click(In({ "Remove" })));
	ASSERT_EQ(ui.TopPopup(), "Confirm");
	// The modal is still open here, so the click on the button behind it has to fail.
	const auto blocked = ui.Click(In({ "Row" }));
	EXPECT_FALSE(blocked);
	EXPECT_NE(std::string(blocked.message()).find("Popups > Row is"), std::string::npos) << blocked.message();
	ASSERT_TRUE(ui.Click(ui.Find("Confirm", { "OK" })));
	EXPECT_EQ(popups.done, "removed");
	EXPECT_EQ(ui.TopPopup(), "");
}

TEST_F(DriverPopups, FindsPopupsOpenedInATableRowAndInAChildWindow)
{
	const auto item = ui.InTable(In({ "Items" }), { 3, "Item" });
	ASSERT_TRUE(ui.ContextMenu(item));
	// This popup has a name of its own, so it is looked up by "menu" in row 3 and not by the id of
	// the item that was right-clicked.
	EXPECT_EQ(ui.TopPopup(), ui.PopupWindow(ui.InTable(In({ "Items" }), { 3, "menu" })));
	ASSERT_TRUE(ui.Click(ui.Find(ui.TopPopup(), { "Remove row" })));
	EXPECT_EQ(popups.removedRow, 3);

	const std::string box = ui.ChildWindow("Popups", { "Box" });
	ASSERT_TRUE(ui.Click(ui.Find(box, { "Open" })));
	EXPECT_EQ(ui.TopPopup(), ui.PopupWindow(ui.Find(box, { "choices" })));
	ASSERT_TRUE(ui.Click(ui.Find(ui.TopPopup(), { "First" })));
	EXPECT_EQ(popups.done, "first");
}
