#pragma once
// The game's shader records as the cache owns them: destroying one releases
// its Direct3D shader first.

#include <RE/BSShader.h>

#include <memory>

namespace VTL::SShaderCache
{
	struct RecordDeleter
	{
		void operator()(RE::BSGraphics::VertexShader* record) const;
		void operator()(RE::BSGraphics::PixelShader* record) const;
	};
	using VertexShaderRecord = std::unique_ptr<RE::BSGraphics::VertexShader, RecordDeleter>;
	using PixelShaderRecord = std::unique_ptr<RE::BSGraphics::PixelShader, RecordDeleter>;
}
