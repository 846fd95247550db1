// The shader property, material and texture-set editors in real frames: the
// texture slots each material and its flags list, the 64 shader flags, the
// controls that follow the flags, clamp modes outside the table, the
// texture reload after a path change, the effect material's texture loads,
// the contexts the nested editors need, and the emissive colour in the
// game's picture.
#include <gmock/gmock.h>

#include <game/Materials.h>
#include <game/Renderer.h>
#include <spdlog/sinks/base_sink.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "Gui/ShaderEditors.h"
#include "Pictures.h"
#include "GraphText.h"
#include "SceneFixture.h"

namespace
{
	namespace fs = std::filesystem;
	using game::GameClass;
	using VTL::SNiObjectEditor::TextureSlot;

	constexpr std::uint64_t Bit(int i) { return std::uint64_t{ 1 } << i; }

	// A shape lit through a property, its material and the material's set.
	struct Lit
	{
		RE::BSTriShape* shape;
		RE::BSLightingShaderProperty* property;
		RE::BSLightingShaderMaterialBase* material;
		RE::BSShaderTextureSet* set;
	};

	Lit MakeLit(GameClass materialType, std::uint64_t flags)
	{
		auto* shape = game::New<RE::BSTriShape>(GameClass::TriShape);
		RE::BSFixedString_Set(&shape->name, "Shape");
		auto* property = game::New<RE::BSLightingShaderProperty>(GameClass::LightingShaderProperty);
		property->flags = flags;
		property->emissiveColor = game::NewColor({ 1.0f, 0.5f, 0.0f });
		auto* material = static_cast<RE::BSLightingShaderMaterialBase*>(game::NewMaterial(materialType));
		auto* set = game::New<RE::BSShaderTextureSet>(GameClass::TextureSet);
		for (int i = 0; i < RE::BSShaderTextureSet::kSlots; ++i) {
			RE::BSFixedString_Set(&set->textures[i], fmt::format("t{}.dds", i).c_str());
		}
		game::SetTextureSet(material, set);
		game::SetMaterial(property, material);
		property->IncRefCount();
		shape->properties[0] = property;
		return { shape, property, material, set };
	}

	// Every line of the default logger with its source location.
	class SourceSink : public spdlog::sinks::base_sink<std::mutex>
	{
	public:
		struct Line
		{
			spdlog::level::level_enum level;
			std::string text;
			std::string file;
			int line;
			std::string function;
		};
		std::vector<Line> lines()
		{
			std::lock_guard guard(mutex_);
			return _lines;
		}

	protected:
		void sink_it_(const spdlog::details::log_msg& message) override
		{
			_lines.push_back({ message.level, std::string(message.payload.data(), message.payload.size()),
				message.source.filename != nullptr ? message.source.filename : "", message.source.line,
				message.source.funcname != nullptr ? message.source.funcname : "" });
		}
		void flush_() override {}

	private:
		std::vector<Line> _lines;
	};

	class ShaderEditors : public vtltest::RootFixture
	{
	protected:
		void SetUp() override
		{
			RootFixture::SetUp();
			sources = std::make_shared<SourceSink>();
			spdlog::default_logger()->sinks().push_back(sources);
		}

		Lit Attach(GameClass materialType, std::uint64_t flags)
		{
			const Lit lit = MakeLit(materialType, flags);
			game::AttachChild(root, lit.shape);
			return lit;
		}

		vtlui::Item Property() const { return Root({ "[Child] <BSTriShape> Shape##0", "[Property] <BSLightingShaderProperty>##0" }); }
		vtlui::Item Material(const Lit& lit) const
		{
			return ui.Within(Property(), { fmt::format("[Material] <{}>", game::RowOf(game::ClassOf(reinterpret_cast<RE::NiObject*>(lit.material))).name) });
		}
		vtlui::Item Set(const Lit& lit) const { return ui.Within(Material(lit), { "[Texture Set] <BSShaderTextureSet>" }); }

		// Opens the shape down to the node given.
		testing::AssertionResult OpenTo(const vtlui::Item& last, const Lit& lit)
		{
			for (const vtlui::Item& node : { Root({ "[Child] <BSTriShape> Shape##0" }), Property(), Material(lit), Set(lit) }) {
				if (!ui.IsTreeNodeOpen(node)) {
					if (auto opened = ui.Open(node); !opened) {
						return opened;
					}
				}
				if (node.id == last.id) {
					break;
				}
			}
			return testing::AssertionSuccess();
		}

		// Reports whether the edited graph changed in any frame from now on.
		void WatchChanges()
		{
			changed = false;
			inScene = [this] { changed |= editChanged; };
		}

		std::shared_ptr<SourceSink> sources;
		bool changed{ false };
	};
}

TEST_F(ShaderEditors, TheTextureSlotsFollowTheMaterialsFeatureAndTheShaderFlags)
{
	struct Case
	{
		GameClass material;
		std::uint64_t flags;
		std::vector<std::pair<int, std::string>> slots;
	};
	const std::pair<int, std::string> diffuse{ 0, "Diffuse" }, normal{ 1, "Normal" };
	const Case cases[] = {
		{ GameClass::EnvmapMaterial, 0, { diffuse, normal, { 4, "Environment Map" }, { 5, "Environment Mask" } } },
		{ GameClass::EyeMaterial, 0, { diffuse, normal, { 4, "Environment Map" }, { 5, "Environment Mask" } } },
		{ GameClass::FaceTintMaterial, 0, { diffuse, normal, { 2, "Subsurface" }, { 2, "Detail" }, { 6, "Tint" } } },
		{ GameClass::GlowmapMaterial, Bit(58), { diffuse, normal, { 2, "Glowmap" }, { 2, "Rimlight Mask" } } },
		{ GameClass::MultiLayerParallaxMaterial, Bit(59),
			{ diffuse, normal, { 4, "Environment Map" }, { 5, "Environment Mask" }, { 6, "Multilayer" }, { 7, "Backlight Mask" } } },
		{ GameClass::ParallaxOccMaterial, Bit(57), { diffuse, normal, { 3, "Height" }, { 2, "Softlight Mask" } } },
		// Rim lighting wins over soft lighting.
		{ GameClass::SparkleMaterial, Bit(57) | Bit(58), { diffuse, normal, { 2, "Rimlight Mask" } } },
		// Specular alone lists no specular map; with model-space normals it does.
		{ GameClass::HairTintMaterial, Bit(0), { diffuse, normal } },
		{ GameClass::HairTintMaterial, Bit(0) | Bit(12), { diffuse, normal, { 7, "Specular" } } },
		{ GameClass::LightingMaterial, Bit(59) | Bit(58) | Bit(0) | Bit(12),
			{ diffuse, normal, { 7, "Backlight Mask" }, { 2, "Rimlight Mask" }, { 7, "Specular" } } },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(game::RowOf(c.material).name);
		const Lit lit = MakeLit(c.material, c.flags);
		const VTL::SNiObjectEditor::BSShaderTextureSetEditorContext context{ root, nullptr, lit.property, lit.material };
		std::vector<std::pair<int, std::string>> slots;
		for (const TextureSlot& slot : VTL::SNiObjectEditor::GetTextureSlots(context)) {
			slots.emplace_back(slot.slot, slot.label);
		}
		EXPECT_EQ(slots, c.slots);
		lit.shape->DecRefCount();
	}
}

TEST_F(ShaderEditors, EveryOneOfTheSixtyFourFlagsTogglesItsOwnBitAsAChange)
{
	const Lit lit = Attach(GameClass::EnvmapMaterial, Bit(5) | Bit(40));
	ASSERT_TRUE(OpenTo(Property(), lit));
	const vtlui::Item flags = ui.Within(Property(), { "Flags" });
	ASSERT_TRUE(ui.Open(flags));
	const char* names[] = { "kSpecular", "kSkinned", "kTempRefraction", "kVertexAlpha", "kGrayscaleToPaletteColor",
		"kGrayscaleToPaletteAlpha", "kFalloff", "kEnvMap", "kReceiveShadows", "kCastShadows", "kFace", "kParallax", "kModelSpaceNormals",
		"kNonProjectiveShadows", "kMultiTextureLandscape", "kRefraction", "kRefractionFalloff", "kEyeReflect", "kHairTint",
		"kScreendoorAlphaFade", "kLocalMapClear", "kFaceGenRGBTint", "kOwnEmit", "kProjectedUV", "kMultipleTextures",
		"kRemappableTextures", "kDecal", "kDynamicDecal", "kParallaxOcclusion", "kExternalEmittance", "kSoftEffect", "kZBufferTest",
		"kZBufferWrite", "kLODLandscape", "kLODObjects", "kNoFade", "kTwoSided", "kVertexColors", "kGlowMap", "kAssumeShadowmask",
		"kCharacterLighting", "kMultiIndexSnow", "kVertexLighting", "kUniformScale", "kFitSlope", "kBillboard", "kNoLODLandBlend",
		"kEnvmapLightFade", "kWireframe", "kWeaponBlood", "kHideOnLocalMap", "kPremultAlpha", "kCloudLOD", "kAnisotropicLighting",
		"kNoTransparencyMultiSample", "kMenuScreen", "kMultiLayerParallax", "kSoftLighting", "kRimLighting", "kBackLighting", "kSnow",
		"kTreeAnim", "kEffectLighting", "kHDLODObjects" };
	static_assert(std::size(names) == 64);
	// Row i is bit i.
	for (int i = 0; i < 64; ++i) {
		SCOPED_TRACE(names[i]);
		const vtlui::Item box = ui.Within(flags, { names[i] });
		ASSERT_TRUE(ui.Reveal(box).has_value());
		const std::uint64_t before = lit.property->flags;
		WatchChanges();
		ASSERT_TRUE(ui.Click(box));
		EXPECT_EQ(lit.property->flags, before ^ Bit(i));
		EXPECT_TRUE(changed);
	}
	// Every bit was turned over once.
	EXPECT_EQ(lit.property->flags, ~(Bit(5) | Bit(40)));
}

TEST_F(ShaderEditors, TheLightingMaterialShowsTheControlsItsFlagsAskFor)
{
	struct Case
	{
		std::uint64_t flags;
		bool specular;
		bool refraction;
		bool subsurface;
	};
	const Case cases[] = {
		{ 0, false, false, false },
		{ Bit(0), true, false, false },
		{ Bit(2), false, true, false },
		{ Bit(15), false, true, false },
		{ Bit(57), false, false, true },
		{ Bit(58), false, false, true },
		{ Bit(0) | Bit(15) | Bit(58), true, true, true },
	};
	const Lit lit = Attach(GameClass::ParallaxOccMaterial, 0);
	ASSERT_TRUE(OpenTo(Material(lit), lit));
	const vtlui::Item material = Material(lit);
	for (const Case& c : cases) {
		SCOPED_TRACE(c.flags);
		lit.property->flags = c.flags;
		ui.Frame();
		const auto shown = [&](const char* label) { return ui.Reveal(ui.Within(material, { label })).has_value(); };
		const auto shownPair = [&](const char* label) { return ui.Reveal(ui.Component(ui.Within(material, { label }), 0)).has_value(); };
		EXPECT_EQ(ui.Reveal(ui.Within(material, { "Specular Color", "##X" })).has_value(), c.specular);
		for (const char* label : { "Specular Power", "Specular Color Scale" }) {
			EXPECT_EQ(shown(label), c.specular) << label;
		}
		EXPECT_EQ(shown("Refraction Power"), c.refraction);
		for (const char* label : { "Subsurface Light Rolloff", "Rim Light Power" }) {
			EXPECT_EQ(shown(label), c.subsurface) << label;
		}
		// Always there, with the material type's own controls after them.
		for (const char* label : { "Texture Clamp Mode", "Alpha", "Max Passes", "Scale" }) {
			EXPECT_TRUE(shown(label)) << label;
		}
		EXPECT_TRUE(shownPair("UV Offset 0"));
		EXPECT_TRUE(shownPair("UV Scale 0"));
	}
	ASSERT_TRUE(ui.SetValue(ui.Within(material, { "Max Passes" }), "6"));
	EXPECT_EQ(static_cast<RE::BSLightingShaderMaterialParallaxOcc*>(lit.material)->maxPasses, 6.0f);
}

TEST_F(ShaderEditors, AClampModeOutsideTheTableShowsNoPreviewAndAPickWritesIt)
{
	// The lighting material's 32-bit mode and the effect material's 8-bit one.
	const Lit lit = Attach(GameClass::HairTintMaterial, 0);
	lit.material->textureClampMode = 4;
	auto* glass = game::New<RE::BSTriShape>(GameClass::TriShape);
	RE::BSFixedString_Set(&glass->name, "Glass");
	auto* effect = game::New<RE::BSEffectShaderProperty>(GameClass::EffectShaderProperty);
	auto* effectMaterial = static_cast<RE::BSEffectShaderMaterial*>(game::NewMaterial(GameClass::EffectMaterial));
	effectMaterial->textureClampMode = 200;
	game::SetMaterial(effect, effectMaterial);
	effect->IncRefCount();
	glass->properties[0] = effect;
	game::AttachChild(root, glass);
	ASSERT_TRUE(OpenTo(Material(lit), lit));
	const vtlui::Item glassMaterial = Root({ "[Child] <BSTriShape> Glass##1", "[Property] <BSEffectShaderProperty>##0", "[Material] <BSEffectShaderMaterial>" });
	ASSERT_TRUE(ui.Open(Root({ "[Child] <BSTriShape> Glass##1" })));
	ASSERT_TRUE(ui.Open(Root({ "[Child] <BSTriShape> Glass##1", "[Property] <BSEffectShaderProperty>##0" })));
	ASSERT_TRUE(ui.Open(glassMaterial));
	struct Case
	{
		vtlui::Item combo;
		const char* entry;
		std::function<int()> value;
		int expected;
	};
	const Case cases[] = {
		{ ui.Within(Material(lit), { "Texture Clamp Mode" }), "kClampSWrapT", [&] { return static_cast<int>(lit.material->textureClampMode); }, 1 },
		{ ui.Within(glassMaterial, { "Texture Clamp Mode" }), "kWrapSClampT", [&] { return static_cast<int>(effectMaterial->textureClampMode); }, 2 },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.combo.path);
		EXPECT_EQ(ui.ComboPreview(c.combo), "");
		WatchChanges();
		ASSERT_TRUE(ui.ChooseComboEntry(c.combo, { c.entry }));
		EXPECT_EQ(c.value(), c.expected);
		EXPECT_TRUE(changed);
		EXPECT_EQ(ui.ComboPreview(c.combo), c.entry);
	}
}

TEST_F(ShaderEditors, ABlendModeOfElevenToFifteenShowsNoPreviewInEitherCombo)
{
	auto* shape = game::New<RE::BSTriShape>(GameClass::TriShape);
	RE::BSFixedString_Set(&shape->name, "Glass");
	auto* alpha = game::New<RE::NiAlphaProperty>(GameClass::AlphaProperty);
	alpha->IncRefCount();
	shape->properties[1] = alpha;
	game::AttachChild(root, shape);
	const vtlui::Item node = Root({ "[Child] <BSTriShape> Glass##0", "[Property] <NiAlphaProperty>##0" });
	ASSERT_TRUE(ui.Open(Root({ "[Child] <BSTriShape> Glass##0" })));
	ASSERT_TRUE(ui.Open(node));
	const std::uint16_t others = 0x1 | 0x200 | (3 << 10) | 0x2000;
	for (std::uint16_t mode = 11; mode <= 15; ++mode) {
		SCOPED_TRACE(mode);
		alpha->flags = static_cast<std::uint16_t>(others | (mode << 1) | (mode << 5));
		ui.Frame();
		EXPECT_EQ(ui.ComboPreview(ui.Within(node, { "Source Blend Mode" })), "");
		EXPECT_EQ(ui.ComboPreview(ui.Within(node, { "Destination Blend Mode" })), "");
		ASSERT_TRUE(ui.ChooseComboEntry(ui.Within(node, { "Destination Blend Mode" }), { "kOne" }));
		EXPECT_EQ(alpha->flags, static_cast<std::uint16_t>(others | (mode << 1)));
	}
}

TEST_F(ShaderEditors, AChangedTexturePathDropsTheLoadedTextureAndReloadsTheSetOnce)
{
	const Lit lit = Attach(GameClass::FaceTintMaterial, 0);
	ASSERT_TRUE(OpenTo(Set(lit), lit));
	ui.RunFrames(3);
	// Frames without a change reload nothing.
	EXPECT_TRUE(world().loadTextureSetCalls.empty());
	RE::NiSourceTexture* old = lit.material->diffuseTexture;
	ASSERT_NE(old, nullptr);
	EXPECT_EQ(old->refCount, 1u);
	const std::size_t destroyed = world().destroyedSceneObjects.size();
	WatchChanges();
	// Ctrl+A, then one character: a single frame changes the path.
	ASSERT_TRUE(ui.TypeInto(ui.Within(Set(lit), { 0, "0", "##TextEdit" }), "x"));
	EXPECT_STREQ(lit.set->textures[0].c_str(), "x");
	EXPECT_TRUE(changed);
	ASSERT_EQ(world().loadTextureSetCalls.size(), 1u);
	EXPECT_EQ(world().loadTextureSetCalls[0].first, lit.material);
	EXPECT_EQ(world().loadTextureSetCalls[0].second, lit.set);
	const std::vector<const RE::NiRefObject*> gone(world().destroyedSceneObjects.begin() + static_cast<std::ptrdiff_t>(destroyed),
		world().destroyedSceneObjects.end());
	EXPECT_THAT(gone, testing::Contains(old));
	ASSERT_NE(lit.material->diffuseTexture, nullptr);
	EXPECT_STREQ(lit.material->diffuseTexture->path.c_str(), "x");
	ui.RunFrames(3);
	EXPECT_EQ(world().loadTextureSetCalls.size(), 1u);
}

TEST_F(ShaderEditors, TheFirstUVOffsetAndScaleCarryTheSecondAlongAndReportNoChange)
{
	const Lit lit = Attach(GameClass::EnvmapMaterial, 0);
	ASSERT_TRUE(OpenTo(Material(lit), lit));
	struct Case
	{
		const char* label;
		RE::NiPoint2* pair;
	};
	const Case cases[] = { { "UV Offset 0", lit.material->uvOffset }, { "UV Scale 0", lit.material->uvScale } };
	for (const Case& c : cases) {
		SCOPED_TRACE(c.label);
		WatchChanges();
		ASSERT_TRUE(ui.SetValue(ui.Component(ui.Within(Material(lit), { c.label }), 0), "0.5"));
		ASSERT_TRUE(ui.SetValue(ui.Component(ui.Within(Material(lit), { c.label }), 1), "-2"));
		EXPECT_EQ(c.pair[0].x, 0.5f);
		EXPECT_EQ(c.pair[0].y, -2.0f);
		EXPECT_EQ(c.pair[1].x, 0.5f);
		EXPECT_EQ(c.pair[1].y, -2.0f);
		EXPECT_FALSE(changed);
	}
}

TEST_F(ShaderEditors, BothFieldsOfARepeatedSlotOpenDialogsOfTheirOwnAndEditOnePath)
{
	const fs::path working = fs::canonical(folders.game());
	fs::create_directories(working / "Data" / "Textures");
	vtltest::WriteFile(working / "Data" / "Textures" / "skin.dds", "");
	ASSERT_EQ(::chdir(working.c_str()), 0);
	const Lit lit = Attach(GameClass::FaceTintMaterial, 0);
	ASSERT_TRUE(OpenTo(Set(lit), lit));
	// "Subsurface" and "Detail" stand third and fourth, both on slot 2.
	const vtlui::Item subsurface = ui.Within(Set(lit), { 2, "2" });
	const vtlui::Item detail = ui.Within(Set(lit), { 3, "2" });
	const auto dialog = [&](const vtlui::Item& field) { return "Choose File##" + std::to_string(ui.Within(field, { "2" }).id); };
	const auto shown = [&](const vtlui::Item& field) {
		const ImGuiWindow* window = ui.Window(dialog(field));
		return window != nullptr && window->Active;
	};
	ASSERT_TRUE(ui.Click(ui.Within(subsurface, { "Browse" })));
	EXPECT_TRUE(shown(subsurface));
	EXPECT_FALSE(shown(detail));
	ASSERT_TRUE(ui.Click(ui.Within(detail, { "Browse" })));
	EXPECT_FALSE(shown(subsurface));
	ASSERT_TRUE(shown(detail));
	WatchChanges();
	for (const char* folder : { "Data", "Textures" }) {
		ASSERT_TRUE(ui.Click(ui.Find(ui.ChildWindow(dialog(detail), { "##Entries" }), { folder, "##entry" })));
	}
	ASSERT_TRUE(ui.Click(ui.Find(ui.ChildWindow(dialog(detail), { "##Entries" }), { "skin.dds", "##entry" })));
	ASSERT_TRUE(ui.Click(ui.Find(dialog(detail), { "OK" })));
	EXPECT_STREQ(lit.set->textures[2].c_str(), "Textures\\skin.dds");
	EXPECT_TRUE(changed);
	// The other field of the slot shows the path it now holds, and edits it.
	EXPECT_EQ(ui.ShownValue(ui.Within(subsurface, { "##TextEdit" })), "Textures\\skin.dds");
	ASSERT_TRUE(ui.TypeInto(ui.Within(subsurface, { "##TextEdit" }), "y"));
	EXPECT_STREQ(lit.set->textures[2].c_str(), "y");
	EXPECT_EQ(ui.ShownValue(ui.Within(detail, { "##TextEdit" })), "y");
}

TEST_F(ShaderEditors, TheEffectMaterialsPathsLoadThroughTheGameAndItsClampPickIsAChange)
{
	auto* shape = game::New<RE::BSTriShape>(GameClass::TriShape);
	RE::BSFixedString_Set(&shape->name, "Glass");
	auto* effect = game::New<RE::BSEffectShaderProperty>(GameClass::EffectShaderProperty);
	auto* material = static_cast<RE::BSEffectShaderMaterial*>(game::NewMaterial(GameClass::EffectMaterial));
	RE::BSFixedString_Set(&material->sourceTexturePath, "source.dds");
	RE::BSFixedString_Set(&material->greyscaleTexturePath, "grey.dds");
	game::MakeMaterialTextures(material);
	game::SetMaterial(effect, material);
	effect->IncRefCount();
	shape->properties[0] = effect;
	game::AttachChild(root, shape);
	const vtlui::Item node = Root({ "[Child] <BSTriShape> Glass##0", "[Property] <BSEffectShaderProperty>##0", "[Material] <BSEffectShaderMaterial>" });
	ASSERT_TRUE(ui.Open(Root({ "[Child] <BSTriShape> Glass##0" })));
	ASSERT_TRUE(ui.Open(Root({ "[Child] <BSTriShape> Glass##0", "[Property] <BSEffectShaderProperty>##0" })));
	ASSERT_TRUE(ui.Open(node));
	struct Case
	{
		const char* field;
		RE::NiSourceTexture** texture;
		RE::BSFixedString* path;
	};
	const Case cases[] = { { "Source Texture", &material->sourceTexture, &material->sourceTexturePath },
		{ "Greyscale Texture", &material->greyscaleTexture, &material->greyscaleTexturePath } };
	for (const Case& c : cases) {
		SCOPED_TRACE(c.field);
		RE::NiSourceTexture* old = *c.texture;
		ASSERT_NE(old, nullptr);
		const std::size_t loads = world().textureLoads.size();
		const std::size_t destroyed = world().destroyedSceneObjects.size();
		WatchChanges();
		ASSERT_TRUE(ui.TypeInto(ui.Within(node, { c.field, "##TextEdit" }), "z"));
		EXPECT_TRUE(changed);
		ASSERT_EQ(world().textureLoads.size(), loads + 1);
		EXPECT_EQ(world().textureLoads.back(), "z");
		EXPECT_EQ(world().destroyedSceneObjects.size(), destroyed + 1);
		EXPECT_EQ(world().destroyedSceneObjects.back(), old);
		ASSERT_NE(*c.texture, nullptr);
		EXPECT_STREQ((*c.texture)->path.c_str(), "z");
		EXPECT_EQ((*c.texture)->refCount, 1u);
		EXPECT_STREQ(c.path->c_str(), "z");
	}
	// The drags write the falloff, the colour and the two floats after the textures.
	ASSERT_TRUE(ui.SetValue(ui.Component(ui.Within(node, { "Falloff Opacity Range" }), 1), "0.25"));
	EXPECT_EQ(material->falloffStopOpacity, 0.25f);
	ASSERT_TRUE(ui.SetValue(ui.Within(node, { "Soft Falloff Depth" }), "40"));
	EXPECT_EQ(material->softFalloffDepth, 40.0f);
	ASSERT_TRUE(ui.SetValue(ui.Within(node, { "Base Color Scale" }), "2"));
	EXPECT_EQ(material->baseColorScale, 2.0f);
	EXPECT_EQ(material->softFalloffDepth, 40.0f);
}

TEST_F(ShaderEditors, AMaterialOrTextureSetEditorWithoutItsContextLogsAndDrawsNothing)
{
	const Lit lit = Attach(GameClass::FaceTintMaterial, Bit(0));
	VTL::SNiObjectEditor::NiObjectContext plain{ root, nullptr };
	// Laid out as the set's context begins, but built by no material.
	VTL::SNiObjectEditor::BSShaderMaterialEditorContext materialContext{ root, nullptr, lit.property };
	struct Case
	{
		VTL::SNiObjectEditor::EditorFunction editor;
		void* object;
		void* context;
		const char* text;
		int line;
		const char* function;
		const char* control;
	};
	const Case cases[] = {
		{ &VTL::SNiObjectEditor::BSLightingShaderMaterialBaseEditor, lit.material, nullptr, "BSShaderMaterialEditorContext is not provided!",
			836, "BSLightingShaderMaterialBaseEditor", "Texture Clamp Mode" },
		{ &VTL::SNiObjectEditor::BSLightingShaderMaterialBaseEditor, lit.material, &plain, "BSShaderMaterialEditorContext is not provided!",
			836, "BSLightingShaderMaterialBaseEditor", "Alpha" },
		{ &VTL::SNiObjectEditor::BSShaderTextureSetEditor, lit.set, nullptr, "BSShaderTextureSetEditorContext is not provided!", 527,
			"BSShaderTextureSetEditor", "0" },
		{ &VTL::SNiObjectEditor::BSShaderTextureSetEditor, lit.set, &materialContext, "BSShaderTextureSetEditorContext is not provided!",
			527, "BSShaderTextureSetEditor", "0" },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.function);
		const std::size_t before = sources->lines().size();
		bool result = true;
		inScene = [&] {
			ImGui::PushID("Direct");
			result = c.editor(c.object, c.context);
			ImGui::PopID();
		};
		ui.Frame();
		inScene = {};
		EXPECT_FALSE(result);
		EXPECT_FALSE(ui.Locate(InScene({ "Direct", c.control })).has_value());
		const auto lines = sources->lines();
		ASSERT_EQ(lines.size(), before + 1);
		const SourceSink::Line& line = lines.back();
		EXPECT_EQ(line.level, spdlog::level::err);
		EXPECT_EQ(line.text, c.text);
		EXPECT_EQ(line.file, "Gui\\NiObjectEditor");
		EXPECT_EQ(line.line, c.line);
		EXPECT_THAT(line.function, testing::HasSubstr(std::string("VTL::SNiObjectEditor::") + c.function + "(void*, void*)"));
	}
	// Reached through its property and material, neither logs.
	const std::size_t before = sources->lines().size();
	ASSERT_TRUE(OpenTo(Set(lit), lit));
	ui.RunFrames(2);
	EXPECT_EQ(sources->lines().size(), before);
}

namespace
{
	class ShaderPicture : public vtltest::SceneFixture
	{
	};
}

TEST_F(ShaderPicture, EditingTheEmissiveColourRecoloursTheShapesMark)
{
	Start(true, true);
	drawMainWindow = false;
	auto* ember = static_cast<RE::BSTriShape*>(const_cast<RE::NiAVObject*>(vtltest::FindNode(Shrine(), "Ember")));
	ASSERT_NE(ember, nullptr);
	const POINT mark = host->renderer().ScreenPoint(ember->world.translate);
	// The default world's ember glows orange: (1, 0.25, 0).
	EXPECT_EQ(PixelsAt(0xFF4000, mark), 9u);

	edited = ember;
	ui.Frame();
	const vtlui::Item node = InScene({ "", "<BSTriShape> Ember" });
	ASSERT_TRUE(ui.Open(node));
	const vtlui::Item property = ui.Within(node, { "[Property] <BSLightingShaderProperty>##0" });
	ASSERT_TRUE(ui.Open(property));
	bool changed = false;
	inScene = [&] { changed |= editChanged; };
	ASSERT_TRUE(ui.SetValue(ui.Within(property, { "Emissive Color", "##Y" }), "255"));
	EXPECT_TRUE(changed);
	const auto* colour = static_cast<RE::BSLightingShaderProperty*>(ember->properties[0])->emissiveColor;
	EXPECT_EQ(colour->green, 1.0f);
	EXPECT_EQ(PixelsAt(0xFF4000, mark), 0u);
	EXPECT_EQ(PixelsAt(0xFFFF00, mark), 9u);
	edited = nullptr;
	inScene = {};
	ui.Frame();
}
