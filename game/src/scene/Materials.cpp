// The materials' own virtual table (destroy, feature number, the texture-set
// load), the textures the game makes from paths and its texture loader.
// Every call the plug-in can make is counted in the world.
#include "game/Materials.h"

#include <utility>

#include "world/WorldParts.h"
#include "scene/Objects.h"
#include "game/World.h"

namespace game
{
	namespace
	{
		const void* F(auto function) { return reinterpret_cast<const void*>(function); }

		// The field takes a count of the new value; the one it held goes.
		template <class T>
		void Hold(T*& field, T* value)
		{
			if (value != nullptr) {
				value->IncRefCount();
			}
			if (T* old = std::exchange(field, value)) {
				old->DecRefCount();
			}
		}

		void Release(RE::NiSourceTexture*& texture)
		{
			if (RE::NiSourceTexture* old = std::exchange(texture, nullptr)) {
				old->DecRefCount();
			}
		}

		void Replace(RE::NiSourceTexture*& texture, const RE::BSFixedString& path)
		{
			RE::NiSourceTexture* made = NewTexture(path.c_str());
			Release(texture);
			texture = made;
		}

		bool IsLighting(const RE::BSShaderMaterial* material)
		{
			const GameClass type = ClassOf(reinterpret_cast<const RE::NiObject*>(material));
			return type != GameClass::Count && IsA(type, GameClass::LightingMaterial);
		}

		// A texture for a path, none for an empty one.
		void Remake(RE::NiSourceTexture*& texture, const RE::BSFixedString* path)
		{
			if (path == nullptr || path->empty_text()) {
				Release(texture);
			} else {
				Replace(texture, *path);
			}
		}

		// The lighting material's diffuse and normal textures from the set's
		// first two paths.
		void LoadFromSet(RE::BSLightingShaderMaterialBase* material)
		{
			RE::BSShaderTextureSet* set = material->textureSet;
			Remake(material->diffuseTexture, set != nullptr ? &set->textures[0] : nullptr);
			Remake(material->normalTexture, set != nullptr ? &set->textures[1] : nullptr);
		}

		template <std::int32_t N>
		std::int32_t Feature(RE::BSShaderMaterial* material)
		{
			TheWorld().featureCalls.push_back(material);
			return N;
		}

		// Slot 8: the set becomes the material's (counted) and its textures are made anew.
		void LoadTextureSetSlot(RE::BSShaderMaterial* material, std::int32_t, RE::BSShaderTextureSet* set)
		{
			if (!IsLighting(material)) {
				TheWorld().loadTextureSetCalls.push_back({ material, set, nullptr });
				return;
			}
			auto* lighting = static_cast<RE::BSLightingShaderMaterialBase*>(material);
			TheWorld().loadTextureSetCalls.push_back({ material, set, lighting->diffuseTexture });
			if (set != lighting->textureSet) {
				Hold(lighting->textureSet, set);
			}
			LoadFromSet(lighting);
		}

		void DestroyMaterial(RE::BSShaderMaterial* material, bool) { DestroyObject(reinterpret_cast<RE::NiObject*>(material)); }

		// Features chosen so that every branch of the texture-slot list is met:
		// 1 and 16 environment maps, 4 face tint, 2 glow map, 11 multilayer,
		// 3 height; the rest have none of their own.
		const Slot kRootSlots[] = { { RE::BSShaderMaterial::kDestroy, F(&DestroyMaterial) },
			{ RE::BSShaderMaterial::kFeature, F(&Feature<0>) },
			{ RE::BSShaderMaterial::kLoadTextureSet, F(&LoadTextureSetSlot) } };
		const Slot kEnvmapSlots[] = { { RE::BSShaderMaterial::kFeature, F(&Feature<1>) } };
		const Slot kEyeSlots[] = { { RE::BSShaderMaterial::kFeature, F(&Feature<16>) } };
		const Slot kFaceTintSlots[] = { { RE::BSShaderMaterial::kFeature, F(&Feature<4>) } };
		const Slot kHairTintSlots[] = { { RE::BSShaderMaterial::kFeature, F(&Feature<6>) } };
		const Slot kMultiLayerSlots[] = { { RE::BSShaderMaterial::kFeature, F(&Feature<11>) } };
		const Slot kParallaxOccSlots[] = { { RE::BSShaderMaterial::kFeature, F(&Feature<3>) } };
		const Slot kSparkleSlots[] = { { RE::BSShaderMaterial::kFeature, F(&Feature<14>) } };
		const Slot kGlowmapSlots[] = { { RE::BSShaderMaterial::kFeature, F(&Feature<2>) } };

		// The game's loader: the old texture goes, a new one is counted.
		void LoadTexture(const RE::BSFixedString* path, std::int32_t, RE::NiSourceTexture** texture, bool)
		{
			TheWorld().textureLoads.emplace_back(path != nullptr ? path->c_str() : "");
			if (texture != nullptr) {
				Replace(*texture, path != nullptr ? *path : RE::BSFixedString{});
			}
		}
	}

	std::span<const Slot> MaterialSlots(GameClass type)
	{
		switch (type) {
		case GameClass::ShaderMaterial:
			return kRootSlots;
		case GameClass::EnvmapMaterial:
			return kEnvmapSlots;
		case GameClass::EyeMaterial:
			return kEyeSlots;
		case GameClass::FaceTintMaterial:
			return kFaceTintSlots;
		case GameClass::HairTintMaterial:
			return kHairTintSlots;
		case GameClass::MultiLayerParallaxMaterial:
			return kMultiLayerSlots;
		case GameClass::ParallaxOccMaterial:
			return kParallaxOccSlots;
		case GameClass::SparkleMaterial:
			return kSparkleSlots;
		case GameClass::GlowmapMaterial:
			return kGlowmapSlots;
		default:
			return {};
		}
	}

	RE::NiSourceTexture* NewTexture(const char* path)
	{
		auto* texture = New<RE::NiSourceTexture>(GameClass::SourceTexture);
		SetGameString(texture->path, path);
		texture->IncRefCount();
		return texture;
	}

	RE::BSShaderMaterial* NewMaterial(GameClass type) { return reinterpret_cast<RE::BSShaderMaterial*>(NewObject(type)); }

	void SetMaterial(RE::BSShaderProperty* property, RE::BSShaderMaterial* material) { Hold(property->material, material); }

	void SetTextureSet(RE::BSLightingShaderMaterialBase* material, RE::BSShaderTextureSet* set)
	{
		Hold(material->textureSet, set);
		LoadFromSet(material);
	}

	void MakeMaterialTextures(RE::BSShaderMaterial* material)
	{
		if (IsLighting(material)) {
			LoadFromSet(static_cast<RE::BSLightingShaderMaterialBase*>(material));
		} else if (ClassOf(reinterpret_cast<const RE::NiObject*>(material)) == GameClass::EffectMaterial) {
			auto* effect = static_cast<RE::BSEffectShaderMaterial*>(material);
			Remake(effect->sourceTexture, &effect->sourceTexturePath);
			Remake(effect->greyscaleTexture, &effect->greyscaleTexturePath);
		}
	}

	RE::NiColor* NewColor(RE::NiColor colour)
	{
		auto* made = static_cast<RE::NiColor*>(HeapAllocate(sizeof(RE::NiColor)));
		*made = colour;
		return made;
	}

	void RegisterMaterialFunctions(Image& image)
	{
		image.AddFunction(RE::ID::GameTexture_Load, F(&LoadTexture));
	}
}
