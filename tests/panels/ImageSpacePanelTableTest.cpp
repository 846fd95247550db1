// The image space panel as a table: every control with the field it writes in
// the image space, its speed, and that a change records the image space and
// is reported to the panel's caller.
#include <bit>

#include "ControlTable.h"
#include "Gui/Panels/ImageSpaceEditor.h"
#include "PanelFixture.h"
#include "PanelTable.h"

namespace
{
	using vtlui::Act;
	using vtlui::Field;
	using vtlui::Node;

	constexpr std::uint32_t kClearImageSpace = 0x000A4B9F;

	// Where the panel's fields lie in the image space.
	constexpr std::size_t kHdr = 0x20;
	constexpr std::size_t kCinematic = 0x44;
	constexpr std::size_t kTint = 0x50;
	constexpr std::size_t kDepthOfField = 0x60;
	// The blur radius's upper half, its code.
	constexpr std::size_t kBlurCode = kDepthOfField + 0x0C + 2;

	class ImageSpacePanelTable : public vtltest::PanelFixture
	{
	protected:
		void SetUp() override
		{
			PanelFixture::SetUp();
			imageSpace = Form<RE::TESImageSpace>(kClearImageSpace);
			panel = [this] { reports += VTL::ImageSpaceEditor(imageSpace) ? 1 : 0; };
			ui.Frame();
		}

		vtlui::ControlTable Table()
		{
			vtlui::TableEffects effects = vtltest::RecordEffects(folders.writerFolder() / "QuarrowWrapper.dll", imageSpace);
			effects.reports = [this] { return reports; };
			return vtlui::ControlTable(
				ui, [this](const std::vector<vtlui::PathPart>& path) { return Under("ImageSpaceEditor", path); },
				{ vtlui::Bytes(imageSpace) }, effects);
		}

		RE::TESImageSpace* imageSpace{ nullptr };
		std::uint64_t reports{ 0 };
	};

	// A drag without bounds.
	vtlui::ControlRow Drag(const char* node, const char* label, const char* input, std::size_t offset, double value, float speed)
	{
		return { .path = { Node(node), label }, .input = input, .offset = offset, .value = value, .speed = speed, .format = "%.3f",
			.recorded = true, .reported = true };
	}
}

TEST_F(ImageSpacePanelTable, EveryControlWritesItsFieldAtItsSpeed)
{
	// A lower half of its own, which the blur combo leaves as it is.
	imageSpace->data.depthOfField.blurRadius = std::bit_cast<float>(0x4000ABCDu);
	std::vector<vtlui::ControlRow> rows = {
		Drag("HDR", "Eye Adapt Speed", "1.5", kHdr + 0x00, 1.5, 1.0f),
		Drag("HDR", "Eye Adapt Strength", "2.25", kHdr + 0x20, 2.25, 1.0f),
		Drag("HDR", "Bloom Blur Radius", "3.5", kHdr + 0x04, 3.5, 1.0f),
		Drag("HDR", "Bloom Threshold", "0.75", kHdr + 0x08, 0.75, 0.1f),
		Drag("HDR", "Bloom Scale", "1.25", kHdr + 0x0C, 1.25, 0.1f),
		Drag("HDR", "Receive Bloom Threshold", "0.625", kHdr + 0x10, 0.625, 0.1f),
		Drag("HDR", "White", "0.1", kHdr + 0x14, 0.1, 0.1f),
		Drag("HDR", "Sunlight Scale", "1.875", kHdr + 0x18, 1.875, 0.1f),
		Drag("HDR", "Sky Scale", "1.125", kHdr + 0x1C, 1.125, 0.1f),

		Drag("Cinematic", "Saturation", "0.875", kCinematic + 0x00, 0.875, 0.1f),
		Drag("Cinematic", "Tint Amount", "0.375", kTint + 0x00, 0.375, 0.1f),
		Drag("Cinematic", "Brightness", "1.0625", kCinematic + 0x04, 1.0625, 0.1f),
		Drag("Cinematic", "Contrast", "1.4375", kCinematic + 0x08, 1.4375, 0.1f),

		Drag("Depth of Field", "Strength", "0.3125", kDepthOfField + 0x00, 0.3125, 0.1f),
		Drag("Depth of Field", "Distance", "1750", kDepthOfField + 0x04, 1750, 50.0f),
		Drag("Depth of Field", "Range", "3500", kDepthOfField + 0x08, 3500, 50.0f),
		// "NoSky 3": the code of 30.0.
		{ .path = { Node("Depth of Field"), "Blur Radius" }, .act = Act::Combo, .input = "NoSky 3", .offset = kBlurCode,
			.type = Field::U16, .value = 0x41F0, .recorded = true, .reported = true },
	};
	// The tint's channels are floats, typed as bytes; each channel alone.
	const char* channels[] = { "##X", "##Y", "##Z" };
	const int bytes[] = { 128, 64, 32 };
	for (std::size_t n = 0; n < 3; ++n) {
		rows.push_back({ .path = { Node("Cinematic"), "Tint Color", channels[n] }, .input = std::to_string(bytes[n]),
			.offset = kTint + 0x04 + n * 4, .value = static_cast<float>(bytes[n]) / 255.0f, .recorded = true, .reported = true });
	}
	Table().Walk(rows);
}
