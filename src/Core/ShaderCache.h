#pragma once
// The cache of replacement shaders that the technique hook asks for a vertex
// and a pixel shader. So far it holds its switches only and gives no shader,
// so the hook binds the game's own.

#include <RE/BSShader.h>

#include <atomic>
#include <cstdint>

namespace VTL
{
	enum class ShaderClass : std::uint32_t
	{
		Vertex = 0,
		Pixel = 1,
		Compute = 2,
		Total = 3,
	};

	class ShaderCache
	{
	public:
		// The process-wide cache, made on first use.
		static ShaderCache& Instance();

		ShaderCache(const ShaderCache&) = delete;
		ShaderCache& operator=(const ShaderCache&) = delete;

		// The replacement for the shader's technique descriptor, or null: the
		// caller then uses the game's own shader. Neither looks at the switches.
		RE::BSGraphics::VertexShader* GetVertexShader(RE::BSShader& shader, std::uint32_t descriptor);
		RE::BSGraphics::PixelShader* GetPixelShader(RE::BSShader& shader, std::uint32_t descriptor);

		// Drops every compiled shader, so the next requests compile again from
		// the sources. (Nothing is compiled yet: there is nothing to drop.)
		void Clear();

		// Written by the main window, read by the hook without a lock: a stale
		// read only delays a switch by one technique.
		std::atomic<bool> isEnabled{ false };             // "Use Custom Shaders"
		std::atomic<std::uint32_t> disabledClasses{ 0 };  // bit n: custom shaders of ShaderClass n off
		std::atomic<bool> isAsync{ true };                // "Async Shaders Loading"

	private:
		ShaderCache() = default;
	};
}
