// The water panel as a table, on the exterior's water type: every control
// with the field it writes in the water, its speed and range, and whether a
// change records the water and reports it to the panel's caller (which then
// reloads the water objects); then the controls that are shown only while
// another is set.
#include "ControlTable.h"
#include "Gui/Panels/WaterEditor.h"
#include "PanelFixture.h"
#include "PanelTable.h"

namespace
{
	using vtlui::Act;
	using vtlui::Field;
	using vtlui::Node;
	using Water = RE::TESWaterForm;

	// Lists the panel's controls as rows and has a ControlTable work through them against the
	// water's bytes, the record and a count of the panel's true returns. The fixture draws the
	// panel and builds that table. One test walks the rows in an order that matters, because early
	// clicks set flags that later rows count on. The other names, for each hidden control, the
	// action that brings it up and, where there is one, the action that hides it.
	constexpr std::uint32_t kDefaultWater = 0x00000018;
	// One byte holds the bits of Causes Damage, Enable Flowmap and Blend Normals, so the rows for
	// all three point here and expect the whole byte, not a single bit.
	constexpr std::size_t kFlags = 0xB9;

	class WaterPanelTable : public vtltest::PanelFixture
	{
	protected:
		void SetUp() override
		{
			PanelFixture::SetUp();
			water = Form<Water>(kDefaultWater);
			// Adds one for each frame in which the panel returns true, so one edit may add more
			// than one.
			panel = [this] { reports += VTL::WaterEditor(water) ? 1 : 0; };
			ui.Frame();
		}

		vtlui::ControlTable Table()
		{
			// The callback added to these effects reads the fixture's counter through this, so the
			// table must not outlive the fixture.
			vtlui::TableEffects effects = vtltest::RecordEffects(folders.writerFolder() / "QuarrowWrapper.dll", water);
			// What makes the callers reload the water objects.
			effects.reloads = [this] { return reports; };
			return vtlui::ControlTable(
				ui, [this](const std::vector<vtlui::PathPart>& path) { return Under("WaterEditor", path); }, { vtlui::Bytes(water) },
				effects);
		}

		// Null until SetUp has run; Table needs it set, as it passes the water's bytes on.
		Water* water{ nullptr };
		std::uint64_t reports{ 0 };
	};

	// A float slider, "%.3f", from 0; it clamps what is typed too.
	vtlui::ControlRow Slider(vtlui::RowPath path, const char* input, std::size_t offset, double value, double high)
	{
		// Clamping, recording and reporting are fixed here. A row that differs in one of them, or
		// in type or format, is written out in full, as Opacity is for its signed byte and "%d".
		return { .path = std::move(path), .input = input, .offset = offset, .value = value, .format = "%.3f", .low = 0, .high = high,
			.clamped = true, .recorded = true, .reloads = true };
	}

	// Wraps each part but the last as a node. { "Water Properties", "Optical Properties" } with
	// "Opacity" becomes two nodes followed by the plain control name.
	vtlui::RowPath InNodes(std::initializer_list<vtlui::RowPart> nodes, const char* control)
	{
		vtlui::RowPath path;
		for (const vtlui::RowPart& node : nodes) {
			path.push_back(Node(node.part));
		}
		path.emplace_back(control);
		return path;
	}
}

TEST_F(WaterPanelTable, EveryControlWritesItsFieldAtItsSpeedInItsRange)
{
	// The exterior's water: no damage, no flow map.
	ASSERT_EQ(water->flags, 0);
	const auto optical = [](const char* control) { return InNodes({ "Water Properties", "Optical Properties" }, control); };
	const auto displacement = [](const char* control) { return InNodes({ "Water Properties", "Displacement Simulator" }, control); };
	const auto specular = [](const char* control) { return InNodes({ "Specular Properties" }, control); };
	const auto noise = [](const char* control) { return InNodes({ "Noise Properties" }, control); };
	const auto depth = [](const char* control) { return InNodes({ "Depth Properties" }, control); };

	// Causes Damage comes first because Damage is drawn only while that bit is set. The three
	// colours each type a different channel, at byte 0, 1 or 2 of their own four, so a mixed-up
	// channel order shows as a write to the wrong offset.
	std::vector<vtlui::ControlRow> rows = {
		// Recorded, not reported.
		{ .path = { "Causes Damage" }, .act = Act::Click, .offset = kFlags, .type = Field::U8, .value = Water::kCausesDamage,
			.recorded = true },
		{ .path = { "Damage" }, .input = "250", .offset = 0x38, .type = Field::U16, .value = 250, .speed = 1, .format = "%u", .low = 0,
			.high = 1000, .recorded = true },
		{ .path = { "Spell" }, .act = Act::Pick, .input = "NONE", .offset = 0x1F8, .type = Field::Pointer, .pointer = nullptr,
			.recorded = true },
		{ .path = InNodes({ "Water Properties" }, "Sound"), .act = Act::Pick, .input = "AMBRainLP", .offset = 0xC8, .type = Field::Pointer,
			.pointer = Form(0x0003C7B2), .recorded = true },
		{ .path = InNodes({ "Water Properties" }, "Material Type"), .act = Act::Pick, .input = "NONE", .offset = 0xC0,
			.type = Field::Pointer, .pointer = nullptr, .recorded = true },

		// Each of these is reported.
		{ .path = InNodes({ "Imagespace" }, "Imagespace"), .act = Act::Pick, .input = "CaveImageSpace", .offset = 0x240,
			.type = Field::Pointer, .pointer = Form(0x0001A0E2), .recorded = true, .reloads = true },

		{ .path = { Node("Color Properties"), "Shallow Color", "##X" }, .input = "77", .offset = 0xF8 + 0, .type = Field::U8, .value = 77,
			.recorded = true, .reloads = true },
		{ .path = { Node("Color Properties"), "Deep Color", "##Y" }, .input = "88", .offset = 0xFC + 1, .type = Field::U8, .value = 88,
			.recorded = true, .reloads = true },
		{ .path = { Node("Color Properties"), "Reflection Color", "##Z" }, .input = "99", .offset = 0x100 + 2, .type = Field::U8,
			.value = 99, .recorded = true, .reloads = true },

		{ .path = optical("Opacity"), .input = "42", .offset = 0xB8, .type = Field::I8, .value = 42, .format = "%d", .low = 0, .high = 100,
			.clamped = true, .recorded = true, .reloads = true },
		Slider(optical("Reflectivity Amount"), "0.25", 0xE4, 0.25, 1),
		Slider(optical("Reflection Magnitude"), "0.375", 0x194, 0.375, 1),
		Slider(optical("Refraction Magnitude"), "62.5", 0x168, 62.5, 100),
		Slider(optical("Fresnel Amount"), "0.125", 0xE8, 0.125, 1),

		Slider(displacement("Force"), "0.2", 0x11C, 0.2, 1),
		Slider(displacement("Velocity"), "0.3", 0x120, 0.3, 1),
		Slider(displacement("Falloff"), "0.4", 0x124, 0.4, 1),
		Slider(displacement("Dampener"), "12.5", 0x128, 12.5, 20),
		Slider(displacement("Starting Size"), "0.6", 0x118, 0.6, 1),
	};
	// Three floats each, dragged within -100 to 100.
	for (int i = 0; i < 3; ++i) {
		// Each component gets its own value, 10, 11 and 12 here and -20, -21 and -22 for the
		// angular ones, so swapped components cannot pass. The offsets step by four bytes: 0x248,
		// 0x24C, 0x250.
		const double linear = 10.0 + i;
		const double angular = -20.0 - i;
		rows.push_back({ .path = { Node("Water Properties"), "Linear Velocity" }, .input = std::to_string(linear), .component = i,
			.offset = 0x248 + 4u * i, .value = linear, .speed = 0.1f, .format = "%.3f", .low = -100, .high = 100, .recorded = true,
			.reloads = true });
		rows.push_back({ .path = { Node("Water Properties"), "Angular Velocity" }, .input = std::to_string(angular), .component = i,
			.offset = 0x254 + 4u * i, .value = angular, .speed = 0.1f, .format = "%.3f", .low = -100, .high = 100, .recorded = true,
			.reloads = true });
	}
	// The damage bit is still set from the first row, so it is part of every flags value here.
	// Enable Flowmap must stay ahead of Blend Normals and Flowmap Scale, which are shown only
	// while it is on.
	const std::vector<vtlui::ControlRow> more = {
		Slider(specular("Sun Specular Power"), "1234", 0xE0, 1234, 10000),
		Slider(specular("Sun Specular Magnitude"), "7.5", 0x19C, 7.5, 10),
		Slider(specular("Sun Sparkle Power"), "4321", 0x1B0, 4321, 10000),
		Slider(specular("Sun Sparkle Magnitude"), "3.25", 0x198, 3.25, 10),
		Slider(specular("Specular Radius"), "2500", 0x174, 2500, 10000),
		Slider(specular("Specular Brightness"), "55", 0x178, 55, 100),
		Slider(specular("Specular Power"), "6000", 0x16C, 6000, 10000),

		{ .path = noise("Enable Flowmap"), .act = Act::Click, .offset = kFlags, .type = Field::U8,
			.value = Water::kCausesDamage | Water::kEnableFlowmap, .recorded = true, .reloads = true },
		{ .path = noise("Blend Normals"), .act = Act::Click, .offset = kFlags, .type = Field::U8,
			.value = Water::kCausesDamage | Water::kEnableFlowmap | Water::kBlendNormals, .recorded = true, .reloads = true },
		// The record has no key for the flow map's scale: recording the water
		// leaves its record as it was.
		{ .path = noise("Flowmap Scale"), .input = "0.45", .offset = 0x1B4, .value = 0.45, .format = "%.3f", .low = 0, .high = 1,
			.clamped = true, .reloads = true },
		Slider(noise("Noise Falloff"), "4096", 0x130, 4096, 8192),
		{ .path = { Node("Noise Properties"), "##FlowNormalsNoise", "##TextEdit" }, .act = Act::Text, .input = "Water\\Flow.dds",
			.offset = 0xB0, .type = Field::Text, .recorded = true, .reloads = true },
	};
	rows.insert(rows.end(), more.begin(), more.end());
	// Each layer's own fields; the wind direction kept in degrees.
	const char* layers[] = { "Noise Layer One", "Noise Layer Two", "Noise Layer Three" };
	const char* winds[] = { "100", "200", "300" };
	// Through radians and back in float arithmetic: 300 degrees come back a little over.
	const double stored[] = { 100, 200, 300.00003051757812 };
	// The floats of the layers lie four bytes apart and the texture paths sixteen, so layer three
	// has its wind direction at 0x13C and its path at 0xA0.
	for (std::size_t n = 0; n < 3; ++n) {
		const auto in = [&](const char* control) { return InNodes({ "Noise Properties", layers[n] }, control); };
		vtlui::ControlRow wind = Slider(in("Wind Direction"), winds[n], 0x134 + 4 * n, stored[n], 360);
		// Replaces the "%.3f" that Slider put in: the wind is shown in whole degrees, while the
		// expected stored value keeps its fraction.
		wind.format = "%.0f deg";
		// A different text for each layer, from Water\Noise0.dds to Water\Noise2.dds, so that a
		// path written to the wrong layer is noticed.
		const std::string path = "Water\\Noise" + std::to_string(n) + ".dds";
		const std::vector<vtlui::ControlRow> layer = {
			wind,
			Slider(in("Wind Speed"), "0.05", 0x140 + 4 * n, 0.05, 1),
			Slider(in("Amplitude Scale"), "0.95", 0x188 + 4 * n, 0.95, 1),
			Slider(in("UV Scale"), "8000", 0x17C + 4 * n, 8000, 10000),
			{ .path = { Node("Noise Properties"), Node(layers[n]), "##NoiseTexturePath", "##TextEdit" }, .act = Act::Text,
				.input = path, .offset = 0x80 + 16 * n, .type = Field::Text, .recorded = true, .reloads = true },
		};
		rows.insert(rows.end(), layer.begin(), layer.end());
	}
	// Above and under water alike, each on its own fields.
	struct Fog
	{
		const char* node;
		std::size_t amount;
		std::size_t nearPlane;
		std::size_t farPlane;
	};
	// The amounts and planes of the two nodes are not laid out alike: above water the planes come
	// before the amount, under water after it. Hence explicit offsets and no stride.
	for (const Fog& fog : { Fog{ "Above Water", 0x154, 0xF0, 0xF4 }, Fog{ "Under Water", 0x15C, 0x160, 0x164 } }) {
		const auto in = [&](const char* control) { return InNodes({ "Fog Properties", fog.node }, control); };
		// The amount's offset also tells the nodes apart: 0x154 types 0.15, the other 0.35. The
		// planes are drags with a speed of 10 and, unlike the sliders, are not marked as clamping
		// typed values.
		const std::vector<vtlui::ControlRow> planes = {
			Slider(in("Fog Amount"), fog.amount == 0x154 ? "0.15" : "0.35", fog.amount, fog.amount == 0x154 ? 0.15 : 0.35, 1),
			{ .path = in("Fog Distance - Near Plane"), .input = "-250", .offset = fog.nearPlane, .value = -250, .speed = 10,
				.format = "%.3f", .low = -10000, .high = 10000, .recorded = true, .reloads = true },
			{ .path = in("Fog Distance - Far Plane"), .input = "7777", .offset = fog.farPlane, .value = 7777, .speed = 10,
				.format = "%.3f", .low = -10000, .high = 10000, .recorded = true, .reloads = true },
		};
		rows.insert(rows.end(), planes.begin(), planes.end());
	}
	// Four neighbouring floats with four different values, so a control tied to its neighbour's
	// field fails.
	const std::vector<vtlui::ControlRow> depths = {
		Slider(depth("Reflections"), "0.11", 0x1A0, 0.11, 1),
		Slider(depth("Refraction"), "0.22", 0x1A4, 0.22, 1),
		Slider(depth("Normals"), "0.33", 0x1A8, 0.33, 1),
		Slider(depth("Specular Lighting"), "0.44", 0x1AC, 0.44, 1),
	};
	rows.insert(rows.end(), depths.begin(), depths.end());
	// A single walk over the joined list, so the flags set by early rows still hold for the later
	// ones.
	Table().Walk(rows);
}

TEST_F(WaterPanelTable, ControlsShownOnlyWhileTheirSwitchIsSet)
{
	// Without an image space the node holds its picker alone; the picker has
	// no "NONE" to take one back.
	water->imageSpace = nullptr;
	vtlui::ControlTable table = Table();
	// Describes the click for the walk below. As the checkbox toggles, the same action serves both
	// to show the control and to hide it again.
	const vtlui::Action damage = table.Clicking({ "Causes Damage" });
	const vtlui::Action flowmap = table.Clicking({ Node("Noise Properties"), "Enable Flowmap" });
	// Showing and then hiding leaves the switch as it was, which lets two rows share the flow map
	// click. The image space row has no second action and comes last.
	table.Walk(std::vector<vtlui::ShownWhileRow>{
		{ { "Damage" }, damage, damage },
		{ { Node("Noise Properties"), "Blend Normals" }, flowmap, flowmap },
		{ { Node("Noise Properties"), "Flowmap Scale" }, flowmap, flowmap },
		{ { Node("Imagespace"), "ImageSpaceEditor", "HDR" }, table.Picking({ Node("Imagespace"), "Imagespace" }, "CaveImageSpace") },
	});
}
