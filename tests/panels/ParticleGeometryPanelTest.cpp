// The particle geometry panel through real frames, and settings arrays that
// hold fewer than twelve settings.
#include <gmock/gmock.h>

#include "Gui/Panels/SPGDEditor.h"
#include "PanelFixture.h"
#include "Serialization/Entry.h"

using nlohmann::json;
using testing::HasSubstr;

namespace
{
	using Particles = RE::BGSShaderParticleGeometryData;
	// The rain's record: its type starts at 0 and its texture at Effects\RainDrop01.dds, which the
	// short-settings cases below rely on.
	constexpr std::uint32_t kRainParticles = 0x00108A45;

	class ParticleGeometryPanel : public vtltest::PanelFixture
	{
	protected:
		// Swaps in the panel callback for this form and draws one frame, so that the controls
		// exist before a test looks for them. The pointer is captured by value; the callback reads
		// the form's settings anew in each frame.
		void Show(Particles* particles)
		{
			panel = [this, particles] { changes += VTL::SPGDEditor(particles) ? 1 : 0; };
			ui.Frame();
		}

		vtlui::Item Shader() const { return InPanel({ "SPGDEditor", "Shader" }); }

		// Frames in which the panel returned true, not edits made, so tests compare it with zero
		// and not with an exact count.
		int changes{ 0 };
	};

	std::vector<vtlui::PathPart> At(const char* label) { return { "SPGDEditor", label }; }
}

TEST_F(ParticleGeometryPanel, EveryControlWritesItsSettingAndSaveHandsTheWriterTheRecord)
{
	auto* p = Form<Particles>(kRainParticles);
	Show(p);
	// The array's order is not the panel's: gravity lies at 0 and the box size at 10. Integer
	// settings go through u, the others through f.
	Particles::SettingValue* s = p->data.data;
	// Each row gives the path, the typed text, the live field and its value, the record's key and
	// value, and the component of a pair. The fractions are exact in binary (812.25, 425.5), so
	// floats compare equal to the doubles.
	const std::vector<Row> rows = {
		{ At("Box Size"), "512", &s[10].u, 512.0, "/BoxSize", 512u },
		{ At("Particle Size"), "3.5", &s[2].f, 3.5, "/ParticleSizeX", 3.5, 0 },
		{ At("Particle Size"), "7.25", &s[3].f, 7.25, "/ParticleSizeY", 7.25, 1 },
		{ At("Center Offset"), "-12.5", &s[4].f, -12.5, "/CenterOffsetMin", -12.5, 0 },
		{ At("Center Offset"), "33.75", &s[5].f, 33.75, "/CenterOffsetMax", 33.75, 1 },
		{ At("# of subtextures"), "3", &s[7].u, 3.0, "/NumSubtexturesX", 3u, 0 },
		{ At("# of subtextures"), "5", &s[8].u, 5.0, "/NumSubtexturesY", 5u, 1 },
		{ At("Particle Density"), "425.5", &s[11].f, 425.5, "/ParticleDensity", 425.5 },
		{ At("Gravity Velocity"), "812.25", &s[0].f, 812.25, "/GravityVelocity", 812.25 },
		{ At("Rotation Velocity"), "96.5", &s[1].f, 96.5, "/RotationVelocity", 96.5 },
	};
	SetRows(rows);
	// Ten settings changed, yet the form counts as one recorded form.
	EXPECT_EQ(Recorded(), 1u);

	ASSERT_TRUE(ui.ChooseComboEntry(Shader(), { "kSnow" }));
	EXPECT_EQ(s[9].u, 1u);
	// The angle is typed in degrees and stored in degrees.
	ASSERT_TRUE(ui.SetValue(InPanel(At("Initial Rotation Range")), "45"));
	// The slider works in radians, so 45 may come back off in its last bits. The expected record
	// below therefore takes s[6].f and not 45.
	EXPECT_NEAR(s[6].f, 45.0f, 1e-4f);
	ASSERT_TRUE(ui.TypeInto(InPanel({ "SPGDEditor", "ShaderParticlePath", "##TextEdit" }), "Effects\\Drop02.dds"));
	EXPECT_STREQ(p->particleTexture.textureName.c_str(), "Effects\\Drop02.dds");

	json expected = Expected(rows);
	// The rows cover ten settings; the type, the angle and the texture make up the thirteen keys
	// counted at the end.
	expected["Type"] = 1u;
	expected["InitialRotationRange"] = s[6].f;
	expected["ParticleTexture"] = "Effects\\Drop02.dds";
	const json entry = SavedEntry(*p);
	EXPECT_EQ(entry["Form"], expected);
	EXPECT_EQ(entry["Form"].size(), 13u);
}

TEST_F(ParticleGeometryPanel, AnUnknownTypeShowsNoNameAndAChoiceStoresItsValue)
{
	auto* p = Form<Particles>(kRainParticles);
	// Only 0 (kRain) and 1 (kSnow) are chosen by name in this test; 2 is neither.
	p->data.data[9].u = 2;
	Show(p);
	EXPECT_EQ(ui.ComboPreview(Shader()), "");
	ASSERT_TRUE(ui.ChooseComboEntry(Shader(), { "kSnow" }));
	EXPECT_EQ(p->data.data[9].u, 1u);
	EXPECT_GT(changes, 0);
	EXPECT_EQ(ui.ComboPreview(Shader()), "kSnow");
	ASSERT_TRUE(ui.ChooseComboEntry(Shader(), { "kRain" }));
	EXPECT_EQ(p->data.data[9].u, 0u);
}

TEST_F(ParticleGeometryPanel, AnUntouchedAngleStaysExactlyAsStored)
{
	auto* p = Form<Particles>(kRainParticles);
	// Written straight into the array, so no conversion lies between this value and the exact
	// comparison below.
	p->data.data[6].f = 90.0f;
	Show(p);
	ASSERT_TRUE(ui.Hover(InPanel(At("Initial Rotation Range"))));
	// A panel that wrote its converted angle back each frame would have a hundred chances to drift
	// or to report a change.
	ui.RunFrames(100);
	EXPECT_EQ(p->data.data[6].f, 90.0f);
	EXPECT_EQ(changes, 0);
	EXPECT_EQ(Recorded(), 0u);
	EXPECT_EQ(ui.ShownValue(InPanel(At("Initial Rotation Range"))), "90 deg");
}

TEST_F(ParticleGeometryPanel, ChangingOneSettingLeavesTheOthersInTheRecord)
{
	auto* p = Form<Particles>(kRainParticles);
	Show(p);
	const json before = VTL::SSerializer::BuildEntry(*p)["Form"];
	ASSERT_TRUE(ui.SetValue(InPanel(At("Rotation Velocity")), "12.5"));
	const json after = SavedEntry(*p)["Form"];
	EXPECT_EQ(after["RotationVelocity"], 12.5);
	EXPECT_EQ(after["GravityVelocity"], before["GravityVelocity"]);
	// Putting the one edited key back must give the first record again, which also catches a key
	// that was added, dropped or altered.
	json unchanged = after;
	unchanged["RotationVelocity"] = before["RotationVelocity"];
	EXPECT_EQ(unchanged, before);
}

TEST_F(ParticleGeometryPanel, ShortOrMissingSettingsShowHowManyAndAreNeverReadPastTheirEnd)
{
	auto* p = Form<Particles>(kRainParticles);
	// Kept so that the form gets its own array back after the cases.
	Particles::SettingValue* full = p->data.data;
	// A settings array of exactly three, so that a read past it is caught.
	auto* three = static_cast<Particles::SettingValue*>(RE::malloc(3 * sizeof(Particles::SettingValue)));
	three[0].f = 1.5f;
	three[1].f = 2.5f;
	three[2].f = 3.5f;
	struct Case
	{
		Particles::SettingValue* data;
		// The count the array claims, which the last case sets to 12 without any storage.
		std::uint32_t size;
		const char* line;
		json record;
	};
	const Case cases[] = {
		{ three, 3, "The particle settings hold 3 of 12 values",
			{ { "GravityVelocity", 1.5 }, { "RotationVelocity", 2.5 }, { "ParticleSizeX", 3.5 }, { "ParticleTexture", "Effects\\RainDrop01.dds" } } },
		{ nullptr, 0, "The particle settings hold 0 of 12 values", { { "ParticleTexture", "Effects\\RainDrop01.dds" } } },
		// A count the storage does not back: no storage, nothing is read.
		{ nullptr, 12, "The particle settings hold 0 of 12 values", { { "ParticleTexture", "Effects\\RainDrop01.dds" } } },
	};
	for (const Case& c : cases) {
		p->data.data = c.data;
		p->data.size = c.size;
		p->data.capacity = c.size;
		// The count runs on across cases, so each starts from zero.
		changes = 0;
		Show(p);
		ui.Frame();
		const std::string text = ui.ShownText("Panels");
		EXPECT_THAT(text, HasSubstr(c.line)) << c.size;
		// Matches the type's label and the texture path's label alike, so neither may be drawn.
		EXPECT_THAT(text, testing::Not(HasSubstr("Shader"))) << c.size;
		EXPECT_FALSE(ui.Locate(InPanel({ "SPGDEditor", "ShaderParticlePath", "Browse" }))) << c.size;
		EXPECT_EQ(changes, 0);
		EXPECT_EQ(Recorded(), 0u);

		// A copy taken before the record is built: exactly one new line must follow, and the
		// assertion on the size makes sure that back() is that line.
		const auto lines = log->lines();
		EXPECT_EQ(VTL::SSerializer::BuildEntry(*p)["Form"], c.record) << c.size;
		ASSERT_EQ(log->lines().size(), lines.size() + 1);
		// Without storage the warning counts 0, whatever the size says: the case of null and 12
		// reads "holds 0 of its 12".
		EXPECT_EQ(log->lines().back(),
			(vtltest::LogLine{ "warning", "RainParticles [108A45] holds " + std::to_string(c.data != nullptr ? c.size : 0) +
											   " of its 12 particle settings; the others are not written" }));
	}
	p->data.data = full;
	p->data.size = p->data.capacity = 12;
	RE::free(three);
}

TEST_F(ParticleGeometryPanel, TheRecordWritesIntegersUnsignedAndAnUnsetTextureAsEmpty)
{
	auto* p = Form<Particles>(kRainParticles);
	// With the top bit set, a signed write would give -1 here and -2147483648 below. Comparing the
	// dumped text shows the sign and the number's form.
	p->data.data[9].u = 0xFFFFFFFFu;
	p->data.data[7].u = 0x80000000u;
	RE::BSFixedString_Release(&p->particleTexture.textureName);
	const json record = VTL::SSerializer::BuildEntry(*p)["Form"];
	EXPECT_EQ(record["Type"].dump(), "4294967295");
	EXPECT_EQ(record["NumSubtexturesX"].dump(), "2147483648");
	EXPECT_EQ(record["ParticleTexture"], "");
	// As stored: the initial rotation range stays in degrees.
	EXPECT_EQ(record["InitialRotationRange"], 0.0);
	// The unset texture keeps its key with an empty string, so the count stays at thirteen.
	EXPECT_EQ(record.size(), 13u);
}

TEST_F(ParticleGeometryPanel, ItsSlidersKeepTheirRanges)
{
	auto* p = Form<Particles>(kRainParticles);
	Show(p);
	Particles::SettingValue* s = p->data.data;
	// Each slider clicked at its ends takes its bounds.
	struct Case
	{
		const char* label;
		int component;
		Particles::SettingValue* setting;
		// Picks the union member to read: an integer 100 read as a float would be about 1.4e-43.
		bool isFloat;
		double min;
		double max;
	};
	const Case cases[] = {
		{ "Box Size", -1, &s[10], false, 0, 10000 },
		{ "Particle Size", 0, &s[2], true, 0, 100 },
		{ "Particle Size", 1, &s[3], true, 0, 100 },
		{ "Center Offset", 0, &s[4], true, -100, 100 },
		{ "Center Offset", 1, &s[5], true, -100, 100 },
		{ "# of subtextures", 0, &s[7], false, 1, 100 },
		{ "# of subtextures", 1, &s[8], false, 1, 100 },
		{ "Particle Density", -1, &s[11], true, 0, 1000 },
		{ "Gravity Velocity", -1, &s[0], true, 0, 1000 },
		{ "Rotation Velocity", -1, &s[1], true, 0, 1000 },
	};
	const auto value = [](const Case& c) { return c.isFloat ? static_cast<double>(c.setting->f) : static_cast<double>(c.setting->u); };
	for (const Case& c : cases) {
		// The row serves to find the control; nothing is typed and no record is compared, so its
		// text and record fields stay empty.
		const vtlui::Item item = Control(Row{ At(c.label), "", &c.setting->f, 0.0, "", nullptr, c.component });
		// A hundredth in from either edge still gives the exact bound, as the slider clamps
		// positions within half a grab of its ends.
		ASSERT_TRUE(ui.ClickAt(item, 0.01f, 0.5f)) << item.path;
		EXPECT_EQ(value(c), c.min) << item.path;
		ASSERT_TRUE(ui.ClickAt(item, 0.99f, 0.5f)) << item.path;
		EXPECT_EQ(value(c), c.max) << item.path;
	}
	// The angle slider runs over a whole turn, stored in degrees.
	const vtlui::Item angle = InPanel(At("Initial Rotation Range"));
	ASSERT_TRUE(ui.ClickAt(angle, 0.01f, 0.5f));
	// Near and not equal, because the angle passes through radians: a whole turn is 2 pi there and
	// 360 in the array.
	EXPECT_NEAR(s[6].f, 0.0f, 1e-3f);
	ASSERT_TRUE(ui.ClickAt(angle, 0.99f, 0.5f));
	EXPECT_NEAR(s[6].f, 360.0f, 1e-3f);
}
