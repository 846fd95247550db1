// The UI driver choosing from a form picker over thousands of forms: by the
// mouse, with and without a filter, and by the keys.
#include <fmt/format.h>

#include "GuiFixture.h"
#include "Gui/Widgets/FormPicker.h"

namespace
{
	constexpr auto kType = RE::FormType::Keyword;
	// The ids run on from here, so form i has the id kFirstID + i: Form4321 is 0xC010E1.
	constexpr std::uint32_t kFirstID = 0x00C00000;
	constexpr std::uint32_t kCount = 5000;

	class PickerDriver : public vtltest::GuiFixture
	{
	protected:
		RE::TESForm* chosen = nullptr;
		// Counts the frames in which the picker reported a change, so one choice must add exactly
		// 1.
		int changes = 0;

		void SetUp() override
		{
			GuiFixture::SetUp();
			world().FillForms(kType, kCount, kFirstID, [](std::uint32_t i) { return fmt::format("Form{}", i); });
			content = [this] { changes += VTL::FormPicker<kType, "Keyword", true>(chosen) ? 1 : 0; };
			ui.Frame();
		}

		const RE::TESForm* Form(std::uint32_t i) const { return RE::GameForm_LookupByFormID(kFirstID + i); }
		vtlui::Item Picker() const { return InTest({ "Keyword" }); }
	};
}

TEST_F(PickerDriver, ChoosesARowByItsLabelWithAndWithoutAFilter)
{
	ASSERT_TRUE(ui.ChoosePicker(Picker(), "Form4321"));
	EXPECT_EQ(chosen, Form(4321));
	EXPECT_EQ(changes, 1);
	EXPECT_EQ(ui.ComboPreview(Picker()), fmt::format("Form4321 [{:X}]", kFirstID + 4321));

	// "Form17" also begins Form170 to Form179 and Form1700 to Form1799, so the filter alone does
	// not settle the row; the label must. The lower-case filter shows that case does not matter.
	ASSERT_TRUE(ui.ChoosePicker(Picker(), "Form17", "form17"));
	EXPECT_EQ(chosen, Form(17));
	ASSERT_TRUE(ui.ChoosePicker(Picker(), "Form4321", "4321"));
	EXPECT_EQ(chosen, Form(4321));
	// The whole label names the row as well; "NONE" clears the choice.
	ASSERT_TRUE(ui.ChoosePicker(Picker(), fmt::format("Form4999 [{:X}]", kFirstID + 4999)));
	EXPECT_EQ(chosen, Form(4999));
	ASSERT_TRUE(ui.ChoosePicker(Picker(), "NONE"));
	EXPECT_EQ(chosen, nullptr);
	// One change for each of the five choices above: 4321, 17, 4321, 4999 and NONE.
	EXPECT_EQ(changes, 5);
}

TEST_F(PickerDriver, ReachesRowsAtTheListsEndsAndRowsAFilterMoves)
{
	// Each from where the one before left the list; the last filter's final
	// character moves the row it keeps.
	const struct
	{
		std::uint32_t form;
		const char* filter;
	} choices[] = { { 2500, "" }, { 0, "" }, { 4999, "" }, { 0, "" }, { 4321, "4321" } };
	for (const auto& choice : choices) {
		const std::string label = fmt::format("Form{}", choice.form);
		SCOPED_TRACE(label);
		ASSERT_TRUE(ui.ChoosePicker(Picker(), label, choice.filter));
		EXPECT_EQ(chosen, Form(choice.form));
	}
}

TEST_F(PickerDriver, ChoosesARowByTheKeys)
{
	ASSERT_TRUE(ui.ChoosePickerByKeys(Picker(), "Form4321"));
	EXPECT_EQ(chosen, Form(4321));
	ASSERT_TRUE(ui.ChoosePickerByKeys(Picker(), "Form4321", "4321"));
	EXPECT_EQ(chosen, Form(4321));
	// This row lies above the one already chosen, so the keys must also reach a row before the
	// current one.
	ASSERT_TRUE(ui.ChoosePickerByKeys(Picker(), "Form1000"));
	EXPECT_EQ(chosen, Form(1000));
}

TEST_F(PickerDriver, SaysWhenNoRowHasTheLabel)
{
	const auto missing = ui.ChoosePicker(Picker(), "Form4321", "zzz");
	EXPECT_FALSE(missing);
	EXPECT_NE(std::string(missing.message()).find("Test > Keyword has no row \"Form4321\" for the filter \"zzz\""),
		std::string::npos)
		<< missing.message();
	EXPECT_EQ(changes, 0);
	// A failed choice must close the picker again, or it would stay open over whatever the test
	// does next.
	EXPECT_FALSE(ui.IsComboOpen(Picker()));
	EXPECT_FALSE(ui.ChoosePickerByKeys(Picker(), "Form4321", "zzz"));
	EXPECT_FALSE(ui.IsComboOpen(Picker()));
	EXPECT_EQ(changes, 0);
	// A picker that is not in the window is a failed result too.
	EXPECT_FALSE(ui.ChoosePicker(InTest({ "Nothing" }), "Form1"));
}
