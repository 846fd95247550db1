#pragma once
// The shader cache's free functions: compiling a game shader's HLSL file with
// the macros of its technique, turning the byte code into the game's own
// shader records, and the tables that place constants at the game's indices.

#include "Core/ShaderCache.h"

#include <RE/BSShader.h>
#include <d3dcompiler.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace VTL::SShaderCache
{
	inline constexpr std::size_t kMacroCount = 64;
	inline constexpr std::uint32_t kNoImagespaceId = 0xFFFFFFFF;
	inline constexpr std::int32_t kImageSpaceType = 5;
	inline constexpr std::int32_t kLightingType = 6;

	// Display names; "" outside the tables.
	std::string_view GetShaderClassName(std::int32_t shaderClass);
	std::string_view GetShaderTypeName(std::int32_t shaderType);

	// Constant index tables.
	using VariableIndexTable = std::unordered_map<std::string, std::int32_t>;
	// One map per game shader type 0..10 and class (Vertex, Pixel, Compute).
	struct VariableIndexTablesType
	{
		VariableIndexTable maps[11][3];
	};
	// Built once, on first use, by GetVariableIndices.
	const VariableIndexTablesType& VariableIndexTables();
	VariableIndexTablesType GetVariableIndices();
	// The game constant index of a variable, or -1.
	std::int32_t GetVariableIndex(std::int32_t shaderClass, const RE::BSShader& shader, const char* name);

	// Compilation.
	std::wstring GetShaderPath(std::string_view name);
	// Writes the type's macros from `next` on, then the terminating entry;
	// writes nothing for a type without macros.
	void GetShaderDefines(std::int32_t type, std::uint32_t descriptor, D3D_SHADER_MACRO* next);
	D3D_SHADER_MACRO* GetWaterShaderDefines(std::uint32_t descriptor, D3D_SHADER_MACRO* next);
	D3D_SHADER_MACRO* GetImagespaceShaderDefines(std::uint32_t id, D3D_SHADER_MACRO* next);
	const std::unordered_map<std::string, std::uint32_t>& ImagespaceShaderIds();
	// The image-space id of the shader's name, or kNoImagespaceId.
	std::uint32_t GetImagespaceShaderDescriptor(const RE::BSShader& shader);
	// The byte code (the caller releases it), or null.
	ID3DBlob* CompileShader(ShaderClass shaderClass, const RE::BSShader& shader, std::uint32_t descriptor);

	// Records (VertexShaderRecord, PixelShaderRecord in ShaderCache.h) own
	// their Direct3D shader: destroying one releases that.
	VertexShaderRecord CreateVertexShader(ID3DBlob& byteCode, const RE::BSShader& shader, std::uint32_t descriptor);
	PixelShaderRecord CreatePixelShader(ID3DBlob& byteCode, const RE::BSShader& shader, std::uint32_t descriptor);

	// Fills the three buffer sizes (registers; zero on entry), the record's
	// constant table of `TableSize` entries and, for Vertex, the vertex
	// descriptor.
	template <std::size_t TableSize>
	void ReflectConstantBuffers(ID3D11ShaderReflection& reflector, std::uint64_t (&bufferSizes)[3],
		std::int8_t (&constantOffsets)[TableSize], std::uint64_t& vertexDesc, ShaderClass shaderClass, std::uint32_t descriptor,
		const RE::BSShader& shader);
}
