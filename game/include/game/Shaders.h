#pragma once
// The game's renderer as far as shaders go: its shader objects with their own
// vertex and pixel shader sets, the shaders it has bound, and the technique
// begin that binds them (game function 101341, which jumps to its body).

#include <RE/Skyrim.h>
#include <d3d11.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace game
{
	struct ShaderRendererState
	{
		RE::BSGraphics::VertexShader* vertexShader{ nullptr };
		RE::BSGraphics::PixelShader* pixelShader{ nullptr };
		std::uint32_t vertexShaderSets{ 0 };
		std::uint32_t pixelShaderSets{ 0 };
		// Runs of the game's own technique-begin body.
		std::uint32_t ownTechniqueBegins{ 0 };
		// Techniques that the frames' passes (and effect and utility draws)
		// began successfully.
		std::uint32_t passTechniques{ 0 };
		// The longest of those technique begins, in nanoseconds (reset by whoever reads it).
		std::int64_t longestPassTechnique{ 0 };
		// The game's shaders, in the order each frame draws with them.
		std::vector<RE::BSShader*> shaders;
		// The context the set-shader functions bind the records' Direct3D
		// shaders on, once the device exists.
		ID3D11DeviceContext* context{ nullptr };
	};
	ShaderRendererState& ShaderState();

	// Begins a technique through the game's code at its address-library id.
	bool BeginTechnique(RE::BSShader* shader, std::int32_t vertexDescriptor, std::int32_t pixelDescriptor, bool skipPixelShader);

	struct ShaderSetEntry
	{
		std::uint32_t descriptor;
		bool free{ false };  // a free entry still holding an old record
	};
	// A game shader object whose sets hold records for the given descriptors.
	RE::BSShader* CreateShader(std::int32_t type, const char* fileName, std::initializer_list<ShaderSetEntry> vertexShaders,
		std::initializer_list<ShaderSetEntry> pixelShaders);
	// The record of a set entry, free or not, or null.
	RE::BSGraphics::VertexShader* GameVertexShader(RE::BSShader* shader, std::uint32_t descriptor);
	RE::BSGraphics::PixelShader* GamePixelShader(RE::BSShader* shader, std::uint32_t descriptor);

	// The vertex-input bits of the game's own vertex records: the inputs that
	// every vertex shader of the data folder reads (position, first texture
	// coordinate, normal, colour).
	std::uint64_t GameVertexInputs();

	// The technique descriptors the frame's passes draw with.
	namespace Technique
	{
		inline constexpr std::uint32_t kSkyDome = 3;             // "HORIZFADE"
		inline constexpr std::uint32_t kSkyClouds = 4;           // "TEX", "CLOUDS"
		inline constexpr std::uint32_t kLand = 0x02000001;       // lighting technique 2, vertex colours
		inline constexpr std::uint32_t kObject = 0x00000001;     // lighting technique 0, vertex colours
		inline constexpr std::uint32_t kLODLand = 0x03000000;    // lighting technique 3
		inline constexpr std::uint32_t kWater = 0x0000001D;      // vertex colours, reflections, refractions, depth; specular
		inline constexpr std::uint32_t kLODWater = 0x00004800;   // the LOD technique
		inline constexpr std::uint32_t kGrass = 0x00010000;      // alpha test
		inline constexpr std::uint32_t kLODTrees = 0x00010000;   // alpha test
		inline constexpr std::uint32_t kImageSpace = 0;          // the cache replaces it by the effect's id
		inline constexpr std::uint32_t kEffect = 0;
		inline constexpr std::uint32_t kUtility = 0;
	}

	// The shader object the frame's passes of a type draw with (for
	// ImageSpace, the HDR effect's).
	RE::BSShader* PassShaderOfType(std::int32_t type);
	// The image-space effects' shader objects, by effect: HDR, volumetric
	// lighting, end of frame (whose name the shader cache does not know).
	enum class ImagespaceEffect { HDR, VolumetricLighting, EndOfFrame, Count };
	RE::BSImagespaceShader* ImagespaceShaderOf(ImagespaceEffect effect);
	// A further image-space shader object of the given names, for tests.
	RE::BSImagespaceShader* CreateImagespaceShader(const char* name, const char* sourceName,
		const std::vector<std::string>& vertexConstants, const std::vector<std::string>& pixelConstants);

	// Begins a technique for every queued render pass (both pools), with the
	// pass's technique as both descriptors.
	void BeginPassTechniques();
	// The renderer state's device and its context, once created.
	void SetRendererDevice(ID3D11Device* device, ID3D11DeviceContext* context);
}
