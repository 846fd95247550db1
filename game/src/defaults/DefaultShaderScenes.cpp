// The shrine's shaded shapes: an alpha property beside an effect shader, and
// one lighting shader with an emissive colour per material class, each
// material with a texture set of its own.
#include "world/WorldParts.h"
#include "defaults/DefaultsParts.h"
#include "scene/Objects.h"
#include "game/Materials.h"
#include "game/World.h"

namespace game
{
	namespace
	{
		// Builds one path per slot from the stem, with the order of the suffixes deciding the
		// slot: the stem "Mirror" gives Textures\Shrine\Mirror.dds in slot 0 and Mirror_n.dds in
		// slot 1. The table needs an entry for each of the kSlots slots, since a missing one would
		// be null and could not be appended to the path.
		RE::BSShaderTextureSet* TextureSet(const char* stem)
		{
			static constexpr const char* kSuffixes[RE::BSShaderTextureSet::kSlots] = { ".dds", "_n.dds", "_g.dds", "_p.dds", "_e.dds",
				"_m.dds", "_s.dds", "_b.dds" };
			auto* set = New<RE::BSShaderTextureSet>(GameClass::TextureSet);
			for (int i = 0; i < RE::BSShaderTextureSet::kSlots; ++i) {
				const std::string path = std::string("Textures\\Shrine\\") + stem + kSuffixes[i];
				SetGameString(set->textures[i], path.c_str());
			}
			return set;
		}

		// Sets the counts of a plain box, eight corners and six faces of two triangles, without
		// making any vertex or index data. The shape is returned unattached, and its place is
		// relative to the node it is later hung under.
		RE::BSTriShape* Shape(const char* name, RE::NiPoint3 at)
		{
			auto* shape = New<RE::BSTriShape>(GameClass::TriShape);
			SetGameString(shape->name, name);
			shape->local.translate = at;
			shape->triangleCount = 12;
			shape->vertexCount = 8;
			return shape;
		}

		// Takes the shape's count on the property before storing the raw pointer. It expects an
		// empty slot, because a pointer already there is overwritten without its count being given
		// back.
		void GiveProperty(RE::BSGeometry* shape, int slot, RE::NiObject* property)
		{
			property->IncRefCount();
			shape->properties[slot] = property;
		}

		// One row describes one lit shape; its name serves both as the shape's name and as the
		// stem of its texture paths.
		struct Lit
		{
			GameClass material;
			const char* name;
			RE::NiColor emissive;
			std::uint64_t flags;
		};
		// Specular, model-space normals and soft and rim lighting on some, so
		// that every condition of the material editors holds somewhere.
		constexpr std::uint64_t kSpecular = 1ull << 0;
		constexpr std::uint64_t kModelSpaceNormals = 1ull << 12;
		constexpr std::uint64_t kRefraction = 1ull << 15;
		// These bits lie in the upper half of the 64-bit flags, so the shifted one must be 64 bits
		// wide; a plain int could not be shifted this far.
		constexpr std::uint64_t kSoftLighting = 1ull << 57;
		constexpr std::uint64_t kRimLighting = 1ull << 58;
		constexpr std::uint64_t kBackLighting = 1ull << 59;
		constexpr Lit kLit[] = {
			{ GameClass::EnvmapMaterial, "Mirror", { 0.2f, 0.4f, 1.0f }, kSpecular | kModelSpaceNormals },
			{ GameClass::EyeMaterial, "Eye", { 1.0f, 1.0f, 1.0f }, kSpecular },
			{ GameClass::FaceTintMaterial, "Face", { 1.0f, 0.6f, 0.5f }, kSoftLighting },
			{ GameClass::HairTintMaterial, "Hair", { 0.5f, 0.3f, 0.1f }, kBackLighting },
			{ GameClass::MultiLayerParallaxMaterial, "Ice", { 0.6f, 0.9f, 1.0f }, kRefraction },
			{ GameClass::ParallaxOccMaterial, "Cobble", { 0.5f, 0.5f, 0.5f }, 0 },
			{ GameClass::SparkleMaterial, "Snow", { 0.9f, 0.9f, 1.0f }, kRimLighting },
			{ GameClass::GlowmapMaterial, "Ember", { 1.0f, 0.25f, 0.0f }, kRimLighting | kSpecular },
		};
	}

	// Hangs the lit shapes and then the glass under a new node, which comes back without a parent;
	// StaticScene attaches it to the shrine's root.
	RE::NiNode* ShaderShapes()
	{
		auto* node = New<RE::NiNode>(GameClass::Node);
		SetGameString(node->name, "Shaders");
		node->local.translate = { -64.0f, -64.0f, 16.0f };

		float x = 0.0f;
		for (const Lit& lit : kLit) {
			RE::BSTriShape* shape = Shape(lit.name, { x, 0.0f, 24.0f });
			// The shapes stand in a row 40 units apart: the eight lit ones at x = 0 to 280, which
			// leaves x at 320 for the glass after the loop.
			x += 40.0f;
			auto* property = New<RE::BSLightingShaderProperty>(GameClass::LightingShaderProperty);
			property->flags = lit.flags;
			property->emissiveColor = NewColor(lit.emissive);
			property->emissiveMultiplier = 1.0f;
			auto* material = static_cast<RE::BSLightingShaderMaterialBase*>(NewMaterial(lit.material));
			material->specularColor = { 1.0f, 1.0f, 1.0f };
			material->specularPower = 30.0f;
			material->specularColorScale = 1.0f;
			// The set is built from this row's name, so two rows with the same name would point at
			// the same texture files.
			SetTextureSet(material, TextureSet(lit.name));
			SetMaterial(property, material);
			GiveProperty(shape, 0, property);
			AttachChild(node, shape);
		}

		// Glass: an effect shader that blends.
		RE::BSTriShape* glass = Shape("Glass", { x, 0.0f, 24.0f });
		auto* effect = New<RE::BSEffectShaderProperty>(GameClass::EffectShaderProperty);
		effect->flags = 1ull << 30;  // soft effect
		auto* material = static_cast<RE::BSEffectShaderMaterial*>(NewMaterial(GameClass::EffectMaterial));
		material->falloffStartAngle = 1.0f;
		material->falloffStopAngle = 0.5f;
		material->falloffStartOpacity = 1.0f;
		material->baseColor = { 0.8f, 0.9f, 1.0f, 0.5f };
		material->softFalloffDepth = 100.0f;
		material->baseColorScale = 1.0f;
		SetGameString(material->sourceTexturePath, "Textures\\Shrine\\Glass.dds");
		SetGameString(material->greyscaleTexturePath, "Textures\\Shrine\\GlassPalette.dds");
		material->textureClampMode = 3;
		// Keep this after the two paths and the clamp mode, so that they are already in the
		// material when its textures are made.
		MakeMaterialTextures(material);
		SetMaterial(effect, material);
		GiveProperty(glass, 0, effect);
		auto* alpha = New<RE::NiAlphaProperty>(GameClass::AlphaProperty);
		// Bit 0 turns blending on, the next four bits hold the source factor and the four after
		// them the destination factor. Here 6 is source alpha and 7 its inverse, so the value is 1
		// + 12 + 224 = 0xED.
		alpha->flags = static_cast<std::uint16_t>(0x1 | (6 << 1) | (7 << 5));
		alpha->threshold = 128;
		GiveProperty(glass, 1, alpha);
		AttachChild(node, glass);
		return node;
	}
}
