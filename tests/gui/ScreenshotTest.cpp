// Pictures a person can read: an open picker with a filter typed, and the
// file dialog. They need frames that render (the overlay's back ends); the
// files land in the build folder's screenshots/.
#include <gmock/gmock.h>

#include <unistd.h>

#include <filesystem>

#include "GuiFixture.h"
#include "Gui/Widgets/FormPicker.h"
#include "Gui/Widgets/TextFields.h"

namespace
{
	namespace fs = std::filesystem;

	// Each test gets an open game world and UI from GuiFixture and leaves one PNG behind for a
	// person to look at.
	class ScreenshotTest : public vtltest::GuiFixture
	{
	protected:
		// Creates the folder on each call, which does nothing if it is already there, so either
		// test can run alone. A picture of the same name is meant to be replaced.
		fs::path Shot(const char* name)
		{
			fs::create_directories(VTL_SCREENSHOT_DIR);
			return fs::path(VTL_SCREENSHOT_DIR) / name;
		}
	};
}

TEST_F(ScreenshotTest, AnOpenPickerWithAFilterTyped)
{
	// Names repeat every five forms, so "pine" keeps the forms whose index modulo 5 is 0, 2 or 3:
	// SnowPine0, CavePine2, RiverPine3, SnowPine5 and so on, 24 of the 40. The filter ignores
	// case.
	world().FillForms(RE::FormType::Keyword, 40, 0x00AB0001, [](std::uint32_t i) {
		static const char* const names[] = { "SnowPine", "SnowRock", "CavePine", "RiverPine", "AshRock" };
		return std::string(names[i % 5]) + std::to_string(i);
	});
	RE::TESForm* form = nullptr;
	content = [&] { VTL::FormPicker<RE::FormType::Keyword, "Keyword", true>(form); };
	ui.Frame();
	ASSERT_TRUE(ui.Click(InTest({ "Keyword" })));
	ui.Type("pine");
	ui.RunFrames(3);
	const fs::path file = Shot("picker-filtered.png");
	ASSERT_TRUE(ui.input().Screenshot(file));
	// This only shows that a picture of some substance was written; what it looks like is left to
	// the reader.
	EXPECT_GT(fs::file_size(file), 1000u);
}

TEST_F(ScreenshotTest, TheFileDialog)
{
	// An absolute path, so it means the same folder before and after the chdir below.
	const fs::path working = fs::canonical(folders.game());
	for (const char* file : { "Data/Meshes/rock.nif", "Data/Meshes/tree.nif", "Data/Meshes/notes.txt", "Data/Textures/sky.dds" }) {
		vtltest::WriteFile(working / file, "");
	}
	ASSERT_EQ(::chdir(working.c_str()), 0);
	RE::BSFixedString path;
	content = [&] { VTL::InputFilePath("Model", "Model Path", &path, ".nif", "Data\\Meshes"); };
	ui.Frame();
	ASSERT_TRUE(ui.Click(InTest({ "Model", "Browse" })));
	// The dialog's window name ends in the ImGui id of the field, which comes from "Model" and not
	// from the visible label "Model Path".
	const std::string dialog = "Choose File##" + std::to_string(InTest({ "Model", "Model" }).id);
	// The dialog opens in Data, the parent of the root's last folder, so Meshes has to be entered
	// first. The picture then shows the two .nif files, while notes.txt is filtered out.
	ASSERT_TRUE(ui.Click(ui.Find(ui.ChildWindow(dialog, { "##Entries" }), { "Meshes", "##entry" })));
	ui.RunFrames(3);
	const fs::path file = Shot("file-dialog.png");
	ASSERT_TRUE(ui.input().Screenshot(file));
	EXPECT_GT(fs::file_size(file), 1000u);
}
