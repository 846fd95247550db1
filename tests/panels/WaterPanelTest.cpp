// The water panel through real frames: which controls make it return true,
// that each change records the water (never a temporary one), the water
// system's state on a new image space, and values that no drawing changes.
#include <gmock/gmock.h>

#include <bit>
#include <cstring>
#include <functional>
#include <vector>

#include <game/Display.h>

#include "Gui/Panels/WaterEditor.h"
#include "PanelFixture.h"

namespace
{
	using Path = std::vector<vtlui::PathPart>;

	// Drives the water panel and watches its return value, the recorded forms, the water system
	// and the water's raw bytes. Show installs a panel that adds its true returns to a counter;
	// tests then open nodes, take or reset their baselines, and act. Most tests make a new water,
	// so earlier edits cannot hide a missing record.
	class WaterPanel : public vtltest::PanelFixture
	{
	protected:
		void Show(RE::TESWaterForm* water)
		{
			panel = [this, water] { trues += VTL::WaterEditor(water) ? 1 : 0; };
			ui.Frame();
		}

		// A water type of Skyrim.esm that nothing has recorded yet.
		RE::TESWaterForm* NewWater(bool temporary)
		{
			// The id grows with each call, so one test can create many waters without two of them
			// sharing an id.
			auto* water = static_cast<RE::TESWaterForm*>(
				world().CreateForm(RE::FormType::Water, 0x00000E00 + next++, nullptr, { world().file("Skyrim.esm") }));
			if (temporary) {
				water->formFlags |= RE::TESForm::kTemporary;
			}
			return water;
		}

		vtlui::Item At(const Path& path) const { return Under("WaterEditor", path); }
		testing::AssertionResult OpenNodes(const Path& nodes) { return OpenUnder("WaterEditor", nodes); }

		RE::TESWaterSystem*& WaterSystemCell()
		{
			// Returns a reference to the pointer inside the game image, so assigning to it changes
			// the water system that code reading that address sees.
			return *reinterpret_cast<RE::TESWaterSystem**>(world().image().AddressOf(RE::ID::g_WaterSystem));
		}

		int trues{ 0 };
		std::uint32_t next{ 0 };
	};

	struct ControlRow
	{
		const char* name;
		// The nodes to open before acting, outermost first; the paths inside the actions repeat
		// them in full.
		Path nodes;
		// Acts on the control; the panel draws `water`.
		std::function<testing::AssertionResult(vtlui::Driver&, const std::function<vtlui::Item(Path)>&, RE::TESWaterForm*)> act;
		bool returnsTrue;
	};
}

TEST_F(WaterPanel, EachControlRecordsTheWaterAndOnlyThoseThatNeedAReloadReturnTrue)
{
	// The path is captured by value because the returned action runs long after this call has
	// ended.
	const auto click = [](Path path) {
		return [path](vtlui::Driver& ui, const auto& at, RE::TESWaterForm*) { return ui.Click(at(path)); };
	};
	const auto set = [](Path path, const char* text) {
		return [path, text](vtlui::Driver& ui, const auto& at, RE::TESWaterForm*) { return ui.SetValue(at(path), text); };
	};
	const auto pick = [](Path path, const char* label) {
		return [path, label](vtlui::Driver& ui, const auto& at, RE::TESWaterForm*) { return ui.ChoosePicker(at(path), label); };
	};
	const std::vector<ControlRow> rows = {
		{ "Causes Damage", {}, click({ "Causes Damage" }), false },
		{ "Damage", {},
			[](vtlui::Driver& ui, const auto& at, RE::TESWaterForm* water) {
				// Sets the bit directly, not by a click, so that the one record counted comes from
				// typing the damage. The frame after it draws the control that is about to be
				// used.
				water->flags |= RE::TESWaterForm::kCausesDamage;
				ui.Frame();
				return ui.SetValue(at({ "Damage" }), "250");
			},
			false },
		{ "Spell", {}, pick({ "Spell" }, "WaterDamageSpell"), false },
		{ "Sound", { "Water Properties" }, pick({ "Water Properties", "Sound" }, "AMBRainLP"), false },
		{ "Material Type", { "Water Properties" }, pick({ "Water Properties", "Material Type" }, "MaterialWater"), false },
		{ "Opacity", { "Water Properties", "Optical Properties" }, set({ "Water Properties", "Optical Properties", "Opacity" }, "40"),
			true },
		{ "Shallow Color", { "Color Properties" }, set({ "Color Properties", "Shallow Color", "##X" }, "128"), true },
		{ "Enable Flowmap", { "Noise Properties" }, click({ "Noise Properties", "Enable Flowmap" }), true },
		{ "Fog Amount", { "Fog Properties", "Above Water" }, set({ "Fog Properties", "Above Water", "Fog Amount" }, "0.5"), true },
		{ "Wind Direction", { "Noise Properties", "Noise Layer One" },
			set({ "Noise Properties", "Noise Layer One", "Wind Direction" }, "90"), true },
		{ "Texture Path", { "Noise Properties", "Noise Layer Two" },
			[](vtlui::Driver& ui, const auto& at, RE::TESWaterForm*) {
				return ui.TypeInto(at({ "Noise Properties", "Noise Layer Two", "##NoiseTexturePath", "##TextEdit" }), "Water\\Ripples.dds");
			},
			true },
	};
	const std::function<vtlui::Item(Path)> at = [this](Path path) { return At(path); };
	for (const bool temporary : { false, true }) {
		for (const ControlRow& row : rows) {
			SCOPED_TRACE(std::string(row.name) + (temporary ? " (temporary)" : ""));
			// A form counts once however often it changes, so each row needs a water that has not
			// been recorded.
			RE::TESWaterForm* water = NewWater(temporary);
			Show(water);
			ASSERT_TRUE(OpenNodes(row.nodes));
			const std::size_t before = Recorded();
			// Reset after the nodes are open, so only the frames of the action itself count.
			trues = 0;
			ASSERT_TRUE(row.act(ui, at, water));
			EXPECT_EQ(Recorded(), temporary ? before : before + 1);
			// An action runs over several frames; the test asks whether any returned true, not how
			// many.
			EXPECT_EQ(trues > 0, row.returnsTrue);
		}
	}
}

TEST_F(WaterPanel, DamageShowsWhileItsBitIsSetAndFlowmapHidesItsControlsWithoutChangingThem)
{
	RE::TESWaterForm* water = NewWater(false);
	water->flags = RE::TESWaterForm::kEnableFlowmap | RE::TESWaterForm::kBlendNormals;
	water->flowmapScale = 0.75f;
	Show(water);
	EXPECT_FALSE(ui.Locate(At({ "Damage" })));
	ASSERT_TRUE(ui.Click(At({ "Causes Damage" })));
	EXPECT_EQ(water->flags & RE::TESWaterForm::kCausesDamage, RE::TESWaterForm::kCausesDamage);
	EXPECT_TRUE(ui.Locate(At({ "Damage" })));

	ASSERT_TRUE(OpenNodes({ "Noise Properties" }));
	EXPECT_TRUE(ui.Locate(At({ "Noise Properties", "Blend Normals" })));
	EXPECT_TRUE(ui.Locate(At({ "Noise Properties", "Flowmap Scale" })));
	ASSERT_TRUE(ui.Click(At({ "Noise Properties", "Enable Flowmap" })));
	EXPECT_FALSE(ui.Locate(At({ "Noise Properties", "Blend Normals" })));
	EXPECT_FALSE(ui.Locate(At({ "Noise Properties", "Flowmap Scale" })));
	// Only the flow map bit went away. Blend Normals keeps its bit although its checkbox is no
	// longer drawn.
	EXPECT_EQ(water->flags, RE::TESWaterForm::kCausesDamage | RE::TESWaterForm::kBlendNormals);
	EXPECT_EQ(water->flowmapScale, 0.75f);
}

TEST_F(WaterPanel, ANewImageSpaceSetsTheWaterSystemsStateTwiceWhileItIsOn)
{
	struct Case
	{
		const char* name;
		int systemByte;  // -1: no water system
		std::vector<std::pair<bool, float>> calls;
	};
	// With the system on, the state is switched off and then on again, both times with 0.5.
	// Otherwise no call is expected.
	const std::vector<Case> cases = {
		{ "on", 1, { { false, 0.5f }, { true, 0.5f } } },
		{ "off", 0, {} },
		{ "no system", -1, {} },
	};
	RE::TESWaterSystem* system = WaterSystemCell();
	const char* choices[] = { "CaveImageSpace", "SkyrimClearIS", "DefaultImageSpace" };
	for (std::size_t i = 0; i < cases.size(); ++i) {
		const Case& c = cases[i];
		SCOPED_TRACE(c.name);
		RE::TESWaterForm* water = NewWater(false);
		Show(water);
		ASSERT_TRUE(OpenNodes({ "Imagespace" }));
		// Without an image space the node holds the picker alone.
		EXPECT_FALSE(ui.Locate(At({ "Imagespace", "ImageSpaceEditor", "HDR" })));
		// Cleared after the panel is drawn and its node opened, so the calls compared below come
		// from the pick.
		game::Display().waterStateCalls.clear();
		WaterSystemCell() = c.systemByte < 0 ? nullptr : system;
		// Written through the saved pointer, as the cell may now be null. Without a system the
		// flag is still 1, so the lack of calls is due to the null pointer and not to a cleared
		// flag.
		system->stateFlag = static_cast<std::uint8_t>(c.systemByte < 0 ? 1 : c.systemByte);
		trues = 0;
		const std::size_t before = Recorded();
		ASSERT_TRUE(ui.ChoosePicker(At({ "Imagespace", "Imagespace" }), choices[i]));
		EXPECT_EQ(game::Display().waterStateCalls, c.calls);
		EXPECT_GT(trues, 0);
		EXPECT_EQ(Recorded(), before + 1);
		EXPECT_EQ(water->imageSpace->formType, RE::FormType::ImageSpace);
		if (c.systemByte == 1) {
			EXPECT_EQ(system->stateFlag, 1u);
		}
		EXPECT_TRUE(ui.Locate(At({ "Imagespace", "ImageSpaceEditor", "HDR" })));
		// Puts the system back for the next case, which may need it.
		WaterSystemCell() = system;
	}
}

TEST_F(WaterPanel, UntouchedColoursAndWindsKeepEveryBitAndADraggedWindIsStoredInDegrees)
{
	auto* water = Form<RE::TESWaterForm>(0x0001A7E6);  // the test room's: winds 45 and 30
	ASSERT_EQ(water->windDirection[0], 45.0f);
	ASSERT_EQ(water->windDirection[1], 30.0f);
	int frame = 0;
	bool drifted = false;
	// Each frame gives the three shallow bytes new values; after 100 frames
	// every byte 0-255 has been drawn, and none may come back changed.
	panel = [&] {
		// The casts wrap at 256. Over frames 0 to 99 the first byte runs 0-99, the second 100-199,
		// and the third 200-255 and then 0-43.
		const RE::Color set{ static_cast<std::uint8_t>(frame), static_cast<std::uint8_t>(frame + 100),
			static_cast<std::uint8_t>(frame + 200), 0x5A };
		water->shallowColor = set;
		VTL::WaterEditor(water);
		// Compares all four bytes, the constant fourth included, and stays true once any frame has
		// differed.
		drifted |= std::memcmp(&water->shallowColor, &set, sizeof(set)) != 0;
		++frame;
	};
	ui.Frame();
	ASSERT_TRUE(OpenNodes({ "Color Properties" }));
	ASSERT_TRUE(OpenNodes({ "Noise Properties", "Noise Layer One" }));
	ASSERT_TRUE(OpenNodes({ "Noise Properties", "Noise Layer Two" }));
	// Opening the nodes has used up frames, so the count starts again to cover every byte value in
	// the next 100.
	frame = 0;
	drifted = false;
	ui.RunFrames(100);
	EXPECT_FALSE(drifted);
	// The slider works through radians, so writing its value back on each frame could shift the
	// degrees by a rounding error. The bits show that drawing alone stores nothing.
	EXPECT_EQ(std::bit_cast<std::uint32_t>(water->windDirection[0]), std::bit_cast<std::uint32_t>(45.0f));
	EXPECT_EQ(std::bit_cast<std::uint32_t>(water->windDirection[1]), std::bit_cast<std::uint32_t>(30.0f));
	EXPECT_EQ(ui.ShownValue(At({ "Noise Properties", "Noise Layer One", "Wind Direction" })), "45 deg");
	EXPECT_EQ(Recorded(), 0u);

	// Dragged by an eighth of the slider (45 of its 360 degrees) to 90.
	const vtlui::Item wind = At({ "Noise Properties", "Noise Layer One", "Wind Direction" });
	const auto rect = ui.Locate(wind);
	ASSERT_TRUE(rect);
	// ImGui's slider: 2 pixels of padding each side, a grab as wide as its
	// least size, its centre on the value.
	const float grab = ImGui::GetStyle().GrabMinSize;
	// With a width of 200 and a grab of 12, 184 pixels are usable. 45 degrees then sits at 2 + 6 +
	// 23 = 31, and a drag of another 23 pixels reaches 90.
	const float usable = rect->GetWidth() - 4.0f - grab;
	const float from = 2.0f + grab / 2.0f + usable * 0.125f;
	// The start is given as a fraction of the width, the distance in pixels.
	ASSERT_TRUE(ui.DragFrom(wind, from / rect->GetWidth(), 0.5f, usable * 0.125f, 0.0f));
	EXPECT_EQ(ui.ShownValue(wind), "90 deg");
	EXPECT_EQ(water->windDirection[0], 90.0f);
	EXPECT_EQ(Recorded(), 1u);
	EXPECT_EQ(std::bit_cast<std::uint32_t>(water->windDirection[1]), std::bit_cast<std::uint32_t>(30.0f));
}

TEST_F(WaterPanel, LayerThreesTexturePathChangesItsFixedStringAndNoOtherByte)
{
	RE::TESWaterForm* water = NewWater(false);
	Show(water);
	ASSERT_TRUE(OpenNodes({ "Noise Properties", "Noise Layer Three" }));
	std::uint8_t before[sizeof(RE::TESWaterForm)];
	// Taken after the node is open and just before typing, so any difference comes from the edit.
	std::memcpy(before, water, sizeof(before));
	ASSERT_TRUE(ui.TypeInto(At({ "Noise Properties", "Noise Layer Three", "##NoiseTexturePath", "##TextEdit" }), "Water\\Deep.dds"));
	EXPECT_STREQ(water->noiseTextures[2].path.c_str(), "Water\\Deep.dds");
	const auto* after = reinterpret_cast<const std::uint8_t*>(water);
	for (std::size_t i = 0; i < sizeof(before); ++i) {
		// Skips the eight bytes of the third texture's string at 0xA0, which are expected to
		// change; the rest of the form must be identical.
		if (i < 0xA0 || i >= 0xA8) {
			EXPECT_EQ(after[i], before[i]) << "byte 0x" << std::hex << i;
		}
	}
}
