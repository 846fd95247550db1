// The UI driver typing into multi-line fields: the lines arrive as typed and
// the field is confirmed without a line added.
#include <imgui.h>
#include <imgui_stdlib.h>

#include "UiDriver.h"

namespace
{
	// Two multi-line fields that differ in which key ends the edit, and a single-line one that
	// TypeMultiline should refuse.
	struct Notes
	{
		std::string notes = "old text";
		std::string ctrlNotes;
		std::string line;
		int confirmed = 0;

		void Draw()
		{
			ImGui::SetNextWindowPos(ImVec2(10, 10));
			ImGui::SetNextWindowSize(ImVec2(500, 400));
			ImGui::Begin("Notes");
			ImGui::InputTextMultiline("Notes", &notes, ImVec2(0, 100));
			// Asks about the last item, so it has to follow the field directly. It counts finished
			// edits, which shows that one typing confirms once.
			if (ImGui::IsItemDeactivatedAfterEdit()) {
				++confirmed;
			}
			// With this flag a plain Enter confirms and Ctrl+Enter adds a line, the reverse of the
			// field above.
			ImGui::InputTextMultiline("Ctrl", &ctrlNotes, ImVec2(0, 100), ImGuiInputTextFlags_CtrlEnterForNewLine);
			ImGui::InputText("Line", &line);
			ImGui::End();
		}
	};

	class DriverText : public testing::Test
	{
	protected:
		Notes notes;
		// Declared after notes, so the text buffers outlive the driver.
		vtlui::Driver ui{ [this] { notes.Draw(); } };

		void SetUp() override { ui.Frame(); }
		vtlui::Item In(vtlui::Path path) const { return ui.Find("Notes", path); }
	};
}

TEST_F(DriverText, TypesLinesIntoAMultiLineFieldAndConfirmsWithoutANewLine)
{
	ASSERT_TRUE(ui.TypeMultiline(In({ "Notes" }), "first\nsecond"));
	EXPECT_EQ(notes.notes, "first\nsecond");
	EXPECT_EQ(notes.confirmed, 1);
	// The newline at the end belongs to the text and must be kept, while the key that confirms
	// must not add another.
	ASSERT_TRUE(ui.TypeMultiline(In({ "Ctrl" }), "one\ntwo\n"));
	EXPECT_EQ(notes.ctrlNotes, "one\ntwo\n");
	ASSERT_TRUE(ui.TypeMultiline(In({ "Notes" }), ""));
	EXPECT_EQ(notes.notes, "");
	// A multi-line field draws its text in a child window, so it is read from there.
	EXPECT_EQ(ui.ShownText(ui.ChildWindow("Notes", { "Notes" })), "");

	ASSERT_TRUE(ui.TypeMultiline(In({ "Notes" }), "shown\ntext"));
	// ShownText ends each line with a newline, so there is one more here than in the text itself.
	EXPECT_EQ(ui.ShownText(ui.ChildWindow("Notes", { "Notes" })), "shown\ntext\n");

	const auto single = ui.TypeMultiline(In({ "Line" }), "x");
	EXPECT_FALSE(single);
	EXPECT_NE(std::string(single.message()).find("Notes > Line is not a multi-line field"), std::string::npos)
		<< single.message();
}
