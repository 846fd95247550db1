// The game's NIF save to paths it cannot write: the save fails, leaves no
// temporary file behind and changes nothing that was there, whatever step
// failed (making the folder, writing the temporary file, renaming it).
#include <gmock/gmock.h>

#include <game/Classes.h>
#include <game/Nif.h>

#include <filesystem>
#include <map>
#include <string>

#include "KitFixture.h"

namespace fs = std::filesystem;

namespace
{
	class FailedNifSave : public vtltest::KitFixture
	{
	protected:
		void SetUp() override
		{
			KitFixture::SetUp();
			root = game::NewNode(false);
			RE::BSFixedString_Set(&root->name, "Saved");
			scratch = folders.game() / "Saves";
			fs::create_directories(scratch);
		}

		void TearDown() override { root->DecRefCount(); }

		// Every entry below the scratch folder: a folder, or a file's bytes.
		std::map<std::string, std::string> Entries() const
		{
			std::map<std::string, std::string> entries;
			for (const auto& entry : fs::recursive_directory_iterator(scratch)) {
				const std::string name = fs::relative(entry.path(), scratch).generic_string();
				entries[name] = entry.is_directory() ? "(folder)" : vtltest::ReadFile(entry.path());
			}
			return entries;
		}

		RE::NiNode* root{ nullptr };
		fs::path scratch;
	};
}

TEST_F(FailedNifSave, ASaveThatCannotFinishLeavesNoFileBehindAndTheOldOnesAsTheyWere)
{
	struct Case
	{
		const char* name;
		const char* path;  // in the scratch folder, as the game is given it
	};
	const Case cases[] = {
		{ "a path naming an empty folder", "Empty.nif" },         // the rename fails
		{ "a path naming a folder with a file in it", "Full.nif" },  // the rename fails
		{ "a path ending in a separator", "Meshes\\" },            // the rename of ".tmp" fails
		{ "a path whose temporary name is a folder", "Old.nif" },  // the temporary file cannot be made
		{ "a path below a file", "Old.nif\\Below.nif" },          // its folder cannot be made
		{ "a path through a file to a new folder", "Kept.txt\\New\\Deep.nif" },
	};
	fs::create_directories(scratch / "Empty.nif");
	fs::create_directories(scratch / "Full.nif");
	vtltest::WriteFile(scratch / "Full.nif" / "inside.txt", "inside");
	fs::create_directories(scratch / "Meshes");
	vtltest::WriteFile(scratch / "Meshes" / "Lamp.nif", "the lamp");
	vtltest::WriteFile(scratch / "Old.nif", "the old file");
	fs::create_directories(scratch / "Old.nif.tmp");
	vtltest::WriteFile(scratch / "Kept.txt", "kept");
	const auto before = Entries();
	ASSERT_EQ(before.size(), 8u);
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_FALSE(game::SaveNifFile(root, (scratch / "").string() + c.path));
		EXPECT_EQ(Entries(), before);
	}
	EXPECT_FALSE(game::SaveNifFile(root, ""));
	EXPECT_EQ(Entries(), before);

	// Once the path can be written, the save replaces the old file and
	// leaves no temporary file.
	fs::remove(scratch / "Old.nif.tmp");
	ASSERT_TRUE(game::SaveNifFile(root, (scratch / "Old.nif").string()));
	auto after = before;
	after.erase("Old.nif.tmp");
	after["Old.nif"] = vtltest::ReadFile(scratch / "Old.nif");
	EXPECT_EQ(Entries(), after);
	EXPECT_EQ(after["Old.nif"].substr(0, 4), "VNIF");
}
