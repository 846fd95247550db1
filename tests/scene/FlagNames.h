/*
 * Supplies fixed expected tables, four of name and bit value pairs and one of bare names, with no
 * logic of their own. Order counts as well as content: a comparison entry by entry fails when two
 * rows trade places, even if each pair is right. The shader names carry no values, so a name put
 * in or taken out moves each later one to another bit. Their bits run past 31 ("kZBufferWrite" is
 * entry 32), so the shift needs a 64-bit one.
 */
#pragma once
// The names and values of the scene-graph editors' flag checkboxes, in the
// order the editors list them, written out as the game names its flags: the
// tests hold the editors' tables against these.

#include <cstdint>
#include <utility>

namespace vtltest
{
	using FlagName = std::pair<const char*, std::uint32_t>;

	// One bit per entry, rising from 0x1 to 0x4000000. The step from 0x80 to 0x200 is deliberate
	// in the sense that bit 0x100 has no entry here, so position cannot stand in for the value.
	inline constexpr FlagName kSceneObjectFlags[] = { { "kHidden", 0x1 }, { "kSelectiveUpdate", 0x2 },
		{ "kSelectiveUpdateTransforms", 0x4 }, { "kSelectiveUpdateController", 0x8 }, { "kSelectiveUpdateRigid", 0x10 },
		{ "kDisplayObject", 0x20 }, { "kDisableSorting", 0x40 }, { "kSelectiveUpdateTransformsOverride", 0x80 },
		{ "kSaveExternalGeometryData", 0x200 }, { "kNoDecals", 0x400 }, { "kAlwaysDraw", 0x800 }, { "kMeshLOD", 0x1000 },
		{ "kFixedBound", 0x2000 }, { "kTopFadeNode", 0x4000 }, { "kIgnoreFade", 0x8000 }, { "kNoAnimSyncX", 0x10000 },
		{ "kNoAnimSyncY", 0x20000 }, { "kNoAnimSyncZ", 0x40000 }, { "kNoAnimSyncS", 0x80000 }, { "kNoDismember", 0x100000 },
		{ "kNoDismemberValidity", 0x200000 }, { "kRenderUse", 0x400000 }, { "kMaterialsApplied", 0x800000 },
		{ "kHighDetail", 0x1000000 }, { "kForceUpdate", 0x2000000 }, { "kPreProcessedNode", 0x4000000 } };

	// Bits 0x2, 0x100 and 0x200 have no entry: the second row is 0x4, not 0x2.
	inline constexpr FlagName kCollisionFlags[] = { { "kActive", 0x1 }, { "kNotify", 0x4 }, { "kSetLocal", 0x8 },
		{ "kDebugDisplay", 0x10 }, { "kUseVelocity", 0x20 }, { "kReset", 0x40 }, { "kSyncOnUpdate", 0x80 }, { "kAnimTargeted", 0x400 },
		{ "kDismemberLimb", 0x800 } };

	// This table has no gaps: entry i is 1 << i, up to entry 13 at 0x2000.
	inline constexpr FlagName kObjectFlags[] = { { "kAnimated", 0x1 }, { "kHavok", 0x2 }, { "kRagdoll", 0x4 }, { "kComplex", 0x8 },
		{ "kAddon", 0x10 }, { "kEditorMarker", 0x20 }, { "kDynamic", 0x40 }, { "kArticulated", 0x80 }, { "kNeedsTransformUpdate", 0x100 },
		{ "kExternalEmit", 0x200 }, { "kMagicShaderParticles", 0x400 }, { "kLights", 0x800 }, { "kBreakable", 0x1000 },
		{ "kSearchedBreakable", 0x2000 } };

	// Values start at 0x8, with no entry for the three bits below. Names repeat between tables
	// with other values: "kActive" is 0x8 here but 0x1 for collision, so a name means nothing
	// without its table.
	inline constexpr FlagName kControllerFlags[] = { { "kActive", 0x8 }, { "kPlayBackwards", 0x10 }, { "kManagerControlled", 0x20 },
		{ "kComputeScaledTime", 0x40 }, { "kForceUpdate", 0x80 } };

	// Name i is the shader property's bit 1 << i.
	inline constexpr const char* kShaderFlagNames[64] = { "kSpecular", "kSkinned", "kTempRefraction", "kVertexAlpha",
		"kGrayscaleToPaletteColor", "kGrayscaleToPaletteAlpha", "kFalloff", "kEnvMap", "kReceiveShadows", "kCastShadows", "kFace",
		"kParallax", "kModelSpaceNormals", "kNonProjectiveShadows", "kMultiTextureLandscape", "kRefraction", "kRefractionFalloff",
		"kEyeReflect", "kHairTint", "kScreendoorAlphaFade", "kLocalMapClear", "kFaceGenRGBTint", "kOwnEmit", "kProjectedUV",
		"kMultipleTextures", "kRemappableTextures", "kDecal", "kDynamicDecal", "kParallaxOcclusion", "kExternalEmittance", "kSoftEffect",
		"kZBufferTest", "kZBufferWrite", "kLODLandscape", "kLODObjects", "kNoFade", "kTwoSided", "kVertexColors", "kGlowMap",
		"kAssumeShadowmask", "kCharacterLighting", "kMultiIndexSnow", "kVertexLighting", "kUniformScale", "kFitSlope", "kBillboard",
		"kNoLODLandBlend", "kEnvmapLightFade", "kWireframe", "kWeaponBlood", "kHideOnLocalMap", "kPremultAlpha", "kCloudLOD",
		"kAnisotropicLighting", "kNoTransparencyMultiSample", "kMenuScreen", "kMultiLayerParallax", "kSoftLighting", "kRimLighting",
		"kBackLighting", "kSnow", "kTreeAnim", "kEffectLighting", "kHDLODObjects" };
}
