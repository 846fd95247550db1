// The particle geometry panel as a table: every control with the setting (or
// the texture path) it writes, its range, and that a change records the
// particle geometry and is reported to the panel's caller, which forces the
// weather again on it; then the controls that are shown only while the
// settings array holds all twelve settings.
#include "ControlTable.h"
#include "Gui/Panels/SPGDEditor.h"
#include "PanelFixture.h"
#include "PanelTable.h"

namespace
{
	using vtlui::Act;
	using vtlui::Field;
	using Particles = RE::BGSShaderParticleGeometryData;

	constexpr std::uint32_t kRainParticles = 0x00108A45;
	constexpr std::size_t kTexturePath = 0x40;

	// The objects the rows edit.
	enum Object : int
	{
		kForm,
		kSettings,
	};

	// Where a setting lies in the settings array.
	constexpr std::size_t Setting(std::size_t index) { return index * 4; }

	class ParticleGeometryPanelTable : public vtltest::PanelFixture
	{
	protected:
		void SetUp() override
		{
			PanelFixture::SetUp();
			particles = Form<Particles>(kRainParticles);
			panel = [this] { reports += VTL::SPGDEditor(particles) ? 1 : 0; };
			ui.Frame();
		}

		vtlui::ControlTable Table()
		{
			const vtlui::ObjectBytes objects[] = { vtlui::Bytes(particles), { particles->data.data, Particles::kSettingCount * 4u } };
			vtlui::TableEffects effects = vtltest::RecordEffects(folders.writerFolder() / "QuarrowWrapper.dll", particles);
			effects.reports = [this] { return reports; };
			return vtlui::ControlTable(
				ui, [this](const std::vector<vtlui::PathPart>& path) { return Under("SPGDEditor", path); },
				{ std::begin(objects), std::end(objects) }, effects);
		}

		Particles* particles{ nullptr };
		std::uint64_t reports{ 0 };
	};

	// A slider of one setting, or of component `component` of a pair.
	vtlui::ControlRow Slider(const char* label, int component, const char* input, std::size_t index, Field type, double value,
		const char* format, double low, double high)
	{
		return { .path = { label }, .input = input, .component = component, .object = kSettings, .offset = Setting(index), .type = type,
			.value = value, .format = format, .low = low, .high = high, .recorded = true, .reported = true };
	}
}

TEST_F(ParticleGeometryPanelTable, EveryControlWritesItsSettingInItsRange)
{
	Table().Walk(std::vector<vtlui::ControlRow>{
		// The rain's type 0 becomes 1.
		{ .path = { "Shader" }, .act = Act::Combo, .input = "kSnow", .object = kSettings, .offset = Setting(Particles::kParticleType),
			.type = Field::I32, .value = 1, .recorded = true, .reported = true },
		Slider("Box Size", -1, "512", Particles::kBoxSize, Field::U32, 512, "%u", 0, 10000),
		Slider("Particle Size", 0, "3.5", Particles::kParticleSizeX, Field::Float, 3.5, "%.3f", 0, 100),
		Slider("Particle Size", 1, "7.25", Particles::kParticleSizeY, Field::Float, 7.25, "%.3f", 0, 100),
		Slider("Center Offset", 0, "-12.5", Particles::kCenterOffsetMin, Field::Float, -12.5, "%.3f", -100, 100),
		Slider("Center Offset", 1, "33.75", Particles::kCenterOffsetMax, Field::Float, 33.75, "%.3f", -100, 100),
		Slider("# of subtextures", 0, "3", Particles::kNumSubtexturesX, Field::U32, 3, "%u", 1, 100),
		Slider("# of subtextures", 1, "5", Particles::kNumSubtexturesY, Field::U32, 5, "%u", 1, 100),
		Slider("Particle Density", -1, "425.5", Particles::kParticleDensity, Field::Float, 425.5, "%.3f", 0, 1000),
		Slider("Gravity Velocity", -1, "812.25", Particles::kGravityVelocity, Field::Float, 812.25, "%.3f", 0, 1000),
		Slider("Rotation Velocity", -1, "96.5", Particles::kRotationVelocity, Field::Float, 96.5, "%.3f", 0, 1000),
		// Typed in degrees and stored in degrees, through radians.
		Slider("Initial Rotation Range", -1, "45", Particles::kInitialRotationRange, Field::Float, 45, "%.0f deg", 0, 360),
		{ .path = { "ShaderParticlePath", "##TextEdit" }, .act = Act::Text, .input = "Effects\\Drop02.dds", .object = kForm,
			.offset = kTexturePath, .type = Field::Text, .recorded = true, .reported = true },
	});
}

TEST_F(ParticleGeometryPanelTable, ItsControlsAreShownOnlyWhileTheSettingsHoldAllTwelve)
{
	vtlui::ControlTable table = Table();
	const auto holding = [this](std::uint32_t size) -> vtlui::Action {
		return [this, size] {
			particles->data.size = size;
			ui.Frame();
			return testing::AssertionSuccess();
		};
	};
	// The pairs by their first component.
	const vtlui::RowPath controls[] = { { "Shader" }, { "Box Size" }, { "Particle Size", 0 }, { "Center Offset", 0 },
		{ "# of subtextures", 0 }, { "Particle Density" }, { "Gravity Velocity" }, { "Rotation Velocity" }, { "Initial Rotation Range" },
		{ "ShaderParticlePath", "##TextEdit" } };
	std::vector<vtlui::ShownWhileRow> rows;
	for (const vtlui::RowPath& control : controls) {
		rows.push_back({ control, holding(Particles::kSettingCount), holding(Particles::kSettingCount - 1) });
	}
	table.Walk(rows);
}
