// The four record panels' layout through real frames: every control in its
// drawing order, top to bottom, each drag moving its value by its own speed
// for each pixel the mouse travels, and the density size's slider spread
// logarithmically.
#include <gtest/gtest.h>

#include <variant>

#include "Gui/Panels/ImageSpaceEditor.h"
#include "Gui/Panels/LightingTemplateEditor.h"
#include "Gui/Panels/SPGDEditor.h"
#include "Gui/Panels/VOLIEditor.h"
#include "PanelFixture.h"

namespace
{
	constexpr std::uint32_t kClearImageSpace = 0x000A4B9F;
	constexpr std::uint32_t kCaveLighting = 0x0003B3D4;
	constexpr std::uint32_t kClearVolumetricLighting = 0x01001920;
	constexpr std::uint32_t kRainParticles = 0x00108A45;

	using Field = std::variant<std::monostate, float*, std::uint32_t*>;

	// A control in drawing order; a drag also gives its speed and field.
	struct Placed
	{
		// Starts below the window "Panels" and includes the panel's id and its nodes.
		std::vector<vtlui::PathPart> path;
		// -1 means the control as a whole; 0 or more picks one input of a control with several
		// values.
		int component{ -1 };
		// Value change per pixel. 0 keeps the control out of ExpectSpeeds, so it is checked for
		// its place alone.
		float speed{ 0.0f };
		// Points into the live record. It must be given whenever speed is not 0, since Set and Get
		// have nothing to work on otherwise.
		Field field{};
	};

	std::vector<vtlui::PathPart> Path(std::initializer_list<vtlui::PathPart> parts) { return parts; }

	// Writes straight into the record, bypassing the panel, and does nothing for an empty field.
	// The value is cast to the field's own type, so a fraction is cut off for an integer.
	void Set(const Field& field, double value)
	{
		if (auto* f = std::get_if<float*>(&field)) {
			**f = static_cast<float>(value);
		} else if (auto* u = std::get_if<std::uint32_t*>(&field)) {
			**u = static_cast<std::uint32_t>(value);
		}
	}

	// Reads either type as a double, which holds both exactly, so that ExpectSpeeds can use one
	// calculation. An empty field reads as 0.
	double Get(const Field& field)
	{
		if (auto* f = std::get_if<float*>(&field)) {
			return static_cast<double>(**f);
		}
		if (auto* u = std::get_if<std::uint32_t*>(&field)) {
			return static_cast<double>(**u);
		}
		return 0.0;
	}

	// A test sets its panel, calls OpenNodes, then passes one list of controls to ExpectOrder and,
	// where it has drags, to ExpectSpeeds. The nodes must be open first, because controls in a
	// closed node are not drawn and have no place to find.
	class PanelLayout : public vtltest::PanelFixture
	{
	protected:
		vtlui::Item Item(const Placed& c) const
		{
			const vtlui::Item item = InPanel(c.path);
			return c.component >= 0 ? ui.Component(item, c.component) : item;
		}

		// The first frame draws the newly set panel, so that there are nodes to open. Give an
		// outer node before one inside it.
		void OpenNodes(std::initializer_list<std::vector<vtlui::PathPart>> nodes)
		{
			ui.Frame();
			for (const auto& node : nodes) {
				ASSERT_TRUE(ui.Open(InPanel(node)));
			}
		}

		// Each control lies below the one before it.
		void ExpectOrder(const std::vector<Placed>& controls)
		{
			// Below any position in the window, so that the first control passes even at a top
			// edge of 0.
			float last = -1.0f;
			std::string lastPath = "(top)";
			for (const Placed& c : controls) {
				const vtlui::Item item = Item(c);
				const auto rect = ui.Locate(item);
				ASSERT_TRUE(rect) << item.path;
				// Strictly below: two inputs on one line share a top edge and would fail. This is
				// why a list names a single input of each multi-value control.
				EXPECT_GT(rect->Min.y, last) << item.path << " is not below " << lastPath;
				last = rect->Min.y;
				lastPath = item.path;
			}
		}

		// A drag of 100 pixels to the right moves each drag's value by 100
		// times its speed.
		void ExpectSpeeds(const std::vector<Placed>& controls)
		{
			for (const Placed& c : controls) {
				if (c.speed == 0.0f) {
					continue;
				}
				const vtlui::Item item = Item(c);
				// A known start, the same for each drag whatever the record held. At speed 0.1 the
				// value should go from 5 to 15, at speed 50 from 5 to 5005.
				const double before = 5.0;
				Set(c.field, before);
				// The control has to be drawn with the new value before the mouse takes hold of
				// it.
				ui.Frame();
				ASSERT_TRUE(ui.Drag(item, ImVec2(100.0f, 0.0f))) << item.path;
				const double after = Get(c.field);
				// Dividing by the speed turns the change back into pixels, so one tolerance serves
				// all speeds: 90 to 110 pixels' worth passes. At speed 0.1 that is a gain of 9 to
				// 11.
				EXPECT_NEAR((after - before) / c.speed, 100.0, 10.0) << item.path << " moved " << after - before;
			}
		}
	};

	// A colour edit consists of separate channel inputs; its first one stands for the whole colour
	// when its place is checked.
	std::vector<vtlui::PathPart> Colour(std::vector<vtlui::PathPart> path)
	{
		path.emplace_back("##X");
		return path;
	}
}

TEST_F(PanelLayout, TheImageSpacePanelsControlsComeInOrderAtTheirSpeeds)
{
	auto* imageSpace = Form<RE::TESImageSpace>(kClearImageSpace);
	panel = [imageSpace] { VTL::ImageSpaceEditor(imageSpace); };
	const auto at = [](const char* node, const char* label) { return Path({ "ImageSpaceEditor", node, label }); };
	// These three nodes hold all the panel's controls listed below.
	OpenNodes({ Path({ "ImageSpaceEditor", "HDR" }), Path({ "ImageSpaceEditor", "Cinematic" }), Path({ "ImageSpaceEditor", "Depth of Field" }) });
	RE::ImageSpaceData& d = imageSpace->data;
	// The order is that of the screen, not of memory: the tint's amount and colour come between
	// the cinematic saturation and brightness, although the amount lives in another part of the
	// data. The nodes are listed too, so each heading must lie above its own controls and below
	// those of the node before it.
	const std::vector<Placed> controls = {
		{ Path({ "ImageSpaceEditor", "HDR" }) },
		{ at("HDR", "Eye Adapt Speed"), -1, 1.0f, &d.hdr.eyeAdaptSpeed },
		{ at("HDR", "Eye Adapt Strength"), -1, 1.0f, &d.hdr.eyeAdaptStrength },
		{ at("HDR", "Bloom Blur Radius"), -1, 1.0f, &d.hdr.bloomBlurRadius },
		{ at("HDR", "Bloom Threshold"), -1, 0.1f, &d.hdr.bloomThreshold },
		{ at("HDR", "Bloom Scale"), -1, 0.1f, &d.hdr.bloomScale },
		{ at("HDR", "Receive Bloom Threshold"), -1, 0.1f, &d.hdr.receiveBloomThreshold },
		{ at("HDR", "White"), -1, 0.1f, &d.hdr.white },
		{ at("HDR", "Sunlight Scale"), -1, 0.1f, &d.hdr.sunlightScale },
		{ at("HDR", "Sky Scale"), -1, 0.1f, &d.hdr.skyScale },
		{ Path({ "ImageSpaceEditor", "Cinematic" }) },
		{ at("Cinematic", "Saturation"), -1, 0.1f, &d.cinematic.saturation },
		{ at("Cinematic", "Tint Amount"), -1, 0.1f, &d.tint.amount },
		{ Colour(at("Cinematic", "Tint Color")) },
		{ at("Cinematic", "Brightness"), -1, 0.1f, &d.cinematic.brightness },
		{ at("Cinematic", "Contrast"), -1, 0.1f, &d.cinematic.contrast },
		{ Path({ "ImageSpaceEditor", "Depth of Field" }) },
		{ at("Depth of Field", "Strength"), -1, 0.1f, &d.depthOfField.strength },
		{ at("Depth of Field", "Distance"), -1, 50.0f, &d.depthOfField.distance },
		{ at("Depth of Field", "Range"), -1, 50.0f, &d.depthOfField.range },
		{ at("Depth of Field", "Blur Radius") },
	};
	ExpectOrder(controls);
	// Leaves the dragged values in the record, so a later check has to set what it needs, as the
	// one for "White" does.
	ExpectSpeeds(controls);
	// Drags show three decimals.
	d.hdr.white = 1.5f;
	// The shown text comes from the last drawn frame, so the new value needs a frame before it can
	// be read.
	ui.Frame();
	EXPECT_EQ(ui.ShownValue(InPanel(at("HDR", "White"))), "1.500");
}

TEST_F(PanelLayout, TheLightingTemplatePanelsControlsComeInOrderAtTheirSpeeds)
{
	auto* lighting = Form<RE::BGSLightingTemplate>(kCaveLighting);
	panel = [lighting] { VTL::LightingTemplateEditor(lighting); };
	const auto at = [](std::initializer_list<vtlui::PathPart> parts) {
		std::vector<vtlui::PathPart> path{ "##LightingTemplateEditor" };
		path.insert(path.end(), parts);
		return path;
	};
	// Path of the first channel of one colour in the directional block, which sits two ids below
	// the "Ambient" node.
	const auto block = [&](const char* label) { return Colour(at({ "Ambient", "##DALC", "##Directional", label })); };
	OpenNodes({ at({ "Ambient" }), at({ "Fog" }), at({ "Directional" }) });
	RE::LightingDataBlock& d = lighting->data;
	// The fresnel power belongs to the template's own ambient block, the other fields to its
	// lighting data. The two-value controls appear with their first input.
	const std::vector<Placed> controls = {
		{ at({ "Ambient" }) },
		{ Colour(at({ "Ambient", "Ambient Color" })) },
		{ block("X Min") },
		{ block("X Max") },
		{ block("Y Min") },
		{ block("Y Max") },
		{ block("Z Min") },
		{ block("Z Max") },
		{ Colour(at({ "Ambient", "##DALC", "Specular" })) },
		{ at({ "Ambient", "##DALC", "Fresnel Power" }), -1, 0.1f, &lighting->directionalAmbient.fresnelPower },
		{ at({ "Fog" }) },
		{ Colour(at({ "Fog", "Near Color" })) },
		{ Colour(at({ "Fog", "Far Color" })) },
		{ at({ "Fog", "Near" }), -1, 50.0f, &d.fogNear },
		{ at({ "Fog", "Far" }), -1, 50.0f, &d.fogFar },
		{ at({ "Fog", "Power" }), -1, 0.1f, &d.fogPower },
		{ at({ "Fog", "Max" }), -1, 0.1f, &d.fogMax },
		{ at({ "Fog", "Clip Distance" }), -1, 50.0f, &d.clipDistance },
		{ at({ "Directional" }) },
		{ Colour(at({ "Directional", "Color" })) },
		{ at({ "Directional", "Rotation" }), 0, 10.0f, &d.directionalXY },
		{ at({ "Directional", "Fade" }), -1, 0.1f, &d.directionalFade },
		{ at({ "Light Fade Distances" }), 0, 50.0f, &d.lightFadeStart },
	};
	ExpectOrder(controls);
	ExpectSpeeds(controls);
	// The second inputs sit beside the first ones and would fail the order check, so they get
	// their speed check separately.
	ExpectSpeeds({ { at({ "Directional", "Rotation" }), 1, 10.0f, &d.directionalZ },
		{ at({ "Light Fade Distances" }), 1, 50.0f, &d.lightFadeEnd } });
}

TEST_F(PanelLayout, TheVolumetricLightingPanelsControlsComeInOrderAndItsSizeSpreadsLogarithmically)
{
	auto* l = Form<RE::BGSVolumetricLighting>(kClearVolumetricLighting);
	panel = [l] { VTL::VOLIEditor(l); };
	const auto at = [](const char* node, const char* label) { return Path({ "VOLIEditor", node, label }); };
	const auto node = [](const char* name) { return Path({ "VOLIEditor", name }); };
	OpenNodes({ node("General"), node("Custom Color"), node("Density"), node("Phase Function"), node("Sampling Repartition") });
	// Entries without a speed, such as the contributions and the density size, are checked for
	// their order and left out of the drags.
	const std::vector<Placed> controls = {
		{ node("General") },
		{ at("General", "Intensity"), -1, 0.01f, &l->intensity },
		{ node("Custom Color") },
		{ at("Custom Color", "Contribution") },
		{ Colour(at("Custom Color", "Color")) },
		{ node("Density") },
		{ at("Density", "Contribution") },
		{ at("Density", "Size") },
		{ at("Density", "Wind Speed"), -1, 0.1f, &l->densityWindSpeed },
		{ at("Density", "Falling Speed"), -1, 0.1f, &l->densityFallingSpeed },
		{ node("Phase Function") },
		{ at("Phase Function", "Contribution") },
		{ at("Phase Function", "Scattering") },
		{ node("Sampling Repartition") },
		{ at("Sampling Repartition", "Range Factor"), -1, 0.1f, &l->samplingRepartitionRangeFactor },
	};
	ExpectOrder(controls);
	ExpectSpeeds(controls);
	// The middle of 0.1 to 10000 on a logarithmic slider is near their
	// geometric mean (31.6), far from the linear middle (5000).
	ASSERT_TRUE(ui.ClickAt(InPanel(at("Density", "Size")), 0.5f, 0.5f));
	// On this scale the five decades from 0.1 to 10000 take equal widths, so 10 lies at 40% of the
	// slider and 100 at 60%. The bounds leave room for the click to miss the exact middle, while a
	// linear slider would give about 5000.
	EXPECT_GT(l->densitySize, 10.0f);
	EXPECT_LT(l->densitySize, 100.0f);
}

TEST_F(PanelLayout, TheParticleGeometryPanelsControlsComeInOrder)
{
	auto* particles = Form<RE::BGSShaderParticleGeometryData>(kRainParticles);
	panel = [particles] { VTL::SPGDEditor(particles); };
	// This panel's controls are in no tree node, so a single frame is enough to place them.
	ui.Frame();
	const auto at = [](const char* label) { return Path({ "SPGDEditor", label }); };
	// No entry has a speed, so this list is checked for order alone. Component 0 stands for the
	// whole line of a multi-value control, and the last entry is a button under the path picker's
	// own id.
	const std::vector<Placed> controls = {
		{ at("Shader") },
		{ at("Box Size") },
		{ at("Particle Size"), 0 },
		{ at("Center Offset"), 0 },
		{ at("# of subtextures"), 0 },
		{ at("Particle Density") },
		{ at("Gravity Velocity") },
		{ at("Rotation Velocity") },
		{ at("Initial Rotation Range") },
		{ Path({ "SPGDEditor", "ShaderParticlePath", "Browse" }) },
	};
	ExpectOrder(controls);
}
