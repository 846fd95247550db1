// The volumetric lighting panel as a table: every control with the field it
// writes in the volumetric lighting, its speed and range, and that a change
// records the volumetric lighting. The panel reports nothing to its caller.
#include "ControlTable.h"
#include "Gui/Panels/VOLIEditor.h"
#include "PanelFixture.h"
#include "PanelTable.h"

namespace
{
	using vtlui::Node;

	constexpr std::uint32_t kClearLighting = 0x01001920;

	class VolumetricLightingPanelTable : public vtltest::PanelFixture
	{
	protected:
		void SetUp() override
		{
			PanelFixture::SetUp();
			lighting = Form<RE::BGSVolumetricLighting>(kClearLighting);
			panel = [this] { VTL::VOLIEditor(lighting); };
			ui.Frame();
		}

		vtlui::ControlTable Table()
		{
			return vtlui::ControlTable(
				ui, [this](const std::vector<vtlui::PathPart>& path) { return Under("VOLIEditor", path); }, { vtlui::Bytes(lighting) },
				vtltest::RecordEffects(folders.writerFolder() / "QuarrowWrapper.dll", lighting));
		}

		RE::BGSVolumetricLighting* lighting{ nullptr };
	};

	// A float control with its ends; a drag when it has a speed, else a slider.
	vtlui::ControlRow Ranged(const char* node, const char* label, const char* input, std::size_t offset, double value, float speed,
		double low, double high)
	{
		return { .path = { Node(node), label }, .input = input, .offset = offset, .value = value, .speed = speed, .format = "%.3f",
			.low = low, .high = high, .recorded = true };
	}
}

TEST_F(VolumetricLightingPanelTable, EveryControlWritesItsFieldAtItsSpeedInItsRange)
{
	std::vector<vtlui::ControlRow> rows = {
		Ranged("General", "Intensity", "2.75", 0x20, 2.75, 0.01f, 0, 30),
		Ranged("Custom Color", "Contribution", "0.125", 0x24, 0.125, 0, 0, 1),
		Ranged("Density", "Contribution", "0.25", 0x34, 0.25, 0, 0, 1),
		Ranged("Density", "Size", "750.5", 0x38, 750.5, 0, 0.1, 10000),
		Ranged("Density", "Wind Speed", "12.5", 0x3C, 12.5, 0.1f, 0, 100),
		Ranged("Density", "Falling Speed", "7.75", 0x40, 7.75, 0.1f, 0, 100),
		Ranged("Phase Function", "Contribution", "0.375", 0x44, 0.375, 0, 0, 1),
		Ranged("Phase Function", "Scattering", "-0.625", 0x48, -0.625, 0, -1, 1),
		Ranged("Sampling Repartition", "Range Factor", "42.5", 0x4C, 42.5, 0.1f, 1, 80),
	};
	// The custom colour's floats, typed as bytes; each channel alone.
	const char* channels[] = { "##X", "##Y", "##Z" };
	const int bytes[] = { 51, 102, 204 };
	for (std::size_t n = 0; n < 3; ++n) {
		rows.push_back({ .path = { Node("Custom Color"), "Color", channels[n] }, .input = std::to_string(bytes[n]), .offset = 0x28 + n * 4,
			.value = static_cast<float>(bytes[n]) / 255.0f, .recorded = true });
	}
	Table().Walk(rows);
}
