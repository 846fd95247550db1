#pragma once
// How the game draws a geometry: its shader properties with their 64 shader
// flags, the properties' materials (a hierarchy of their own, not scene
// objects: a virtual table with the run-time type locator before it and a
// 32-bit reference count), the lighting material's texture set and the
// counted textures the game makes from paths.
//
// Offsets (bytes):
//   shader property          30 flags (64-bit), 38 material (counted)
//   lighting property        40 emissive colour (its own colour object, game heap), 48 emissive multiplier
//   shader material          08 count, 10/18 UV offsets 0 and 1, 20/28 UV scales 0 and 1
//   lighting material base   30 specular colour, 3C clamp mode (32-bit), 40 texture set (counted),
//                            48 diffuse texture (counted), 50 normal texture (counted),
//                            58 specular power, 5C specular colour scale, 60 alpha,
//                            64 refraction power, 68 subsurface light rolloff, 6C rim light power
//   material types           from 70 (each below)
//   effect shader material   30 falloff start/stop angle, 38 falloff start/stop opacity,
//                            40 base colour RGBA, 50 source texture, 58 greyscale texture (counted),
//                            60 soft falloff depth, 64 base colour scale, 68 source path,
//                            70 greyscale path, 78 clamp mode (8-bit)
//   texture set              10 eight paths (game strings)

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "RE/BSFixedString.h"
#include "RE/BSIntrusiveRefCounted.h"
#include "RE/NiExtraDataTypes.h"
#include "RE/NiMath.h"
#include "RE/NiObject.h"
#include "RE/VCall.h"

namespace RE
{
	struct NiPoint2
	{
		float x, y;
	};
	static_assert(sizeof(NiPoint2) == 8);

	struct NiColor
	{
		float red, green, blue;
	};
	static_assert(sizeof(NiColor) == 12);

	struct NiColorA
	{
		float red, green, blue, alpha;
	};
	static_assert(sizeof(NiColorA) == 16);

	// A texture the game made from a path.
	struct NiSourceTexture : NiObject
	{
		BSFixedString path;  // 10
	};
	static_assert(offsetof(NiSourceTexture, path) == 0x10);
	static_assert(sizeof(NiSourceTexture) == 0x18);

	// The paths of a lighting material's textures, one per slot 0 to 7.
	struct BSShaderTextureSet : NiObject
	{
		static constexpr int kSlots = 8;
		BSFixedString textures[kSlots];  // 10
	};
	static_assert(offsetof(BSShaderTextureSet, textures) == 0x10);
	static_assert(sizeof(BSShaderTextureSet) == 0x50);

	struct BSShaderMaterial : BSIntrusiveRefCounted
	{
		enum VSlot : std::size_t
		{
			kDestroy = 0,         // (1) deletes the material
			kFeature = 6,         // () -> the material's feature number
			kLoadTextureSet = 8,  // (0, texture set) loads the set's textures into the material
		};

		// 00 the table, the run-time type locator before it; 08 the count
		NiPoint2 uvOffset[2];      // 10
		NiPoint2 uvScale[2];       // 20

		std::int32_t GetFeature() { return VCall<std::int32_t>(this, kFeature); }
	};
	static_assert(offsetof(BSShaderMaterial, refCount) == 0x08);
	static_assert(offsetof(BSShaderMaterial, uvOffset) == 0x10);
	static_assert(offsetof(BSShaderMaterial, uvScale) == 0x20);
	static_assert(sizeof(BSShaderMaterial) == 0x30);

	struct BSLightingShaderMaterialBase : BSShaderMaterial
	{
		NiColor specularColor;             // 30
		std::uint32_t textureClampMode;    // 3C
		BSShaderTextureSet* textureSet;    // 40  counted
		NiSourceTexture* diffuseTexture;   // 48  counted
		NiSourceTexture* normalTexture;    // 50  counted
		float specularPower;               // 58
		float specularColorScale;          // 5C
		float alpha;                       // 60
		float refractionPower;             // 64
		float subsurfaceLightRolloff;      // 68
		float rimLightPower;               // 6C
	};
	static_assert(offsetof(BSLightingShaderMaterialBase, specularColor) == 0x30);
	static_assert(offsetof(BSLightingShaderMaterialBase, textureClampMode) == 0x3C);
	static_assert(offsetof(BSLightingShaderMaterialBase, textureSet) == 0x40);
	static_assert(offsetof(BSLightingShaderMaterialBase, diffuseTexture) == 0x48);
	static_assert(offsetof(BSLightingShaderMaterialBase, specularPower) == 0x58);
	static_assert(offsetof(BSLightingShaderMaterialBase, alpha) == 0x60);
	static_assert(offsetof(BSLightingShaderMaterialBase, rimLightPower) == 0x6C);
	static_assert(sizeof(BSLightingShaderMaterialBase) == 0x70);

	struct BSLightingShaderMaterialEnvmap : BSLightingShaderMaterialBase
	{
		float envmapScale;    // 70
		std::uint32_t pad74;  // 74
	};
	static_assert(offsetof(BSLightingShaderMaterialEnvmap, envmapScale) == 0x70);
	static_assert(sizeof(BSLightingShaderMaterialEnvmap) == 0x78);

	struct BSLightingShaderMaterialEye : BSLightingShaderMaterialBase
	{
		float envmapScale;         // 70
		NiPoint3 leftEyeCenter;    // 74
		NiPoint3 rightEyeCenter;   // 80
		std::uint32_t pad8C;       // 8C
	};
	static_assert(offsetof(BSLightingShaderMaterialEye, leftEyeCenter) == 0x74);
	static_assert(offsetof(BSLightingShaderMaterialEye, rightEyeCenter) == 0x80);
	static_assert(sizeof(BSLightingShaderMaterialEye) == 0x90);

	// Both tinted material classes.
	struct BSLightingShaderMaterialTint : BSLightingShaderMaterialBase
	{
		NiColor tintColor;    // 70
		std::uint32_t pad7C;  // 7C
	};
	static_assert(offsetof(BSLightingShaderMaterialTint, tintColor) == 0x70);
	static_assert(sizeof(BSLightingShaderMaterialTint) == 0x80);

	struct BSLightingShaderMaterialMultiLayerParallax : BSLightingShaderMaterialBase
	{
		float layerThickness;         // 70
		float refractionScale;        // 74
		NiPoint2 innerLayerUVScale;   // 78
		float envmapScale;            // 80
		std::uint32_t pad84;          // 84
	};
	static_assert(offsetof(BSLightingShaderMaterialMultiLayerParallax, innerLayerUVScale) == 0x78);
	static_assert(offsetof(BSLightingShaderMaterialMultiLayerParallax, envmapScale) == 0x80);
	static_assert(sizeof(BSLightingShaderMaterialMultiLayerParallax) == 0x88);

	struct BSLightingShaderMaterialParallaxOcc : BSLightingShaderMaterialBase
	{
		float maxPasses;  // 70
		float scale;      // 74
	};
	static_assert(offsetof(BSLightingShaderMaterialParallaxOcc, scale) == 0x74);
	static_assert(sizeof(BSLightingShaderMaterialParallaxOcc) == 0x78);

	struct BSLightingShaderMaterialSparkle : BSLightingShaderMaterialBase
	{
		float sparkleParams[4];  // 70
	};
	static_assert(offsetof(BSLightingShaderMaterialSparkle, sparkleParams) == 0x70);
	static_assert(sizeof(BSLightingShaderMaterialSparkle) == 0x80);

	struct BSEffectShaderMaterial : BSShaderMaterial
	{
		float falloffStartAngle;              // 30
		float falloffStopAngle;               // 34
		float falloffStartOpacity;            // 38
		float falloffStopOpacity;             // 3C
		NiColorA baseColor;                   // 40
		NiSourceTexture* sourceTexture;       // 50  counted
		NiSourceTexture* greyscaleTexture;    // 58  counted
		float softFalloffDepth;               // 60
		float baseColorScale;                 // 64
		BSFixedString sourceTexturePath;      // 68
		BSFixedString greyscaleTexturePath;   // 70
		std::uint8_t textureClampMode;        // 78
		std::uint8_t pad79[7];                // 79
	};
	static_assert(offsetof(BSEffectShaderMaterial, falloffStartOpacity) == 0x38);
	static_assert(offsetof(BSEffectShaderMaterial, baseColor) == 0x40);
	static_assert(offsetof(BSEffectShaderMaterial, sourceTexture) == 0x50);
	static_assert(offsetof(BSEffectShaderMaterial, softFalloffDepth) == 0x60);
	static_assert(offsetof(BSEffectShaderMaterial, baseColorScale) == 0x64);
	static_assert(offsetof(BSEffectShaderMaterial, sourceTexturePath) == 0x68);
	static_assert(offsetof(BSEffectShaderMaterial, greyscaleTexturePath) == 0x70);
	static_assert(offsetof(BSEffectShaderMaterial, textureClampMode) == 0x78);
	static_assert(sizeof(BSEffectShaderMaterial) == 0x80);

	struct BSShaderProperty : NiObjectNET
	{
		std::uint64_t flags;         // 30  one bit per shader flag
		BSShaderMaterial* material;  // 38  counted
	};
	static_assert(offsetof(BSShaderProperty, flags) == 0x30);
	static_assert(offsetof(BSShaderProperty, material) == 0x38);
	static_assert(sizeof(BSShaderProperty) == 0x40);

	struct BSLightingShaderProperty : BSShaderProperty
	{
		NiColor* emissiveColor;     // 40  the property's own colour object, or null
		float emissiveMultiplier;   // 48
		std::uint32_t pad4C;        // 4C
	};
	static_assert(offsetof(BSLightingShaderProperty, emissiveColor) == 0x40);
	static_assert(offsetof(BSLightingShaderProperty, emissiveMultiplier) == 0x48);
	static_assert(sizeof(BSLightingShaderProperty) == 0x50);

	struct BSEffectShaderProperty : BSShaderProperty
	{
	};
	static_assert(sizeof(BSEffectShaderProperty) == 0x40);

	// Loads the texture a path names into a counted texture pointer: the old
	// texture is released, the new one counted. `mode` and `background` as
	// the game's callers pass them (1 and false).
	void GameTexture_Load(const BSFixedString* path, std::int32_t mode, NiSourceTexture** texture, bool background);
}
