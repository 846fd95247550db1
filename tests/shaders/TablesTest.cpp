// The shader cache's tables against copies written out by hand: the
// macros of every type and descriptor, the image-space names and ids, the
// constant indices, and the display names.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "Core/SShaderCache.h"
#include "KitFixture.h"

namespace
{
	using VTL::ShaderClass;
	namespace S = VTL::SShaderCache;

	// Macros as "NAME" or "NAME=VALUE".
	using Macros = std::vector<std::string>;

	// Returns the macros GetShaderDefines writes for a type and descriptor, in the order written,
	// as text that can be compared with the tables below.
	Macros DefinesOf(std::int32_t type, std::uint32_t descriptor)
	{
		D3D_SHADER_MACRO macros[S::kMacroCount];
		// Filler with non-null names: if the function wrote macros but no terminator after them,
		// the reading loop would go on into "unwritten=unwritten" and the comparison would fail.
		for (auto& macro : macros) {
			macro = { "unwritten", "unwritten" };
		}
		// The function is given the array from its second entry on. The loop below starts there
		// too, so PSHADER stays out of the result.
		macros[0] = { "PSHADER", nullptr };
		// Ends the list in advance, so a type or descriptor for which nothing is written reads as
		// no macros.
		macros[1] = { nullptr, nullptr };
		S::GetShaderDefines(type, descriptor, &macros[1]);
		Macros names;
		for (std::size_t i = 1; i < S::kMacroCount && macros[i].Name != nullptr; ++i) {
			// A macro without a value has a null Definition, which must not be added to a string;
			// it is listed by name alone.
			names.push_back(macros[i].Definition != nullptr ? std::string(macros[i].Name) + "=" + macros[i].Definition : macros[i].Name);
		}
		return names;
	}

	// A game shader object as the game lays it out (names need no string pool here).
	struct TestShader
	{
		// The image-space class serves for all types here, since it has the lists of constant
		// names; shaderType decides how the shader is treated.
		RE::BSImagespaceShader shader{};
		std::vector<RE::BSFixedString> vertexNames;
		std::vector<RE::BSFixedString> pixelNames;

		// The name is kept as a pointer, so the caller's text must outlive the object.
		TestShader(std::int32_t type, const char* name = "", std::vector<const char*> vs = {}, std::vector<const char*> ps = {})
		{
			shader.shaderType = type;
			shader.fileName = name;
			shader.name.data = name;
			for (const char* text : vs) {
				vertexNames.push_back(RE::BSFixedString{ text });
			}
			for (const char* text : ps) {
				pixelNames.push_back(RE::BSFixedString{ text });
			}
			// Set after both vectors are filled, since growing them would move their elements. The
			// shader points into this object's vectors, so a copy of a TestShader would still
			// point into the first one's.
			shader.vsConstantNames.data = vertexNames.data();
			shader.vsConstantNames.size = static_cast<std::uint32_t>(vertexNames.size());
			shader.psConstantNames.data = pixelNames.data();
			shader.psConstantNames.size = static_cast<std::uint32_t>(pixelNames.size());
		}
	};

	class ShaderTables : public vtltest::KitFixture
	{};
}

// Checks the macros and their order for chosen descriptors of each type, for types that have none,
// and for water with all sixteen techniques.
TEST_F(ShaderTables, EveryTypeGetsItsMacros)
{
	struct Case
	{
		std::int32_t type;
		std::uint32_t descriptor;
		Macros macros;
	};
	// For lighting, type 6, bits 24 to 29 are the technique: 0x14000001 gives 20, plus VC for bit
	// 0. Technique 20 also puts OUTLINE in front. 52 differs from 20 in bit 29 alone, so a mask
	// one bit short would read it as 20 and add OUTLINE. For water, type 3, the low eleven bits
	// give the macros from VC to BLEND_NORMALS, and technique 12 adds none. The types 11 and -1
	// lie outside the game's types and must give an empty list.
	std::vector<Case> cases = {
		{ 1, 0x10008, { "RENDER_DEPTH", "DO_ALPHA_TEST" } },
		{ 1, 0x18, { "RENDER_DEPTH" } },
		{ 1, 0x7, {} },
		{ 2, 0, { "OCCLUSION" } },
		{ 2, 1, { "TEX", "DITHER" } },
		{ 2, 2, { "TEX", "MOONMASK" } },
		{ 2, 3, { "HORIZFADE" } },
		{ 2, 4, { "TEX", "CLOUDS" } },
		{ 2, 5, { "TEX", "CLOUDS", "TEXLERP" } },
		{ 2, 6, { "TEX", "CLOUDS", "TEXFADE" } },
		{ 2, 7, { "TEX" } },
		{ 2, 8, { "DITHER" } },
		{ 2, 9, {} },
		{ 3, 0x7FF | (12u << 11), { "WATER", "FOG", "VC", "NORMAL_TEXCOORD", "REFLECTIONS", "REFRACTIONS", "DEPTH", "INTERIOR", "WADING",
									  "VERTEX_ALPHA_DEPTH", "CUBEMAP", "FLOWMAP", "BLEND_NORMALS" } },
		{ 4, 0, { "SPLATTER" } },
		{ 4, 1, { "FLARE" } },
		{ 4, 2, {} },
		{ 6, 0x14000001, { "OUTLINE", "LIGHTING_TECHNIQUE=20", "VC" } },
		{ 6, 0x02000006, { "LIGHTING_TECHNIQUE=2", "SKINNED", "MODELSPACENORMALS" } },
		{ 6, 0x34000000, { "LIGHTING_TECHNIQUE=52" } },  // bits 24..29 are 52, not 20
		{ 9, 0x10001, { "RENDER_DEPTH", "DO_ALPHA_TEST" } },
		{ 9, 0x2, {} },
		{ 10, 0, {} },
		{ 10, 1, { "GRAYSCALE_TO_COLOR" } },
		{ 10, 2, { "GRAYSCALE_TO_ALPHA" } },
		{ 10, 3, { "GRAYSCALE_TO_COLOR", "GRAYSCALE_TO_ALPHA" } },
		{ 10, 4, { "ENVCUBE", "SNOW" } },
		{ 10, 5, { "ENVCUBE", "RAIN" } },
		{ 10, 6, {} },
		{ 0, 1, {} },
		{ 7, 1, {} },
		{ 8, 1, {} },
		{ 11, 1, {} },
		{ -1, 1, {} },
		{ 5, 61, { "DOWNSAMPLE", "SAMPLES_COUNT=4" } },
		{ 5, 63, { "DOWNSAMPLE", "SAMPLES_COUNT=16", "LUM" } },
		{ 5, 52, { "SAMPLES_COUNT=2" } },
		{ 5, 65, { "BLUR_RADIUS=3" } },
		{ 5, 71, { "BLUR_RADIUS=15" } },
		{ 5, 74, { "BLUR_RADIUS=7", "BLUR_NON_HDR" } },
		{ 5, 85, { "BLUR_RADIUS=15", "BLUR_BRIGHT_PASS" } },
		{ 5, 105, { "BLUR_RADIUS=0" } },
		{ 5, 114, { "LENS_FLARE" } },
		{ 5, 115, { "VOLUMETRIC_LIGHTING" } },
		{ 5, 116, { "VOLUMETRIC_LIGHTING", "LENS_FLARE" } },
		{ 5, 47, { "DOF", "FOGGED", "MASKED" } },
		{ 5, 34, {} },
		{ 5, 100, {} },
	};
	// Water: the bits, then the technique's macros, for every technique.
	for (std::uint32_t technique = 0; technique < 16; ++technique) {
		// 0x405 sets bits 0, 2 and 10, which give VC, REFLECTIONS and BLEND_NORMALS; WATER and FOG
		// come with any water descriptor.
		Macros macros = { "WATER", "FOG", "VC", "REFLECTIONS", "BLEND_NORMALS" };
		// Techniques 0 to 7 count the specular lights. Technique 3 makes the descriptor 0x1C05 and
		// ends its list with SPECULAR and NUM_SPECULAR_LIGHTS=3; technique 0 still gets both
		// macros, with a count of 0.
		if (technique < 8) {
			macros.push_back("SPECULAR");
			macros.push_back("NUM_SPECULAR_LIGHTS=" + std::to_string(technique));
		} else if (technique < 12) {
			// Techniques 8 to 11 take one name each, so 9 gives LOD. From 12 to 15 nothing is
			// added and the list ends with BLEND_NORMALS.
			const char* names[] = { "UNDERWATER", "LOD", "STENCIL", "SIMPLE" };
			macros.push_back(names[technique - 8]);
		}
		cases.push_back({ 3, 0x405 | (technique << 11), macros });
	}
	for (const Case& c : cases) {
		// The trace prints the descriptor in hexadecimal, which shows its bit fields when a case
		// fails.
		SCOPED_TRACE(testing::Message() << "type " << c.type << " descriptor 0x" << std::hex << c.descriptor);
		EXPECT_EQ(DefinesOf(c.type, c.descriptor), c.macros);
	}
}

// Compares the macros of image-space ids with a table, including the gaps between the listed ids
// and large values that would meet a listed id if bits were cut off.
TEST_F(ShaderTables, EveryImagespaceIdGetsTheMacrosOfItsTable)
{
	// The whole table, id by id; an id it does not list gets none.
	const std::map<std::uint32_t, Macros> table = {
		{ 34, {} },
		{ 35, { "DYNAMIC_FETCH_DISABLED" } },
		{ 36, {} },
		{ 37, {} },
		{ 38, { "GRAY_SCALE" } },
		{ 39, {} },
		{ 40, {} },
		{ 41, { "TEXTURE_MASK" } },
		{ 42, {} },
		{ 43, {} },
		{ 44, { "NO_SKY_BLUR" } },
		{ 45, { "DOF" } },
		{ 46, { "DOF", "FOGGED" } },
		{ 47, { "DOF", "FOGGED", "MASKED" } },
		{ 49, { "DISTANT_BLUR" } },
		{ 50, { "DISTANT_BLUR", "FOGGED" } },
		{ 51, { "DISTANT_BLUR", "FOGGED", "MASKED" } },
		{ 52, { "SAMPLES_COUNT=2" } },
		{ 53, { "SAMPLES_COUNT=6" } },
		{ 54, { "SAMPLES_COUNT=10" } },
		{ 55, { "TONEMAP" } },
		{ 56, { "TONEMAP", "FADE" } },
		{ 57, { "DOWNSAMPLE", "SAMPLES_COUNT=16" } },
		{ 58, { "DOWNSAMPLE", "SAMPLES_COUNT=4" } },
		{ 59, { "DOWNSAMPLE", "SAMPLES_COUNT=16", "LUM" } },
		{ 60, { "DOWNSAMPLE", "SAMPLES_COUNT=4", "RGB2LUM" } },
		{ 61, { "DOWNSAMPLE", "SAMPLES_COUNT=4" } },
		{ 62, { "DOWNSAMPLE", "SAMPLES_COUNT=4", "LIGHT_ADAPT" } },
		{ 63, { "DOWNSAMPLE", "SAMPLES_COUNT=16", "LUM" } },
		{ 64, { "DOWNSAMPLE", "SAMPLES_COUNT=16", "LIGHT_ADAPT" } },
		{ 65, { "BLUR_RADIUS=3" } },
		{ 66, { "BLUR_RADIUS=5" } },
		{ 67, { "BLUR_RADIUS=7" } },
		{ 68, { "BLUR_RADIUS=9" } },
		{ 69, { "BLUR_RADIUS=11" } },
		{ 70, { "BLUR_RADIUS=13" } },
		{ 71, { "BLUR_RADIUS=15" } },
		{ 72, { "BLUR_RADIUS=3", "BLUR_NON_HDR" } },
		{ 73, { "BLUR_RADIUS=5", "BLUR_NON_HDR" } },
		{ 74, { "BLUR_RADIUS=7", "BLUR_NON_HDR" } },
		{ 75, { "BLUR_RADIUS=9", "BLUR_NON_HDR" } },
		{ 76, { "BLUR_RADIUS=11", "BLUR_NON_HDR" } },
		{ 77, { "BLUR_RADIUS=13", "BLUR_NON_HDR" } },
		{ 78, { "BLUR_RADIUS=15", "BLUR_NON_HDR" } },
		{ 79, { "BLUR_RADIUS=3", "BLUR_BRIGHT_PASS" } },
		{ 80, { "BLUR_RADIUS=5", "BLUR_BRIGHT_PASS" } },
		{ 81, { "BLUR_RADIUS=7", "BLUR_BRIGHT_PASS" } },
		{ 82, { "BLUR_RADIUS=9", "BLUR_BRIGHT_PASS" } },
		{ 83, { "BLUR_RADIUS=11", "BLUR_BRIGHT_PASS" } },
		{ 84, { "BLUR_RADIUS=13", "BLUR_BRIGHT_PASS" } },
		{ 85, { "BLUR_RADIUS=15", "BLUR_BRIGHT_PASS" } },
		{ 86, { "CLEAR_SIMULATION" } },
		{ 87, { "TEX_OFFSET" } },
		{ 89, { "RAIN_RIPPLE" } },
		{ 90, { "WADING_HEIGHTMAP" } },
		{ 91, { "RAIN_HEIGHTMAP" } },
		{ 92, { "BLEND_HEIGHTMAPS" } },
		{ 93, { "SMOOTH_HEIGHTMAP" } },
		{ 94, { "NORMALS" } },
		{ 95, { "SCROLL_AND_BLEND" } },
		{ 96, { "NORMALMAP" } },
		{ 97, {} },
		{ 98, {} },
		{ 99, {} },
		{ 102, {} },
		{ 104, {} },
		{ 105, { "BLUR_RADIUS=0" } },
		{ 114, { "LENS_FLARE" } },
		{ 115, { "VOLUMETRIC_LIGHTING" } },
		{ 116, { "VOLUMETRIC_LIGHTING", "LENS_FLARE" } },
		{ 118, {} },
		{ 119, {} },
		{ 120, { "IGNORE_BRIGHTEST" } },
		{ 123, {} },
		{ 124, {} },
		{ 125, {} },
		{ 126, { "NO_DIRECTIONAL_LIGHT" } },
		{ 127, { "MENU" } },
		{ 141, {} },
		{ 142, { "CONTRAST" } },
		{ 148, { "SIMPLE_COLOR" } },
		{ 149, { "DISPLAY_DEPTH" } },
		{ 154, {} },
		{ 155, {} },
		{ 157, {} },
	};
	// A map drops a repeated key without a word, so an id typed twice would show here as a count
	// below 85.
	ASSERT_EQ(table.size(), 85u) << "one row a name";
	std::vector<std::uint32_t> ids;
	// The listed ids run from 34 to 157 with gaps such as 48 and 88; going on to 511 covers the
	// gaps and a good stretch on both sides.
	for (std::uint32_t id = 0; id < 512; ++id) {
		ids.push_back(id);
	}
	// Cut to 16 bits, the first would become 44 and get NO_SKY_BLUR; without its top bit, the
	// second would become 65 and get BLUR_RADIUS=3. The last is the value that
	// GetImagespaceShaderDescriptor returns for an unknown name.
	for (const std::uint32_t id : { 0x10000u + 44, 0x80000000u + 65, 0xFFFFFFFEu, 0xFFFFFFFFu }) {
		ids.push_back(id);  // no wrap onto a listed id
	}
	for (const std::uint32_t id : ids) {
		// An unlisted id and a listed one with an empty row both expect an empty list, so this
		// test cannot tell them apart; the test of the names pins down which ids exist.
		const auto row = table.find(id);
		EXPECT_EQ(DefinesOf(5, id), row != table.end() ? row->second : Macros{}) << "id " << id;
	}
}

// Looks up each image-space name and compares its id, then tries near misses that must not be
// found.
TEST_F(ShaderTables, ImagespaceNamesGiveTheirIds)
{
	// The 85 names, in the order of their ids.
	const std::map<std::string, std::uint32_t> names = {
		{ "BSImagespaceShaderCopy", 34 }, { "BSImagespaceShaderCopyDynamicFetchDisabled", 35 }, { "BSImagespaceShaderCopyScaleBias", 36 },
		{ "BSImagespaceShaderCopyCustomViewport", 37 }, { "BSImagespaceShaderGreyScale", 38 }, { "BSImagespaceShaderRefraction", 39 },
		{ "BSImagespaceShaderDoubleVision", 40 }, { "BSImagespaceShaderCopyTextureMask", 41 }, { "BSImagespaceShaderMap", 42 },
		{ "BSImagespaceShaderWorldMap", 43 }, { "BSImagespaceShaderWorldMapNoSkyBlur", 44 }, { "BSImagespaceShaderDepthOfField", 45 },
		{ "BSImagespaceShaderDepthOfFieldFogged", 46 }, { "BSImagespaceShaderDepthOfFieldMaskedFogged", 47 },
		{ "BSImagespaceShaderDistantBlur", 49 }, { "BSImagespaceShaderDistantBlurFogged", 50 },
		{ "BSImagespaceShaderDistantBlurMaskedFogged", 51 }, { "BSImagespaceShaderRadialBlur", 52 },
		{ "BSImagespaceShaderRadialBlurMedium", 53 }, { "BSImagespaceShaderRadialBlurHigh", 54 },
		{ "BSImagespaceShaderHDRTonemapBlendCinematic", 55 }, { "BSImagespaceShaderHDRTonemapBlendCinematicFade", 56 },
		{ "BSImagespaceShaderHDRDownSample16", 57 }, { "BSImagespaceShaderHDRDownSample4", 58 },
		{ "BSImagespaceShaderHDRDownSample16Lum", 59 }, { "BSImagespaceShaderHDRDownSample4RGB2Lum", 60 },
		{ "BSImagespaceShaderHDRDownSample4LumClamp", 61 }, { "BSImagespaceShaderHDRDownSample4LightAdapt", 62 },
		{ "BSImagespaceShaderHDRDownSample16LumClamp", 63 }, { "BSImagespaceShaderHDRDownSample16LightAdapt", 64 },
		{ "BSImagespaceShaderBlur3", 65 }, { "BSImagespaceShaderBlur5", 66 }, { "BSImagespaceShaderBlur7", 67 },
		{ "BSImagespaceShaderBlur9", 68 }, { "BSImagespaceShaderBlur11", 69 }, { "BSImagespaceShaderBlur13", 70 },
		{ "BSImagespaceShaderBlur15", 71 }, { "BSImagespaceShaderNonHDRBlur3", 72 }, { "BSImagespaceShaderNonHDRBlur5", 73 },
		{ "BSImagespaceShaderNonHDRBlur7", 74 }, { "BSImagespaceShaderNonHDRBlur9", 75 }, { "BSImagespaceShaderNonHDRBlur11", 76 },
		{ "BSImagespaceShaderNonHDRBlur13", 77 }, { "BSImagespaceShaderNonHDRBlur15", 78 }, { "BSImagespaceShaderBrightPassBlur3", 79 },
		{ "BSImagespaceShaderBrightPassBlur5", 80 }, { "BSImagespaceShaderBrightPassBlur7", 81 },
		{ "BSImagespaceShaderBrightPassBlur9", 82 }, { "BSImagespaceShaderBrightPassBlur11", 83 },
		{ "BSImagespaceShaderBrightPassBlur13", 84 }, { "BSImagespaceShaderBrightPassBlur15", 85 },
		{ "BSISWaterDisplacementClearSimulation", 86 }, { "BSISWaterDisplacementTexOffset", 87 },
		{ "BSISWaterDisplacementRainRipple", 89 }, { "BSISWaterWadingHeightmap", 90 }, { "BSISWaterRainHeightmap", 91 },
		{ "BSISWaterBlendHeightmaps", 92 }, { "BSISWaterSmoothHeightmap", 93 }, { "BSISWaterDisplacementNormals", 94 },
		{ "BSImagespaceShaderNoiseScrollAndBlend", 95 }, { "BSImagespaceShaderNoiseNormalmap", 96 },
		{ "BSImageSpaceShaderVolumetricLighting", 97 }, { "BSImagespaceShaderLocalMap", 98 }, { "BSImagespaceShaderAlphaBlend", 99 },
		{ "BSImagespaceShaderApplyReflections", 102 }, { "BSImagespaceShaderISBasicCopy", 104 }, { "BSImagespaceShaderISBlur", 105 },
		{ "BSImagespaceShaderISCompositeVolumetricLighting", 114 }, { "BSImagespaceShaderISCompositeLensFlare", 115 },
		{ "BSImagespaceShaderISCompositeLensFlareVolumetricLighting", 116 }, { "BSImagespaceShaderISDebugSnow", 118 },
		{ "BSImagespaceShaderISDownsample", 119 }, { "BSImagespaceShaderISDownsampleIgnoreBrightest", 120 },
		{ "BSImagespaceShaderISExp", 123 }, { "BSImagespaceShaderISIBLensFlares", 124 }, { "BSImagespaceShaderISLightingComposite", 125 },
		{ "BSImagespaceShaderISLightingCompositeNoDirectionalLight", 126 }, { "BSImagespaceShaderISLightingCompositeMenu", 127 },
		{ "BSImagespaceShaderISMinify", 141 }, { "BSImagespaceShaderISMinifyContrast", 142 }, { "BSImagespaceShaderISSimpleColor", 148 },
		{ "BSImagespaceShaderISDisplayDepth", 149 }, { "BSImagespaceShaderISUpsampleDynamicResolution", 154 },
		{ "BSImagespaceShaderISWaterBlend", 155 }, { "BSImagespaceShaderWaterFlow", 157 },
	};
	// As with the ids, a name typed twice in the map would make the count fall short.
	ASSERT_EQ(names.size(), 85u);
	const auto& ids = S::ImagespaceShaderIds();
	// Together with the loop below, which finds all 85 names, the equal size means that the
	// cache's own table holds no further name.
	EXPECT_EQ(ids.size(), 85u);
	for (const auto& [name, id] : names) {
		SCOPED_TRACE(name);
		// The object keeps the pointer from c_str, which stays valid because the map outlives the
		// loop.
		const TestShader shader(5, name.c_str());
		EXPECT_EQ(S::GetImagespaceShaderDescriptor(shader.shader), id);
	}
	// Names compare byte for byte: the volumetric lighting's capital S is its own.
	for (const char* other : { "BSImagespaceShaderVolumetricLighting", "bsimagespaceshadercopy", "", "BSImagespaceShaderCopy " }) {
		// One with a small s in "Imagespace" where the listed name has a capital, one all in lower
		// case, an empty name, and one with a space at its end: none may match.
		const TestShader shader(5, other);
		EXPECT_EQ(S::GetImagespaceShaderDescriptor(shader.shader), 0xFFFFFFFFu) << other;
	}
}

// Checks the index of each constant name for each type and shader class, that the maps hold
// nothing else, that case matters, and that an invalid class or type gives -1.
TEST_F(ShaderTables, ConstantIndicesFollowTheGamesNumbering)
{
	struct Map
	{
		std::int32_t type;
		ShaderClass shaderClass;
		// The index of the first name. It is 0 but for the vertex constants of type 9, which start
		// at 1, so their FogParam is 4.
		std::int32_t first;
		// Split at spaces when read. The spaces at the ends of the joined literals matter: without
		// one, two names would run together and all later indices of the map would shift.
		const char* names;  // in index order, from `first`
	};
	// The place of a name in its list is the expected index, so a new constant has to go where the
	// game numbers it and not simply at the end.
	const Map maps[] = {
		{ 1, ShaderClass::Vertex, 0,
			"WorldViewProj WorldView World PreviousWorld FogNearColor WindVector WindTimer DirLightDirection PreviousWindTimer "
			"DirLightColor AlphaParam1 AmbientColor AlphaParam2 ScaleMask ShadowClampValue" },
		{ 2, ShaderClass::Vertex, 0, "WorldViewProj World PreviousWorld BlendColor EyePosition TexCoordOff VParams" },
		{ 2, ShaderClass::Pixel, 0, "PParams" },
		{ 3, ShaderClass::Vertex, 0,
			"WorldViewProj World PreviousWorld QPosAdjust ObjectUV NormalsScroll0 NormalsScroll1 NormalsScale VSFogParam "
			"VSFogNearColor VSFogFarColor CellTexCoordOffset SubTexOffset PosAdjust MatProj" },
		{ 3, ShaderClass::Pixel, 0,
			"TextureProj ShallowColor DeepColor ReflectionColor FresnelRI BlendRadius PosAdjust ReflectPlane CameraData ProjData "
			"VarAmounts FogParam FogNearColor FogFarColor SunDir SunColor NumLights LightPos LightColor WaterParams DepthControl "
			"SSRParams SSRParams2 NormalsAmplitude VPOSOffset" },
		{ 4, ShaderClass::Vertex, 0, "WorldViewProj LightLoc Ctrl" },
		{ 4, ShaderClass::Pixel, 0, "Alpha" },
		{ 6, ShaderClass::Vertex, 0,
			"World PreviousWorld EyePosition LandBlendParams TreeParams WindTimers TextureProj IndexScale WorldMapOverlayParameters "
			"LeftEyeCenter RightEyeCenter TexcoordOffset HighDetailRange FogParam FogNearColor FogFarColor Bones" },
		{ 6, ShaderClass::Pixel, 0,
			"NumLightNumShadowLight PointLightPosition PointLightColor DirLightDirection DirLightColor DirectionalAmbient "
			"AmbientSpecularTintAndFresnelPower MaterialData EmitColor AlphaTestRef ShadowLightMaskSelect VPOSOffset "
			"ProjectedUVParams ProjectedUVParams2 ProjectedUVParams3 SplitDistance SSRParams WorldMapOverlayParametersPS AmbientColor "
			"FogColor ColourOutputClamp EnvmapData ParallaxOccData TintColor LODTexParams SpecularColor SparkleParams "
			"MultiLayerParallaxData LightingEffectParams IBLParams LandscapeTexture1to4IsSnow LandscapeTexture5to6IsSnow "
			"LandscapeTexture1to4IsSpecPower LandscapeTexture5to6IsSpecPower SnowRimLightParameters CharacterLightParams" },
		{ 7, ShaderClass::Vertex, 0,
			"World PreviousWorld Bones EyePosition FogParam FogNearColor FogFarColor FalloffData SoftMateralVSParams TexcoordOffset "
			"TexcoordOffsetMembrane SubTexOffset PosAdjust MatProj" },
		{ 7, ShaderClass::Pixel, 0,
			"PropertyColor AlphaTestRef MembraneRimColor MembraneVars PLightPositionX PLightPositionY PLightPositionZ "
			"PLightingRadiusInverseSquared PLightColorR PLightColorG PLightColorB DLightColor VPOSOffset CameraData FilteringParam "
			"BaseColor BaseColorScale LightingInfluence" },
		{ 9, ShaderClass::Vertex, 1, "WorldViewProj World PreviousWorld FogParam" },
		{ 9, ShaderClass::Pixel, 0, "DiffuseColor AmbientColor" },
		{ 10, ShaderClass::Vertex, 0,
			"WorldViewProj PrevWorldViewProj PrecipitationOcclusionWorldViewProj fVars0 fVars1 fVars2 fVars3 fVars4 Color1 Color2 "
			"Color3 Velocity Acceleration ScaleAdjust Wind" },
		{ 10, ShaderClass::Pixel, 0, "ColorScale TextureSize" },
	};
	const auto& tables = S::VariableIndexTables();
	std::size_t total = 0;
	// The pairs of type and class that have a list above; the remaining maps must be empty.
	std::set<std::pair<std::int32_t, std::int32_t>> filled;
	std::vector<std::string> allNames;
	for (const Map& map : maps) {
		SCOPED_TRACE(testing::Message() << "type " << map.type << " class " << static_cast<int>(map.shaderClass));
		std::istringstream names(map.names);
		std::set<std::string> seen;
		// Moves on with each name read, so the second name of a list starting at 0 is expected at
		// 1.
		std::int32_t index = map.first;
		const TestShader shader(map.type);
		for (std::string name; names >> name; ++index) {
			// A repeated name could have one index only, and would also make the size check below
			// count wrongly.
			EXPECT_TRUE(seen.insert(name).second) << "no name twice in one map: " << name;
			EXPECT_EQ(S::GetVariableIndex(static_cast<std::int32_t>(map.shaderClass), shader.shader, name.c_str()), index) << name;
			// The compute class has no constants, so a name known to the vertex or pixel class
			// must not be found through it.
			EXPECT_EQ(S::GetVariableIndex(static_cast<std::int32_t>(ShaderClass::Compute), shader.shader, name.c_str()), -1) << name;
			allNames.push_back(name);
		}
		// With all listed names found, equal sizes rule out an extra name in the cache's map.
		EXPECT_EQ(tables.maps[map.type][static_cast<std::size_t>(map.shaderClass)].size(), seen.size());
		total += seen.size();
		filled.insert({ map.type, static_cast<std::int32_t>(map.shaderClass) });
	}
	// Fifteen lists: 15 + 7 + 1 + 15 + 25 + 3 + 1 + 17 + 36 + 14 + 18 + 4 + 2 + 15 + 2. A new
	// constant changes this number as well as its list.
	EXPECT_EQ(total, 175u);
	// Every other map is empty.
	for (std::int32_t type = 0; type < 11; ++type) {
		// Eleven types by three classes make 33 maps, of which 15 are listed above and 18 must be
		// empty. Type 5 is among the empty ones, as its names come from the shader object.
		for (std::int32_t shaderClass = 0; shaderClass < 3; ++shaderClass) {
			if (!filled.contains({ type, shaderClass })) {
				EXPECT_TRUE(tables.maps[type][shaderClass].empty()) << type << " " << shaderClass;
			}
		}
	}
	// Names compare case-sensitively: lower-cased, none is found in any of the 33 maps.
	for (std::string name : allNames) {
		// Each listed name has a capital letter, so lower-casing always makes a different string.
		// The cast is needed because tolower is undefined for negative values other than EOF, and
		// char may be signed.
		for (char& c : name) {
			c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
		}
		for (const auto& byClass : tables.maps) {
			for (const auto& map : byClass) {
				// The maps are searched directly here and through GetVariableIndex below, so
				// neither the tables nor the lookup may ignore case.
				EXPECT_FALSE(map.contains(name)) << name;
			}
		}
		for (std::int32_t type = 0; type < 11; ++type) {
			if (type == 5) {
				continue;  // image-space shaders name their own constants
			}
			const TestShader shader(type);
			for (std::int32_t shaderClass = 0; shaderClass < 3; ++shaderClass) {
				EXPECT_EQ(S::GetVariableIndex(shaderClass, shader.shader, name.c_str()), -1) << name;
			}
		}
	}
	// A few by name, where the numbering has its quirks.
	EXPECT_EQ(S::GetVariableIndex(0, TestShader(9).shader, "WorldViewProj"), 1);
	// The name is index 0 for the vertex class of the same type, so the lookup must not fall back
	// on the other class.
	EXPECT_EQ(S::GetVariableIndex(1, TestShader(1).shader, "WorldViewProj"), -1) << "grass has no pixel constants";
	// The same name has index 24 among water's pixel constants and 12 among those of type 7:
	// indices belong to a type and class, not to a name.
	EXPECT_EQ(S::GetVariableIndex(1, TestShader(6).shader, "VPOSOffset"), 11);
	// A class or type out of range.
	EXPECT_EQ(S::GetVariableIndex(3, TestShader(6).shader, "World"), -1);
	// World is index 0 for the vertex class of type 6, so -1 here comes from the class being out
	// of range and not from the name.
	EXPECT_EQ(S::GetVariableIndex(-1, TestShader(6).shader, "World"), -1);
	// Type 11 is the first past the eleven rows of the table. It and the negative type below must
	// be turned away before they are used as an index.
	EXPECT_EQ(S::GetVariableIndex(0, TestShader(11).shader, "World"), -1);
	EXPECT_EQ(S::GetVariableIndex(0, TestShader(-3).shader, "World"), -1);
}

// For type 5 the index is the name's place in the list the shader carries, with one list for the
// vertex class and one for the pixel class.
TEST_F(ShaderTables, ImagespaceShadersNameTheirOwnConstants)
{
	// The repeated "A" stands at 0 and 2 of the pixel list, so the answer shows which end the
	// search starts from.
	const TestShader shader(5, "BSImagespaceShaderCopy", { "Offset", "Scale" }, { "A", "B", "A" });
	EXPECT_EQ(S::GetVariableIndex(1, shader.shader, "A"), 0) << "the first of a name counts";
	EXPECT_EQ(S::GetVariableIndex(1, shader.shader, "B"), 1);
	// A vertex name asked for in the pixel class is not found, nor the other way round two lines
	// on: the lists are not searched together.
	EXPECT_EQ(S::GetVariableIndex(1, shader.shader, "Offset"), -1);
	EXPECT_EQ(S::GetVariableIndex(0, shader.shader, "Scale"), 1);
	EXPECT_EQ(S::GetVariableIndex(0, shader.shader, "A"), -1);
	// There is no list for the compute class, so it finds nothing even for a name that the pixel
	// list holds.
	EXPECT_EQ(S::GetVariableIndex(2, shader.shader, "A"), -1);
	EXPECT_EQ(S::GetVariableIndex(1, shader.shader, "a"), -1);
}

// Checks the path built from a shader's name, and the texts for classes and types, with an empty
// text for values out of range.
TEST_F(ShaderTables, PathsAndDisplayNames)
{
	// The folder is relative and the extension is added by the function, so callers pass the bare
	// name. In the next check the byte 0xE9 must become the character 0xE9; widened as a signed
	// char it would come out as 0xFFE9 in a 16-bit wide character.
	EXPECT_EQ(S::GetShaderPath("Sky"), L"Data/SKSE/plugins/VTL/Shaders/Sky.hlsl");
	// A byte per wide character, no code-page conversion.
	EXPECT_EQ(S::GetShaderPath("\xE9"), std::wstring(L"Data/SKSE/plugins/VTL/Shaders/") + wchar_t(0xE9) + L".hlsl");
	// Value 3 has the name "Total" although it is no shader class; the first values past either
	// end, 4 and -1, give an empty text and no failure.
	const std::pair<std::int32_t, const char*> classes[] = { { 0, "Vertex" }, { 1, "Pixel" }, { 2, "Compute" }, { 3, "Total" },
		{ 4, "" }, { -1, "" } };
	for (const auto& [value, name] : classes) {
		EXPECT_EQ(S::GetShaderClassName(value), name);
	}
	// In the order of the type numbers, so the place in this array is the type: 2 is Sky and 5 is
	// ImageSpace, the names seen in log lines. A type added in between would rename those after
	// it.
	const char* types[] = { "None", "Grass", "Sky", "Water", "BloodSplatter", "ImageSpace", "Lighting", "Effect", "Utility",
		"DistantTree", "Particle", "Total" };
	for (std::int32_t type = 0; type < 12; ++type) {
		EXPECT_EQ(S::GetShaderTypeName(type), types[type]);
	}
	// As with the classes, "Total" at 11 is the last value with a name; the values just outside
	// give an empty text.
	EXPECT_EQ(S::GetShaderTypeName(12), "");
	EXPECT_EQ(S::GetShaderTypeName(-1), "");
}
