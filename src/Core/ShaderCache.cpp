#include "Core/ShaderCache.h"

namespace VTL
{
	ShaderCache& ShaderCache::Instance()
	{
		static ShaderCache cache;
		return cache;
	}

	RE::BSGraphics::VertexShader* ShaderCache::GetVertexShader(RE::BSShader&, std::uint32_t) { return nullptr; }

	RE::BSGraphics::PixelShader* ShaderCache::GetPixelShader(RE::BSShader&, std::uint32_t) { return nullptr; }

	void ShaderCache::Clear() {}
}
