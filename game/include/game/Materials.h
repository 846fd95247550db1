#pragma once
// The game's shader properties, materials, texture sets and textures: what
// makes them and what a material does with its textures.

#include <RE/Skyrim.h>

#include <span>

#include "game/Classes.h"

namespace game
{
	// A texture made from the path, holding one count (the caller's).
	RE::NiSourceTexture* NewTexture(const char* path);
	// A new material of the class (a class under GameClass::ShaderMaterial), its count 0.
	RE::BSShaderMaterial* NewMaterial(GameClass type);
	// The property takes a count of the material; the one it held is released.
	void SetMaterial(RE::BSShaderProperty* property, RE::BSShaderMaterial* material);
	// The material takes a count of the set and makes its textures from it.
	void SetTextureSet(RE::BSLightingShaderMaterialBase* material, RE::BSShaderTextureSet* set);
	// The textures a material holds, made again: a lighting material's from
	// its set, an effect material's from its paths.
	void MakeMaterialTextures(RE::BSShaderMaterial* material);
	// A colour object on the game heap, as a lighting property keeps its emissive colour.
	RE::NiColor* NewColor(RE::NiColor colour);
}
