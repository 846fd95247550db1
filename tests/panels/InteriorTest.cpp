// The player in the test room, the editor worked through the main window:
// the cell's image space, its sky and its water's colour change, "Save"
// hands the writer both records, and the game's picture follows. Ends with
// a screenshot of the cell editor over the room.
#include <gtest/gtest.h>

#include <filesystem>

#include <game/Renderer.h>

#include "PanelFixture.h"
#include "Pictures.h"

namespace
{
	namespace fs = std::filesystem;
	using Path = std::vector<vtlui::PathPart>;

	constexpr std::uint32_t kRoom = 0x00016DF5;
	constexpr std::uint32_t kPool = 0x0001A010;
	constexpr std::uint32_t kRoomWater = 0x0001A7E6;

	class Interior : public vtltest::PanelFixture
	{
	protected:
		void SetUp() override
		{
			PanelFixture::SetUp();
			world().MovePlayerTo(Form<RE::TESObjectCELL>(kRoom));
			host->RunFrames(1);
			ui.Frame();
		}

		vtlui::Item Cell(const Path& path) const
		{
			std::vector<vtlui::PathPart> full{ "Cell Editor", "CellEditor" };
			full.insert(full.end(), path.begin(), path.end());
			return Item(full);
		}

		static constexpr std::uint32_t Rgb(RE::Color c) { return static_cast<std::uint32_t>(c.red << 16 | c.green << 8 | c.blue); }

		// Ground that no reference covers, and sky.
		std::uint32_t Ground() { return Pixel(10, 700); }
		std::uint32_t Sky() { return Pixel(10, 10); }
	};
}

TEST_F(Interior, ImageSpaceSkyAndWaterColourAreSavedAndShown)
{
	auto* room = Form<RE::TESObjectCELL>(kRoom);
	auto* water = Form<RE::TESWaterForm>(kRoomWater);
	auto* pool = Form<RE::TESObjectREFR>(kPool);
	const auto* cave = Form<RE::BGSLightingTemplate>(0x0003B3D4);
	ASSERT_EQ(world().player->parentCell, room);
	ASSERT_EQ(world().tes->interiorCell, room);
	// The room shows its sky, its pool its water's colour, its ground the
	// template's ambient colour while it inherits it.
	EXPECT_NE(Sky(), game::kInteriorCeilingColour);
	EXPECT_EQ(PixelAt(*pool), Rgb(water->shallowColor));
	EXPECT_EQ(Ground(), Rgb(cave->data.ambient));

	ASSERT_TRUE(Open({ "Cell Editor" }));
	ASSERT_TRUE(ui.Open(Cell({ "Imagespace" })));
	ASSERT_TRUE(ui.ChoosePicker(Cell({ "Imagespace", "Imagespace" }), "DefaultImageSpace"));
	ASSERT_TRUE(ui.Open(Cell({ "Lighting" })));
	ASSERT_TRUE(ui.Click(Cell({ "Lighting", "Show Sky" })));
	ASSERT_TRUE(ui.Open(Cell({ "Water" })));
	ASSERT_TRUE(ui.Open(Cell({ "Water", "WaterEditor", "Color Properties" })));
	const vtlui::Item shallow = Cell({ "Water", "WaterEditor", "Color Properties", "Shallow Color" });
	ASSERT_TRUE(ui.SetValue(ui.Within(shallow, { "##X" }), "200"));
	ASSERT_TRUE(ui.SetValue(ui.Within(shallow, { "##Y" }), "10"));
	ASSERT_TRUE(ui.SetValue(ui.Within(shallow, { "##Z" }), "90"));

	const nlohmann::json cell = SavedEntry(*room)["Form"];
	EXPECT_EQ(cell["ImageSpace"], "000164:Skyrim.esm");
	EXPECT_EQ(cell["SkyAndWeatherFromRegion"], "null");
	EXPECT_EQ(cell["Flags"], room->cellFlags);
	EXPECT_EQ(SavedEntry(*water)["Form"]["ShallowColor"], "255, 200, 10, 90");

	host->RunFrames(1);
	EXPECT_EQ(PixelAt(*pool), 0xC80A5Au);
	EXPECT_EQ(Sky(), game::kInteriorCeilingColour);
	// Its own ambient colour once the room no longer inherits it.
	ASSERT_TRUE(ui.Open(Cell({ "Lighting", "Inherit" })));
	ASSERT_TRUE(ui.Click(ui.InTable(Cell({ "Lighting", "Inherit", "InheritFlags" }), { "Ambient Color" })));
	host->RunFrames(1);
	EXPECT_EQ(Ground(), Rgb(room->lighting->ambient));
	EXPECT_NE(Ground(), Rgb(cave->data.ambient));
}

TEST_F(Interior, TheCellEditorWithItsWaterOpenOverTheRoom)
{
	// The main window alone, wide enough for its labels.
	after = nullptr;
	ImGui::SetWindowSize("Vantorel", ImVec2(600.0f, 700.0f));
	ui.Frame();
	ASSERT_TRUE(Open({ "Cell Editor" }));
	ASSERT_TRUE(ui.Open(Cell({ "Water" })));
	ASSERT_TRUE(ui.Open(Cell({ "Water", "WaterEditor", "Color Properties" })));
	ASSERT_TRUE(ui.Open(Cell({ "Water", "WaterEditor", "Noise Properties" })));
	// From the top of the window: the header, the name and the water.
	ImGui::SetScrollY(ui.Window("Vantorel"), 0.0f);
	ui.input().MouseMove(ImVec2(1270.0f, 710.0f));
	host->RunFrames(1);
	ui.input().SetBackdrop(host->renderer().ReadPixels());
	ui.RunFrames(2);

	fs::create_directories(VTL_SCREENSHOT_DIR);
	const fs::path file = fs::path(VTL_SCREENSHOT_DIR) / "cell-editor-interior.png";
	ASSERT_TRUE(ui.input().Screenshot(file));
	const vtltest::Picture shot = vtltest::ReadPng(file);
	ASSERT_EQ(shot.width, 1280);
	// The room's pool beside the window, in its water's colour.
	const RECT box = host->renderer().ScreenRect(*Form<RE::TESObjectREFR>(kPool));
	const RE::Color c = Form<RE::TESWaterForm>(kRoomWater)->shallowColor;
	EXPECT_EQ(shot.at((box.left + box.right) / 2, (box.top + box.bottom) / 2),
		0xFF000000u | static_cast<std::uint32_t>(c.blue << 16 | c.green << 8 | c.red));
	EXPECT_NE(ui.ShownText("Vantorel").find("Cell: VantorelTestRoom [16DF5]"), std::string::npos);
	EXPECT_NE(ui.ShownText("Vantorel").find("Shallow Color"), std::string::npos);
	EXPECT_NE(ui.ShownText("Vantorel").find("Noise Layer Three"), std::string::npos);
}
