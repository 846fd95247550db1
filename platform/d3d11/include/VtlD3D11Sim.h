#pragma once
// Test controls of the Direct3D 11 stand-in, reached through the library's
// exports as the game reaches its entry point: how many shaders are alive,
// making the next shader creations fail, a shader's byte code, and a watcher
// of presents.

#include <d3d11.h>

#include <cstdint>
#include <vector>

#define VTL_D3D11_SIM_API extern "C" __attribute__((visibility("default")))

namespace vtld3d::sim
{
	namespace detail
	{
		template <class Fn>
		Fn Export(const char* name)
		{
			static HMODULE library = LoadLibraryA("d3d11.dll");
			return library != nullptr ? reinterpret_cast<Fn>(GetProcAddress(library, name)) : nullptr;
		}
	}

	// Vertex and pixel shaders alive on every device.
	inline long LiveShaders()
	{
		static const auto fn = detail::Export<long (*)()>("VtlD3D11Sim_LiveShaders");
		return fn();
	}

	// The next `count` shader creations fail with E_OUTOFMEMORY.
	inline void FailShaderCreations(long count)
	{
		static const auto fn = detail::Export<void (*)(long)>("VtlD3D11Sim_FailShaderCreations");
		fn(count);
	}

	// The byte code a shader was created from.
	inline std::vector<std::uint8_t> ShaderBytecode(ID3D11DeviceChild* shader)
	{
		static const auto fn = detail::Export<const unsigned char* (*)(ID3D11DeviceChild*, SIZE_T*)>("VtlD3D11Sim_ShaderBytecode");
		SIZE_T length = 0;
		const unsigned char* bytes = fn(shader, &length);
		return bytes != nullptr ? std::vector<std::uint8_t>(bytes, bytes + length) : std::vector<std::uint8_t>();
	}

	// Called on the presenting thread at every present that shows a picture,
	// after the picture is counted and before Present returns (null: none).
	// An overlay that hooks Present runs its own code around this moment: a
	// test sees ImGui's state between a frame's rendering and the next one's
	// start here.
	inline void SetPresentObserver(void (*observe)(void* context), void* context)
	{
		static const auto fn = detail::Export<void (*)(void (*)(void*), void*)>("VtlD3D11Sim_SetPresentObserver");
		fn(observe, context);
	}
}
