// The lighting template panel and the directional ambient block editors
// through real frames.
#include <gmock/gmock.h>

#include <cstring>

#include "Gui/Panels/DirectionalAmbientEditor.h"
#include "Gui/Panels/LightingTemplateEditor.h"
#include "PanelFixture.h"

using nlohmann::json;

namespace
{
	constexpr std::uint32_t kCaveLighting = 0x0003B3D4;

	// Show has to run before controls inside the tree nodes can be reached; the two helpers after
	// the class build the paths that InPanel resolves.
	class LightingPanel : public vtltest::PanelFixture
	{
	protected:
		// Draws the panel once so that its nodes exist, then opens the three that hold controls.
		// "Light Fade Distances" lies directly under the panel's id and needs no node. A failed
		// assertion leaves Show but not the test that called it.
		void Show(RE::BGSLightingTemplate* lighting)
		{
			// The pointer is captured by value because the fixture runs this function on later
			// frames, after Show has returned.
			panel = [lighting] { VTL::LightingTemplateEditor(lighting); };
			ui.Frame();
			for (const char* node : { "Ambient", "Fog", "Directional" }) {
				ASSERT_TRUE(OpenInPanel({ "##LightingTemplateEditor", node })) << node;
			}
		}
	};

	// Puts the panel's own id in front, since ids are hashed along the whole path from the window.
	std::vector<vtlui::PathPart> At(std::initializer_list<vtlui::PathPart> path)
	{
		std::vector<vtlui::PathPart> at{ "##LightingTemplateEditor" };
		at.insert(at.end(), path);
		return at;
	}

	std::vector<vtlui::PathPart> InBlock(const char* label) { return At({ "Ambient", "##DALC", "##Directional", label }); }
}

// Each row types one value and names both the live field and the JSON key it must reach. The bytes
// 1 to 33 are each used once across the eleven colours, so a control wired to another colour or
// channel gives a wrong number.
TEST_F(LightingPanel, EveryControlWritesItsFieldAndSaveHandsTheWriterTheRecord)
{
	auto* lighting = Form<RE::BGSLightingTemplate>(kCaveLighting);
	Show(lighting);
	RE::LightingDataBlock& d = lighting->data;
	RE::DirectionalAmbientBlock& own = lighting->directionalAmbient;
	// A copy, unlike the two references above: it keeps the block as it was before the edits for
	// the memcmp below.
	const RE::DirectionalAmbientBlock inside = d.directionalAmbient;
	// Part of a JSON pointer, so Expected nests these keys in one "DirectionalAmbientColors"
	// object.
	const std::string dalc = "/DirectionalAmbientColors/";
	// Byte pointers of a colour's three channels.
	const auto channels = [](RE::Color& c) { return std::array<std::uint8_t*, 3>{ &c.red, &c.green, &c.blue }; };

	std::vector<Row> rows;
	// Gives three rows, of which just the third carries the key, because the exported string needs
	// all three channels. Typing 1, 2, 3 must give "0, 1, 2, 3"; the leading 0 is the channel no
	// row types.
	Append(rows, ColourRows<std::uint8_t>(At({ "Ambient", "Ambient Color" }), { 1, 2, 3 }, channels(d.ambient), "/AmbientColor", "0, 1, 2, 3"));
	Append(rows, ColourRows<std::uint8_t>(InBlock("X Min"), { 4, 5, 6 }, channels(own.xMinus), dalc + "DirectionalXMinus", "0, 4, 5, 6"));
	Append(rows, ColourRows<std::uint8_t>(InBlock("X Max"), { 7, 8, 9 }, channels(own.xPlus), dalc + "DirectionalXPlus", "0, 7, 8, 9"));
	Append(rows, ColourRows<std::uint8_t>(InBlock("Y Min"), { 10, 11, 12 }, channels(own.yMinus), dalc + "DirectionalYMinus", "0, 10, 11, 12"));
	Append(rows, ColourRows<std::uint8_t>(InBlock("Y Max"), { 13, 14, 15 }, channels(own.yPlus), dalc + "DirectionalYPlus", "0, 13, 14, 15"));
	Append(rows, ColourRows<std::uint8_t>(InBlock("Z Min"), { 16, 17, 18 }, channels(own.zMinus), dalc + "DirectionalZMinus", "0, 16, 17, 18"));
	Append(rows, ColourRows<std::uint8_t>(InBlock("Z Max"), { 19, 20, 21 }, channels(own.zPlus), dalc + "DirectionalZPlus", "0, 19, 20, 21"));
	Append(rows,
		ColourRows<std::uint8_t>(At({ "Ambient", "##DALC", "Specular" }), { 22, 23, 24 }, channels(own.specular), dalc + "Specular", "0, 22, 23, 24"));
	// The record's key for this field is "Scale", not the control's label.
	rows.push_back({ At({ "Ambient", "##DALC", "Fresnel Power" }), "3.25", &own.fresnelPower, 3.25, dalc + "Scale", 3.25 });
	Append(rows, ColourRows<std::uint8_t>(At({ "Fog", "Near Color" }), { 25, 26, 27 }, channels(d.fogColorNear), "/FogNearColor", "0, 25, 26, 27"));
	Append(rows, ColourRows<std::uint8_t>(At({ "Fog", "Far Color" }), { 28, 29, 30 }, channels(d.fogColorFar), "/FogFarColor", "0, 28, 29, 30"));
	rows.push_back({ At({ "Fog", "Near" }), "125.5", &d.fogNear, 125.5, "/FogNear", 125.5 });
	rows.push_back({ At({ "Fog", "Far" }), "7125.25", &d.fogFar, 7125.25, "/FogFar", 7125.25 });
	// 0.1 has no exact binary form. SetRows compares as doubles, so the expected value is 0.1f
	// widened, 0.10000000149011612; a plain 0.1 would not match. The other float rows use values
	// that a float holds exactly.
	rows.push_back({ At({ "Fog", "Power" }), "0.1", &d.fogPower, 0.1f, "/FogPower", 0.10000000149011612 });
	rows.push_back({ At({ "Fog", "Max" }), "0.875", &d.fogMax, 0.875, "/FogMax", 0.875 });
	rows.push_back({ At({ "Fog", "Clip Distance" }), "2250", &d.clipDistance, 2250.0, "/FogClipDistance", 2250.0 });
	Append(rows, ColourRows<std::uint8_t>(At({ "Directional", "Color" }), { 31, 32, 33 }, channels(d.directional), "/DirectionalColor", "0, 31, 32, 33"));
	// The largest 32-bit unsigned value: a detour through float would round it to 4294967296. The
	// final 0 picks the first half of the two-value control, the 1 in the next row the second.
	rows.push_back({ At({ "Directional", "Rotation" }), "4294967295", &d.directionalXY, 4294967295.0, "/DirectionalRotationXY", 4294967295u, 0 });
	rows.push_back({ At({ "Directional", "Rotation" }), "123456", &d.directionalZ, 123456.0, "/DirectionalRotationZ", 123456u, 1 });
	rows.push_back({ At({ "Directional", "Fade" }), "0.625", &d.directionalFade, 0.625, "/DirectionalFade", 0.625 });
	rows.push_back({ At({ "Light Fade Distances" }), "1536", &d.lightFadeStart, 1536.0, "/LightFadeStartDistance", 1536.0, 0 });
	rows.push_back({ At({ "Light Fade Distances" }), "6144.5", &d.lightFadeEnd, 6144.5, "/LightFadeEndDistance", 6144.5, 1 });

	// Drawing the panel and opening its nodes must not record anything.
	EXPECT_EQ(Recorded(), 0u);
	SetRows(rows);
	// Many edits to the same template still make one entry.
	EXPECT_EQ(Recorded(), 1u);
	// The block inside the lighting data is not the panel's.
	EXPECT_EQ(std::memcmp(&d.directionalAmbient, &inside, sizeof(inside)), 0);

	const json entry = SavedEntry(*lighting);
	// Compares the whole object, so a missing key fails and so does an extra one.
	EXPECT_EQ(entry["Form"], Expected(rows));
	// JSON numbers compare equal across integer and floating types; the printed text shows that it
	// was stored as an integer.
	EXPECT_EQ(entry["Form"]["DirectionalRotationXY"].dump(), "4294967295");
}

TEST_F(LightingPanel, XMinWritesTheBlocksSecondColourAndTheBlockEditorsRecordNothing)
{
	// The block editors on a live template's own block: they change it and
	// say so, and leave the recording to their caller.
	auto* lighting = Form<RE::BGSLightingTemplate>(kCaveLighting);
	RE::DirectionalAmbientBlock& block = lighting->directionalAmbient;
	int colourChanges = 0;
	int blockChanges = 0;
	// Both editors draw the same block in every frame. The extra id puts the second one's controls
	// under "Whole", and the counters add up the frames in which each editor reported a change.
	panel = [&] {
		colourChanges += VTL::DirectionalColorsEditor(&block) ? 1 : 0;
		ImGui::PushID("Whole");
		blockChanges += VTL::DALCEditor(&block) ? 1 : 0;
		ImGui::PopID();
	};
	ui.Frame();
	// Taken after the first frame and before any input, so the loop below sees what the edits did.
	std::uint8_t before[sizeof(block)];
	std::memcpy(before, &block, sizeof(block));

	const vtlui::Item xMin = InPanel({ "##Directional", "X Min" });
	ASSERT_TRUE(ui.SetValue(ui.Within(xMin, { "##X" }), "201"));
	ASSERT_TRUE(ui.SetValue(ui.Within(xMin, { "##Y" }), "202"));
	ASSERT_TRUE(ui.SetValue(ui.Within(xMin, { "##Z" }), "203"));
	EXPECT_GT(colourChanges, 0);
	// The whole-block editor shows the new colours too, but must not report a change made through
	// the other editor.
	EXPECT_EQ(blockChanges, 0);
	const auto* after = reinterpret_cast<const std::uint8_t*>(&block);
	for (std::size_t i = 0; i < sizeof(block); ++i) {
		// X Min is the second four-byte colour, at bytes 4 to 7. Red, green and blue land in 4, 5
		// and 6; byte 7, its alpha, and the rest of the block must match the snapshot.
		const std::uint8_t expected = i == 4 ? 201 : i == 5 ? 202 : i == 6 ? 203 : before[i];
		EXPECT_EQ(after[i], expected) << "byte " << i;
	}

	ASSERT_TRUE(ui.SetValue(InPanel({ "Whole", "##DALC", "Fresnel Power" }), "4.5"));
	ASSERT_TRUE(ui.SetValue(ui.Within(InPanel({ "Whole", "##DALC", "Specular" }), { "##Y" }), "99"));
	EXPECT_GT(blockChanges, 0);
	EXPECT_EQ(block.fresnelPower, 4.5f);
	EXPECT_EQ(block.specular.green, 99);
	// Still nothing recorded after edits through both editors.
	EXPECT_EQ(Recorded(), 0u);
}

TEST_F(LightingPanel, ColourBytesShowAsFractionsAndComeBackUnchanged)
{
	auto* lighting = Form<RE::BGSLightingTemplate>(kCaveLighting);
	// Set before the first draw. 0 and 255 are the ends of the range, but 128/255 is about 0.502,
	// so a conversion that cut off instead of rounding could bring green back as 127.
	lighting->data.ambient = { 255, 128, 0, 77 };
	Show(lighting);
	// Red changed; green and blue come back as they were, alpha untouched.
	ASSERT_TRUE(ui.SetValue(ui.Within(InPanel({ "##LightingTemplateEditor", "Ambient", "Ambient Color" }), { "##X" }), "254"));
	EXPECT_EQ(lighting->data.ambient.red, 254);
	EXPECT_EQ(lighting->data.ambient.green, 128);
	EXPECT_EQ(lighting->data.ambient.blue, 0);
	EXPECT_EQ(lighting->data.ambient.alpha, 77);
	const vtlui::Item colour = InPanel({ "##LightingTemplateEditor", "Ambient", "Ambient Color" });
	// The number is padded to three places, hence the two spaces before the 0 of blue below.
	EXPECT_EQ(ui.ShownValue(ui.Within(colour, { "##Y" })), "G:128");
	EXPECT_EQ(ui.ShownValue(ui.Within(colour, { "##Z" })), "B:  0");
}
