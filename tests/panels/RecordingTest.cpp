// Which panel records which form: each panel records its own record on a
// change, a temporary record (made while the game runs) never, while the
// panels with a result still report the change.
#include <gtest/gtest.h>

#include "Gui/Panels/ImageSpaceEditor.h"
#include "Gui/Panels/LightingTemplateEditor.h"
#include "Gui/Panels/SPGDEditor.h"
#include "Gui/Panels/VOLIEditor.h"
#include "PanelFixture.h"

namespace
{
	// One form in one state. The same form ID appears in two cases, which differ in the temporary
	// flag alone.
	struct Case
	{
		const char* name;
		std::uint32_t formID;
		bool temporary;

		// Lets GoogleTest print a failing case by its name instead of its bytes.
		friend std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.name; }
	};

	class Recording : public vtltest::PanelFixture, public testing::WithParamInterface<Case>
	{
	};

	// One control of each panel: drawn, set, and its live field.
	struct PanelUnderTest
	{
		std::function<bool()> draw;  // the panel's result; false for panels without one
		// The tree node to open first, as panel id and node label; empty when the control lies
		// directly in the panel.
		std::vector<const char*> open;
		std::vector<vtlui::PathPart> control;
		// Points into the form itself, so the edit is seen without an export.
		float* field;
		bool reports;
	};

	// Picks the panel by the form's type. The typed pointers are captured by value, so the
	// callbacks stay usable after this returns.
	PanelUnderTest For(RE::TESForm* form)
	{
		switch (form->GetFormType()) {
		case RE::FormType::ImageSpace: {
			auto* imageSpace = static_cast<RE::TESImageSpace*>(form);
			return { [imageSpace] { return VTL::ImageSpaceEditor(imageSpace); }, { "ImageSpaceEditor", "HDR" },
				{ "ImageSpaceEditor", "HDR", "White" }, &imageSpace->data.hdr.white, true };
		}
		case RE::FormType::LightingMaster: {
			auto* lighting = static_cast<RE::BGSLightingTemplate*>(form);
			return { [lighting] {
						VTL::LightingTemplateEditor(lighting);
						return false;
					},
				{ "##LightingTemplateEditor", "Fog" }, { "##LightingTemplateEditor", "Fog", "Far" }, &lighting->data.fogFar, false };
		}
		case RE::FormType::VolumetricLighting: {
			auto* lighting = static_cast<RE::BGSVolumetricLighting*>(form);
			return { [lighting] {
						VTL::VOLIEditor(lighting);
						return false;
					},
				{ "VOLIEditor", "Density" }, { "VOLIEditor", "Density", "Size" }, &lighting->densitySize, false };
		}
		// Every other type is cast to particle geometry unchecked, so a case with a new form type
		// needs its own branch above.
		default: {
			auto* particles = static_cast<RE::BGSShaderParticleGeometryData*>(form);
			return { [particles] { return VTL::SPGDEditor(particles); }, {}, { "SPGDEditor", "Gravity Velocity" },
				&particles->data.data[RE::BGSShaderParticleGeometryData::kGravityVelocity].f, true };
		}
		}
	}
}

TEST_P(Recording, APanelRecordsItsOwnFormUnlessItIsTemporary)
{
	RE::TESForm* form = Form(GetParam().formID);
	if (GetParam().temporary) {
		// Set before the panel first draws, and added with an or so that the form's other flags
		// stay.
		form->formFlags |= RE::TESForm::kTemporary;
	}
	const PanelUnderTest under = For(form);
	int reported = 0;
	panel = [&] { reported += under.draw() ? 1 : 0; };
	ui.Frame();
	if (!under.open.empty()) {
		ASSERT_TRUE(OpenInPanel({ under.open[0], under.open[1] }));
	}
	// 55.5 is exact as a float, so the field can be compared for equality.
	ASSERT_TRUE(ui.SetValue(InPanel(under.control), "55.5"));
	EXPECT_EQ(*under.field, 55.5f);
	// Checked both ways and for temporary forms too: the image space and particle panels must
	// report, the other two count nothing.
	EXPECT_EQ(reported > 0, under.reports);
	EXPECT_EQ(Recorded(), GetParam().temporary ? 0u : 1u);
}

// The names become the test names' suffixes, as in TemporaryImageSpace, so they must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Panels, Recording,
	testing::Values(Case{ "ImageSpace", 0x000A4B9F, false }, Case{ "TemporaryImageSpace", 0x000A4B9F, true },
		Case{ "LightingTemplate", 0x0003B3D4, false }, Case{ "TemporaryLightingTemplate", 0x0003B3D4, true },
		Case{ "VolumetricLighting", 0x01001920, false }, Case{ "TemporaryVolumetricLighting", 0x01001920, true },
		Case{ "ParticleGeometry", 0x00108A45, false }, Case{ "TemporaryParticleGeometry", 0x00108A45, true }),
	[](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
