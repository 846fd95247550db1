// Form pickers through real frames: the list they build, what opening them
// selects, filtering, the keys, Enter and Escape, and what choosing writes.
#include <gmock/gmock.h>

#include <fmt/format.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "GuiFixture.h"
#include "Gui/Widgets/FormPicker.h"

using testing::ElementsAre;

namespace
{
	// Types that keep their own editor ids and that the default world leaves
	// empty, so each test fills them as it needs.
	constexpr auto kWithNone = RE::FormType::Keyword;
	constexpr auto kWithoutNone = RE::FormType::Book;

	bool KeywordPicker(RE::TESForm*& form) { return VTL::FormPicker<kWithNone, "Keyword", true>(form); }
	bool BookPicker(RE::TESForm*& form) { return VTL::FormPicker<kWithoutNone, "Book", false>(form); }

	std::string Label(const RE::TESForm* form) { return fmt::format("{} [{:X}]", form->GetFormEditorID(), form->formID); }

	class FormPickerTest : public vtltest::GuiFixture
	{
	protected:
		RE::TESForm* keyword = nullptr;
		RE::TESForm* book = nullptr;
		int keywordChanges = 0;
		int bookChanges = 0;
		std::uint32_t nextID = 0x00AB0001;

		void SetUp() override
		{
			GuiFixture::SetUp();
			content = [this] {
				keywordChanges += KeywordPicker(keyword) ? 1 : 0;
				bookChanges += BookPicker(book) ? 1 : 0;
			};
		}

		std::vector<RE::TESForm*> Fill(RE::FormType type, const std::vector<std::string>& names)
		{
			const std::uint32_t first = nextID;
			world().FillForms(type, static_cast<std::uint32_t>(names.size()), first,
				[&](std::uint32_t i) { return names[i]; });
			nextID += static_cast<std::uint32_t>(names.size());
			std::vector<RE::TESForm*> forms;
			for (std::uint32_t i = 0; i < names.size(); ++i) {
				forms.push_back(RE::GameForm_LookupByFormID(first + i));
			}
			return forms;
		}

		testing::AssertionResult Open(const char* picker) { return ui.Click(InTest({ picker })); }
		bool IsOpen(const char* picker) const { return ui.IsComboOpen(InTest({ picker })); }
		std::string List() const { return ui.FrameWindow(ui.TopPopup(), { "##ComboWithFilter_itemList" }); }
		vtlui::Item Row(int index, const std::string& label) const { return ui.Find(List(), { index, label }); }

		// The labels of those rows that are drawn, top to bottom.
		std::vector<std::string> Shown(const std::vector<std::pair<int, std::string>>& rows)
		{
			std::vector<std::pair<float, std::string>> found;
			for (const auto& [index, label] : rows) {
				if (const auto rect = ui.Locate(Row(index, label))) {
					found.emplace_back(rect->Min.y, label);
				}
			}
			std::sort(found.begin(), found.end());
			std::vector<std::string> labels;
			for (const auto& f : found) {
				labels.push_back(f.second);
			}
			return labels;
		}
	};
}

TEST_F(FormPickerTest, TheListIsEveryFormOfTheTypeByEditorIdBuiltOnce)
{
	const auto forms = Fill(kWithNone, { "Delta", "alpha", "Charlie", "Bravo" });
	ui.Frame();
	ASSERT_TRUE(Open("Keyword"));
	// Byte order: upper case before lower case.
	const std::vector<std::pair<int, std::string>> rows = { { 0, "NONE" }, { 1, Label(forms[3]) }, { 2, Label(forms[2]) },
		{ 3, Label(forms[0]) }, { 4, Label(forms[1]) } };
	EXPECT_THAT(Shown(rows), ElementsAre("NONE", "Bravo [AB0004]", "Charlie [AB0003]", "Delta [AB0001]", "alpha [AB0002]"));

	// The list is a copy of the store's array, in storage of its own.
	const auto& store = RE::TESDataHandler::GetSingleton()->GetFormArray(kWithNone);
	const auto& list = VTL::detail::PickerListOf<kWithNone, "Keyword", true>();
	EXPECT_NE(list.forms.data, store.data);
	EXPECT_EQ(list.forms.capacity, store.capacity);
	EXPECT_EQ(list.labels.size(), 5u);

	// Forms the game makes later never appear.
	ui.PressKey(ImGuiKey_Escape);
	const auto later = Fill(kWithNone, { "Aardvark" });
	ASSERT_TRUE(Open("Keyword"));
	EXPECT_FALSE(ui.Locate(Row(1, Label(later[0]))));
	EXPECT_EQ(list.labels.size(), 5u);
}

TEST_F(FormPickerTest, AStoreArrayThatCountsFormsWithoutStorageListsNone)
{
	auto& store = RE::TESDataHandler::GetSingleton()->GetFormArray(kWithNone);
	ASSERT_EQ(store.data, nullptr);
	store.size = 3;
	ui.Frame();
	ASSERT_TRUE(Open("Keyword"));
	EXPECT_TRUE(ui.Locate(Row(0, "NONE")));
	const auto& list = VTL::detail::PickerListOf<kWithNone, "Keyword", true>();
	EXPECT_EQ(list.forms.size, 0u);
	EXPECT_THAT(list.labels, ElementsAre("NONE"));
	EXPECT_EQ(store.data, nullptr);
	EXPECT_EQ(store.size, 3u);
	store.size = 0;
}

TEST_F(FormPickerTest, OpeningOnNoFormSelectsNoneOrNothing)
{
	const auto keywords = Fill(kWithNone, { "First", "Second" });
	const auto books = Fill(kWithoutNone, { "First", "Second" });
	ui.Frame();

	// "NONE" is focused: Enter keeps it, Down moves to the first form.
	ASSERT_TRUE(Open("Keyword"));
	ui.PressKey(ImGuiKey_Enter);
	EXPECT_EQ(keywordChanges, 1);
	EXPECT_EQ(keyword, nullptr);
	ASSERT_TRUE(Open("Keyword"));
	ui.PressKey(ImGuiKey_DownArrow);
	ui.PressKey(ImGuiKey_Enter);
	EXPECT_EQ(keywordChanges, 2);
	EXPECT_EQ(keyword, keywords[0]);

	// Nothing is focused: Enter accepts nothing and closes; Down focuses the
	// first form.
	ASSERT_TRUE(Open("Book"));
	ui.PressKey(ImGuiKey_Enter);
	EXPECT_FALSE(IsOpen("Book"));
	EXPECT_EQ(bookChanges, 0);
	EXPECT_EQ(book, nullptr);
	ASSERT_TRUE(Open("Book"));
	ui.PressKey(ImGuiKey_DownArrow);
	ui.PressKey(ImGuiKey_Enter);
	EXPECT_EQ(bookChanges, 1);
	EXPECT_EQ(book, books[0]);
}

TEST_F(FormPickerTest, ChoosingWritesTheFormAndNoneWritesNull)
{
	const auto forms = Fill(kWithNone, { "Alpha", "Bravo" });
	ui.Frame();
	ASSERT_TRUE(Open("Keyword"));
	ASSERT_TRUE(ui.Click(Row(2, Label(forms[1]))));
	EXPECT_EQ(keyword, forms[1]);
	EXPECT_EQ(keywordChanges, 1);
	EXPECT_FALSE(IsOpen("Keyword"));
	// The picker's change marks the combo as edited, as ImGui's own controls do.

	ASSERT_TRUE(Open("Keyword"));
	ASSERT_TRUE(ui.Click(Row(0, "NONE")));
	EXPECT_EQ(keyword, nullptr);
	EXPECT_EQ(keywordChanges, 2);

	// A current form that the list lacks: nothing is focused, choosing works.
	keyword = RE::GameForm_LookupByFormID(0x81A);  // a weather
	ASSERT_TRUE(Open("Keyword"));
	ui.PressKey(ImGuiKey_Enter);
	EXPECT_EQ(keywordChanges, 2);
	EXPECT_EQ(keyword, RE::GameForm_LookupByFormID(0x81A));
	ASSERT_TRUE(Open("Keyword"));
	ASSERT_TRUE(ui.Click(Row(1, Label(forms[0]))));
	EXPECT_EQ(keyword, forms[0]);
}

TEST_F(FormPickerTest, GameTextIsShownWholeAndANullEditorIdIsAnEmptyOne)
{
	const auto forms = Fill(kWithNone, { "Two##Hashes", "Three###Hashes", "Plain" });
	// A form whose editor-id getter gives null, as the game's own may.
	static std::uintptr_t table[game::kFormVTableSlots];
	std::copy_n(forms[2]->vtbl, game::kFormVTableSlots, table);
	table[RE::TESForm::kGetFormEditorID] = reinterpret_cast<std::uintptr_t>(+[](RE::TESForm*) -> const char* { return nullptr; });
	forms[2]->vtbl = table;

	// What ImGui draws, taken from its log as its own widgets give it (the
	// end of the popup's window ends the log and copies it).
	std::string drawn;
	content = [&] {
		ImGui::LogToClipboard();
		keywordChanges += KeywordPicker(keyword) ? 1 : 0;
		ImGui::LogFinish();
		drawn = ImGui::GetClipboardText();
	};
	ui.Frame();
	ASSERT_TRUE(Open("Keyword"));
	// Sorted by editor id: "" first.
	const std::vector<std::pair<int, std::string>> rows = { { 1, " [AB0003]" }, { 2, "Three###Hashes [AB0002]" },
		{ 3, "Two##Hashes [AB0001]" } };
	EXPECT_THAT(Shown(rows), ElementsAre(" [AB0003]", "Three###Hashes [AB0002]", "Two##Hashes [AB0001]"));
	ui.Frame();
	EXPECT_THAT(drawn, testing::HasSubstr("Three###Hashes [AB0002]"));
	EXPECT_THAT(drawn, testing::HasSubstr("Two##Hashes [AB0001]"));

	// Chosen, the preview shows it whole too.
	ASSERT_TRUE(ui.Click(Row(3, "Two##Hashes [AB0001]")));
	EXPECT_EQ(keyword, forms[0]);
	ui.Frame();
	EXPECT_THAT(drawn, testing::HasSubstr("{ Two##Hashes [AB0001] }"));
}

TEST_F(FormPickerTest, TypingFiltersAndRanksTheItems)
{
	const auto forms = Fill(kWithNone, { "GameMode", "gamemode", "Gm", "Mug", "Other" });
	ui.Frame();
	const std::vector<std::pair<int, std::string>> rows = { { 0, "NONE" }, { 1, Label(forms[0]) }, { 2, Label(forms[2]) },
		{ 3, Label(forms[3]) }, { 4, Label(forms[4]) }, { 5, Label(forms[1]) } };
	ASSERT_TRUE(Open("Keyword"));
	EXPECT_EQ(Shown(rows).size(), 6u);

	ui.Type("gm");
	// Best first: the capital after a lower-case letter, then two letters in a
	// row, then the plain walk; the rest is not shown.
	EXPECT_THAT(Shown(rows), ElementsAre(Label(forms[0]), Label(forms[2]), Label(forms[1])));
	// "NONE" was focused; once it was no longer shown the focus went to the
	// best match for "g", and it stays on it while it is shown.
	ui.PressKey(ImGuiKey_Enter);
	EXPECT_EQ(keyword, forms[2]);

	// The filter starts empty each time the popup opens.
	ASSERT_TRUE(Open("Keyword"));
	EXPECT_EQ(Shown(rows).size(), 6u);
	ui.Type("GM");
	ui.PressKey(ImGuiKey_UpArrow);
	ui.PressKey(ImGuiKey_Enter);
	EXPECT_EQ(keyword, forms[0]);

	// A filter nothing matches shows nothing; Enter accepts nothing.
	ASSERT_TRUE(Open("Keyword"));
	ui.Type("qq");
	EXPECT_TRUE(Shown(rows).empty());
	ui.PressKey(ImGuiKey_Enter);
	EXPECT_EQ(keywordChanges, 2);
	EXPECT_EQ(keyword, forms[0]);
}

TEST_F(FormPickerTest, KeysMoveWithinTheShownItemsAndNeverPastTheEnds)
{
	std::vector<std::string> names;
	for (int i = 0; i < 20; ++i) {
		names.push_back(fmt::format("Form{:02}", i));
	}
	const auto forms = Fill(kWithoutNone, names);
	book = forms[5];
	ui.Frame();

	struct Move
	{
		std::vector<ImGuiKey> keys;
		int expected;
	};
	// From the current item; Page Up and Page Down move by the 15 rows shown.
	const Move moves[] = {
		{ { ImGuiKey_PageDown }, 19 },                                // 5 + 15 stops at the last
		{ { ImGuiKey_DownArrow, ImGuiKey_DownArrow }, 19 },          // stays at the last
		{ { ImGuiKey_PageUp, ImGuiKey_UpArrow }, 3 },                // 19 - 15 - 1
		{ { ImGuiKey_PageUp, ImGuiKey_UpArrow, ImGuiKey_UpArrow }, 0 },  // stops at the first
		{ { ImGuiKey_PageDown, ImGuiKey_PageUp, ImGuiKey_DownArrow }, 1 },
	};
	for (const Move& move : moves) {
		ASSERT_TRUE(Open("Book"));
		for (ImGuiKey key : move.keys) {
			ui.PressKey(key);
		}
		ui.PressKey(ImGuiKey_Enter);
		EXPECT_EQ(book, forms[static_cast<std::size_t>(move.expected)]) << "expected Form" << move.expected;
	}
}

TEST_F(FormPickerTest, FilteredKeysFollowTheRankedOrder)
{
	const auto forms = Fill(kWithoutNone, { "Fizz", "Ozone", "Zeta", "Ash" });
	ui.Frame();
	struct Move
	{
		std::vector<ImGuiKey> keys;
		std::size_t expected;
	};
	// Shown for "z": Zeta, Ozone, Fizz. The focus starts on the best match.
	const Move moves[] = {
		{ {}, 2 },
		{ { ImGuiKey_DownArrow }, 1 },
		{ { ImGuiKey_DownArrow, ImGuiKey_DownArrow, ImGuiKey_DownArrow }, 0 },
		{ { ImGuiKey_PageDown, ImGuiKey_UpArrow }, 1 },
		{ { ImGuiKey_PageUp }, 2 },
	};
	for (const Move& move : moves) {
		book = forms[3];  // Ash: not shown once filtered
		ASSERT_TRUE(Open("Book"));
		ui.Type("z");
		for (ImGuiKey key : move.keys) {
			ui.PressKey(key);
		}
		ui.PressKey(ImGuiKey_Enter);
		EXPECT_EQ(book, forms[move.expected]) << forms[move.expected]->GetFormEditorID();
	}
}

TEST_F(FormPickerTest, TheListShowsAtMost15RowsAndAQuarter)
{
	std::vector<std::string> names;
	for (int i = 0; i < 12; ++i) {
		names.push_back(fmt::format("Item{:02}", i));
	}
	names.insert(names.end(), { "Xylophone", "Xenon", "Box" });
	Fill(kWithNone, names);  // with "NONE": 16 items
	ui.Frame();
	ASSERT_TRUE(Open("Keyword"));
	ui.Frame();

	const ImGuiStyle& style = ImGui::GetStyle();
	const float line = ImGui::GetTextLineHeightWithSpacing();
	ImGuiWindow* list = ui.Window(List());
	ASSERT_NE(list, nullptr);
	// ImGui places windows on whole pixels.
	EXPECT_EQ(list->Size.y, std::floor(line * 15.25f + style.FramePadding.y * 2.0f));
	EXPECT_GT(list->ScrollMax.y, 0.0f);
	// The popup keeps within the height of 15 + 3 items.
	ImGuiWindow* popup = ui.Window(ui.TopPopup());
	EXPECT_LE(popup->Size.y, (ImGui::GetFontSize() + style.ItemSpacing.y) * 18.0f - style.ItemSpacing.y + style.WindowPadding.y * 2.0f);

	// Three labels hold an 'x' (hex ids hold none). The list takes its new
	// height in the frame after the filter changed, its scroll range one later.
	ui.Type("x");
	ui.RunFrames(2);
	list = ui.Window(List());
	EXPECT_EQ(list->Size.y, std::floor(line * 3.25f + style.FramePadding.y * 2.0f));
	EXPECT_EQ(list->ScrollMax.y, 0.0f);
}

TEST_F(FormPickerTest, TheFocusedItemScrollsIntoView)
{
	std::vector<std::string> names;
	for (int i = 0; i < 60; ++i) {
		names.push_back(fmt::format("Entry{:02}", i));
	}
	const auto forms = Fill(kWithNone, names);
	keyword = forms[40];
	ui.Frame();
	ASSERT_TRUE(Open("Keyword"));
	ui.Frame();
	const auto inView = [&](int item) {
		const auto rect = ui.Locate(Row(item, Label(forms[static_cast<std::size_t>(item - 1)])));
		const ImGuiWindow* list = ui.Window(List());
		return rect && list->InnerClipRect.Contains(rect->GetCenter());
	};
	// Opened on the current form, then moved by the keys.
	EXPECT_TRUE(inView(41));
	ui.PressKey(ImGuiKey_PageDown);
	ui.PressKey(ImGuiKey_PageDown);
	ui.Frame();
	EXPECT_TRUE(inView(60));
	EXPECT_FALSE(inView(41));
	for (int i = 0; i < 3; ++i) {
		ui.PressKey(ImGuiKey_PageUp);
	}
	ui.Frame();
	EXPECT_TRUE(inView(15));
	ui.PressKey(ImGuiKey_Enter);
	EXPECT_EQ(keyword, forms[14]);
}

TEST_F(FormPickerTest, EscapeReportsNoChangeEvenWhenAnItemWasClickedInThatFrame)
{
	const auto forms = Fill(kWithNone, { "Alpha", "Bravo" });
	keyword = forms[0];
	ui.Frame();
	ASSERT_TRUE(Open("Keyword"));
	ASSERT_TRUE(ui.Hover(Row(2, Label(forms[1]))));
	ui.input().MouseButton(ImGuiMouseButton_Left, true);
	ui.Frame();
	// The click's release and Escape in one frame.
	ui.input().MouseButton(ImGuiMouseButton_Left, false);
	ui.input().Key(ImGuiKey_Escape, true);
	ui.Frame();
	ui.input().Key(ImGuiKey_Escape, false);
	ui.Frame();
	EXPECT_FALSE(IsOpen("Keyword"));
	EXPECT_EQ(keywordChanges, 0);
	EXPECT_EQ(keyword, forms[0]);
}

TEST_F(FormPickerTest, GameTypesGetOneListPerInstance)
{
	// Two image-space instances: one with "NONE", one under the caller's label.
	RE::TESForm* first = nullptr;
	RE::TESForm* second = nullptr;
	RE::TESWeather* weather = RE::GetSkyState()->currentWeather;
	content = [&] {
		VTL::FormPicker<RE::FormType::ImageSpace, "Imagespace", true>(first);
		VTL::FormPicker<RE::FormType::ImageSpace, false>("Current imagespace", second);
		VTL::FormPicker<RE::FormType::Weather, "Current weather", false>(weather);
	};
	ui.Frame();

	const auto& store = *RE::TESDataHandler::GetSingleton();
	const auto labelsOf = [&](RE::FormType type) {
		std::vector<std::string> labels;
		for (const RE::TESForm* form : store.formArrays[static_cast<std::size_t>(type)]) {
			labels.push_back(Label(form));
		}
		return labels;
	};
	const auto withNone = VTL::detail::PickerListOf<RE::FormType::ImageSpace, "Imagespace", true>().labels;
	const auto callers = VTL::detail::PickerListOf<RE::FormType::ImageSpace, "", false>().labels;
	const auto weathers = VTL::detail::PickerListOf<RE::FormType::Weather, "Current weather", false>().labels;
	ASSERT_FALSE(withNone.empty());
	EXPECT_EQ(withNone.front(), "NONE");
	EXPECT_THAT(std::vector<std::string>(withNone.begin() + 1, withNone.end()), testing::UnorderedElementsAreArray(labelsOf(RE::FormType::ImageSpace)));
	EXPECT_THAT(callers, testing::UnorderedElementsAreArray(labelsOf(RE::FormType::ImageSpace)));
	EXPECT_THAT(weathers, testing::UnorderedElementsAreArray(labelsOf(RE::FormType::Weather)));

	// The weather picker starts on the current weather and writes its choice:
	// one row down from it (or the last row, when it is last).
	const auto current = std::find(weathers.begin(), weathers.end(), Label(RE::GetSkyState()->currentWeather));
	ASSERT_NE(current, weathers.end());
	const std::string expected = current + 1 != weathers.end() ? *(current + 1) : *current;
	ASSERT_TRUE(Open("Current weather"));
	ui.PressKey(ImGuiKey_DownArrow);
	ui.PressKey(ImGuiKey_Enter);
	ASSERT_NE(weather, nullptr);
	EXPECT_EQ(Label(weather), expected);
}

TEST_F(FormPickerTest, AListTheGameHeapCannotHoldEndsTheProcess)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	auto log = std::make_shared<spdlog::logger>("picker test", std::make_shared<spdlog::sinks::stderr_sink_mt>());
	log->set_pattern("[%l] %v");
	spdlog::set_default_logger(log);
	Fill(kWithNone, { "Alpha" });
	host->faults().heapFailsAfter = 0;
	EXPECT_EXIT(ui.Frame(), testing::ExitedWithCode(1), R"(\[critical\] .*out of memory)");
}
