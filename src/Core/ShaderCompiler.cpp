// Compiling a game shader's HLSL file: the file comes from the shader's name,
// the macros from its type and technique descriptor.
#include "Core/SShaderCache.h"

#include "Format.h"

#include <REL/Relocation.h>
#include <RE/IDs.h>
#include <RE/RenderPass.h>
#include <SKSE/Logger.h>

#include <array>

namespace VTL::SShaderCache
{
	namespace
	{
		// Indexed by the number of the shader class. GetShaderClassName checks against a literal
		// 4, so a new entry here needs that bound raised as well.
		constexpr const char* kClassNames[] = { "Vertex", "Pixel", "Compute", "Total" };

		// Appends a macro and keeps the terminating entry after it.
		D3D_SHADER_MACRO* Put(D3D_SHADER_MACRO* next, const char* name, const char* definition = nullptr)
		{
			*next = { name, definition };
			// The slot for the next macro. Nothing is written there, so the list stays open until
			// the caller ends it with End, or the slot is already null.
			return next + 1;
		}

		// D3D reads the macro array up to the first entry whose name is null; without this entry
		// it would run on past the list.
		void End(D3D_SHADER_MACRO* next) { *next = { nullptr, nullptr }; }

		// Indexed by (id - 65) % 7 in GetImagespaceShaderDefines, so the order must follow the
		// order of the ids in each run of seven blur shaders.
		constexpr const char* kBlurRadii[] = { "3", "5", "7", "9", "11", "13", "15" };

		// Every name of the image-space table with its id; two names come
		// twice, and the first of a name counts.
		constexpr std::pair<const char*, std::uint32_t> kImagespaceNames[] = {
			{ "BSImagespaceShaderCopy", 34 }, { "BSImagespaceShaderCopyDynamicFetchDisabled", 35 },
			{ "BSImagespaceShaderCopyScaleBias", 36 }, { "BSImagespaceShaderCopyCustomViewport", 37 },
			{ "BSImagespaceShaderGreyScale", 38 }, { "BSImagespaceShaderRefraction", 39 }, { "BSImagespaceShaderDoubleVision", 40 },
			{ "BSImagespaceShaderCopyTextureMask", 41 }, { "BSImagespaceShaderMap", 42 }, { "BSImagespaceShaderWorldMap", 43 },
			{ "BSImagespaceShaderWorldMapNoSkyBlur", 44 }, { "BSImagespaceShaderDepthOfField", 45 },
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
			{ "BSImagespaceShaderNonHDRBlur13", 77 }, { "BSImagespaceShaderNonHDRBlur15", 78 },
			{ "BSImagespaceShaderBrightPassBlur3", 79 }, { "BSImagespaceShaderBrightPassBlur5", 80 },
			{ "BSImagespaceShaderBrightPassBlur7", 81 }, { "BSImagespaceShaderBrightPassBlur9", 82 },
			{ "BSImagespaceShaderBrightPassBlur11", 83 }, { "BSImagespaceShaderBrightPassBlur13", 84 },
			{ "BSImagespaceShaderBrightPassBlur15", 85 }, { "BSISWaterDisplacementClearSimulation", 86 },
			{ "BSISWaterDisplacementTexOffset", 87 }, { "BSISWaterDisplacementRainRipple", 89 }, { "BSISWaterWadingHeightmap", 90 },
			{ "BSISWaterRainHeightmap", 91 }, { "BSISWaterBlendHeightmaps", 92 }, { "BSISWaterSmoothHeightmap", 93 },
			{ "BSISWaterDisplacementNormals", 94 }, { "BSImagespaceShaderNoiseScrollAndBlend", 95 },
			{ "BSImagespaceShaderNoiseNormalmap", 96 }, { "BSImageSpaceShaderVolumetricLighting", 97 },
			{ "BSImagespaceShaderLocalMap", 98 }, { "BSImagespaceShaderAlphaBlend", 99 },
			{ "BSImagespaceShaderApplyReflections", 102 }, { "BSImagespaceShaderISBasicCopy", 104 },
			{ "BSImagespaceShaderISBlur", 105 }, { "BSImagespaceShaderISCompositeVolumetricLighting", 114 },
			{ "BSImagespaceShaderISCompositeLensFlare", 115 }, { "BSImagespaceShaderISCompositeLensFlareVolumetricLighting", 116 },
			{ "BSImagespaceShaderISDebugSnow", 118 }, { "BSImagespaceShaderISDownsample", 119 },
			{ "BSImagespaceShaderISDownsampleIgnoreBrightest", 120 }, { "BSImagespaceShaderISExp", 123 },
			{ "BSImagespaceShaderISIBLensFlares", 124 }, { "BSImagespaceShaderISLightingComposite", 125 },
			{ "BSImagespaceShaderISLightingCompositeNoDirectionalLight", 126 }, { "BSImagespaceShaderISLightingCompositeMenu", 127 },
			{ "BSImagespaceShaderISMinify", 141 }, { "BSImagespaceShaderISMinifyContrast", 142 },
			{ "BSImagespaceShaderISSimpleColor", 148 }, { "BSImagespaceShaderISDisplayDepth", 149 },
			{ "BSImagespaceShaderISUpsampleDynamicResolution", 154 }, { "BSImagespaceShaderISWaterBlend", 155 },
			{ "BSImagespaceShaderWaterFlow", 157 }, { "BSISWaterWadingHeightmap", 90 }, { "BSImagespaceShaderMap", 42 },
		};
		// 87 rows for 85 different names: the last two rows repeat earlier ones with the same ids,
		// 90 and 42.
		static_assert(std::size(kImagespaceNames) == 87);

		using LightingGetDefinesFn = void (*)(std::uint32_t, D3D_SHADER_MACRO*);

		LightingGetDefinesFn LightingShader_GetDefines()
		{
			// The address is looked up at the first call and then kept. The cast is unchecked: the
			// pointer type has to match the game function's real signature, which gets a
			// descriptor and the first free macro slot and reports no new end of the list.
			static const auto function = reinterpret_cast<LightingGetDefinesFn>(REL::ID(RE::ID::LightingShader_GetDefines).address());
			return function;
		}

		// The compiler's message text, without its terminator and trailing blanks.
		std::string MessageText(ID3DBlob& messages)
		{
			// The blob's size bounds the search for the terminator, so text without one is not
			// read past its end.
			const auto* text = static_cast<const char*>(messages.GetBufferPointer());
			std::string message(text, strnlen(text, messages.GetBufferSize()));
			// The empty check has to come first, as back() on an empty string is undefined; a
			// message of nothing but blanks ends up empty.
			while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
				message.pop_back();
			}
			return message;
		}
	}

	std::string_view GetShaderClassName(std::int32_t shaderClass)
	{
		// Out-of-range values give an empty view instead of reading past the table: 3 gives
		// "Total", while -1 and 4 give "".
		return shaderClass >= 0 && shaderClass < 4 ? kClassNames[shaderClass] : "";
	}

	std::string_view GetShaderTypeName(std::int32_t shaderType)
	{
		// The upper bound is inclusive, so the name table must have kShaderTypeCount + 1 entries.
		return shaderType >= 0 && shaderType <= RE::kShaderTypeCount ? RE::kShaderTypeNames[shaderType] : "";
	}

	std::wstring GetShaderPath(std::string_view name)
	{
		// A relative path, so it is resolved against the process's current directory.
		std::wstring path = L"Data/SKSE/plugins/VTL/Shaders/";
		for (const char c : name) {
			// Widens byte by byte, with no code page conversion. The step through unsigned char
			// stops sign extension: where char is signed, byte 0xE9 would otherwise become 0xFFE9
			// instead of 0x00E9.
			path += static_cast<wchar_t>(static_cast<unsigned char>(c));
		}
		path += L".hlsl";
		return path;
	}

	// Bits 0 to 10 of the descriptor are independent flags and bits 11 to 14 hold one technique
	// number. For 0x1005, bits 0 and 2 give VC and REFLECTIONS, and technique 2 gives SPECULAR and
	// NUM_SPECULAR_LIGHTS=2. The list is returned open, for GetShaderDefines to end.
	D3D_SHADER_MACRO* GetWaterShaderDefines(std::uint32_t descriptor, D3D_SHADER_MACRO* next)
	{
		// The position in this array is the bit number. The eleven names fill the bits below the
		// technique, so a twelfth would read the technique's lowest bit as a flag.
		constexpr const char* kBits[] = { "VC", "NORMAL_TEXCOORD", "REFLECTIONS", "REFRACTIONS", "DEPTH", "INTERIOR", "WADING",
			"VERTEX_ALPHA_DEPTH", "CUBEMAP", "FLOWMAP", "BLEND_NORMALS" };
		constexpr const char* kLightCounts[] = { "0", "1", "2", "3", "4", "5", "6", "7" };
		next = Put(next, "WATER");
		next = Put(next, "FOG");
		for (std::uint32_t bit = 0; bit < std::size(kBits); ++bit) {
			if ((descriptor & (1u << bit)) != 0) {
				next = Put(next, kBits[bit]);
			}
		}
		const std::uint32_t technique = (descriptor >> 11) & 0xF;
		switch (technique) {
		case 8: next = Put(next, "UNDERWATER"); break;
		case 9: next = Put(next, "LOD"); break;
		case 10: next = Put(next, "STENCIL"); break;
		case 11: next = Put(next, "SIMPLE"); break;
		default:
			// Techniques 0 to 7 are the light count itself, and 0 still defines SPECULAR, with a
			// count of "0". Values 12 to 15 fail this test and add nothing, which also keeps the
			// index inside kLightCounts.
			if (technique < 8) {
				next = Put(next, "SPECULAR");
				next = Put(next, "NUM_SPECULAR_LIGHTS", kLightCounts[technique]);
			}
			break;
		}
		return next;
	}

	// Returns the given pointer unchanged for an id without macros; GetShaderDefines relies on
	// that to see that nothing was added.
	D3D_SHADER_MACRO* GetImagespaceShaderDefines(std::uint32_t id, D3D_SHADER_MACRO* next)
	{
		// Three runs of seven ids: 65 to 71 get just the radius, 72 to 78 also BLUR_NON_HDR, 79 to
		// 85 also BLUR_BRIGHT_PASS. Id 74 gives (74 - 65) % 7 = 2, radius "7", which matches
		// BSImagespaceShaderNonHDRBlur7 in the name table.
		if (id >= 65 && id <= 85) {
			next = Put(next, "BLUR_RADIUS", kBlurRadii[(id - 65) % 7]);
			if (id >= 72 && id <= 78) {
				next = Put(next, "BLUR_NON_HDR");
			} else if (id >= 79) {
				next = Put(next, "BLUR_BRIGHT_PASS");
			}
			return next;
		}
		// Captures by reference, so it moves the outer next forward; a Put after it in the same
		// case then lands behind its two macros.
		const auto downSample = [&](const char* samples) {
			next = Put(next, "DOWNSAMPLE");
			next = Put(next, "SAMPLES_COUNT", samples);
		};
		switch (id) {
		case 35: next = Put(next, "DYNAMIC_FETCH_DISABLED"); break;
		case 38: next = Put(next, "GRAY_SCALE"); break;
		case 41: next = Put(next, "TEXTURE_MASK"); break;
		case 44: next = Put(next, "NO_SKY_BLUR"); break;
		case 45: next = Put(next, "DOF"); break;
		// The inner Put runs first, because its result is the slot the outer one writes to: the
		// list reads DOF, then FOGGED.
		case 46: next = Put(Put(next, "DOF"), "FOGGED"); break;
		case 47: next = Put(Put(Put(next, "DOF"), "FOGGED"), "MASKED"); break;
		case 49: next = Put(next, "DISTANT_BLUR"); break;
		case 50: next = Put(Put(next, "DISTANT_BLUR"), "FOGGED"); break;
		case 51: next = Put(Put(Put(next, "DISTANT_BLUR"), "FOGGED"), "MASKED"); break;
		// The three radial blurs differ in the sample count alone and do not define DOWNSAMPLE,
		// unlike ids 57 to 64.
		case 52: next = Put(next, "SAMPLES_COUNT", "2"); break;
		case 53: next = Put(next, "SAMPLES_COUNT", "6"); break;
		case 54: next = Put(next, "SAMPLES_COUNT", "10"); break;
		case 55: next = Put(next, "TONEMAP"); break;
		case 56: next = Put(Put(next, "TONEMAP"), "FADE"); break;
		case 57: downSample("16"); break;
		case 58: downSample("4"); break;
		case 59: downSample("16"); next = Put(next, "LUM"); break;
		case 60: downSample("4"); next = Put(next, "RGB2LUM"); break;
		case 61: downSample("4"); break;  // no "LUM", unlike 63
		case 62: downSample("4"); next = Put(next, "LIGHT_ADAPT"); break;
		case 63: downSample("16"); next = Put(next, "LUM"); break;
		case 64: downSample("16"); next = Put(next, "LIGHT_ADAPT"); break;
		case 86: next = Put(next, "CLEAR_SIMULATION"); break;
		case 87: next = Put(next, "TEX_OFFSET"); break;
		case 89: next = Put(next, "RAIN_RIPPLE"); break;
		case 90: next = Put(next, "WADING_HEIGHTMAP"); break;
		case 91: next = Put(next, "RAIN_HEIGHTMAP"); break;
		case 92: next = Put(next, "BLEND_HEIGHTMAPS"); break;
		case 93: next = Put(next, "SMOOTH_HEIGHTMAP"); break;
		case 94: next = Put(next, "NORMALS"); break;
		case 95: next = Put(next, "SCROLL_AND_BLEND"); break;
		case 96: next = Put(next, "NORMALMAP"); break;
		// Id 105 lies outside the blur runs handled above, so its radius is set here.
		case 105: next = Put(next, "BLUR_RADIUS", "0"); break;
		case 114: next = Put(next, "LENS_FLARE"); break;
		case 115: next = Put(next, "VOLUMETRIC_LIGHTING"); break;
		case 116: next = Put(Put(next, "VOLUMETRIC_LIGHTING"), "LENS_FLARE"); break;
		case 120: next = Put(next, "IGNORE_BRIGHTEST"); break;
		case 126: next = Put(next, "NO_DIRECTIONAL_LIGHT"); break;
		case 127: next = Put(next, "MENU"); break;
		case 142: next = Put(next, "CONTRAST"); break;
		case 148: next = Put(next, "SIMPLE_COLOR"); break;
		case 149: next = Put(next, "DISPLAY_DEPTH"); break;
		// Ids without a case, such as 34 or 104, are compiled with no macro beyond the one for the
		// shader class.
		default: break;
		}
		return next;
	}

	// Expects next to be the first free slot and already a null entry, since types and descriptors
	// that add no macro leave it untouched. The slots behind it must have room for the longest
	// list, as no bound is passed in.
	void GetShaderDefines(std::int32_t type, std::uint32_t descriptor, D3D_SHADER_MACRO* next)
	{
		D3D_SHADER_MACRO* const first = next;
		switch (type) {
		case 1:  // Grass
			// The low four bits are compared as a number, not tested as a flag: 8 matches, 9 does
			// not. Bit 16 is independent, so 0x10008 gives both macros.
			if ((descriptor & 0xF) == 8) {
				next = Put(next, "RENDER_DEPTH");
			}
			if ((descriptor & 0x10000) != 0) {
				next = Put(next, "DO_ALPHA_TEST");
			}
			break;
		case 2: {  // Sky
			// Indexed by the whole descriptor: 5 gives TEX, CLOUDS and TEXLERP. The initializer
			// lists merely point at their strings' arrays, which static storage keeps alive.
			static constexpr std::initializer_list<const char*> kSkyParts[] = { { "OCCLUSION" }, { "TEX", "DITHER" },
				{ "TEX", "MOONMASK" }, { "HORIZFADE" }, { "TEX", "CLOUDS" }, { "TEX", "CLOUDS", "TEXLERP" },
				{ "TEX", "CLOUDS", "TEXFADE" }, { "TEX" }, { "DITHER" } };
			// Descriptors from 9 up have no entry and add no macro.
			if (descriptor < std::size(kSkyParts)) {
				for (const char* name : kSkyParts[descriptor]) {
					next = Put(next, name);
				}
			}
			break;
		}
		case 3:  // Water
			next = GetWaterShaderDefines(descriptor, next);
			break;
		case 4:  // BloodSplatter
			if (descriptor == 0) {
				next = Put(next, "SPLATTER");
			} else if (descriptor == 1) {
				next = Put(next, "FLARE");
			}
			break;
		case kImageSpaceType:
			next = GetImagespaceShaderDefines(descriptor, next);
			break;
		case kLightingType:
			// Bits 24 to 29 form one number, compared here with 0x14, that is 20. OUTLINE has to
			// go in before the call below, because the builder closes the list.
			if ((descriptor & 0x3F000000) == 0x14000000) {
				next = Put(next, "OUTLINE");
			}
			// The game's builder appends its macros and ends the list.
			LightingShader_GetDefines()(descriptor, next);
			// Must not fall through to End: next still points to where the builder began writing.
			// After OUTLINE it differs from first, so End would overwrite the builder's first
			// macro with the terminator.
			return;
		case 9:  // DistantTree
			// A test of bit 0 alone, unlike Grass, where four bits are compared with 8.
			if ((descriptor & 1) != 0) {
				next = Put(next, "RENDER_DEPTH");
			}
			if ((descriptor & 0x10000) != 0) {
				next = Put(next, "DO_ALPHA_TEST");
			}
			break;
		case 10: {  // Particle
			// Descriptor 0 has an explicit empty list, so it adds nothing, just like values past
			// 5.
			static constexpr std::initializer_list<const char*> kParticleParts[] = { {}, { "GRAYSCALE_TO_COLOR" },
				{ "GRAYSCALE_TO_ALPHA" }, { "GRAYSCALE_TO_COLOR", "GRAYSCALE_TO_ALPHA" }, { "ENVCUBE", "SNOW" },
				{ "ENVCUBE", "RAIN" } };
			if (descriptor < std::size(kParticleParts)) {
				for (const char* name : kParticleParts[descriptor]) {
					next = Put(next, name);
				}
			}
			break;
		}
		default:
			break;
		}
		// If nothing was added, the null entry the caller left in this slot already ends the list.
		if (next != first) {
			End(next);
		}
	}

	const std::unordered_map<std::string, std::uint32_t>& ImagespaceShaderIds()
	{
		// Filled once, at the first call, and handed out as const; C++ makes the initialization of
		// a local static safe against concurrent first calls.
		static const std::unordered_map<std::string, std::uint32_t> ids = [] {
			std::unordered_map<std::string, std::uint32_t> table;
			for (const auto& [name, id] : kImagespaceNames) {
				// emplace leaves an existing key alone, which is what makes the first row of a
				// repeated name count.
				table.emplace(name, id);
			}
			return table;
		}();
		return ids;
	}

	std::uint32_t GetImagespaceShaderDescriptor(const RE::BSShader& shader)
	{
		// The cast is unchecked, so the caller must pass an image-space shader.
		const auto& imagespace = static_cast<const RE::BSImagespaceShader&>(shader);
		const auto& ids = ImagespaceShaderIds();
		// Looks up by name, whereas CompileShader takes the file from originalShaderName; the two
		// fields are not interchangeable.
		const auto it = ids.find(std::string(imagespace.name.view()));
		return it != ids.end() ? it->second : kNoImagespaceId;
	}

	// Returns a blob whose reference belongs to the caller, who must release it, or null on
	// failure. Any class other than Vertex is compiled as a pixel shader.
	ID3DBlob* CompileShader(ShaderClass shaderClass, const RE::BSShader& shader, std::uint32_t descriptor)
	{
		std::string_view name;
		if (shader.shaderType == kImageSpaceType) {
			name = static_cast<const RE::BSImagespaceShader&>(shader).originalShaderName.view();
		} else {
			// Building a string_view from a null pointer is undefined, hence the empty name.
			name = shader.fileName != nullptr ? shader.fileName : "";
		}
		const std::wstring path = GetShaderPath(name);

		// All entries start out null. A water shader can need 17 of them: the class macro, up to
		// 15 from GetWaterShaderDefines (2 fixed, 11 flags, 2 for specular) and the terminator.
		std::array<D3D_SHADER_MACRO, kMacroCount> macros{};
		macros[0] = { shaderClass == ShaderClass::Vertex ? "VSHADER" : "PSHADER", nullptr };
		macros[1] = { nullptr, nullptr };
		// Starts at entry 1, which is already null, so a shader type without macros still leaves a
		// valid list holding just the class macro.
		GetShaderDefines(shader.shaderType, descriptor, &macros[1]);

		ID3DBlob* code = nullptr;
		ID3DBlob* messages = nullptr;
		// The standard include handler resolves the shader's #include lines relative to the source
		// file.
		const HRESULT result = D3DCompileFromFile(path.c_str(), macros.data(), D3D_COMPILE_STANDARD_FILE_INCLUDE, "main",
			shaderClass == ShaderClass::Vertex ? "vs_5_0" : "ps_5_0", D3DCOMPILE_OPTIMIZATION_LEVEL3, 0, &code, &messages);
		const auto className = GetShaderClassName(static_cast<std::int32_t>(shaderClass));
		const auto typeName = GetShaderTypeName(shader.shaderType);
		if (result < 0) {
			if (messages != nullptr) {
				SKSE::log::error("Failed to compile {} shader {}::{}: {}", className, typeName, descriptor, MessageText(*messages));
				messages->Release();
			}
			if (code != nullptr) {
				code->Release();
			}
			return nullptr;
		}
		SKSE::log::info("Compiled {} shader {}::{}", className, typeName, descriptor);
		// A successful compile can still return warnings; they are not logged, but their blob has
		// to be released.
		if (messages != nullptr) {
			messages->Release();
		}
		return code;
	}
}
