// The Direct3D 11 stand-in, reached as the game reaches it: "d3d11.dll" found
// by the library search, its entry point by name, everything else through
// the objects' virtual tables.
#include <Windows.h>
#include <VtlWin32Sim.h>
#include <d3d11.h>
#include <gtest/gtest.h>

#include <cstring>

namespace
{
	// Returns null if the library or the entry point is not found. The library is not freed, so
	// the returned pointer stays usable for the whole test.
	PFN_D3D11_CREATE_DEVICE_AND_SWAP_CHAIN Entry()
	{
		HMODULE library = LoadLibraryA("d3d11.dll");
		return library != nullptr
		           ? reinterpret_cast<PFN_D3D11_CREATE_DEVICE_AND_SWAP_CHAIN>(GetProcAddress(library, "D3D11CreateDeviceAndSwapChain"))
		           : nullptr;
	}

	// A width and height of 0 ask for the client size of the window.
	DXGI_SWAP_CHAIN_DESC Desc(HWND window, UINT width = 0, UINT height = 0)
	{
		DXGI_SWAP_CHAIN_DESC desc{};
		desc.BufferDesc.Width = width;
		desc.BufferDesc.Height = height;
		desc.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
		desc.SampleDesc.Count = 1;
		desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
		desc.BufferCount = 1;
		desc.OutputWindow = window;
		desc.Windowed = TRUE;
		return desc;
	}

	// Owns one reference to whatever a creation call handed out and gives it back at the end of
	// the scope. Null members are skipped, so a partly filled or failed creation needs no special
	// handling.
	struct Created
	{
		IDXGISwapChain* chain{ nullptr };
		ID3D11Device* device{ nullptr };
		ID3D11DeviceContext* context{ nullptr };
		D3D_FEATURE_LEVEL level{};

		~Created()
		{
			// The casts give the list a single element type; the three interfaces differ.
			for (IUnknown* object : { static_cast<IUnknown*>(chain), static_cast<IUnknown*>(context), static_cast<IUnknown*>(device) }) {
				if (object != nullptr) {
					object->Release();
				}
			}
		}
	};

	class D3D11 : public testing::Test
	{
	protected:
		void SetUp() override
		{
			create = Entry();
			// A fatal failure here keeps the test body from running, so the tests can call
			// `create` without checking it.
			ASSERT_NE(create, nullptr);
			window = vtlwin::sim::CreateWindow("game", { 0, 0 }, 320, 200);
		}

		// Passes `desc` on as it is, null included, and lets a test choose a wrong SDK version.
		HRESULT Create(Created& out, const DXGI_SWAP_CHAIN_DESC* desc, UINT sdk = D3D11_SDK_VERSION)
		{
			return create(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, sdk, desc, &out.chain, &out.device,
				&out.level, &out.context);
		}

		PFN_D3D11_CREATE_DEVICE_AND_SWAP_CHAIN create{ nullptr };
		HWND window{ nullptr };
	};
}

TEST_F(D3D11, CreationGivesADeviceItsContextAndASwapChainSizedToTheWindow)
{
	Created c;
	const auto desc = Desc(window);
	ASSERT_EQ(Create(c, &desc), S_OK);
	ASSERT_NE(c.chain, nullptr);
	ASSERT_NE(c.device, nullptr);
	ASSERT_NE(c.context, nullptr);
	EXPECT_EQ(c.level, D3D_FEATURE_LEVEL_11_0);
	EXPECT_EQ(c.device->GetFeatureLevel(), D3D_FEATURE_LEVEL_11_0);
	ID3D11DeviceContext* again = nullptr;
	c.device->GetImmediateContext(&again);
	EXPECT_EQ(again, c.context);
	// GetImmediateContext adds a reference, apart from the one that `c` gives back.
	again->Release();

	DXGI_SWAP_CHAIN_DESC got{};
	ASSERT_EQ(c.chain->GetDesc(&got), S_OK);
	// The description asked for 0 by 0, so these numbers come from the window made in SetUp.
	EXPECT_EQ(got.BufferDesc.Width, 320u);
	EXPECT_EQ(got.BufferDesc.Height, 200u);
	EXPECT_EQ(got.OutputWindow, window);

	ID3D11Texture2D* back = nullptr;
	ASSERT_EQ(c.chain->GetBuffer(0, IID_ID3D11Texture2D, reinterpret_cast<void**>(&back)), S_OK);
	D3D11_TEXTURE2D_DESC texture{};
	back->GetDesc(&texture);
	EXPECT_EQ(texture.Width, 320u);
	EXPECT_EQ(texture.Format, DXGI_FORMAT_R8G8B8A8_UNORM);
	EXPECT_NE(texture.BindFlags & D3D11_BIND_RENDER_TARGET, 0u);
	// Starts as a non-null value, so the null afterwards must have been written by the failing
	// call. Buffer 1 does not exist, as the chain has a single buffer.
	void* none = reinterpret_cast<void*>(1);
	EXPECT_EQ(c.chain->GetBuffer(1, IID_ID3D11Texture2D, &none), DXGI_ERROR_INVALID_CALL);
	EXPECT_EQ(none, nullptr);
	// The buffer exists this time, but it is a texture and does not offer the buffer interface.
	EXPECT_EQ(c.chain->GetBuffer(0, IID_ID3D11Buffer, &none), E_NOINTERFACE);
	back->Release();
}

TEST_F(D3D11, BadArgumentsFailAndLeaveTheOutputsNull)
{
	struct Case
	{
		const char* what;
		DXGI_SWAP_CHAIN_DESC desc;
		bool passDesc;
		UINT sdk;
		HRESULT expected;
	};
	auto badFormat = Desc(window);
	badFormat.BufferDesc.Format = DXGI_FORMAT_R8_UNORM;
	const Case cases[] = {
		{ "wrong SDK version", Desc(window), true, 0, E_INVALIDARG },
		{ "swap chain without a description", Desc(window), false, D3D11_SDK_VERSION, E_INVALIDARG },
		{ "no such window", Desc(reinterpret_cast<HWND>(0x7777)), true, D3D11_SDK_VERSION, DXGI_ERROR_INVALID_CALL },
		{ "format a swap chain cannot have", badFormat, true, D3D11_SDK_VERSION, DXGI_ERROR_INVALID_CALL },
	};
	for (const auto& test : cases) {
		Created c;
		// Non-null markers show that a failing call clears its outputs. It has to, since the
		// destructor of `c` releases whatever is not null.
		c.chain = reinterpret_cast<IDXGISwapChain*>(1);
		c.device = reinterpret_cast<ID3D11Device*>(1);
		c.context = reinterpret_cast<ID3D11DeviceContext*>(1);
		EXPECT_EQ(Create(c, test.passDesc ? &test.desc : nullptr, test.sdk), test.expected) << test.what;
		EXPECT_EQ(c.chain, nullptr) << test.what;
		EXPECT_EQ(c.device, nullptr) << test.what;
		EXPECT_EQ(c.context, nullptr) << test.what;
	}

	// A device alone needs no swap chain.
	ID3D11Device* device = nullptr;
	// The missing description is accepted here because no swap chain is requested, unlike in the
	// second case above. The outputs for the chain, the level and the context may be null too.
	ASSERT_EQ(create(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION, nullptr, nullptr, &device, nullptr, nullptr), S_OK);
	EXPECT_NE(device, nullptr);
	device->Release();
}

TEST_F(D3D11, PresentCountsPicturesButNotTestPresentsAndRefusesABadSyncInterval)
{
	Created c;
	const auto desc = Desc(window);
	ASSERT_EQ(Create(c, &desc), S_OK);
	// A value the count cannot have yet, so the 0 below must have been written.
	UINT count = 99;
	c.chain->GetLastPresentCount(&count);
	EXPECT_EQ(count, 0u);
	EXPECT_EQ(c.chain->Present(1, 0), S_OK);
	EXPECT_EQ(c.chain->Present(0, DXGI_PRESENT_TEST), S_OK);
	// Sync intervals run from 0 to 4. The refused call does not count as a picture either, which
	// leaves 1 after three calls.
	EXPECT_EQ(c.chain->Present(5, 0), DXGI_ERROR_INVALID_CALL);
	c.chain->GetLastPresentCount(&count);
	EXPECT_EQ(count, 1u);
}

TEST_F(D3D11, RenderTargetsClearAndMapToTheTexturesMemory)
{
	Created c;
	// An explicit size wins over the window's 320 by 200.
	const auto desc = Desc(window, 4, 2);
	ASSERT_EQ(Create(c, &desc), S_OK);
	ID3D11Texture2D* back = nullptr;
	c.chain->GetBuffer(0, IID_ID3D11Texture2D, reinterpret_cast<void**>(&back));
	ID3D11RenderTargetView* view = nullptr;
	ASSERT_EQ(c.device->CreateRenderTargetView(back, nullptr, &view), S_OK);
	c.context->OMSetRenderTargets(1, &view, nullptr);
	const FLOAT colour[4] = { 1.0f, 0.5f, 0.0f, 1.0f };
	c.context->ClearRenderTargetView(view, colour);

	// OMGetRenderTargets and GetResource both add a reference, so `bound` and `resource` are
	// released separately from `view` and `back`, although they are the same objects.
	ID3D11RenderTargetView* bound = nullptr;
	c.context->OMGetRenderTargets(1, &bound, nullptr);
	EXPECT_EQ(bound, view);
	ID3D11Resource* resource = nullptr;
	bound->GetResource(&resource);
	EXPECT_EQ(resource, static_cast<ID3D11Resource*>(back));

	D3D11_MAPPED_SUBRESOURCE mapped{};
	ASSERT_EQ(c.context->Map(resource, 0, D3D11_MAP_READ_WRITE, 0, &mapped), S_OK);
	// Four pixels of four bytes, with no padding at the end of the row.
	EXPECT_EQ(mapped.RowPitch, 16u);
	const auto* pixel = static_cast<const std::uint8_t*>(mapped.pData) + mapped.RowPitch + 12;  // (3, 1)
	EXPECT_EQ(pixel[0], 255);
	// 0.5 * 255 = 127.5, rounded up.
	EXPECT_EQ(pixel[1], 128);
	EXPECT_EQ(pixel[2], 0);
	EXPECT_EQ(pixel[3], 255);
	c.context->Unmap(resource, 0);
	resource->Release();
	bound->Release();
	// Unbinds the view before the test gives up its own reference to it.
	c.context->OMSetRenderTargets(0, nullptr, nullptr);
	view->Release();
	back->Release();

	// Textures take initial data; a shader view needs the shader-resource binding.
	const std::uint32_t texels[2] = { 0x11223344, 0x55667788 };
	D3D11_TEXTURE2D_DESC td{ 2, 1, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, { 1, 0 }, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0, 0 };
	// The row pitch is 8 bytes: two texels of four bytes.
	D3D11_SUBRESOURCE_DATA data{ texels, 8, 0 };
	ID3D11Texture2D* texture = nullptr;
	ASSERT_EQ(c.device->CreateTexture2D(&td, &data, &texture), S_OK);
	ID3D11ShaderResourceView* srv = nullptr;
	ASSERT_EQ(c.device->CreateShaderResourceView(texture, nullptr, &srv), S_OK);
	// The texture was made with the shader-resource binding alone, so it cannot become a render
	// target.
	EXPECT_EQ(c.device->CreateRenderTargetView(texture, nullptr, &view), E_INVALIDARG);
	ASSERT_EQ(c.context->Map(texture, 0, D3D11_MAP_READ, 0, &mapped), S_OK);
	EXPECT_EQ(std::memcmp(mapped.pData, texels, 8), 0);
	srv->Release();
	texture->Release();
}

TEST_F(D3D11, TheVirtualTablesAreReadOnlyAndSharedByObjectsOfOneKind)
{
	// Two separate devices and swap chains, so a shared table cannot come from a shared object.
	Created a, b;
	const auto desc = Desc(window);
	ASSERT_EQ(Create(a, &desc), S_OK);
	ASSERT_EQ(Create(b, &desc), S_OK);
	EXPECT_EQ(a.chain->lpVtbl, b.chain->lpVtbl);
	EXPECT_NE(a.chain->lpVtbl, reinterpret_cast<IUnknown*>(a.device)->lpVtbl);

	DWORD old = 0;
	// Asks for the protection the page already has, so nothing changes. The point is `old`, which
	// reports the protection before the call. Eight bytes cover one 64-bit table slot.
	ASSERT_TRUE(VirtualProtect(const_cast<void**>(&a.chain->lpVtbl[IDXGISwapChain::kPresentSlot]), 8, PAGE_READONLY, &old));
	EXPECT_EQ(old, PAGE_READONLY);
}
