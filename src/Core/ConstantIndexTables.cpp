// Where each constant of a compiled shader goes in the game's record: the
// game numbers its constants per shader type and class; image-space shaders
// carry their own lists of constant names.
#include "Core/SShaderCache.h"

#include <initializer_list>

namespace VTL::SShaderCache
{
	namespace
	{
		// One run of consecutive indices for a shader type and class. The order of the names is
		// itself the data: adding or removing one in the middle shifts those after it. Type 1
		// Vertex, for example, gives WorldViewProj 0, WorldView 1 and World 2.
		struct TableRow
		{
			// Used unchecked as a subscript of maps, so it must stay within 0 to 10.
			std::int32_t type;
			ShaderClass shaderClass;
			// Not zero for every row: type 9 Vertex starts at 1, so WorldViewProj is 1 and
			// FogParam is 4, and no name there maps to index 0.
			std::int32_t firstIndex;  // the index of the first name; the others follow
			std::initializer_list<const char*> names;
		};

		// The game's own numbering, by type and class.
		const TableRow kTables[] = {
			{ 1, ShaderClass::Vertex, 0,
				{ "WorldViewProj", "WorldView", "World", "PreviousWorld", "FogNearColor", "WindVector", "WindTimer", "DirLightDirection",
					"PreviousWindTimer", "DirLightColor", "AlphaParam1", "AmbientColor", "AlphaParam2", "ScaleMask", "ShadowClampValue" } },
			{ 2, ShaderClass::Vertex, 0, { "WorldViewProj", "World", "PreviousWorld", "BlendColor", "EyePosition", "TexCoordOff", "VParams" } },
			{ 2, ShaderClass::Pixel, 0, { "PParams" } },
			{ 3, ShaderClass::Vertex, 0,
				{ "WorldViewProj", "World", "PreviousWorld", "QPosAdjust", "ObjectUV", "NormalsScroll0", "NormalsScroll1", "NormalsScale",
					"VSFogParam", "VSFogNearColor", "VSFogFarColor", "CellTexCoordOffset", "SubTexOffset", "PosAdjust", "MatProj" } },
			{ 3, ShaderClass::Pixel, 0,
				{ "TextureProj", "ShallowColor", "DeepColor", "ReflectionColor", "FresnelRI", "BlendRadius", "PosAdjust", "ReflectPlane",
					"CameraData", "ProjData", "VarAmounts", "FogParam", "FogNearColor", "FogFarColor", "SunDir", "SunColor", "NumLights",
					"LightPos", "LightColor", "WaterParams", "DepthControl", "SSRParams", "SSRParams2", "NormalsAmplitude", "VPOSOffset" } },
			{ 4, ShaderClass::Vertex, 0, { "WorldViewProj", "LightLoc", "Ctrl" } },
			{ 4, ShaderClass::Pixel, 0, { "Alpha" } },
			{ 6, ShaderClass::Vertex, 0,
				{ "World", "PreviousWorld", "EyePosition", "LandBlendParams", "TreeParams", "WindTimers", "TextureProj", "IndexScale",
					"WorldMapOverlayParameters", "LeftEyeCenter", "RightEyeCenter", "TexcoordOffset", "HighDetailRange", "FogParam",
					"FogNearColor", "FogFarColor", "Bones" } },
			{ 6, ShaderClass::Pixel, 0,
				{ "NumLightNumShadowLight", "PointLightPosition", "PointLightColor", "DirLightDirection", "DirLightColor",
					"DirectionalAmbient", "AmbientSpecularTintAndFresnelPower", "MaterialData", "EmitColor", "AlphaTestRef",
					"ShadowLightMaskSelect", "VPOSOffset", "ProjectedUVParams", "ProjectedUVParams2", "ProjectedUVParams3",
					"SplitDistance", "SSRParams", "WorldMapOverlayParametersPS", "AmbientColor", "FogColor", "ColourOutputClamp",
					"EnvmapData", "ParallaxOccData", "TintColor", "LODTexParams", "SpecularColor", "SparkleParams",
					"MultiLayerParallaxData", "LightingEffectParams", "IBLParams", "LandscapeTexture1to4IsSnow",
					"LandscapeTexture5to6IsSnow", "LandscapeTexture1to4IsSpecPower", "LandscapeTexture5to6IsSpecPower",
					"SnowRimLightParameters", "CharacterLightParams" } },
			{ 7, ShaderClass::Vertex, 0,
				{ "World", "PreviousWorld", "Bones", "EyePosition", "FogParam", "FogNearColor", "FogFarColor", "FalloffData",
					"SoftMateralVSParams", "TexcoordOffset", "TexcoordOffsetMembrane", "SubTexOffset", "PosAdjust", "MatProj" } },
			{ 7, ShaderClass::Pixel, 0,
				{ "PropertyColor", "AlphaTestRef", "MembraneRimColor", "MembraneVars", "PLightPositionX", "PLightPositionY",
					"PLightPositionZ", "PLightingRadiusInverseSquared", "PLightColorR", "PLightColorG", "PLightColorB", "DLightColor",
					"VPOSOffset", "CameraData", "FilteringParam", "BaseColor", "BaseColorScale", "LightingInfluence" } },
			{ 9, ShaderClass::Vertex, 1, { "WorldViewProj", "World", "PreviousWorld", "FogParam" } },
			{ 9, ShaderClass::Pixel, 0, { "DiffuseColor", "AmbientColor" } },
			{ 10, ShaderClass::Vertex, 0,
				{ "WorldViewProj", "PrevWorldViewProj", "PrecipitationOcclusionWorldViewProj", "fVars0", "fVars1", "fVars2", "fVars3",
					"fVars4", "Color1", "Color2", "Color3", "Velocity", "Acceleration", "ScaleAdjust", "Wind" } },
			{ 10, ShaderClass::Pixel, 0, { "ColorScale", "TextureSize" } },
		};

		// Returns the name's position in the shader's own list, which serves as its constant
		// index. The match is exact, including case, the first one wins, and -1 means the name is
		// not listed.
		std::int32_t FindName(const RE::BSTArray<RE::BSFixedString>& names, const char* name)
		{
			// A string_view must not be built from a null pointer, so null is searched for as
			// empty text.
			const std::string_view wanted = name != nullptr ? name : "";
			for (std::uint32_t i = 0; i < names.size; ++i) {
				if (names.data[i].view() == wanted) {
					return static_cast<std::int32_t>(i);
				}
			}
			return -1;
		}
	}

	VariableIndexTablesType GetVariableIndices()
	{
		// Every call builds a complete new set; lookups share the one kept by VariableIndexTables.
		// Combinations without a row, such as those of Compute, keep an empty map.
		VariableIndexTablesType tables;
		for (const TableRow& row : kTables) {
			auto& map = tables.maps[row.type][static_cast<std::size_t>(row.shaderClass)];
			std::int32_t index = row.firstIndex;
			for (const char* name : row.names) {
				// emplace keeps an existing entry, so a name repeated within a row would hold its
				// first index. The repeat would still use up a number, leaving the names after it
				// in place.
				map.emplace(name, index++);
			}
		}
		return tables;
	}

	const VariableIndexTablesType& VariableIndexTables()
	{
		// The language initialises a local static once even when several threads arrive together.
		// Afterwards the tables are only read, so workers need no lock for them.
		static const VariableIndexTablesType tables = GetVariableIndices();
		return tables;
	}

	std::int32_t GetVariableIndex(std::int32_t shaderClass, const RE::BSShader& shader, const char* name)
	{
		// Has to come before the range check below: type 5 lies within 0 to 10 and would end in an
		// empty map. The type number is also what justifies the cast to the image-space class.
		if (shader.shaderType == kImageSpaceType) {
			const auto& imagespace = static_cast<const RE::BSImagespaceShader&>(shader);
			if (shaderClass == static_cast<std::int32_t>(ShaderClass::Vertex)) {
				return FindName(imagespace.vsConstantNames, name);
			}
			if (shaderClass == static_cast<std::int32_t>(ShaderClass::Pixel)) {
				return FindName(imagespace.psConstantNames, name);
			}
			// Image-space shaders are looked up for the vertex and pixel classes alone.
			return -1;
		}
		// The limits 10 and 2 are the last subscripts of maps[11][3]. A null name must stop here
		// too, since the std::string made below cannot be built from one.
		if (shader.shaderType < 0 || shader.shaderType > 10 || shaderClass < 0 || shaderClass > 2 || name == nullptr) {
			return -1;
		}
		const auto& map = VariableIndexTables().maps[shader.shaderType][shaderClass];
		// find leaves the shared map unchanged, whereas operator[] would insert unknown names and
		// does not work on a const map. For type 2 Vertex, "EyePosition" gives 4.
		const auto it = map.find(std::string(name));
		return it != map.end() ? it->second : -1;
	}
}
