// The lighting template panel as a table: every control with the field it
// writes in the template (its lighting data, and its own directional
// ambient block through the block editors), its speed, and that a change
// records the template. The panel inherits nothing, so nothing is shown
// only while another is set.
#include "ControlTable.h"
#include "Gui/Panels/LightingTemplateEditor.h"
#include "PanelFixture.h"
#include "PanelTable.h"

namespace
{
	using vtlui::Field;
	using vtlui::Node;

	constexpr std::uint32_t kCaveLighting = 0x0003B3D4;

	// Where the panel's fields lie in the template.
	constexpr std::size_t kData = 0x20;
	constexpr std::size_t kOwnBlock = 0x80;

	class LightingPanelTable : public vtltest::PanelFixture
	{
	protected:
		void SetUp() override
		{
			PanelFixture::SetUp();
			lighting = Form<RE::BGSLightingTemplate>(kCaveLighting);
			panel = [this] { VTL::LightingTemplateEditor(lighting); };
			ui.Frame();
		}

		vtlui::ControlTable Table()
		{
			return vtlui::ControlTable(
				ui, [this](const std::vector<vtlui::PathPart>& path) { return Under("##LightingTemplateEditor", path); },
				{ vtlui::Bytes(lighting) }, vtltest::RecordEffects(folders.writerFolder() / "QuarrowWrapper.dll", lighting));
		}

		RE::BGSLightingTemplate* lighting{ nullptr };
	};

	// A colour channel typed as a byte.
	vtlui::ControlRow Channel(vtlui::RowPath path, const char* channel, std::size_t offset, int byte)
	{
		path.emplace_back(channel);
		return { .path = std::move(path), .input = std::to_string(byte), .offset = offset, .type = Field::U8,
			.value = static_cast<double>(byte), .recorded = true };
	}

	// A float drag without bounds.
	vtlui::ControlRow Drag(vtlui::RowPath path, const char* input, std::size_t offset, double value, float speed, int component = -1)
	{
		return { .path = std::move(path), .input = input, .component = component, .offset = offset, .value = value, .speed = speed,
			.format = "%.3f", .recorded = true };
	}
}

TEST_F(LightingPanelTable, EveryControlWritesItsFieldAtItsSpeedAndRecordsTheTemplate)
{
	const vtlui::RowPath block{ Node("Ambient"), "##DALC", "##Directional" };
	const auto in = [](vtlui::RowPath path, const char* label) {
		path.emplace_back(label);
		return path;
	};
	const std::vector<vtlui::ControlRow> rows = {
		Channel({ Node("Ambient"), "Ambient Color" }, "##Z", kData + 0x00 + 2, 101),
		// The template's own block, each minus colour before its plus
		// colour although it comes second in memory; never the block inside
		// its lighting data.
		Channel(in(block, "X Min"), "##X", kOwnBlock + 0x04 + 0, 102),
		Channel(in(block, "X Max"), "##Y", kOwnBlock + 0x00 + 1, 103),
		Channel(in(block, "Y Min"), "##Z", kOwnBlock + 0x0C + 2, 104),
		Channel(in(block, "Y Max"), "##X", kOwnBlock + 0x08 + 0, 105),
		Channel(in(block, "Z Min"), "##Y", kOwnBlock + 0x14 + 1, 106),
		Channel(in(block, "Z Max"), "##Z", kOwnBlock + 0x10 + 2, 107),
		Channel({ Node("Ambient"), "##DALC", "Specular" }, "##X", kOwnBlock + 0x18 + 0, 108),
		Drag({ Node("Ambient"), "##DALC", "Fresnel Power" }, "2.75", kOwnBlock + 0x1C, 2.75, 0.1f),

		Channel({ Node("Fog"), "Near Color" }, "##Y", kData + 0x08 + 1, 109),
		Channel({ Node("Fog"), "Far Color" }, "##Z", kData + 0x48 + 2, 110),
		Drag({ Node("Fog"), "Near" }, "256.5", kData + 0x0C, 256.5, 50),
		Drag({ Node("Fog"), "Far" }, "7500", kData + 0x10, 7500, 50),
		Drag({ Node("Fog"), "Power" }, "1.5", kData + 0x24, 1.5, 0.1f),
		Drag({ Node("Fog"), "Max" }, "0.625", kData + 0x4C, 0.625, 0.1f),
		Drag({ Node("Fog"), "Clip Distance" }, "12000", kData + 0x20, 12000, 50),

		Channel({ Node("Directional"), "Color" }, "##X", kData + 0x04 + 0, 111),
		{ .path = { Node("Directional"), "Rotation" }, .input = "300", .component = 0, .offset = kData + 0x14, .type = Field::U32,
			.value = 300, .speed = 10, .format = "%u", .recorded = true },
		{ .path = { Node("Directional"), "Rotation" }, .input = "90", .component = 1, .offset = kData + 0x18, .type = Field::U32,
			.value = 90, .speed = 10, .format = "%u", .recorded = true },
		Drag({ Node("Directional"), "Fade" }, "0.375", kData + 0x1C, 0.375, 0.1f),

		Drag({ "Light Fade Distances" }, "1500", kData + 0x50, 1500, 50, 0),
		Drag({ "Light Fade Distances" }, "7000", kData + 0x54, 7000, 50, 1),
	};
	Table().Walk(rows);
}
