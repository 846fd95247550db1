// Game-string and path fields through real frames: typing into a game string,
// choosing a file in the dialog and storing it relative to the root folder.
#include <gmock/gmock.h>

#include <unistd.h>

#include <filesystem>

#include "GuiFixture.h"
#include "Gui/Widgets/TextFields.h"

namespace
{
	namespace fs = std::filesystem;

	std::string Text(const RE::BSFixedString& string) { return string.c_str(); }

	class TextFieldsTest : public vtltest::GuiFixture
	{
	protected:
		fs::path workingFolder;

		void SetUp() override
		{
			GuiFixture::SetUp();
			// The game's working folder W holds Data/ with its subfolders.
			workingFolder = fs::canonical(folders.game());
			for (const char* file : { "a.nif", "Data/Meshes/a.nif", "Data/Meshes/b.dds", "Data/Meshes/\xC5\xA0koda.nif",
					 "Data/Textures/c.dds", "Data/Textures/Sky/d.dds" }) {
				vtltest::WriteFile(workingFolder / file, "");
			}
			ASSERT_EQ(::chdir(workingFolder.c_str()), 0);
		}

		static void Set(RE::BSFixedString& string, const char* text) { RE::BSFixedString_Set(&string, text); }

		// The dialog of the field with this id: its key is the field's ImGui id.
		std::string Dialog(const char* id) const { return "Choose File##" + std::to_string(InTest({ id, id }).id); }
		bool Shown(const std::string& window) const
		{
			const ImGuiWindow* w = ui.Window(window);
			return w != nullptr && w->Active;
		}
		vtlui::Item Entry(const std::string& dialog, const std::string& name) const
		{
			return ui.Find(ui.ChildWindow(dialog, { "##Entries" }), { name, "##entry" });
		}

		// Browse, open each folder in turn, click the file, press OK.
		testing::AssertionResult Choose(const char* id, std::initializer_list<const char*> folders, const char* file)
		{
			if (auto browsed = ui.Click(InTest({ id, "Browse" })); !browsed) {
				return browsed;
			}
			const std::string dialog = Dialog(id);
			for (const char* folder : folders) {
				if (auto opened = ui.Click(Entry(dialog, folder)); !opened) {
					return opened;
				}
			}
			if (auto chosen = ui.Click(Entry(dialog, file)); !chosen) {
				return chosen;
			}
			return ui.Click(ui.Find(dialog, { "OK" }));
		}
	};
}

TEST_F(TextFieldsTest, AGameStringTakesWhatIsTypedAndIsEmptiedThroughReleaseAndSet)
{
	RE::BSFixedString name;
	Set(name, "Old");
	int changes = 0;
	content = [&] { changes += VTL::InputBSFixedString("Name", &name) ? 1 : 0; };
	ui.RunFrames(3);

	// Untouched, the string is left alone.
	const std::uint32_t sets = world().fixedStringSets;
	const std::uint32_t releases = world().fixedStringReleases;
	ASSERT_TRUE(ui.Hover(InTest({ "Name" })));
	EXPECT_EQ(world().fixedStringSets, sets);
	EXPECT_EQ(world().fixedStringReleases, releases);
	EXPECT_EQ(changes, 0);

	ASSERT_TRUE(ui.TypeInto(InTest({ "Name" }), "Whiterun"));
	EXPECT_EQ(Text(name), "Whiterun");
	EXPECT_GT(changes, 0);
	EXPECT_EQ(world().fixedStringSets - sets, static_cast<std::uint32_t>(changes));
	EXPECT_EQ(world().fixedStringReleases - releases, static_cast<std::uint32_t>(changes));

	// Cleared: released, then set to "" (not left null).
	const std::uint32_t setsBefore = world().fixedStringSets;
	const std::uint32_t releasesBefore = world().fixedStringReleases;
	ASSERT_TRUE(ui.TypeInto(InTest({ "Name" }), ""));
	EXPECT_NE(name.data, nullptr);
	EXPECT_EQ(Text(name), "");
	EXPECT_EQ(world().fixedStringSets - setsBefore, 1u);
	EXPECT_EQ(world().fixedStringReleases - releasesBefore, 1u);
}

TEST_F(TextFieldsTest, AChosenFileIsStoredRelativeToTheRootUnderTheWorkingFolder)
{
	struct Case
	{
		const char* root;
		const char* filter;
		std::initializer_list<const char*> folders;  // opened from where the dialog starts
		const char* file;
		const char* stored;
	};
	// A root "R" opens the dialog in the root's folder with "R" as file name.
	const Case cases[] = {
		{ "Data", ".nif", { "Data", "Meshes" }, "a.nif", "Meshes\\a.nif" },
		{ "Data", ".nif", {}, "a.nif", "..\\a.nif" },
		{ "", ".nif", {}, "a.nif", "a.nif" },
		{ "", ".nif", { "Data", "Meshes" }, "a.nif", "Data\\Meshes\\a.nif" },
		{ "Data\\Textures", ".dds", { "Textures", "Sky" }, "d.dds", "Sky\\d.dds" },
		// Names outside ASCII keep every character.
		{ "Data", ".nif", { "Data", "Meshes" }, "\xC5\xA0koda.nif", "Meshes\\\xC5\xA0koda.nif" },
	};
	for (const Case& c : cases) {
		RE::BSFixedString path;
		Set(path, "old.nif");
		int changes = 0;
		content = [&] { changes += VTL::InputFilePath("Path", "Model", &path, c.filter, c.root) ? 1 : 0; };
		ui.Frame();
		ASSERT_TRUE(Choose("Path", c.folders, c.file)) << c.root << " " << c.file;
		EXPECT_EQ(Text(path), c.stored) << c.root;
		EXPECT_EQ(changes, 1) << c.root;
		EXPECT_FALSE(Shown(Dialog("Path")));
	}
}

TEST_F(TextFieldsTest, OkWithNoFileChosenAcceptsNothing)
{
	struct Case
	{
		const char* root;
		std::initializer_list<const char*> folders;  // opened from where the dialog starts
		const char* typed;                           // the file name typed, or none
	};
	const Case cases[] = {
		// The dialog starts on the root's own name.
		{ "Data", {}, nullptr },
		{ "Data\\Textures", {}, nullptr },
		// A folder's name typed.
		{ "Data", { "Data" }, "Meshes" },
	};
	for (const Case& c : cases) {
		RE::BSFixedString path;
		Set(path, "old.nif");
		int changes = 0;
		content = [&] { changes += VTL::InputFilePath("Path", "", &path, ".nif", c.root) ? 1 : 0; };
		ui.Frame();
		ASSERT_TRUE(ui.Click(InTest({ "Path", "Browse" })));
		const std::string dialog = Dialog("Path");
		for (const char* folder : c.folders) {
			ASSERT_TRUE(ui.Click(Entry(dialog, folder))) << folder;
		}
		if (c.typed != nullptr) {
			ASSERT_TRUE(ui.TypeInto(ui.Find(dialog, { "##FileName" }), c.typed));
		}
		ASSERT_TRUE(ui.Click(ui.Find(dialog, { "OK" }))) << c.root;
		EXPECT_FALSE(Shown(dialog)) << c.root;
		EXPECT_EQ(Text(path), "old.nif") << c.root;
		EXPECT_EQ(changes, 0) << c.root;
	}
}

TEST_F(TextFieldsTest, TheDialogListsFoldersAndMatchingFilesAndGoesUp)
{
	RE::BSFixedString path;
	content = [&] { VTL::InputFilePath("Path", "", &path, ".nif", "Data\\Meshes"); };
	ui.Frame();
	ASSERT_TRUE(ui.Click(InTest({ "Path", "Browse" })));
	const std::string dialog = Dialog("Path");
	ASSERT_TRUE(Shown(dialog));
	EXPECT_EQ(ui.Window(dialog)->Size.x, 512.0f);
	EXPECT_EQ(ui.Window(dialog)->Size.y, 512.0f);

	// It starts in Data with "Meshes" as file name.
	EXPECT_TRUE(ui.Locate(Entry(dialog, "Meshes")));
	EXPECT_TRUE(ui.Locate(Entry(dialog, "Textures")));
	ASSERT_TRUE(ui.Click(Entry(dialog, "Meshes")));
	EXPECT_TRUE(ui.Locate(Entry(dialog, "a.nif")));
	EXPECT_FALSE(ui.Locate(Entry(dialog, "b.dds")));
	ASSERT_TRUE(ui.Click(ui.Find(dialog, { "Up" })));
	ASSERT_TRUE(ui.Click(ui.Find(dialog, { "Up" })));
	EXPECT_TRUE(ui.Locate(Entry(dialog, "Data")));
	EXPECT_TRUE(ui.Locate(Entry(dialog, "a.nif")));
}

TEST_F(TextFieldsTest, CancellingChangesNothing)
{
	RE::BSFixedString path;
	Set(path, "Meshes\\old.nif");
	int changes = 0;
	content = [&] { changes += VTL::InputFilePath("Path", "", &path, ".nif", "Data") ? 1 : 0; };
	ui.Frame();
	const std::string dialog = Dialog("Path");
	for (const char* button : { "Cancel", "#CLOSE" }) {
		ASSERT_TRUE(ui.Click(InTest({ "Path", "Browse" })));
		ASSERT_TRUE(ui.Click(Entry(dialog, "a.nif")));
		ASSERT_TRUE(ui.Click(ui.Find(dialog, { button }))) << button;
		EXPECT_FALSE(Shown(dialog)) << button;
		EXPECT_EQ(Text(path), "Meshes\\old.nif") << button;
		EXPECT_EQ(changes, 0) << button;
	}
}

TEST_F(TextFieldsTest, OnlyTheFieldThatOpenedTheDialogShowsItAndGetsTheFile)
{
	RE::BSFixedString first;
	RE::BSFixedString second;
	Set(first, "first.nif");
	Set(second, "second.nif");
	int firstChanges = 0;
	int secondChanges = 0;
	content = [&] {
		// Wide fields put the buttons beside the dialog, where they can be clicked.
		ImGui::PushItemWidth(580.0f);
		firstChanges += VTL::InputFilePath("First", "", &first, ".nif", "") ? 1 : 0;
		ImGui::NewLine();
		secondChanges += VTL::InputFilePath("Second", "", &second, ".nif", "") ? 1 : 0;
		ImGui::PopItemWidth();
	};
	ui.Frame();
	ASSERT_TRUE(ui.Click(InTest({ "First", "Browse" })));
	EXPECT_TRUE(Shown(Dialog("First")));
	EXPECT_FALSE(Shown(Dialog("Second")));

	// Opening it from the other field moves it there.
	ASSERT_TRUE(ui.Click(InTest({ "Second", "Browse" })));
	EXPECT_FALSE(Shown(Dialog("First")));
	ASSERT_TRUE(Shown(Dialog("Second")));
	ASSERT_TRUE(ui.Click(Entry(Dialog("Second"), "a.nif")));
	ASSERT_TRUE(ui.Click(ui.Find(Dialog("Second"), { "OK" })));
	EXPECT_EQ(Text(first), "first.nif");
	EXPECT_EQ(Text(second), "a.nif");
	EXPECT_EQ(firstChanges, 0);
	EXPECT_EQ(secondChanges, 1);
}

TEST_F(TextFieldsTest, TypedPathsAreStoredAsTypedAndTheLabelFollowsTheButton)
{
	RE::BSFixedString path;
	RE::BSFixedString labelled;
	int changes = 0;
	content = [&] {
		changes += VTL::InputFilePath("Path", "", &path, ".nif", "Data") ? 1 : 0;
		ImGui::Button("AfterPath");
		VTL::InputFilePath("Labelled", "Texture Path", &labelled, ".dds", "Data");
		ImGui::Button("AfterLabelled");
	};
	ui.Frame();
	ASSERT_TRUE(ui.TypeInto(InTest({ "Path", "##TextEdit" }), "Meshes\\missing.nif"));
	EXPECT_EQ(Text(path), "Meshes\\missing.nif");
	EXPECT_GT(changes, 0);

	// With no label the next control stays on the button's line; a label
	// takes that place, and the next control moves to the next line.
	const auto browse = ui.Locate(InTest({ "Path", "Browse" }));
	const auto after = ui.Locate(InTest({ "AfterPath" }));
	ASSERT_TRUE(browse && after);
	EXPECT_EQ(after->Min.y, browse->Min.y);
	EXPECT_GT(after->Min.x, browse->Max.x);
	const auto labelledBrowse = ui.Locate(InTest({ "Labelled", "Browse" }));
	const auto afterLabelled = ui.Locate(InTest({ "AfterLabelled" }));
	ASSERT_TRUE(labelledBrowse && afterLabelled);
	EXPECT_GT(afterLabelled->Min.y, labelledBrowse->Max.y);
}

TEST_F(TextFieldsTest, AWorkingFolderThatCannotBeReadLeavesTheStringAlone)
{
	RE::BSFixedString path;
	Set(path, "Meshes\\old.nif");
	int changes = 0;
	content = [&] { changes += VTL::InputFilePath("Path", "", &path, ".nif", "Data") ? 1 : 0; };
	ui.Frame();
	ASSERT_TRUE(ui.Click(InTest({ "Path", "Browse" })));
	const std::string dialog = Dialog("Path");
	ASSERT_TRUE(ui.Click(Entry(dialog, "a.nif")));
	// The working folder goes away under the game.
	fs::remove_all(workingFolder);
	ASSERT_TRUE(ui.Click(ui.Find(dialog, { "OK" })));
	EXPECT_FALSE(Shown(dialog));
	EXPECT_EQ(Text(path), "Meshes\\old.nif");
	EXPECT_EQ(changes, 0);
}
