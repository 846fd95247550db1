/*
 * Gives callers ordinary method syntax for objects that are reached only through a table of
 * function pointers: each wrapper passes its arguments to vtlcom::Call with the function type of
 * its slot, and the object's own table decides what runs. A caller fills a description, hands it
 * to a Create method of the device and receives the new object through the last parameter;
 * resources are then wrapped in views, and views and shaders are bound on the context. Slot
 * numbers continue along the inheritance chain, so a base that gained or lost a slot would shift
 * the ones after it. The descriptions cross a library boundary by pointer, so both sides must
 * agree on their field order and sizes.
 */
#pragma once
// Direct3D 11 as far as the game, the plug-in and the ImGui renderer back end
// use it: the device, its immediate context, buffers, 2D textures, views and
// shaders, at the real slot numbers of their virtual tables.
//
// The stand-in's textures are plain memory: Map gives access to any texture
// or buffer (the real API allows it only for staging and dynamic resources),
// which is how the software renderer reads and writes the pixels it draws.

#include "dxgi.h"

enum D3D_DRIVER_TYPE
{
	D3D_DRIVER_TYPE_UNKNOWN = 0,
	D3D_DRIVER_TYPE_HARDWARE = 1,
	D3D_DRIVER_TYPE_REFERENCE = 2,
	D3D_DRIVER_TYPE_NULL = 3,
	D3D_DRIVER_TYPE_SOFTWARE = 4,
	D3D_DRIVER_TYPE_WARP = 5,
};

// The major version is in bits 12 to 15 and the minor in bits 8 to 11: 0xb100 is 11.1. Levels can
// therefore be compared with < and >.
enum D3D_FEATURE_LEVEL
{
	D3D_FEATURE_LEVEL_10_0 = 0xa000,
	D3D_FEATURE_LEVEL_10_1 = 0xa100,
	D3D_FEATURE_LEVEL_11_0 = 0xb000,
	D3D_FEATURE_LEVEL_11_1 = 0xb100,
};

constexpr UINT D3D11_SDK_VERSION = 7;

// Zero is DEFAULT, so a description cleared to zero asks for default usage.
enum D3D11_USAGE
{
	D3D11_USAGE_DEFAULT = 0,
	D3D11_USAGE_IMMUTABLE = 1,
	D3D11_USAGE_DYNAMIC = 2,
	D3D11_USAGE_STAGING = 3,
};

// Single bits to be joined with |, which is why the descriptions hold them as UINT: a texture that
// is both drawn to and sampled has 0x20 | 0x8 = 0x28. The value 0x10, stream output in the API, is
// not declared here.
enum D3D11_BIND_FLAG
{
	D3D11_BIND_VERTEX_BUFFER = 0x1,
	D3D11_BIND_INDEX_BUFFER = 0x2,
	D3D11_BIND_CONSTANT_BUFFER = 0x4,
	D3D11_BIND_SHADER_RESOURCE = 0x8,
	D3D11_BIND_RENDER_TARGET = 0x20,
	D3D11_BIND_DEPTH_STENCIL = 0x40,
};

// These bits belong in CPUAccessFlags, not in BindFlags; reading and writing together are 0x30000.
enum D3D11_CPU_ACCESS_FLAG
{
	D3D11_CPU_ACCESS_WRITE = 0x10000,
	D3D11_CPU_ACCESS_READ = 0x20000,
};

struct D3D11_BUFFER_DESC
{
	UINT ByteWidth;
	D3D11_USAGE Usage;
	UINT BindFlags;
	UINT CPUAccessFlags;
	UINT MiscFlags;
	UINT StructureByteStride;
};

struct D3D11_TEXTURE2D_DESC
{
	UINT Width;
	UINT Height;
	UINT MipLevels;
	UINT ArraySize;
	DXGI_FORMAT Format;
	DXGI_SAMPLE_DESC SampleDesc;
	D3D11_USAGE Usage;
	UINT BindFlags;
	UINT CPUAccessFlags;
	UINT MiscFlags;
};

// The initial contents of a resource. SysMemPitch is the distance in bytes from one row to the
// next in the caller's memory, which may exceed the width times the texel size; a row of 640
// four-byte texels needs at least 2560.
struct D3D11_SUBRESOURCE_DATA
{
	const void* pSysMem;
	UINT SysMemPitch;
	UINT SysMemSlicePitch;
};

// These are modes, not bits, even though 3 happens to be 1 | 2: WRITE_NO_OVERWRITE is 5 and has
// nothing to do with READ. The context's Map accepts the range from the first to the last value,
// so that check depends on their order.
enum D3D11_MAP
{
	D3D11_MAP_READ = 1,
	D3D11_MAP_WRITE = 2,
	D3D11_MAP_READ_WRITE = 3,
	D3D11_MAP_WRITE_DISCARD = 4,
	D3D11_MAP_WRITE_NO_OVERWRITE = 5,
};

// Row y starts at pData + y * RowPitch: with a pitch of 2560, row 2 starts at byte 5120. Step by
// RowPitch rather than by a width computed from the description, because rows may be padded.
struct D3D11_MAPPED_SUBRESOURCE
{
	void* pData;
	UINT RowPitch;
	UINT DepthPitch;
};

// What GetType reports. It is the way to find out what an ID3D11Resource pointer refers to before
// casting it to a buffer or a texture.
enum D3D11_RESOURCE_DIMENSION
{
	D3D11_RESOURCE_DIMENSION_UNKNOWN = 0,
	D3D11_RESOURCE_DIMENSION_BUFFER = 1,
	D3D11_RESOURCE_DIMENSION_TEXTURE1D = 2,
	D3D11_RESOURCE_DIMENSION_TEXTURE2D = 3,
	D3D11_RESOURCE_DIMENSION_TEXTURE3D = 4,
};

// Numbered apart from D3D11_RESOURCE_DIMENSION: a 2D texture is 4 here but 3 there, so one must
// not be cast to the other.
enum D3D11_RTV_DIMENSION
{
	D3D11_RTV_DIMENSION_UNKNOWN = 0,
	D3D11_RTV_DIMENSION_TEXTURE2D = 4,
};

struct D3D11_TEX2D_RTV
{
	UINT MipSlice;
};

struct D3D11_RENDER_TARGET_VIEW_DESC
{
	// The view has a format of its own, and the context's ClearRenderTargetView lays out its
	// texels by this one, not by the texture's.
	DXGI_FORMAT Format;
	D3D11_RTV_DIMENSION ViewDimension;
	union
	{
		D3D11_TEX2D_RTV Texture2D;
		// Keeps the union at three UINTs, the size of its largest member in the API, although
		// Texture2D uses only the first. Without it the structure would be 12 bytes instead of 20,
		// and code expecting the full layout would write past its end.
		UINT Reserved[3];
	};
};

enum D3D11_SRV_DIMENSION
{
	D3D11_SRV_DIMENSION_UNKNOWN = 0,
	D3D11_SRV_DIMENSION_TEXTURE2D = 4,
};

struct D3D11_TEX2D_SRV
{
	UINT MostDetailedMip;
	UINT MipLevels;
};

struct D3D11_SHADER_RESOURCE_VIEW_DESC
{
	DXGI_FORMAT Format;
	D3D11_SRV_DIMENSION ViewDimension;
	union
	{
		D3D11_TEX2D_SRV Texture2D;
		// Four UINTs here against three for a render target view, which makes this description 24
		// bytes.
		UINT Reserved[4];
	};
};

// Ids are compared over all 16 bytes, so a single wrong digit in one of them makes a matching
// QueryInterface answer E_NOINTERFACE.
inline constexpr IID IID_ID3D11DeviceChild{ 0x1841e5c8, 0x16b0, 0x489b, { 0xbc, 0xc8, 0x44, 0xcf, 0xb0, 0xd5, 0xde, 0xae } };
inline constexpr IID IID_ID3D11Device{ 0xdb6f6ddb, 0xac77, 0x4e88, { 0x82, 0x53, 0x81, 0x9d, 0xf9, 0xbb, 0xf1, 0x40 } };
inline constexpr IID IID_ID3D11DeviceContext{ 0xc0bfa96c, 0xe089, 0x44fb, { 0x8e, 0xaf, 0x26, 0xf8, 0x79, 0x61, 0x90, 0xda } };
inline constexpr IID IID_ID3D11Resource{ 0xdc8e63f3, 0xd12b, 0x4952, { 0xb4, 0x7b, 0x5e, 0x45, 0x02, 0x6a, 0x86, 0x2d } };
inline constexpr IID IID_ID3D11Buffer{ 0x48570b85, 0xd1ee, 0x4fcd, { 0xa2, 0x50, 0xeb, 0x35, 0x07, 0x22, 0xb0, 0x37 } };
inline constexpr IID IID_ID3D11Texture2D{ 0x6f15aaf2, 0xd208, 0x4e89, { 0x9a, 0xb4, 0x48, 0x95, 0x35, 0xd3, 0x4f, 0x9c } };

// Declared ahead because ID3D11DeviceChild names the device in GetDevice, while the device's own
// methods name types derived from ID3D11DeviceChild.
struct ID3D11Device;

// Takes slots 3 to 6, of which only the first has a wrapper here. The other three still count, so
// interfaces derived from this one start at slot 7.
struct ID3D11DeviceChild : IUnknown
{
	using GetDeviceFn = void(ID3D11DeviceChild*, ID3D11Device**);  // slot 3
	// slots 4-6: GetPrivateData, SetPrivateData, SetPrivateDataInterface

	void GetDevice(ID3D11Device** device) { vtlcom::Call<GetDeviceFn>(this, 3, device); }
};

struct ID3D11Resource : ID3D11DeviceChild
{
	using GetTypeFn = void(ID3D11Resource*, D3D11_RESOURCE_DIMENSION*);  // slot 7
	// slots 8-9: SetEvictionPriority, GetEvictionPriority

	void GetType(D3D11_RESOURCE_DIMENSION* dimension) { vtlcom::Call<GetTypeFn>(this, 7, dimension); }
};

struct ID3D11Buffer : ID3D11Resource
{
	using GetDescFn = void(ID3D11Buffer*, D3D11_BUFFER_DESC*);  // slot 10

	// Slot 10 is GetDesc for textures too, but with another structure. Calling it through the
	// wrong type makes a texture write its 44 bytes into a 24-byte buffer description, so the kind
	// of a resource must be known before the cast.
	void GetDesc(D3D11_BUFFER_DESC* desc) { vtlcom::Call<GetDescFn>(this, 10, desc); }
};

struct ID3D11Texture2D : ID3D11Resource
{
	using GetDescFn = void(ID3D11Texture2D*, D3D11_TEXTURE2D_DESC*);  // slot 10

	void GetDesc(D3D11_TEXTURE2D_DESC* desc) { vtlcom::Call<GetDescFn>(this, 10, desc); }
};

// A sibling of ID3D11Resource, not a kind of it: slot 7 is GetResource here and GetType there. The
// two must not be cast into each other.
struct ID3D11View : ID3D11DeviceChild
{
	using GetResourceFn = void(ID3D11View*, ID3D11Resource**);  // slot 7

	void GetResource(ID3D11Resource** resource) { vtlcom::Call<GetResourceFn>(this, 7, resource); }
};

struct ID3D11RenderTargetView : ID3D11View
{
	using GetDescFn = void(ID3D11RenderTargetView*, D3D11_RENDER_TARGET_VIEW_DESC*);  // slot 8

	void GetDesc(D3D11_RENDER_TARGET_VIEW_DESC* desc) { vtlcom::Call<GetDescFn>(this, 8, desc); }
};

struct ID3D11ShaderResourceView : ID3D11View
{
	using GetDescFn = void(ID3D11ShaderResourceView*, D3D11_SHADER_RESOURCE_VIEW_DESC*);  // slot 8

	void GetDesc(D3D11_SHADER_RESOURCE_VIEW_DESC* desc) { vtlcom::Call<GetDescFn>(this, 8, desc); }
};

// This and the empty interfaces below add no wrappers. They exist as separate types so that the
// compiler rejects, for example, a vertex shader passed to PSSetShader, although both have the
// same layout.
struct ID3D11DepthStencilView : ID3D11View
{};

struct ID3D11ClassLinkage : ID3D11DeviceChild
{};

struct ID3D11ClassInstance : ID3D11DeviceChild
{};

struct ID3D11VertexShader : ID3D11DeviceChild
{};

struct ID3D11PixelShader : ID3D11DeviceChild
{};

struct ID3D11DeviceContext : ID3D11DeviceChild
{
	// The full length of the table, slots 0 to 114. It is larger than the highest slot wrapped
	// here, 89, and a table built or copied with fewer entries would be read past its end by code
	// that uses the later ones.
	static constexpr std::size_t kSlotCount = 115;

	using PSSetShaderFn = void(ID3D11DeviceContext*, ID3D11PixelShader*, ID3D11ClassInstance* const*, UINT);      // slot 9
	using VSSetShaderFn = void(ID3D11DeviceContext*, ID3D11VertexShader*, ID3D11ClassInstance* const*, UINT);     // slot 11
	using MapFn = HRESULT(ID3D11DeviceContext*, ID3D11Resource*, UINT, D3D11_MAP, UINT, D3D11_MAPPED_SUBRESOURCE*);  // slot 14
	using UnmapFn = void(ID3D11DeviceContext*, ID3D11Resource*, UINT);                                            // slot 15
	using OMSetRenderTargetsFn = void(ID3D11DeviceContext*, UINT, ID3D11RenderTargetView* const*, ID3D11DepthStencilView*);  // slot 33
	using ClearRenderTargetViewFn = void(ID3D11DeviceContext*, ID3D11RenderTargetView*, const FLOAT*);           // slot 50
	using PSGetShaderFn = void(ID3D11DeviceContext*, ID3D11PixelShader**, ID3D11ClassInstance**, UINT*);          // slot 74
	using VSGetShaderFn = void(ID3D11DeviceContext*, ID3D11VertexShader**, ID3D11ClassInstance**, UINT*);         // slot 76
	using OMGetRenderTargetsFn = void(ID3D11DeviceContext*, UINT, ID3D11RenderTargetView**, ID3D11DepthStencilView**);  // slot 89

	void PSSetShader(ID3D11PixelShader* shader, ID3D11ClassInstance* const* instances, UINT count)
	{
		vtlcom::Call<PSSetShaderFn>(this, 9, shader, instances, count);
	}
	void VSSetShader(ID3D11VertexShader* shader, ID3D11ClassInstance* const* instances, UINT count)
	{
		vtlcom::Call<VSSetShaderFn>(this, 11, shader, instances, count);
	}
	HRESULT Map(ID3D11Resource* resource, UINT subresource, D3D11_MAP type, UINT flags, D3D11_MAPPED_SUBRESOURCE* mapped)
	{
		return vtlcom::Call<MapFn>(this, 14, resource, subresource, type, flags, mapped);
	}
	void Unmap(ID3D11Resource* resource, UINT subresource) { vtlcom::Call<UnmapFn>(this, 15, resource, subresource); }
	// Replaces the whole set of targets: slots from count upwards are unbound, and a null views
	// array unbinds them all.
	void OMSetRenderTargets(UINT count, ID3D11RenderTargetView* const* views, ID3D11DepthStencilView* depth)
	{
		vtlcom::Call<OMSetRenderTargetsFn>(this, 33, count, views, depth);
	}
	// The array length is not part of the parameter's type, which is really a pointer. Four floats
	// must be there, in the order red, green, blue, alpha.
	void ClearRenderTargetView(ID3D11RenderTargetView* view, const FLOAT colour[4])
	{
		vtlcom::Call<ClearRenderTargetViewFn>(this, 50, view, colour);
	}
	// The shader comes back with a reference added. Code that saves and later restores the binding
	// must therefore release the shader after setting it again, or it stays alive.
	void PSGetShader(ID3D11PixelShader** shader, ID3D11ClassInstance** instances, UINT* count)
	{
		vtlcom::Call<PSGetShaderFn>(this, 74, shader, instances, count);
	}
	void VSGetShader(ID3D11VertexShader** shader, ID3D11ClassInstance** instances, UINT* count)
	{
		vtlcom::Call<VSGetShaderFn>(this, 76, shader, instances, count);
	}
	// The count is the number of entries that views has room for. Each view that is returned
	// carries a reference the caller must release.
	void OMGetRenderTargets(UINT count, ID3D11RenderTargetView** views, ID3D11DepthStencilView** depth)
	{
		vtlcom::Call<OMGetRenderTargetsFn>(this, 89, count, views, depth);
	}
};

// Derives from IUnknown directly, so its own methods start at slot 3, while the context, a device
// child, has GetDevice there.
struct ID3D11Device : IUnknown
{
	// Slots 0 to 42, including those without a wrapper here.
	static constexpr std::size_t kSlotCount = 43;

	using CreateBufferFn = HRESULT(ID3D11Device*, const D3D11_BUFFER_DESC*, const D3D11_SUBRESOURCE_DATA*, ID3D11Buffer**);        // slot 3
	using CreateTexture2DFn = HRESULT(ID3D11Device*, const D3D11_TEXTURE2D_DESC*, const D3D11_SUBRESOURCE_DATA*, ID3D11Texture2D**);  // slot 5
	using CreateShaderResourceViewFn = HRESULT(ID3D11Device*, ID3D11Resource*, const D3D11_SHADER_RESOURCE_VIEW_DESC*, ID3D11ShaderResourceView**);  // slot 7
	using CreateRenderTargetViewFn = HRESULT(ID3D11Device*, ID3D11Resource*, const D3D11_RENDER_TARGET_VIEW_DESC*, ID3D11RenderTargetView**);  // slot 9
	using CreateVertexShaderFn = HRESULT(ID3D11Device*, const void*, SIZE_T, ID3D11ClassLinkage*, ID3D11VertexShader**);  // slot 12
	using CreatePixelShaderFn = HRESULT(ID3D11Device*, const void*, SIZE_T, ID3D11ClassLinkage*, ID3D11PixelShader**);    // slot 15
	using GetFeatureLevelFn = D3D_FEATURE_LEVEL(ID3D11Device*);                                                          // slot 37
	using GetCreationFlagsFn = UINT(ID3D11Device*);                                                                      // slot 38
	using GetImmediateContextFn = void(ID3D11Device*, ID3D11DeviceContext**);                                            // slot 40

	HRESULT CreateBuffer(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* data, ID3D11Buffer** buffer)
	{
		return vtlcom::Call<CreateBufferFn>(this, 3, desc, data, buffer);
	}
	HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* data, ID3D11Texture2D** texture)
	{
		return vtlcom::Call<CreateTexture2DFn>(this, 5, desc, data, texture);
	}
	HRESULT CreateShaderResourceView(ID3D11Resource* resource, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc, ID3D11ShaderResourceView** view)
	{
		return vtlcom::Call<CreateShaderResourceViewFn>(this, 7, resource, desc, view);
	}
	HRESULT CreateRenderTargetView(ID3D11Resource* resource, const D3D11_RENDER_TARGET_VIEW_DESC* desc, ID3D11RenderTargetView** view)
	{
		return vtlcom::Call<CreateRenderTargetViewFn>(this, 9, resource, desc, view);
	}
	// The length is in bytes. This slot and CreatePixelShader's take the same kinds of arguments
	// and differ only in the type of the result, so a mixed-up slot number would still compile and
	// create the wrong kind of shader.
	HRESULT CreateVertexShader(const void* bytecode, SIZE_T length, ID3D11ClassLinkage* linkage, ID3D11VertexShader** shader)
	{
		return vtlcom::Call<CreateVertexShaderFn>(this, 12, bytecode, length, linkage, shader);
	}
	HRESULT CreatePixelShader(const void* bytecode, SIZE_T length, ID3D11ClassLinkage* linkage, ID3D11PixelShader** shader)
	{
		return vtlcom::Call<CreatePixelShaderFn>(this, 15, bytecode, length, linkage, shader);
	}
	D3D_FEATURE_LEVEL GetFeatureLevel() { return vtlcom::Call<GetFeatureLevelFn>(this, 37); }
	UINT GetCreationFlags() { return vtlcom::Call<GetCreationFlagsFn>(this, 38); }
	void GetImmediateContext(ID3D11DeviceContext** context) { vtlcom::Call<GetImmediateContextFn>(this, 40, context); }
};

// The one entry point the game imports from "d3d11.dll".
using PFN_D3D11_CREATE_DEVICE_AND_SWAP_CHAIN = HRESULT (*)(IDXGIAdapter* adapter, D3D_DRIVER_TYPE driverType,
	HMODULE software, UINT flags, const D3D_FEATURE_LEVEL* featureLevels, UINT featureLevelCount, UINT sdkVersion,
	const DXGI_SWAP_CHAIN_DESC* swapChainDesc, IDXGISwapChain** swapChain, ID3D11Device** device,
	D3D_FEATURE_LEVEL* featureLevel, ID3D11DeviceContext** immediateContext);

// C linkage keeps the exported name plain, so it can be looked up by that name. The signature must
// stay equal to the pointer type above: an address found by name is cast to that type, and no
// compiler check would notice a difference.
extern "C" HRESULT D3D11CreateDeviceAndSwapChain(IDXGIAdapter* adapter, D3D_DRIVER_TYPE driverType, HMODULE software,
	UINT flags, const D3D_FEATURE_LEVEL* featureLevels, UINT featureLevelCount, UINT sdkVersion,
	const DXGI_SWAP_CHAIN_DESC* swapChainDesc, IDXGISwapChain** swapChain, ID3D11Device** device,
	D3D_FEATURE_LEVEL* featureLevel, ID3D11DeviceContext** immediateContext);
