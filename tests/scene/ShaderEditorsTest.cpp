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
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <span>
#include <utility>

#include "ColourChannels.h"
#include "FlagNames.h"
#include "Gui/SceneGraph/ShaderEditors.h"
#include "Pictures.h"
#include "GraphText.h"
#include "SceneFixture.h"

namespace
{
	namespace fs = std::filesystem;
	using game::GameClass;
	using VTL::SNiObjectEditor::TextureSlot;

	using vtltest::Bit;

	// A shape lit through a property, its material and the material's set.
	struct Lit
	{
		// Plain pointers that hold no count of their own: they are good only while the graph keeps
		// the objects. A test that swaps the material or drops the set leaves the old pointer here
		// unchanged.
		RE::BSTriShape* shape;
		RE::BSLightingShaderProperty* property;
		RE::BSLightingShaderMaterialBase* material;
		RE::BSShaderTextureSet* set;
	};

	// Builds the chain from both ends: the set goes into the material, the material into the
	// property and the property into the shape's first slot. The shape is not attached to anything
	// yet; Attach does that.
	Lit MakeLit(GameClass materialType, std::uint64_t flags)
	{
		auto* shape = game::New<RE::BSTriShape>(GameClass::TriShape);
		RE::BSFixedString_Set(&shape->name, "Shape");
		auto* property = game::New<RE::BSLightingShaderProperty>(GameClass::LightingShaderProperty);
		property->flags = flags;
		property->emissiveColor = game::NewColor({ 1.0f, 0.5f, 0.0f });
		// The cast is not checked at run time, so materialType must name one of the lighting
		// material classes. The effect material has a layout of its own and is built in
		// AttachGlass instead.
		auto* material = static_cast<RE::BSLightingShaderMaterialBase*>(game::NewMaterial(materialType));
		auto* set = game::New<RE::BSShaderTextureSet>(GameClass::TextureSet);
		for (int i = 0; i < RE::BSShaderTextureSet::kSlots; ++i) {
			// Every slot gets a path that names its index, such as "t2.dds" in slot 2, so no two
			// slots start out with the same text.
			RE::BSFixedString_Set(&set->textures[i], fmt::format("t{}.dds", i).c_str());
		}
		game::SetTextureSet(material, set);
		game::SetMaterial(property, material);
		// The slot is a plain pointer that counts nothing, so the reference it stands for is added
		// by hand before the store.
		property->IncRefCount();
		shape->properties[0] = property;
		return { shape, property, material, set };
	}

	// Every line of the default logger with its source location.
	class SourceSink : public spdlog::sinks::base_sink<std::mutex>
	{
	public:
		// Owns copies of all the text. The payload that spdlog hands to a sink is only a view,
		// good for the length of the call, while the tests read the lines after the frame is over.
		struct Line
		{
			spdlog::level::level_enum level;
			std::string text;
			std::string file;
			int line;
			std::string function;
		};
		// Returns a copy made under the sink's lock, so the caller can keep and index it while
		// more lines arrive. Two calls give two separate vectors; take iterators from one of them
		// only.
		std::vector<Line> lines()
		{
			std::lock_guard guard(mutex_);
			return _lines;
		}

	protected:
		// Runs with mutex_ already held by base_sink. Locking it again here, as lines() does,
		// would lock a std::mutex twice in one thread.
		void sink_it_(const spdlog::details::log_msg& message) override
		{
			// A message logged without a source location has null for the file and function names.
			// They become empty strings, because a std::string must not be built from a null
			// pointer.
			_lines.push_back({ message.level, std::string(message.payload.data(), message.payload.size()),
				message.source.filename != nullptr ? message.source.filename : "", message.source.line,
				message.source.funcname != nullptr ? message.source.funcname : "" });
		}
		void flush_() override {}

	private:
		std::vector<Line> _lines;
	};

	// Runs every test on the open node "Root" with a second sink on the logger. The label helpers
	// compute ids from text and do not look at the screen, so they also work for nodes that are
	// closed or gone.
	class ShaderEditors : public vtltest::RootFixture
	{
	protected:
		void SetUp() override
		{
			// Must come first: the base SetUp calls Start, which replaces the default logger. A
			// sink added before that would stay on the logger that was replaced and see nothing.
			RootFixture::SetUp();
			sources = std::make_shared<SourceSink>();
			spdlog::default_logger()->sinks().push_back(sources);
		}

		// Child labels carry the index of the child. Property() looks for "###Child##0", so the
		// lit shape has to be the first one attached to the root; a shape attached after it is
		// found at "###Child##1".
		Lit Attach(GameClass materialType, std::uint64_t flags)
		{
			const Lit lit = MakeLit(materialType, flags);
			game::AttachChild(root, lit.shape);
			return lit;
		}

		// A shape "Glass" blended through an alpha property in its second slot.
		RE::NiAlphaProperty* AttachAlpha()
		{
			auto* shape = game::New<RE::BSTriShape>(GameClass::TriShape);
			RE::BSFixedString_Set(&shape->name, "Glass");
			auto* alpha = game::New<RE::NiAlphaProperty>(GameClass::AlphaProperty);
			alpha->IncRefCount();
			// Slot 0 is where the other helpers put the shader property, and slot 1 takes the
			// alpha property. This shape leaves slot 0 as it was made.
			shape->properties[1] = alpha;
			game::AttachChild(root, shape);
			return alpha;
		}

		// A shape "Glass" shaded through an effect property; its material.
		RE::BSEffectShaderMaterial* AttachGlass()
		{
			// The child index in the label depends on the order of attaching: after Attach the
			// glass is "###Child##1", alone it would be "###Child##0".
			auto* glass = game::New<RE::BSTriShape>(GameClass::TriShape);
			RE::BSFixedString_Set(&glass->name, "Glass");
			auto* effect = game::New<RE::BSEffectShaderProperty>(GameClass::EffectShaderProperty);
			auto* material = static_cast<RE::BSEffectShaderMaterial*>(game::NewMaterial(GameClass::EffectMaterial));
			game::SetMaterial(effect, material);
			effect->IncRefCount();
			glass->properties[0] = effect;
			game::AttachChild(root, glass);
			return material;
		}

		vtlui::Item Property() const { return Root({ "[Child] <BSTriShape> Shape###Child##0", "[Property] <BSLightingShaderProperty>##0" }); }
		// The label is built from the class of the material object itself. When a test gives the
		// property a material of another class, the node therefore gets another id and starts out
		// closed.
		vtlui::Item Material(const Lit& lit) const
		{
			return ui.Within(Property(), { fmt::format("[Material] <{}>", game::RowOf(game::ClassOf(reinterpret_cast<RE::NiObject*>(lit.material))).name) });
		}
		vtlui::Item Set(const Lit& lit) const { return ui.Within(Material(lit), { "[Texture Set] <BSShaderTextureSet>" }); }

		// Opens the shape down to the node given.
		testing::AssertionResult OpenTo(const vtlui::Item& last, const Lit& lit)
		{
			// The list runs from parent to child, because a node is drawn, and can be clicked,
			// only once the node above it is open. Nodes already open are skipped, so the call can
			// be repeated after a change of material.
			for (const vtlui::Item& node : { Root({ "[Child] <BSTriShape> Shape###Child##0" }), Property(), Material(lit), Set(lit) }) {
				if (!ui.IsTreeNodeOpen(node)) {
					if (auto opened = ui.Open(node); !opened) {
						return opened;
					}
				}
				// Compared by id and after the opening, so the node asked for is opened too. An
				// item that is none of the four opens the whole chain.
				if (node.id == last.id) {
					break;
				}
			}
			return testing::AssertionSuccess();
		}

		// Reports whether the edited graph changed in any frame from now on.
		void WatchChanges()
		{
			// The flag is cleared first, so each call starts a new observation. The old content of
			// inScene is replaced, and a test that draws something of its own there cannot watch
			// at the same time.
			changed = false;
			// The "Scene" window calls inScene right after Edit, so editChanged is the result of
			// the same frame. One click or typed value takes several frames and the change may
			// show in just one of them, hence the |= instead of a plain assignment.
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
		// Slot index and label in the order of the list. The order is compared too, and a slot may
		// stand there twice: the glowmap material with bit 58 lists slot 2 as "Glowmap" for its
		// feature and again as "Rimlight Mask" for the flag.
		std::vector<std::pair<int, std::string>> slots;
	};
	const std::pair<int, std::string> diffuse{ 0, "Diffuse" }, normal{ 1, "Normal" };
	// Read together, the rows give bit 57 the softlight mask, bit 58 the rimlight mask (both in
	// slot 2) and bit 59 the backlight mask in slot 7. The entries that come from the flags follow
	// those of the material's feature.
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
		// The context is put together by hand with no stream, so the list is tested as a plain
		// function call, without drawing a frame or opening a node.
		const VTL::SNiObjectEditor::BSShaderTextureSetEditorContext context{ root, nullptr, lit.property, lit.material };
		std::vector<std::pair<int, std::string>> slots;
		// Emptied for every case, so that the comparison with a one-element vector below counts
		// the calls of this case alone.
		world().featureCalls.clear();
		for (const TextureSlot& slot : VTL::SNiObjectEditor::GetTextureSlots(context)) {
			slots.emplace_back(slot.slot, slot.label);
		}
		EXPECT_EQ(slots, c.slots);
		// The list asks the material for its feature once.
		EXPECT_EQ(world().featureCalls, std::vector<const RE::BSShaderMaterial*>{ static_cast<RE::BSShaderMaterial*>(lit.material) });
		lit.shape->DecRefCount();
	}
}

TEST_F(ShaderEditors, EveryOneOfTheSixtyFourFlagsTogglesItsOwnBitAsAChange)
{
	// Two bits start out set, one in each 32-bit half, so the loop covers switching a flag off as
	// well as on, and a mask cut to 32 bits would show.
	const Lit lit = Attach(GameClass::EnvmapMaterial, Bit(5) | Bit(40));
	ASSERT_TRUE(OpenTo(Property(), lit));
	const vtlui::Item flags = ui.Within(Property(), { "Flags" });
	ASSERT_TRUE(ui.Open(flags));
	const auto& names = vtltest::kShaderFlagNames;
	// Row i is bit i.
	for (int i = 0; i < 64; ++i) {
		SCOPED_TRACE(names[i]);
		const vtlui::Item box = ui.Within(flags, { names[i] });
		ASSERT_TRUE(ui.Reveal(box).has_value());
		// Read anew for each box, because the flags carry over from one row to the next. Comparing
		// with before ^ Bit(i) also proves that none of the other 63 bits moved.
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
	// Each flag stands alone first and then three are combined. Bits 2 and 15 each bring up the
	// refraction control, and bits 57 and 58 each bring up the two subsurface controls.
	const Case cases[] = {
		{ 0, false, false, false },
		{ Bit(0), true, false, false },
		{ Bit(2), false, true, false },
		{ Bit(15), false, true, false },
		{ Bit(57), false, false, true },
		{ Bit(58), false, false, true },
		{ Bit(0) | Bit(15) | Bit(58), true, true, true },
	};
	// This material class is used because it has two controls of its own, "Max Passes" and
	// "Scale", which have to show under any flags.
	const Lit lit = Attach(GameClass::ParallaxOccMaterial, 0);
	ASSERT_TRUE(OpenTo(Material(lit), lit));
	const vtlui::Item material = Material(lit);
	for (const Case& c : cases) {
		SCOPED_TRACE(c.flags);
		// The flags are written straight into the live property while its nodes stay open. The
		// frame after it lets the editor draw from the new value before anything is looked up.
		lit.property->flags = c.flags;
		ui.Frame();
		const auto shown = [&](const char* label) { return ui.Reveal(ui.Within(material, { label })).has_value(); };
		// A control for two floats is made of one item per component, so the first component is
		// looked for instead of the label itself.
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
	// Both values lie outside the table, 4 in the 32-bit field here and 200 in the 8-bit field
	// below. As a signed byte 200 would read as -56, so the second case also covers a mode whose
	// top bit is set.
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
	// The glass was attached after the lit shape, so its child index is 1. Its property and
	// material nodes have to be opened one after the other, from the outside in.
	const vtlui::Item glassMaterial = Root({ "[Child] <BSTriShape> Glass###Child##1", "[Property] <BSEffectShaderProperty>##0", "[Material] <BSEffectShaderMaterial>" });
	ASSERT_TRUE(ui.Open(Root({ "[Child] <BSTriShape> Glass###Child##1" })));
	ASSERT_TRUE(ui.Open(Root({ "[Child] <BSTriShape> Glass###Child##1", "[Property] <BSEffectShaderProperty>##0" })));
	ASSERT_TRUE(ui.Open(glassMaterial));
	struct Case
	{
		vtlui::Item combo;
		const char* entry;
		// A function rather than a pointer, because the two fields differ in width. Both are
		// widened to int and read again after the pick.
		std::function<int()> value;
		int expected;
	};
	const Case cases[] = {
		{ ui.Within(Material(lit), { "Texture Clamp Mode" }), "kClampSWrapT", [&] { return static_cast<int>(lit.material->textureClampMode); }, 1 },
		{ ui.Within(glassMaterial, { "Texture Clamp Mode" }), "kWrapSClampT", [&] { return static_cast<int>(effectMaterial->textureClampMode); }, 2 },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.combo.path);
		// The preview has to be empty before the pick and show the entry's name after it, so the
		// two checks together prove that the combo follows the field.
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
	auto* alpha = AttachAlpha();
	const vtlui::Item node = Root({ "[Child] <BSTriShape> Glass###Child##0", "[Property] <NiAlphaProperty>##0" });
	ASSERT_TRUE(ui.Open(Root({ "[Child] <BSTriShape> Glass###Child##0" })));
	ASSERT_TRUE(ui.Open(node));
	// Makes 0x2E01: bits 0, 9, 10, 11 and 13, which is everything this test sets outside the two
	// blend modes. They must come through each pick unchanged.
	const std::uint16_t others = 0x1 | 0x200 | (3 << 10) | 0x2000;
	// A mode field is four bits wide, so 15 is the highest value it can hold. The loop covers all
	// the values from 11 up to that limit.
	for (std::uint16_t mode = 11; mode <= 15; ++mode) {
		SCOPED_TRACE(mode);
		// The source mode sits in bits 1 to 4 and the destination mode in bits 5 to 8. For mode 11
		// that adds 0x16 and 0x160, which gives 0x2F77.
		alpha->flags = static_cast<std::uint16_t>(others | (mode << 1) | (mode << 5));
		ui.Frame();
		EXPECT_EQ(ui.ComboPreview(ui.Within(node, { "Source Blend Mode" })), "");
		EXPECT_EQ(ui.ComboPreview(ui.Within(node, { "Destination Blend Mode" })), "");
		ASSERT_TRUE(ui.ChooseComboEntry(ui.Within(node, { "Destination Blend Mode" }), { "kOne" }));
		// "kOne" is written as 0, so only the destination bits are cleared. For mode 11 the result
		// is 0x2E17, with the source mode still at 11 although the combo had no name for it.
		EXPECT_EQ(alpha->flags, static_cast<std::uint16_t>(others | (mode << 1)));
	}
}

TEST_F(ShaderEditors, AChangedTexturePathDropsTheLoadedTextureAndReloadsTheSetOnce)
{
	const Lit lit = Attach(GameClass::FaceTintMaterial, 0);
	ASSERT_TRUE(OpenTo(Set(lit), lit));
	// Several idle frames with the set's fields on screen, to prove that merely drawing them does
	// not count as an edit.
	ui.RunFrames(3);
	// Frames without a change reload nothing.
	EXPECT_TRUE(world().loadTextureSetCalls.empty());
	RE::NiSourceTexture* old = lit.material->diffuseTexture;
	ASSERT_NE(old, nullptr);
	// With a count of one the material is the only holder, so letting go of the texture must
	// destroy it. After that, old serves only as an address to compare and must not be read
	// through.
	EXPECT_EQ(old->refCount, 1u);
	// The world's list keeps growing, so its length is noted here and only what is added later is
	// searched. Contains is used because other objects may be destroyed in the same reload.
	const std::size_t destroyed = world().destroyedSceneObjects.size();
	WatchChanges();
	// Ctrl+A, then one character: a single frame changes the path.
	ASSERT_TRUE(ui.TypeInto(ui.Within(Set(lit), { 0, "0", "##TextEdit" }), "x"));
	EXPECT_STREQ(lit.set->textures[0].c_str(), "x");
	EXPECT_TRUE(changed);
	// Checked with ASSERT because the lines below index element 0 of this list.
	ASSERT_EQ(world().loadTextureSetCalls.size(), 1u);
	EXPECT_EQ(world().loadTextureSetCalls[0].material, lit.material);
	EXPECT_EQ(world().loadTextureSetCalls[0].set, lit.set);
	// The editor let the texture go before asking the material to load the set.
	EXPECT_EQ(world().loadTextureSetCalls[0].diffuse, nullptr);
	const std::vector<const RE::NiRefObject*> gone(world().destroyedSceneObjects.begin() + static_cast<std::ptrdiff_t>(destroyed),
		world().destroyedSceneObjects.end());
	EXPECT_THAT(gone, testing::Contains(old));
	ASSERT_NE(lit.material->diffuseTexture, nullptr);
	EXPECT_STREQ(lit.material->diffuseTexture->path.c_str(), "x");
	// The new path is now the state at rest, so further frames must not load the set a second
	// time.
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
	// Both fields are arrays of two points. The pointer leads to the first, which the drags edit,
	// and pair[1] is the second, which has no typed value of its own here.
	const Case cases[] = { { "UV Offset 0", lit.material->uvOffset }, { "UV Scale 0", lit.material->uvScale } };
	for (const Case& c : cases) {
		SCOPED_TRACE(c.label);
		WatchChanges();
		// Component 0 is x and component 1 is y. After both are typed, each point must hold (0.5,
		// -2), so the copy covers both axes and keeps a negative value.
		ASSERT_TRUE(ui.SetValue(ui.Component(ui.Within(Material(lit), { c.label }), 0), "0.5"));
		ASSERT_TRUE(ui.SetValue(ui.Component(ui.Within(Material(lit), { c.label }), 1), "-2"));
		EXPECT_EQ(c.pair[0].x, 0.5f);
		EXPECT_EQ(c.pair[0].y, -2.0f);
		EXPECT_EQ(c.pair[1].x, 0.5f);
		EXPECT_EQ(c.pair[1].y, -2.0f);
		// The values did change, as checked above, yet Edit returned false in all the frames
		// watched. Code that waits for its result does not hear of these two controls.
		EXPECT_FALSE(changed);
	}
}

TEST_F(ShaderEditors, BothFieldsOfARepeatedSlotOpenDialogsOfTheirOwnAndEditOnePath)
{
	// The canonical form has no symbolic links in it, so the folder made here and the working
	// directory set below are the same path in the same spelling.
	const fs::path working = fs::canonical(folders.game());
	fs::create_directories(working / "Data" / "Textures");
	vtltest::WriteFile(working / "Data" / "Textures" / "skin.dds", "");
	// The dialog is browsed from this folder: the clicks below go to "Data" and then "Textures"
	// without leaving another folder first.
	ASSERT_EQ(::chdir(working.c_str()), 0);
	const Lit lit = Attach(GameClass::FaceTintMaterial, 0);
	ASSERT_TRUE(OpenTo(Set(lit), lit));
	// "Subsurface" and "Detail" stand third and fourth, both on slot 2.
	const vtlui::Item subsurface = ui.Within(Set(lit), { 2, "2" });
	// The number is the field's position in the list and the text is its slot. Both fields have
	// the slot "2", so only the position, 2 or 3, keeps their ids apart.
	const vtlui::Item detail = ui.Within(Set(lit), { 3, "2" });
	// The title ends in the id of the field the dialog belongs to, so two fields on one slot get
	// two windows. The same title is then used to find the window's buttons.
	const auto dialog = [&](const vtlui::Item& field) { return "Choose File##" + std::to_string(ui.Within(field, { "2" }).id); };
	const auto shown = [&](const vtlui::Item& field) {
		const ImGuiWindow* window = ui.Window(dialog(field));
		// ImGui keeps a window's record after it is no longer drawn, so finding it is not enough.
		// Active tells whether it was drawn in the latest frame.
		return window != nullptr && window->Active;
	};
	ASSERT_TRUE(ui.Click(ui.Within(subsurface, { "Browse" })));
	EXPECT_TRUE(shown(subsurface));
	EXPECT_FALSE(shown(detail));
	ASSERT_TRUE(ui.Click(ui.Within(detail, { "Browse" })));
	// Opening the second field's dialog has closed the first, so the picks below can go to one
	// dialog only.
	EXPECT_FALSE(shown(subsurface));
	ASSERT_TRUE(shown(detail));
	WatchChanges();
	for (const char* folder : { "Data", "Textures" }) {
		ASSERT_TRUE(ui.Click(ui.Find(ui.ChildWindow(dialog(detail), { "##Entries" }), { folder, "##entry" })));
	}
	ASSERT_TRUE(ui.Click(ui.Find(ui.ChildWindow(dialog(detail), { "##Entries" }), { "skin.dds", "##entry" })));
	ASSERT_TRUE(ui.Click(ui.Find(dialog(detail), { "OK" })));
	// The stored path starts below Data and uses backslashes, although the file was picked from
	// Data/Textures in the working folder.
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
	// Called once both paths are set, so that the material starts with two textures for the cases
	// below to replace.
	game::MakeMaterialTextures(material);
	game::SetMaterial(effect, material);
	effect->IncRefCount();
	shape->properties[0] = effect;
	game::AttachChild(root, shape);
	const vtlui::Item node = Root({ "[Child] <BSTriShape> Glass###Child##0", "[Property] <BSEffectShaderProperty>##0", "[Material] <BSEffectShaderMaterial>" });
	ASSERT_TRUE(ui.Open(Root({ "[Child] <BSTriShape> Glass###Child##0" })));
	ASSERT_TRUE(ui.Open(Root({ "[Child] <BSTriShape> Glass###Child##0", "[Property] <BSEffectShaderProperty>##0" })));
	ASSERT_TRUE(ui.Open(node));
	struct Case
	{
		const char* field;
		// The address of the material's pointer, not the texture itself, because the edit puts a
		// new object there and the test needs both the old and the new one.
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
		// One character makes one change of the path, which is why exactly one more load and one
		// more destroyed object are expected.
		ASSERT_TRUE(ui.TypeInto(ui.Within(node, { c.field, "##TextEdit" }), "z"));
		EXPECT_TRUE(changed);
		ASSERT_EQ(world().textureLoads.size(), loads + 1);
		EXPECT_EQ(world().textureLoads.back(), "z");
		// The old texture must be the only object destroyed. Editing one path therefore leaves the
		// texture of the other path alone.
		EXPECT_EQ(world().destroyedSceneObjects.size(), destroyed + 1);
		EXPECT_EQ(world().destroyedSceneObjects.back(), old);
		ASSERT_NE(*c.texture, nullptr);
		EXPECT_STREQ((*c.texture)->path.c_str(), "z");
		// A count of one means that the material is the only holder; a higher one would keep this
		// texture alive after the next edit.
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
	// The depth is checked again after the scale was typed, to show that the later write did not
	// touch its neighbour's value.
	EXPECT_EQ(material->softFalloffDepth, 40.0f);
}

TEST_F(ShaderEditors, AMaterialOrTextureSetEditorWithoutItsContextLogsAndDrawsNothing)
{
	const Lit lit = Attach(GameClass::FaceTintMaterial, Bit(0));
	// Holds only the root and the stream, which is too little for a material editor. The cases
	// pass it where a context with a shader property is needed.
	VTL::SNiObjectEditor::NiObjectContext plain{ root, nullptr };
	// Laid out as the set's context begins, but built by no material.
	VTL::SNiObjectEditor::BSShaderMaterialEditorContext materialContext{ root, nullptr, lit.property };
	struct Case
	{
		VTL::SNiObjectEditor::EditorFunction editor;
		void* object;
		void* context;
		const char* text;
		// The source line that the log record carries. The number is compared exactly, so a change
		// to the logged line means a change to this table.
		int line;
		const char* function;
		// A control that this editor draws when its context is right. Finding it would mean that
		// the editor went on after logging.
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
		// Starts as true, so the check for false holds only if the editor really ran and returned
		// that.
		bool result = true;
		inScene = [&] {
			// Gives the direct call an id scope of its own. The lookup under "Direct" then cannot
			// hit the same control drawn by the regular editors in this window.
			ImGui::PushID("Direct");
			result = c.editor(c.object, c.context);
			ImGui::PopID();
		};
		ui.Frame();
		// The function refers to locals of this loop by reference and would log once more in every
		// frame, so it is removed before the results are examined.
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
	// The same two editors now run in nested nodes for several frames, and an unchanged line count
	// shows that they were given the contexts they need.
	EXPECT_EQ(sources->lines().size(), before);
}

namespace
{
	// What the material type's and the texture set's editors were handed.
	struct Seen
	{
		RE::NiObject* root;
		RE::NiStream* stream;
		RE::NiObject* property;
		void* material;
		// A copy of the stream's list, taken inside the editor call, since the stream itself may
		// not outlive the frame. The stream pointer is kept only to be compared.
		std::vector<RE::NiObject*> registered;
	};
	// An editor is registered as a plain function pointer, which can carry no state, so the spies
	// write into these globals. They outlive a test and must be cleared before the frame that is
	// measured.
	std::vector<Seen> g_materialSeen;
	std::vector<Seen> g_setSeen;

	std::vector<RE::NiObject*> Registered(const RE::NiStream* stream)
	{
		// A null stream gives an empty list, so the spies can also record a frame in which no
		// stream could be made.
		return stream != nullptr ? std::vector<RE::NiObject*>(stream->registered, stream->registered + stream->registeredCount)
		                         : std::vector<RE::NiObject*>{};
	}

	bool MaterialSpy(void*, void* context)
	{
		const auto* c = static_cast<VTL::SNiObjectEditor::BSShaderMaterialEditorContext*>(context);
		// The material's context has no material field, hence the null. Returning false afterwards
		// reports that nothing was edited.
		g_materialSeen.push_back({ c->root, c->stream, c->shaderProperty, nullptr, Registered(c->stream) });
		return false;
	}

	bool SetSpy(void*, void* context)
	{
		const auto* c = static_cast<VTL::SNiObjectEditor::BSShaderTextureSetEditorContext*>(context);
		g_setSeen.push_back({ c->root, c->stream, c->shaderProperty, c->material, Registered(c->stream) });
		return false;
	}
}

TEST_F(ShaderEditors, TheMaterialAndTextureSetRunInContextsOfTheirOwnWithAStreamEachThatHoldsTheRoot)
{
	const Lit lit = Attach(GameClass::EnvmapMaterial, 0);
	auto& registry = VTL::ClassRegistry::GetSingleton();
	registry.SetEditor(game::TypeOf(GameClass::EnvmapMaterial)->descriptor, &MaterialSpy);
	registry.SetEditor(game::TypeOf(GameClass::TextureSet)->descriptor, &SetSpy);
	ASSERT_TRUE(OpenTo(Set(lit), lit));
	// The frames so far have filled the lists several times. They are cleared after this one so
	// that the next frame alone is counted.
	ui.Frame();
	g_materialSeen.clear();
	g_setSeen.clear();
	const std::uint32_t streams = world().streamsConstructed;
	// Taken before the frame and compared after it: a stream that was made and not freed would
	// leave an extra block.
	const std::size_t blocks = game::LiveHeapBlocks();
	ui.Frame();
	// Edit's stream, the material's and the set's.
	EXPECT_EQ(world().streamsConstructed, streams + 3);
	EXPECT_EQ(game::LiveHeapBlocks(), blocks);
	ASSERT_EQ(g_materialSeen.size(), 1u);
	ASSERT_EQ(g_setSeen.size(), 1u);
	const Seen& material = g_materialSeen[0];
	const Seen& set = g_setSeen[0];
	EXPECT_EQ(material.root, root);
	EXPECT_EQ(material.property, lit.property);
	EXPECT_EQ(set.root, root);
	EXPECT_EQ(set.property, lit.property);
	EXPECT_EQ(set.material, lit.material);
	ASSERT_NE(material.stream, nullptr);
	ASSERT_NE(set.stream, nullptr);
	// The two nested editors must not share a stream, and each stream has its own list, with the
	// root in front.
	EXPECT_NE(material.stream, set.stream);
	// Each stream holds the whole tree from the root.
	for (const Seen* seen : { &material, &set }) {
		ASSERT_FALSE(seen->registered.empty());
		EXPECT_EQ(seen->registered.front(), root);
		EXPECT_THAT(seen->registered, testing::Contains(lit.shape));
	}

	// Without a game heap the nested editors run all the same, with no stream.
	g_materialSeen.clear();
	g_setSeen.clear();
	// The fault lasts for exactly one frame and is switched off before the checks, so that nothing
	// else in the test runs without a heap.
	world().faults().noGameHeap = true;
	ui.Frame();
	world().faults().noGameHeap = false;
	ASSERT_EQ(g_materialSeen.size(), 1u);
	ASSERT_EQ(g_setSeen.size(), 1u);
	EXPECT_EQ(g_materialSeen[0].stream, nullptr);
	EXPECT_EQ(g_setSeen[0].stream, nullptr);
	EXPECT_EQ(g_setSeen[0].material, lit.material);
	EXPECT_EQ(g_setSeen[0].property, lit.property);
}

TEST_F(ShaderEditors, AMaterialWithoutATextureSetShowsItsControlsAndNoSet)
{
	const Lit lit = Attach(GameClass::EnvmapMaterial, 0);
	ASSERT_TRUE(OpenTo(Material(lit), lit));
	// Gives back the count the material held and then clears the pointer. The pointer in lit still
	// has the old address, so it must not be followed from here on.
	lit.material->textureSet->DecRefCount();
	lit.material->textureSet = nullptr;
	WatchChanges();
	ui.RunFrames(2);
	// Safe to ask for after the set is gone, because Set(lit) only builds a label from the
	// material and does not read lit.set.
	EXPECT_FALSE(ui.Locate(Set(lit)).has_value());
	EXPECT_TRUE(ui.Reveal(ui.Within(Material(lit), { "Texture Clamp Mode" })).has_value());
	EXPECT_TRUE(ui.Reveal(ui.Within(Material(lit), { "Envmap Scale" })).has_value());
	EXPECT_FALSE(changed);
	EXPECT_TRUE(world().loadTextureSetCalls.empty());
}

TEST_F(ShaderEditors, EveryMaterialControlWritesItsOwnFloatAndNoOther)
{
	// One shape whose property is given each material class in turn, with
	// every flag the lighting material's controls ask for.
	const Lit lit = Attach(GameClass::EnvmapMaterial, Bit(0) | Bit(15) | Bit(58));
	struct Case
	{
		GameClass material;
		const char* label;
		const char* part;  // a colour's channel ("##X"), or null
		int component;     // a drag's component, or -1
		const char* input;
		// Distance in bytes from the start of the material object to the one float the control may
		// write. "Left Eye Center" has 0x7C for component 2, so the point begins at 0x74, two
		// floats of four bytes earlier.
		std::size_t offset;
		// The float that must be found there. Colour channels are typed as 0 to 255, so "255" is
		// stored as 1.0, while a drag stores the number as typed.
		float expected;
	};
	using C = GameClass;
	const Case cases[] = {
		{ C::EnvmapMaterial, "Specular Color", "##Y", -1, "255", 0x34, 1.0f },
		{ C::EnvmapMaterial, "Specular Power", nullptr, -1, "2.5", 0x58, 2.5f },
		{ C::EnvmapMaterial, "Specular Color Scale", nullptr, -1, "2.5", 0x5C, 2.5f },
		{ C::EnvmapMaterial, "Alpha", nullptr, -1, "0.5", 0x60, 0.5f },
		{ C::EnvmapMaterial, "Refraction Power", nullptr, -1, "2.5", 0x64, 2.5f },
		{ C::EnvmapMaterial, "Subsurface Light Rolloff", nullptr, -1, "2.5", 0x68, 2.5f },
		{ C::EnvmapMaterial, "Rim Light Power", nullptr, -1, "2.5", 0x6C, 2.5f },
		{ C::EnvmapMaterial, "Envmap Scale", nullptr, -1, "2.5", 0x70, 2.5f },
		{ C::EyeMaterial, "Envmap Scale", nullptr, -1, "2.5", 0x70, 2.5f },
		{ C::EyeMaterial, "Left Eye Center", nullptr, 2, "2.5", 0x7C, 2.5f },
		{ C::EyeMaterial, "Right Eye Center", nullptr, 0, "2.5", 0x80, 2.5f },
		{ C::FaceTintMaterial, "Tint Color", "##X", -1, "255", 0x70, 1.0f },
		{ C::HairTintMaterial, "Tint Color", "##Z", -1, "255", 0x78, 1.0f },
		{ C::MultiLayerParallaxMaterial, "Layer Thickness", nullptr, -1, "2.5", 0x70, 2.5f },
		{ C::MultiLayerParallaxMaterial, "Refraction Scale", nullptr, -1, "2.5", 0x74, 2.5f },
		{ C::MultiLayerParallaxMaterial, "Inner Layer UV Scale", nullptr, 1, "2.5", 0x7C, 2.5f },
		{ C::MultiLayerParallaxMaterial, "Envmap Scale", nullptr, -1, "2.5", 0x80, 2.5f },
		{ C::ParallaxOccMaterial, "Max Passes", nullptr, -1, "2.5", 0x70, 2.5f },
		{ C::ParallaxOccMaterial, "Scale", nullptr, -1, "2.5", 0x74, 2.5f },
		{ C::SparkleMaterial, "Sparkle Params", nullptr, 3, "2.5", 0x7C, 2.5f },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::string(game::RowOf(c.material).name) + " " + c.label);
		// A copy that differs only in its material, so the labels made from it name the new class
		// while the shape and property nodes stay the same.
		Lit shown = lit;
		shown.material = static_cast<RE::BSLightingShaderMaterialBase*>(game::NewMaterial(c.material));
		game::SetMaterial(lit.property, shown.material);
		// A new class means a new material label and thus a closed node, which is opened here. For
		// a case with the same class as the one before it, there is nothing left to open.
		ASSERT_TRUE(OpenTo(Material(shown), shown));
		const std::size_t size = game::RowOf(c.material).size;
		auto* bytes = reinterpret_cast<const std::uint8_t*>(shown.material);
		// Taken after the nodes are open, so that anything written by the first drawing is already
		// part of the picture.
		const std::vector<std::uint8_t> before(bytes, bytes + size);
		vtlui::Item control = ui.Within(Material(shown), { c.label });
		if (c.part != nullptr) {
			control = ui.Within(control, { c.part });
		} else if (c.component >= 0) {
			control = ui.Component(control, c.component);
		}
		WatchChanges();
		ASSERT_TRUE(ui.SetValue(control, c.input));
		EXPECT_TRUE(changed);
		float value = 0.0f;
		// Copied byte by byte into a float instead of being read through a cast pointer, which the
		// aliasing rules do not allow.
		std::memcpy(&value, bytes + c.offset, sizeof(value));
		EXPECT_EQ(value, c.expected);
		std::vector<std::uint8_t> expected = before;
		std::memcpy(expected.data() + c.offset, &c.expected, sizeof(float));
		// Compares the whole object, as long as its class's size says. Only the four bytes at the
		// offset may differ from the snapshot, so a control bound to a second field would fail
		// here.
		EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + size), expected);
	}
}

TEST_F(ShaderEditors, TypingOneChannelOfAFloatColourLeavesTheOthersBitForBit)
{
	// Between steps of 1/255, one above 1.
	const float start[] = { 0.3f, 1.5f, 0.70711f, 0.123f };
	const Lit lit = Attach(GameClass::FaceTintMaterial, Bit(0));
	RE::BSEffectShaderMaterial* effectMaterial = AttachGlass();

	struct Case
	{
		vtlui::Item editor;
		// Pointers to the channels in the live objects, in the order of the editor's boxes: three
		// for a colour without alpha, four for one with it.
		std::vector<float*> live;
	};
	RE::NiColor& emissive = *lit.property->emissiveColor;
	RE::NiColor& specular = lit.material->specularColor;
	RE::NiColor& tint = static_cast<RE::BSLightingShaderMaterialTint*>(lit.material)->tintColor;
	const Case lighting[] = {
		{ ui.Within(Property(), { "Emissive Color" }), { &emissive.red, &emissive.green, &emissive.blue } },
		{ ui.Within(Material(lit), { "Specular Color" }), { &specular.red, &specular.green, &specular.blue } },
		{ ui.Within(Material(lit), { "Tint Color" }), { &tint.red, &tint.green, &tint.blue } },
	};
	RE::NiColorA& base = effectMaterial->baseColor;
	const vtlui::Item glassNode = Root({ "[Child] <BSTriShape> Glass###Child##1" });
	const vtlui::Item glassProperty = ui.Within(glassNode, { "[Property] <BSEffectShaderProperty>##0" });
	const Case effects[] = {
		{ ui.Within(glassProperty, { "[Material] <BSEffectShaderMaterial>", "Base Color" }), { &base.red, &base.green, &base.blue, &base.alpha } },
	};
	const auto run = [&](std::span<const Case> cases) {
		for (const Case& c : cases) {
			WatchChanges();
			// The start values are cut to the number of channels, so 0.123 is used only for the
			// base colour's alpha.
			EXPECT_TRUE(vtlui::TypeEachChannelAlone(ui, c.editor, c.live, std::span(start, c.live.size())));
			EXPECT_TRUE(changed) << c.editor.path;
		}
	};
	ASSERT_TRUE(OpenTo(Material(lit), lit));
	run(lighting);
	// The click folds the lit shape, whose controls are done with, before the glass below it is
	// opened. This is why the two groups of cases run one after the other.
	ASSERT_TRUE(ui.Click(Root({ "[Child] <BSTriShape> Shape###Child##0" })));
	ASSERT_TRUE(ui.Open(glassNode));
	ASSERT_TRUE(ui.Open(glassProperty));
	ASSERT_TRUE(ui.Open(ui.Within(glassProperty, { "[Material] <BSEffectShaderMaterial>" })));
	run(effects);
}

TEST_F(ShaderEditors, EachDragMovesItsOwnFieldAtItsSpeed)
{
	// The same mouse path over each drag: the moves divided by the speeds agree.
	const Lit lit = Attach(GameClass::EyeMaterial, Bit(0) | Bit(15) | Bit(58));
	auto* eye = static_cast<RE::BSLightingShaderMaterialEye*>(lit.material);
	RE::BSEffectShaderMaterial* effectMaterial = AttachGlass();
	ASSERT_TRUE(OpenTo(Material(lit), lit));
	const vtlui::Item glassNode = Root({ "[Child] <BSTriShape> Glass###Child##1" });
	const vtlui::Item glassMaterial = ui.Within(glassNode, { "[Property] <BSEffectShaderProperty>##0", "[Material] <BSEffectShaderMaterial>" });
	struct Case
	{
		vtlui::Item drag;
		float* field;
		float speed;
	};
	// With the default of -1 the label itself is the drag; a component number picks one of the
	// boxes of a multi-part control.
	const auto in = [&](const vtlui::Item& node, const char* label, int component = -1) {
		const vtlui::Item item = ui.Within(node, { label });
		return component < 0 ? item : ui.Component(item, component);
	};
	const Case lighting[] = {
		{ in(Property(), "Emissive Multiplier"), &lit.property->emissiveMultiplier, 0.01f },
		{ in(Material(lit), "UV Offset 0", 0), &lit.material->uvOffset[0].x, 0.05f },
		{ in(Material(lit), "UV Scale 0", 1), &lit.material->uvScale[0].y, 0.05f },
		{ in(Material(lit), "Specular Power"), &lit.material->specularPower, 0.01f },
		{ in(Material(lit), "Specular Color Scale"), &lit.material->specularColorScale, 0.01f },
		{ in(Material(lit), "Refraction Power"), &lit.material->refractionPower, 0.01f },
		{ in(Material(lit), "Subsurface Light Rolloff"), &lit.material->subsurfaceLightRolloff, 0.01f },
		{ in(Material(lit), "Rim Light Power"), &lit.material->rimLightPower, 0.01f },
		{ in(Material(lit), "Envmap Scale"), &eye->envmapScale, 0.01f },
		{ in(Material(lit), "Right Eye Center", 2), &eye->rightEyeCenter.z, 0.01f },
	};
	const Case effects[] = {
		{ in(glassMaterial, "Falloff Angle Range", 1), &effectMaterial->falloffStopAngle, 0.1f },
		{ in(glassMaterial, "Falloff Opacity Range", 0), &effectMaterial->falloffStartOpacity, 0.1f },
		{ in(glassMaterial, "Soft Falloff Depth"), &effectMaterial->softFalloffDepth, 0.1f },
		{ in(glassMaterial, "Base Color Scale"), &effectMaterial->baseColorScale, 0.1f },
	};
	// Set by the very first drag and kept for all the others, in both groups, since run refers to
	// it by reference. The amount itself is not fixed, because ImGui may not count the first
	// pixels of a drag.
	std::optional<float> pixels;
	const auto run = [&](std::span<const Case> cases) {
		for (const Case& c : cases) {
			SCOPED_TRACE(c.drag.path);
			const float before = *c.field;
			ASSERT_TRUE(ui.Drag(c.drag, ImVec2(40.0f, 0.0f)));
			// Turns the change back into pixels: a change of 0.3 at speed 0.01 and one of 1.5 at
			// speed 0.05 both give 30. A drag with another speed than the table's would stand out.
			const float moved = (*c.field - before) / c.speed;
			EXPECT_GT(moved, 10.0f);
			if (!pixels) {
				pixels = moved;
			}
			// The tolerance is in pixels and allows for rounding of the value. At speed 0.01 it is
			// 0.002 in the field, at speed 0.1 it is 0.02.
			EXPECT_NEAR(moved, *pixels, 0.2f);
		}
	};
	run(lighting);
	// The lighting shape closed, the glass's material open below it.
	ASSERT_TRUE(ui.Click(Root({ "[Child] <BSTriShape> Shape###Child##0" })));
	ASSERT_TRUE(ui.Open(glassNode));
	ASSERT_TRUE(ui.Open(ui.Within(glassNode, { "[Property] <BSEffectShaderProperty>##0" })));
	ASSERT_TRUE(ui.Open(glassMaterial));
	run(effects);
}

TEST_F(ShaderEditors, ALightingPropertyWithoutAnEmissiveColourShowsOnlyItsMultiplier)
{
	const Lit lit = Attach(GameClass::EnvmapMaterial, 0);
	ASSERT_TRUE(OpenTo(Property(), lit));
	EXPECT_TRUE(ui.Locate(ui.Within(Property(), { "Emissive Color", "##X" })).has_value());
	// Takes the colour out and keeps its address, so that it can be put back at the end and the
	// property is left as it was made.
	RE::NiColor* colour = std::exchange(lit.property->emissiveColor, nullptr);
	ui.Frame();
	EXPECT_FALSE(ui.Locate(ui.Within(Property(), { "Emissive Color", "##X" })).has_value());
	WatchChanges();
	ASSERT_TRUE(ui.SetValue(ui.Within(Property(), { "Emissive Multiplier" }), "3"));
	EXPECT_EQ(lit.property->emissiveMultiplier, 3.0f);
	EXPECT_TRUE(changed);
	lit.property->emissiveColor = colour;
}

TEST_F(ShaderEditors, EveryAlphaPropertyControlWritesItsBitsAndCountsAsAChange)
{
	auto* alpha = AttachAlpha();
	const vtlui::Item node = Root({ "[Child] <BSTriShape> Glass###Child##0", "[Property] <NiAlphaProperty>##0" });
	ASSERT_TRUE(ui.Open(Root({ "[Child] <BSTriShape> Glass###Child##0" })));
	ASSERT_TRUE(ui.Open(node));
	struct Case
	{
		const char* control;
		const char* entry;  // a combo's, or null for a checkbox
		// The whole word is compared, so a control that disturbed an earlier step's bits would
		// fail. The first five steps give 0x1, 0xF, 0x10F, 0x30F and 0x1B0F.
		std::uint16_t flags;
	};
	// Each step adds to the flags of the step before.
	const Case cases[] = {
		{ "Enabled Blending", nullptr, 0x1 },
		{ "Source Blend Mode", "kInvSrcAlpha", 0x1 | (7 << 1) },
		{ "Destination Blend Mode", "kDestAlpha", 0x1 | (7 << 1) | (8 << 5) },
		{ "Enabled Testing", nullptr, 0x1 | (7 << 1) | (8 << 5) | 0x200 },
		{ "Alpha Test Function", "kGreaterEqual", 0x1 | (7 << 1) | (8 << 5) | 0x200 | (6 << 10) },
		{ "No Sorter", nullptr, 0x1 | (7 << 1) | (8 << 5) | 0x200 | (6 << 10) | 0x2000 },
		{ "Enabled Blending", nullptr, (7 << 1) | (8 << 5) | 0x200 | (6 << 10) | 0x2000 },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.control);
		WatchChanges();
		const vtlui::Item control = ui.Within(node, { c.control });
		// A checkbox is changed by a plain click, a combo by choosing an entry; the null entry
		// tells them apart.
		ASSERT_TRUE(c.entry != nullptr ? ui.ChooseComboEntry(control, { c.entry }) : ui.Click(control));
		EXPECT_EQ(alpha->flags, c.flags);
		EXPECT_TRUE(changed);
	}
	WatchChanges();
	ASSERT_TRUE(ui.SetValue(ui.Within(node, { "Alpha Threshold" }), "200"));
	EXPECT_EQ(alpha->threshold, 200);
	EXPECT_TRUE(changed);
}

namespace
{
	// Built on the scene fixture and not on the root one, because RootFixture calls Start without
	// a device, and this test reads the game's picture.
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
	// Worked out once, before the edit. Changing the colour does not move the shape, so the same
	// point serves all the counts.
	const POINT mark = host->renderer().ScreenPoint(ember->world.translate);
	// The default world's ember glows orange: (1, 0.25, 0).
	EXPECT_EQ(PixelsAt(0xFF4000, mark), 9u);

	edited = ember;
	ui.Frame();
	const vtlui::Item node = InScene({ "", vtlui::PathPart::Pointer(ember) });
	ASSERT_TRUE(ui.Open(node));
	const vtlui::Item property = ui.Within(node, { "[Property] <BSLightingShaderProperty>##0" });
	ASSERT_TRUE(ui.Open(property));
	bool changed = false;
	inScene = [&] { changed |= editChanged; };
	// Typing 255 into the second channel turns (1, 0.25, 0) into (1, 1, 0), so the mark should go
	// from 0xFF4000 to 0xFFFF00.
	ASSERT_TRUE(ui.SetValue(ui.Within(property, { "Emissive Color", "##Y" }), "255"));
	EXPECT_TRUE(changed);
	const auto* colour = static_cast<RE::BSLightingShaderProperty*>(ember->properties[0])->emissiveColor;
	EXPECT_EQ(colour->green, 1.0f);
	EXPECT_EQ(PixelsAt(0xFF4000, mark), 0u);
	// PixelsAt runs a game frame before it reads the picture, so the new colour is already drawn.
	// Nine is the whole 3 x 3 square.
	EXPECT_EQ(PixelsAt(0xFFFF00, mark), 9u);
	edited = nullptr;
	// The function refers to the local flag by reference, so it is removed before the last frame
	// and the end of the test.
	inScene = {};
	ui.Frame();
}
