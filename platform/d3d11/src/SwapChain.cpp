// The swap chain with its one back buffer, and the library's entry point
// D3D11CreateDeviceAndSwapChain.
#include <VtlD3D11Sim.h>

#include <mutex>

#include "Objects.h"
#include "Slots.h"

// C linkage keeps the exported name unmangled, so that it can be looked up by its plain name.
#define VTL_D3D11_EXPORT extern "C" __attribute__((visibility("default")))

namespace vtld3d
{
	namespace
	{
		// A test's watcher of presents (VtlD3D11Sim.h).
		struct PresentObserver
		{
			// Guards the function and its context as a pair, so that a present does not combine
			// one observer's function with another's context.
			std::mutex lock;
			void (*observe)(void*){ nullptr };
			void* context{ nullptr };
		};

		PresentObserver& Observer()
		{
			// Created on first use, which the language makes thread-safe, and shared by Present
			// and the export that sets the observer.
			static PresentObserver observer;
			return observer;
		}

		// Success adds a count that the caller must release. An unknown interface sets the output
		// to null and leaves the count alone.
		HRESULT SwapChainQueryInterface(IUnknown* face, REFIID riid, void** object)
		{
			if (object == nullptr) {
				return E_POINTER;
			}
			if (!IsEqualGUID(riid, IID_IUnknown) && !IsEqualGUID(riid, IID_IDXGISwapChain)) {
				*object = nullptr;
				return E_NOINTERFACE;
			}
			From<SwapChain>(face)->count.AddRef();
			*object = face;
			return S_OK;
		}

		ULONG SwapChainAddRef(IUnknown* face) { return From<SwapChain>(face)->count.AddRef(); }

		ULONG SwapChainRelease(IUnknown* face)
		{
			auto* chain = From<SwapChain>(face);
			const ULONG left = chain->count.Drop();
			if (left == 0) {
				// The order matters: the back buffer goes while the device is still held, the
				// device pointer is copied out before the chain is deleted, and the device is
				// released last because the chain's count may be the one keeping it alive.
				Release(chain->backBuffer);
				Device* device = chain->device;
				delete chain;
				Release(device);
			}
			return left;
		}

		HRESULT SwapChainGetDevice(IDXGIDeviceSubObject* face, REFIID riid, void** device)
		{
			auto* chain = From<SwapChain>(face);
			return chain->device->face.QueryInterface(riid, device);
		}

		// Showing the picture is the desktop's business; here a present is
		// counted. A test present checks the arguments and shows nothing.
		HRESULT Present(IDXGISwapChain* face, UINT syncInterval, UINT flags)
		{
			// Checked before the test flag, so a test present with an interval of 5 fails as well.
			if (syncInterval > 4) {
				return DXGI_ERROR_INVALID_CALL;
			}
			if ((flags & DXGI_PRESENT_TEST) != 0) {
				return S_OK;
			}
			From<SwapChain>(face)->presentCount.fetch_add(1);
			void (*observe)(void*) = nullptr;
			void* context = nullptr;
			{
				// The pair is copied under the lock and called after it is released. An observer
				// can therefore set or clear the observer from inside its own call without
				// deadlocking; a present that has already copied the old pair still calls it.
				std::lock_guard guard(Observer().lock);
				observe = Observer().observe;
				context = Observer().context;
			}
			if (observe != nullptr) {
				observe(context);
			}
			return S_OK;
		}

		HRESULT GetBuffer(IDXGISwapChain* face, UINT buffer, REFIID riid, void** surface)
		{
			if (surface == nullptr) {
				return E_POINTER;
			}
			// With the discard effect only buffer 0 can be reached.
			if (buffer != 0) {
				*surface = nullptr;
				return DXGI_ERROR_INVALID_CALL;
			}
			// Going through the buffer's own QueryInterface lets it decide which interfaces it
			// offers and gives the caller a separate count to release.
			return From<SwapChain>(face)->backBuffer->face.QueryInterface(riid, surface);
		}

		HRESULT GetDesc(IDXGISwapChain* face, DXGI_SWAP_CHAIN_DESC* desc)
		{
			if (desc == nullptr) {
				return E_INVALIDARG;
			}
			*desc = From<SwapChain>(face)->desc;
			return S_OK;
		}

		// Test presents and rejected ones are not in this number, as Present returns before
		// counting them.
		HRESULT GetLastPresentCount(IDXGISwapChain* face, UINT* count)
		{
			if (count == nullptr) {
				return E_INVALIDARG;
			}
			*count = From<SwapChain>(face)->presentCount.load();
			return S_OK;
		}

		bool IsSwapChainFormat(DXGI_FORMAT format)
		{
			return format == DXGI_FORMAT_R8G8B8A8_UNORM || format == DXGI_FORMAT_R8G8B8A8_UNORM_SRGB ||
			       format == DXGI_FORMAT_B8G8R8A8_UNORM;
		}

		// The first requested level the stand-in offers (it offers 11.0 and below).
		bool ChooseLevel(const D3D_FEATURE_LEVEL* levels, UINT count, D3D_FEATURE_LEVEL* chosen)
		{
			static constexpr D3D_FEATURE_LEVEL kDefault[] = { D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1, D3D_FEATURE_LEVEL_10_0 };
			// A null list or a zero count both mean the default order, which yields 11.0.
			if (levels == nullptr || count == 0) {
				levels = kDefault;
				count = static_cast<UINT>(std::size(kDefault));
			}
			// The caller's order decides, not the highest level: a list of 11.1, 10.1, 11.0 skips
			// the first and chooses 10.1.
			for (UINT i = 0; i < count; ++i) {
				if (levels[i] == D3D_FEATURE_LEVEL_11_0 || levels[i] == D3D_FEATURE_LEVEL_10_1 || levels[i] == D3D_FEATURE_LEVEL_10_0) {
					*chosen = levels[i];
					return true;
				}
			}
			return false;
		}
	}

	// The slot numbers are the binary contract with callers, which reach these functions by
	// position. Slots not set here keep what the table already held.
	vtlcom::VTable FillSwapChain(const void** table)
	{
		Set<IUnknown::QueryInterfaceFn>(table, 0, &SwapChainQueryInterface);
		Set<IUnknown::AddRefFn>(table, 1, &SwapChainAddRef);
		Set<IUnknown::ReleaseFn>(table, 2, &SwapChainRelease);
		Set<IDXGIDeviceSubObject::GetDeviceFn>(table, 7, &SwapChainGetDevice);
		Set<IDXGISwapChain::PresentFn>(table, IDXGISwapChain::kPresentSlot, &Present);
		Set<IDXGISwapChain::GetBufferFn>(table, 9, &GetBuffer);
		Set<IDXGISwapChain::GetDescFn>(table, 12, &GetDesc);
		Set<IDXGISwapChain::GetLastPresentCountFn>(table, 17, &GetLastPresentCount);
		return table;
	}
}

// All checks come before the first object is created, so the failure returns have nothing to clean
// up. After that, the work is sharing out counts on the new device among the chain and the caller.
VTL_D3D11_EXPORT HRESULT D3D11CreateDeviceAndSwapChain(IDXGIAdapter* adapter, D3D_DRIVER_TYPE driverType, HMODULE,
	UINT flags, const D3D_FEATURE_LEVEL* featureLevels, UINT featureLevelCount, UINT sdkVersion,
	const DXGI_SWAP_CHAIN_DESC* swapChainDesc, IDXGISwapChain** swapChain, ID3D11Device** device,
	D3D_FEATURE_LEVEL* featureLevel, ID3D11DeviceContext** immediateContext)
{
	using namespace vtld3d;
	// Done before any check, so that every early return leaves the requested outputs null.
	for (void** out : { reinterpret_cast<void**>(swapChain), reinterpret_cast<void**>(device), reinterpret_cast<void**>(immediateContext) }) {
		if (out != nullptr) {
			*out = nullptr;
		}
	}
	// An explicit adapter is accepted only with the unknown driver type, and a description is
	// required only when a swap chain is asked for.
	if (sdkVersion != D3D11_SDK_VERSION || (adapter != nullptr && driverType != D3D_DRIVER_TYPE_UNKNOWN) ||
		(swapChain != nullptr && swapChainDesc == nullptr)) {
		return E_INVALIDARG;
	}
	D3D_FEATURE_LEVEL level{};
	if (!ChooseLevel(featureLevels, featureLevelCount, &level)) {
		return E_INVALIDARG;
	}
	// Written ahead of the swap chain checks, so the caller gets the level even when those fail or
	// when no object is requested.
	if (featureLevel != nullptr) {
		*featureLevel = level;
	}
	DXGI_SWAP_CHAIN_DESC desc{};
	if (swapChain != nullptr) {
		desc = *swapChainDesc;
		RECT client{};
		if (!IsSwapChainFormat(desc.BufferDesc.Format) || !GetClientRect(desc.OutputWindow, &client)) {
			return DXGI_ERROR_INVALID_CALL;
		}
		// A zero size takes the window's client area.
		if (desc.BufferDesc.Width == 0) {
			desc.BufferDesc.Width = static_cast<UINT>(client.right - client.left);
		}
		// Width and height are filled in separately: a request of 0 by 720 on a 1280 by 700 client
		// area gives 1280 by 720.
		if (desc.BufferDesc.Height == 0) {
			desc.BufferDesc.Height = static_cast<UINT>(client.bottom - client.top);
		}
		// Still zero here means the client area itself is empty in that direction, and no back
		// buffer can be made from it.
		if (desc.BufferDesc.Width == 0 || desc.BufferDesc.Height == 0) {
			return DXGI_ERROR_INVALID_CALL;
		}
	}
	if (swapChain == nullptr && device == nullptr && immediateContext == nullptr) {
		return S_FALSE;  // the arguments would do
	}

	// The device starts with one count, which is either handed to the caller or dropped at the
	// end.
	Device* created = CreateDevice(level, flags);
	if (swapChain != nullptr) {
		auto* chain = new SwapChain;
		chain->face.lpVtbl = GetTables().swapChain;
		chain->device = created;
		chain->desc = desc;
		D3D11_TEXTURE2D_DESC buffer{};
		buffer.Width = desc.BufferDesc.Width;
		buffer.Height = desc.BufferDesc.Height;
		buffer.MipLevels = 1;
		buffer.ArraySize = 1;
		buffer.Format = desc.BufferDesc.Format;
		buffer.SampleDesc = { 1, 0 };
		buffer.Usage = D3D11_USAGE_DEFAULT;
		// Lets the back buffer be drawn into and also read by shaders.
		buffer.BindFlags = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
		chain->backBuffer = CreateTexture(created, buffer, nullptr);
		// The chain's own count on the device, given back in SwapChainRelease.
		AddRef(created);
		*swapChain = &chain->face;
	}
	// Has to precede the release below, which would destroy a device that nothing else holds.
	if (immediateContext != nullptr) {
		created->face.GetImmediateContext(immediateContext);
	}
	if (device != nullptr) {
		*device = &created->face;
	} else {
		// With only a swap chain requested, the count has gone from 1 to 2 and returns to 1 here,
		// so releasing the chain later ends the device too.
		Release(created);
	}
	return S_OK;
}

VTL_D3D11_SIM_API void VtlD3D11Sim_SetPresentObserver(void (*observe)(void*), void* context)
{
	auto& observer = vtld3d::Observer();
	// Both fields change under the lock that Present takes to copy them.
	std::lock_guard guard(observer.lock);
	observer.observe = observe;
	observer.context = context;
}
