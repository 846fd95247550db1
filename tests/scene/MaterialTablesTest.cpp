// The lighting materials as control tables: each material type's own
// controls, the texture set's paths slot by slot as each type and the shader
// flags list them, the UV pairs with the second pair they carry along, and
// the controls and slots drawn only while a shader flag is set. One lit
// shape whose property is given a material of each class in turn, walked
// through real frames; each row also says whether the editors report the
// change to their caller.
#include <game/Materials.h>

#include <string>

#include "ControlTable.h"
#include "SceneFixture.h"

namespace
{
	using game::GameClass;
	using vtlui::Act;
	using vtlui::Field;
	using vtlui::Node;

	using vtltest::Bit;

	// The objects the rows edit, in the order the table is given them.
	enum Object : int
	{
		kMaterial,
		kSet,
	};

	constexpr const char* kShape = "[Child] <BSTriShape> Shape###Child##0";
	constexpr const char* kProperty = "[Property] <BSLightingShaderProperty>##0";
	constexpr const char* kTextureSet = "[Texture Set] <BSShaderTextureSet>";
	// The texture set's eight paths, one game string each.
	constexpr std::size_t kPaths = 0x10;

	class MaterialTables : public vtltest::RootFixture
	{
	protected:
		void SetUp() override
		{
			RootFixture::SetUp();
			auto* shape = game::New<RE::BSTriShape>(GameClass::TriShape);
			RE::BSFixedString_Set(&shape->name, "Shape");
			property = game::New<RE::BSLightingShaderProperty>(GameClass::LightingShaderProperty);
			property->IncRefCount();
			shape->properties[0] = property;
			game::AttachChild(root, shape);
			inScene = [this] { reports += editChanged ? 1 : 0; };
		}

		// From now on the property holds a new material of the class, with a
		// texture set of its own, and the flags.
		void Give(GameClass type, std::uint64_t flags)
		{
			property->flags = flags;
			material = game::NewMaterial(type);
			materialSize = game::RowOf(type).size;
			materialEntry = fmt::format("[Material] <{}>", game::RowOf(type).name);
			set = game::New<RE::BSShaderTextureSet>(GameClass::TextureSet);
			for (int i = 0; i < RE::BSShaderTextureSet::kSlots; ++i) {
				RE::BSFixedString_Set(&set->textures[i], fmt::format("t{}.dds", i).c_str());
			}
			game::SetTextureSet(static_cast<RE::BSLightingShaderMaterialBase*>(material), set);
			game::SetMaterial(property, material);
			ui.Frame();
		}

		vtlui::ControlTable Table()
		{
			return vtlui::ControlTable(
				ui, [this](const std::vector<vtlui::PathPart>& path) { return UnderRoot(path); },
				{ { material, materialSize }, vtlui::Bytes(set) }, { .reports = [this] { return reports; } });
		}

		vtlui::RowPath InMaterial(std::initializer_list<vtlui::RowPart> rest) const
		{
			vtlui::RowPath path{ Node(kShape), Node(kProperty), Node(materialEntry) };
			path.insert(path.end(), rest.begin(), rest.end());
			return path;
		}

		// The path field at `position` of the set's list, on the slot.
		vtlui::RowPath Slot(int position, int slot) const
		{
			return InMaterial({ Node(kTextureSet), position, std::to_string(slot), "##TextEdit" });
		}

		// A path typed into the field at `position` of the set's list, which
		// edits the slot.
		vtlui::ControlRow Texture(int position, int slot, const char* text) const
		{
			return { .path = Slot(position, slot), .act = Act::Text, .input = text, .object = kSet,
				.offset = kPaths + static_cast<std::size_t>(slot) * sizeof(void*), .type = Field::Text, .reported = true };
		}

		vtlui::RowPath Flag(const char* name) const { return { Node(kShape), Node(kProperty), Node("Flags"), name }; }

		RE::BSLightingShaderProperty* property{ nullptr };
		RE::BSShaderMaterial* material{ nullptr };
		std::size_t materialSize{ 0 };
		std::string materialEntry;
		RE::BSShaderTextureSet* set{ nullptr };
		// The frames in which the editors reported a change.
		std::uint64_t reports{ 0 };
	};

	// An unbounded float drag of the material, `component` of a float-N one.
	vtlui::ControlRow Drag(vtlui::RowPath path, int component, const char* input, std::size_t offset, double value, float speed)
	{
		return { .path = std::move(path), .input = input, .component = component, .object = kMaterial, .offset = offset,
			.value = value, .speed = speed, .format = "%.3f", .reported = true };
	}

	// A colour channel of the material, typed as a byte.
	vtlui::ControlRow Channel(vtlui::RowPath path, int byte, std::size_t offset)
	{
		return { .path = std::move(path), .input = std::to_string(byte), .object = kMaterial, .offset = offset,
			.value = byte / 255.0, .reported = true };
	}
}

TEST_F(MaterialTables, EachMaterialTypesControlsWriteTheirFieldsAtTheirSpeeds)
{
	Give(GameClass::EyeMaterial, 0);
	Table().Walk({
		Drag(InMaterial({ "Envmap Scale" }), -1, "1.75", 0x70, 1.75, 0.01f),
		Drag(InMaterial({ "Left Eye Center" }), 0, "-2.5", 0x74, -2.5, 0.01f),
		Drag(InMaterial({ "Left Eye Center" }), 1, "3.25", 0x78, 3.25, 0.01f),
		Drag(InMaterial({ "Left Eye Center" }), 2, "0.5", 0x7C, 0.5, 0.01f),
		Drag(InMaterial({ "Right Eye Center" }), 0, "2.5", 0x80, 2.5, 0.01f),
		Drag(InMaterial({ "Right Eye Center" }), 1, "-3.25", 0x84, -3.25, 0.01f),
		Drag(InMaterial({ "Right Eye Center" }), 2, "-0.5", 0x88, -0.5, 0.01f),
	});

	// Both tinted classes have one editor, on the colour after the base.
	for (const GameClass tinted : { GameClass::FaceTintMaterial, GameClass::HairTintMaterial }) {
		SCOPED_TRACE(game::RowOf(tinted).name);
		Give(tinted, 0);
		Table().Walk({
			Channel(InMaterial({ "Tint Color", "##X" }), 51, 0x70),
			Channel(InMaterial({ "Tint Color", "##Y" }), 102, 0x74),
			Channel(InMaterial({ "Tint Color", "##Z" }), 153, 0x78),
		});
		// Three components: no alpha channel.
		EXPECT_FALSE(Table().Drawn(InMaterial({ "Tint Color", "##W" })));
	}

	Give(GameClass::MultiLayerParallaxMaterial, 0);
	Table().Walk({
		Drag(InMaterial({ "Layer Thickness" }), -1, "0.625", 0x70, 0.625, 0.01f),
		Drag(InMaterial({ "Refraction Scale" }), -1, "1.5", 0x74, 1.5, 0.01f),
		Drag(InMaterial({ "Inner Layer UV Scale" }), 0, "4", 0x78, 4, 0.01f),
		Drag(InMaterial({ "Inner Layer UV Scale" }), 1, "-6", 0x7C, -6, 0.01f),
		Drag(InMaterial({ "Envmap Scale" }), -1, "2.75", 0x80, 2.75, 0.01f),
	});

	// "Max Passes" is a float too.
	Give(GameClass::ParallaxOccMaterial, 0);
	Table().Walk({
		Drag(InMaterial({ "Max Passes" }), -1, "12", 0x70, 12, 0.01f),
		Drag(InMaterial({ "Scale" }), -1, "0.125", 0x74, 0.125, 0.01f),
	});

	Give(GameClass::SparkleMaterial, 0);
	Table().Walk({
		Drag(InMaterial({ "Sparkle Params" }), 0, "1.25", 0x70, 1.25, 0.01f),
		Drag(InMaterial({ "Sparkle Params" }), 1, "-2", 0x74, -2, 0.01f),
		Drag(InMaterial({ "Sparkle Params" }), 2, "0.375", 0x78, 0.375, 0.01f),
		Drag(InMaterial({ "Sparkle Params" }), 3, "8", 0x7C, 8, 0.01f),
	});
}

TEST_F(MaterialTables, EachTextureSlotHoldsThePathTypedIntoItsField)
{
	// The list of each material type, and of the flags beyond it, by position.
	Give(GameClass::EnvmapMaterial, 0);
	Table().Walk({
		Texture(0, 0, "metal_d.dds"),  // "Diffuse"
		Texture(1, 1, "metal_n.dds"),  // "Normal"
		Texture(2, 4, "metal_e.dds"),  // "Environment Map"
		Texture(3, 5, "metal_m.dds"),  // "Environment Mask"
	});

	Give(GameClass::EyeMaterial, 0);
	Table().Walk({
		Texture(0, 0, "eye_d.dds"),
		Texture(1, 1, "eye_n.dds"),
		Texture(2, 4, "eye_e.dds"),
		Texture(3, 5, "eye_m.dds"),
	});

	// "Subsurface" and "Detail" both edit slot 2.
	Give(GameClass::FaceTintMaterial, 0);
	Table().Walk({
		Texture(0, 0, "face_d.dds"),
		Texture(1, 1, "face_n.dds"),
		Texture(2, 2, "face_s.dds"),  // "Subsurface"
		Texture(3, 2, "face_x.dds"),  // "Detail"
		Texture(4, 6, "face_t.dds"),  // "Tint"
	});

	// "Glowmap" and "Rimlight Mask" both on slot 2.
	Give(GameClass::GlowmapMaterial, Bit(58));
	Table().Walk({
		Texture(0, 0, "glow_d.dds"),
		Texture(1, 1, "glow_n.dds"),
		Texture(2, 2, "glow_g.dds"),  // "Glowmap"
		Texture(3, 2, "glow_r.dds"),  // "Rimlight Mask"
	});

	Give(GameClass::MultiLayerParallaxMaterial, Bit(59));
	Table().Walk({
		Texture(0, 0, "ice_d.dds"),
		Texture(1, 1, "ice_n.dds"),
		Texture(2, 4, "ice_e.dds"),
		Texture(3, 5, "ice_m.dds"),
		Texture(4, 6, "ice_l.dds"),  // "Multilayer"
		Texture(5, 7, "ice_b.dds"),  // "Backlight Mask"
	});

	Give(GameClass::ParallaxOccMaterial, Bit(57));
	Table().Walk({
		Texture(0, 0, "rock_d.dds"),
		Texture(1, 1, "rock_n.dds"),
		Texture(2, 3, "rock_h.dds"),  // "Height"
		Texture(3, 2, "rock_s.dds"),  // "Softlight Mask"
	});

	// Rim lighting wins over soft lighting.
	Give(GameClass::SparkleMaterial, Bit(57) | Bit(58));
	Table().Walk({
		Texture(0, 0, "snow_d.dds"),
		Texture(1, 1, "snow_n.dds"),
		Texture(2, 2, "snow_r.dds"),  // "Rimlight Mask"
	});

	// No slots of its own; specular with model-space normals lists "Specular".
	Give(GameClass::HairTintMaterial, Bit(0) | Bit(12));
	Table().Walk({
		Texture(0, 0, "hair_d.dds"),
		Texture(1, 1, "hair_n.dds"),
		Texture(2, 7, "hair_s.dds"),  // "Specular"
	});

	Give(GameClass::LightingMaterial, Bit(0) | Bit(12) | Bit(58) | Bit(59));
	Table().Walk({
		Texture(0, 0, "plain_d.dds"),
		Texture(1, 1, "plain_n.dds"),
		Texture(2, 7, "plain_b.dds"),  // "Backlight Mask"
		Texture(3, 2, "plain_r.dds"),  // "Rimlight Mask"
		Texture(4, 7, "plain_s.dds"),  // "Specular"
	});
}

TEST_F(MaterialTables, TheFirstUVPairsCarryTheSecondAlongAtTheirSpeedAndReportNoChange)
{
	Give(GameClass::EnvmapMaterial, 0);
	// The second pair takes the first's value: 0x18 after 0x10, 0x28 after 0x20.
	const auto uv = [&](const char* label, int component, const char* input, std::size_t offset, double value) {
		return vtlui::ControlRow{ .path = InMaterial({ label }), .input = input, .component = component, .object = kMaterial,
			.offset = offset, .value = value, .also = { { offset + 8, Field::Float, value } }, .speed = 0.05f, .format = "%.3f" };
	};
	Table().Walk({
		uv("UV Offset 0", 0, "0.5", 0x10, 0.5),
		uv("UV Offset 0", 1, "-0.25", 0x14, -0.25),
		uv("UV Scale 0", 0, "2", 0x20, 2),
		uv("UV Scale 0", 1, "3", 0x24, 3),
	});
}

TEST_F(MaterialTables, EachFlaggedControlAndSlotShowsOnlyWhileItsFlagIsSet)
{
	// The plain lighting material lists no slot of its own: the flags' slots
	// come third.
	Give(GameClass::LightingMaterial, 0);
	vtlui::ControlTable table = Table();
	const auto row = [&](vtlui::RowPath shown, const char* flag) {
		return vtlui::ShownWhileRow{ std::move(shown), table.Clicking(Flag(flag)), table.Clicking(Flag(flag)) };
	};
	table.Walk({
		row(InMaterial({ "Specular Color", "##X" }), "kSpecular"),
		row(InMaterial({ "Specular Power" }), "kSpecular"),
		row(InMaterial({ "Specular Color Scale" }), "kSpecular"),
		row(InMaterial({ "Refraction Power" }), "kTempRefraction"),
		row(InMaterial({ "Refraction Power" }), "kRefraction"),
		row(InMaterial({ "Subsurface Light Rolloff" }), "kSoftLighting"),
		row(InMaterial({ "Subsurface Light Rolloff" }), "kRimLighting"),
		row(InMaterial({ "Rim Light Power" }), "kSoftLighting"),
		row(InMaterial({ "Rim Light Power" }), "kRimLighting"),
		row(Slot(2, 7), "kBackLighting"),
		row(Slot(2, 2), "kRimLighting"),
		row(Slot(2, 2), "kSoftLighting"),
	});
	// The specular map wants both flags: each is the switch while the other is set.
	property->flags = Bit(0);
	table.Walk({ row(Slot(2, 7), "kModelSpaceNormals") });
	property->flags = Bit(12);
	table.Walk({ row(Slot(2, 7), "kSpecular") });

	// The property's emissive colour is an object of its own, which this
	// property has not had so far.
	table.Walk({ vtlui::ShownWhileRow{ { Node(kShape), Node(kProperty), "Emissive Color", "##X" }, [this] {
		property->emissiveColor = game::NewColor({ 1.0f, 0.5f, 0.0f });
		return testing::AssertionSuccess();
	} } });
}
