#pragma once
// The renderer's two pools of render passes. Each pool record points to a
// fixed array of passes; a pass is in use while its word at 0x18 is non-zero.

#include <cstddef>
#include <cstdint>

#include "RE/BSShader.h"

namespace RE
{
	struct BSRenderPass
	{
		BSShader* shader;            // 00  the shader the pass draws with
		void* shaderProperty;        // 08  what it draws; null for a pass with nothing to draw
		std::uint64_t pad10;         // 10
		std::uint32_t inUse;         // 18  non-zero while the pass is queued
		std::uint32_t passEnum;      // 1C  the technique it draws with
		std::uint8_t pad20[0x28];    // 20
	};
	static_assert(offsetof(BSRenderPass, shader) == 0);
	static_assert(offsetof(BSRenderPass, shaderProperty) == 8);
	static_assert(offsetof(BSRenderPass, inUse) == 24);
	static_assert(sizeof(BSRenderPass) == 72);

	struct BSRenderPassPool
	{
		static constexpr std::uint32_t kPassCount = 65535;

		BSRenderPass* passes;        // 00  kPassCount entries
		std::uint8_t pad08[0x20];    // 08
	};
	static_assert(sizeof(BSRenderPassPool) == 40);

	inline constexpr std::size_t kRenderPassPoolCount = 2;

	// The game's shader types, numbered as BSShader::shaderType.
	inline constexpr std::int32_t kShaderTypeCount = 11;
	inline constexpr const char* kShaderTypeNames[kShaderTypeCount + 1] = { "None", "Grass", "Sky", "Water", "BloodSplatter",
		"ImageSpace", "Lighting", "Effect", "Utility", "DistantTree", "Particle", "Total" };

	// The two pool records, laid one after the other.
	BSRenderPassPool* GetRenderPassPools();
}
