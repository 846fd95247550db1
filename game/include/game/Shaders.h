#pragma once
// The game's renderer as far as shaders go: its shader objects with their own
// vertex and pixel shader sets, the shaders it has bound, and the technique
// begin that binds them (game function 101341, which jumps to its body).

#include <RE/Skyrim.h>

#include <cstdint>
#include <initializer_list>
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
		// The game's shaders, in the order each frame draws with them.
		std::vector<RE::BSShader*> shaders;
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
}
