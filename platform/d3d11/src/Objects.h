#pragma once
// The stand-in's objects. Each begins with its COM face (the pointer to its
// virtual table), so a face pointer and its object are one address; the rest
// is the object's own state. Reference counts are atomic, as the device is
// used from several threads; a context, like the real one, is not.

#include <d3d11.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace vtld3d
{
	// The virtual tables, built once in read-only pages of their own, so
	// that patching a slot takes a protection change as on the real platform.
	struct Tables
	{
		vtlcom::VTable device;
		vtlcom::VTable context;
		vtlcom::VTable swapChain;
		vtlcom::VTable buffer;
		vtlcom::VTable texture2D;
		vtlcom::VTable renderTargetView;
		vtlcom::VTable shaderResourceView;
		vtlcom::VTable vertexShader;
		vtlcom::VTable pixelShader;
	};
	const Tables& GetTables();

	struct Device;

	struct Counted
	{
		std::atomic<ULONG> refs{ 1 };
		ULONG AddRef() { return refs.fetch_add(1) + 1; }
		// Returns the count left; the caller deletes the object at 0.
		ULONG Drop() { return refs.fetch_sub(1) - 1; }
	};

	struct Resource
	{
		ID3D11Resource face;
		Counted count;
		Device* device{ nullptr };
		D3D11_RESOURCE_DIMENSION dimension{ D3D11_RESOURCE_DIMENSION_UNKNOWN };
		D3D11_BUFFER_DESC bufferDesc{};
		D3D11_TEXTURE2D_DESC textureDesc{};
		UINT rowPitch{ 0 };
		std::vector<std::uint8_t> bytes;
	};

	struct View
	{
		ID3D11View face;
		Counted count;
		Device* device{ nullptr };
		Resource* resource{ nullptr };  // holds a count
		DXGI_FORMAT format{ DXGI_FORMAT_UNKNOWN };
		bool renderTarget{ false };
	};

	struct Shader
	{
		ID3D11DeviceChild face;
		Counted count;
		Device* device{ nullptr };
		std::vector<std::uint8_t> bytecode;
	};

	struct Context
	{
		ID3D11DeviceContext face;
		Counted count;
		Device* device{ nullptr };
		View* renderTargets[8]{};  // each holds a count
		Shader* vertexShader{ nullptr };
		Shader* pixelShader{ nullptr };
	};

	// The device owns its immediate context: the context's count only tells
	// how many users hold it.
	struct Device
	{
		ID3D11Device face;
		Counted count;
		Context context;
		D3D_FEATURE_LEVEL featureLevel{ D3D_FEATURE_LEVEL_11_0 };
		UINT flags{ 0 };
	};

	struct SwapChain
	{
		IDXGISwapChain face;
		Counted count;
		Device* device{ nullptr };  // holds a count
		DXGI_SWAP_CHAIN_DESC desc{};
		Resource* backBuffer{ nullptr };
		std::atomic<UINT> presentCount{ 0 };
	};

	template <class Object, class Face>
	Object* From(Face* face)
	{
		return reinterpret_cast<Object*>(face);
	}

	// Bytes per pixel of the formats textures can have; 0 for others.
	UINT BytesPerPixel(DXGI_FORMAT format);

	Device* CreateDevice(D3D_FEATURE_LEVEL level, UINT flags);
	Resource* CreateTexture(Device* device, const D3D11_TEXTURE2D_DESC& desc, const D3D11_SUBRESOURCE_DATA* data);
	void AddRef(Resource* resource);
	void Release(Resource* resource);
	void AddRef(Device* device);
	void Release(Device* device);
	void Release(View* view);
	void Release(Shader* shader);
	void ReleaseBindings(Context& context);
}
