/*
 * Describes how finished frames reach a window: a caller fills in the size, format, buffers and
 * window of a swap chain, draws into the surface that GetBuffer returns and shows it with Present.
 * The methods go through the object's table on each call, so an entry replaced in that table takes
 * effect from the next call on. The Direct3D header builds on the formats and structures here, so
 * a changed value or layout affects both.
 */
#pragma once
// DXGI as far as the game and the plug-in use it: formats, the swap-chain
// description and the swap chain, with the real slot numbers (Present is 8).

#include "Unknwn.h"

// A selection that keeps the API's numbers, hence the gaps. 28 and 87 are both four bytes per
// texel but store red and blue in opposite places.
enum DXGI_FORMAT
{
	DXGI_FORMAT_UNKNOWN = 0,
	DXGI_FORMAT_R32G32B32A32_FLOAT = 2,
	DXGI_FORMAT_R8G8B8A8_UNORM = 28,
	DXGI_FORMAT_R8G8B8A8_UNORM_SRGB = 29,
	DXGI_FORMAT_R32_FLOAT = 41,
	DXGI_FORMAT_R32_UINT = 42,
	DXGI_FORMAT_R16_UINT = 57,
	DXGI_FORMAT_R8_UNORM = 61,
	DXGI_FORMAT_B8G8R8A8_UNORM = 87,
};

// A fraction, so that rates such as 60000 / 1001, about 59.94, can be given exactly.
struct DXGI_RATIONAL
{
	UINT Numerator;
	UINT Denominator;
};

enum DXGI_MODE_SCANLINE_ORDER
{
	DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED = 0,
};

enum DXGI_MODE_SCALING
{
	DXGI_MODE_SCALING_UNSPECIFIED = 0,
};

struct DXGI_MODE_DESC
{
	UINT Width;
	UINT Height;
	DXGI_RATIONAL RefreshRate;
	DXGI_FORMAT Format;
	DXGI_MODE_SCANLINE_ORDER ScanlineOrdering;
	DXGI_MODE_SCALING Scaling;
};

// One sample per pixel is Count 1 and Quality 0; a structure cleared to zero does not say that.
struct DXGI_SAMPLE_DESC
{
	UINT Count;
	UINT Quality;
};

using DXGI_USAGE = UINT;
// Not interchangeable with the D3D11_BIND flags: the render target bits are both 0x20, but shader
// input is 0x10 here and 0x8 there.
constexpr DXGI_USAGE DXGI_USAGE_SHADER_INPUT = 0x10;
constexpr DXGI_USAGE DXGI_USAGE_RENDER_TARGET_OUTPUT = 0x20;

enum DXGI_SWAP_EFFECT
{
	DXGI_SWAP_EFFECT_DISCARD = 0,
	DXGI_SWAP_EFFECT_SEQUENTIAL = 1,
	DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL = 3,
	DXGI_SWAP_EFFECT_FLIP_DISCARD = 4,
};

struct DXGI_SWAP_CHAIN_DESC
{
	DXGI_MODE_DESC BufferDesc;
	DXGI_SAMPLE_DESC SampleDesc;
	DXGI_USAGE BufferUsage;
	UINT BufferCount;
	HWND OutputWindow;
	BOOL Windowed;
	DXGI_SWAP_EFFECT SwapEffect;
	UINT Flags;
};

// Present flags and results.
constexpr UINT DXGI_PRESENT_TEST = 0x1;
// The top bit is set, which makes the signed result negative and thus a failure.
constexpr HRESULT DXGI_ERROR_INVALID_CALL = static_cast<HRESULT>(0x887A0001u);

inline constexpr IID IID_IDXGISwapChain{ 0x310d36a0, 0xd2e7, 0x4c0a, { 0xaa, 0x04, 0x6a, 0x9d, 0x23, 0xb8, 0x88, 0x6a } };

struct IDXGIObject : IUnknown
{
	// slots 3-6: SetPrivateData, SetPrivateDataInterface, GetPrivateData, GetParent
};

struct IDXGIAdapter : IDXGIObject
{};

struct IDXGIDeviceSubObject : IDXGIObject
{
	using GetDeviceFn = HRESULT(IDXGIDeviceSubObject*, REFIID, void**);  // slot 7

	HRESULT GetDevice(REFIID riid, void** device) { return vtlcom::Call<GetDeviceFn>(this, 7, riid, device); }
};

struct IDXGISwapChain : IDXGIDeviceSubObject
{
	// Named so that code which reads or patches the table uses the same number as the wrapper.
	static constexpr std::size_t kPresentSlot = 8;
	static constexpr std::size_t kSlotCount = 18;

	using PresentFn = HRESULT(IDXGISwapChain*, UINT, UINT);                 // slot 8
	using GetBufferFn = HRESULT(IDXGISwapChain*, UINT, REFIID, void**);     // slot 9
	using GetDescFn = HRESULT(IDXGISwapChain*, DXGI_SWAP_CHAIN_DESC*);      // slot 12
	using GetLastPresentCountFn = HRESULT(IDXGISwapChain*, UINT*);          // slot 17
	// slots 10-11 SetFullscreenState, GetFullscreenState; 13 ResizeBuffers,
	// 14 ResizeTarget, 15 GetContainingOutput, 16 GetFrameStatistics

	HRESULT Present(UINT syncInterval, UINT flags) { return vtlcom::Call<PresentFn>(this, kPresentSlot, syncInterval, flags); }
	// The id decides which interface is written through surface, so the pointer passed there must
	// be of that type.
	HRESULT GetBuffer(UINT buffer, REFIID riid, void** surface) { return vtlcom::Call<GetBufferFn>(this, 9, buffer, riid, surface); }
	HRESULT GetDesc(DXGI_SWAP_CHAIN_DESC* desc) { return vtlcom::Call<GetDescFn>(this, 12, desc); }
	HRESULT GetLastPresentCount(UINT* count) { return vtlcom::Call<GetLastPresentCountFn>(this, 17, count); }
};
