// The overhead builder's session script, played on the game with the plug-in:
// one picture per block from above, meeting its neighbours edge to edge, the
// progress lines in walk order, the editor hidden and the build over.
#include <gtest/gtest.h>

#include <spdlog/spdlog.h>

#include <filesystem>
#include <fmt/format.h>

#include <game/Renderer.h>
#include <game/Script.h>

#include "OverlayFixture.h"
#include "Pictures.h"
#include "Utils/OverheadBuilder.h"

namespace fs = std::filesystem;

namespace
{
	constexpr int kCell = 4096;

	std::uint32_t Rgb(std::uint32_t rgba) { return ((rgba & 0xFF) << 16) | (rgba & 0xFF00) | ((rgba >> 16) & 0xFF); }

	// The client pixel that shows a world point of a block's picture.
	int Column(double x, int centreX, int halfGrid)
	{
		const double left = centreX * kCell + kCell / 2 - (kCell * halfGrid + kCell / 2);
		return static_cast<int>((x - left) / ((2 * halfGrid + 1) * kCell) * game::Renderer::kWidth);
	}
	int Row(double y, int centreY, int halfGrid)
	{
		const double top = centreY * kCell + kCell / 2 + (kCell * halfGrid + kCell / 2);
		return static_cast<int>((top - y) / ((2 * halfGrid + 1) * kCell) * game::Renderer::kHeight);
	}
}

using OverheadSession = vtltest::OverlayFixture;

TEST_F(OverheadSession, TheScriptLeavesOnePictureOfEachBlockFromAbove)
{
	std::string error;
	const auto script = game::Script::Load(fs::path(VTL_SOURCE_DIR) / "game" / "scripts" / "overhead.txt", &error);
	ASSERT_TRUE(script) << error;
	script->Play(*host, false, folders.game());

	const VTL::OverheadBuilder& builder = VTL::OverheadBuilder::GetSingleton();
	EXPECT_FALSE(builder.active);
	EXPECT_FALSE(VTL::Gui::isShown.load());
	ASSERT_EQ(builder.halfGrid, 1);
	ASSERT_EQ(builder.minCell.x, -3);
	ASSERT_EQ(builder.minCell.y, -3);
	ASSERT_EQ(builder.maxCell.x, 2);
	ASSERT_EQ(builder.maxCell.y, 2);

	std::vector<std::string> progress;
	const int blocks[][2] = { { -2, -2 }, { -2, 1 }, { 1, -2 }, { 1, 1 } };
	for (const auto& block : blocks) {
		const int cx = block[0];
		const int cy = block[1];
		const std::string name = fmt::format("overhead_{}_{}.png", cx, cy);
		SCOPED_TRACE(name);
		progress.push_back(fmt::format("{} {}", cx, cy));
		const fs::path file = folders.game() / name;
		ASSERT_TRUE(fs::exists(file));
		fs::create_directories(VTL_SCREENSHOT_DIR);
		fs::copy_file(file, fs::path(VTL_SCREENSHOT_DIR) / name, fs::copy_options::overwrite_existing);
		const vtltest::Picture picture = vtltest::ReadPng(file);
		ASSERT_EQ(picture.width, game::Renderer::kWidth);
		ASSERT_EQ(picture.height, game::Renderer::kHeight);

		// Each cell of the block in its own land colour, seen at its corners'
		// insides (references stand near the centres of some).
		for (int x = cx - 1; x <= cx + 1; ++x) {
			for (int y = cy - 1; y <= cy + 1; ++y) {
				for (const auto& corner : { std::pair{ 0.1, 0.1 }, std::pair{ 0.9, 0.9 } }) {
					const int column = Column((x + corner.first) * kCell, cx, 1);
					const int row = Row((y + corner.second) * kCell, cy, 1);
					EXPECT_EQ(Rgb(picture.at(column, row)), game::CellLandColour(x, y)) << x << " " << y;
				}
			}
		}
		// Edge to edge: the outermost pixels are the block's outer cells' borders.
		EXPECT_EQ(Rgb(picture.at(0, 360)), game::CellBorderColour(cx - 1, cy));
		EXPECT_EQ(Rgb(picture.at(game::Renderer::kWidth - 1, 360)), game::CellBorderColour(cx + 1, cy));
		EXPECT_EQ(Rgb(picture.at(200, 0)), game::CellBorderColour(cx - 1, cy + 1));
		EXPECT_EQ(Rgb(picture.at(200, game::Renderer::kHeight - 1)), game::CellBorderColour(cx - 1, cy - 1));
	}
	// Only those four.
	int pictures = 0;
	for (const auto& entry : fs::directory_iterator(folders.game())) {
		pictures += entry.path().filename().string().rfind("overhead_", 0) == 0 ? 1 : 0;
	}
	EXPECT_EQ(pictures, 4);

	// The progress lines in walk order, and the step past the last block.
	progress.push_back("4 -2");
	spdlog::default_logger()->flush();
	std::vector<std::string> lines;
	for (const std::string& line : vtltest::ReadLines(folders.log())) {
		int x = 0;
		int y = 0;
		char rest = 0;
		const std::size_t end = line.rfind("] ");
		if (end != std::string::npos && std::sscanf(line.c_str() + end + 2, "%d %d%c", &x, &y, &rest) == 2) {
			lines.push_back(line.substr(end + 2));
		}
	}
	EXPECT_EQ(lines, progress);
}
