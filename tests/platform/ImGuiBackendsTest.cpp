// ImGui's Win32 and Direct3D 11 back ends on the stand-ins: real ImGui frames
// drawn by the software rasteriser into a swap chain's back buffer.
#include <gtest/gtest.h>

#include <Windows.h>
#include <VtlWin32Sim.h>
#include <backends/imgui_impl_dx11.h>
#include <backends/imgui_impl_win32.h>
#include <d3d11.h>
#include <imgui.h>

#include <array>
#include <cfloat>
#include <functional>
#include <vector>

namespace
{
	constexpr int kWidth = 64;
	constexpr int kHeight = 48;

	// Holds a window, a device, a swap chain and an ImGui context for each test. Frame() draws one
	// picture into the back buffer and Pixel() reads it back, so the tests compare colours
	// actually rasterised.
	class Backends : public testing::Test
	{
	protected:
		void SetUp() override { Create(DXGI_FORMAT_R8G8B8A8_UNORM); }

		// Kept apart from SetUp so that a derived fixture can run the same steps with another
		// format.
		void Create(DXGI_FORMAT format)
		{
			// The clock stops before the Win32 back end starts and takes its first reading, so a
			// frame's time step comes from AdvanceClock alone.
			vtlwin::sim::SetManualClock(true);
			window = vtlwin::sim::CreateWindow("game", { 200, 100 }, kWidth, kHeight);
			auto* create = reinterpret_cast<PFN_D3D11_CREATE_DEVICE_AND_SWAP_CHAIN>(
				GetProcAddress(LoadLibraryA("d3d11.dll"), "D3D11CreateDeviceAndSwapChain"));
			ASSERT_NE(create, nullptr);
			// No size is given, so the back buffer takes the window's 64 by 48.
			DXGI_SWAP_CHAIN_DESC desc{};
			desc.BufferDesc.Format = format;
			desc.OutputWindow = window;
			ASSERT_EQ(create(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION, &desc, &chain, &device,
				nullptr, &context), S_OK);
			chain->GetBuffer(0, IID_ID3D11Texture2D, reinterpret_cast<void**>(&back));
			device->CreateRenderTargetView(back, nullptr, &view);
			// The Direct3D back end draws into whatever target is bound and does not bind one
			// itself.
			context->OMSetRenderTargets(1, &view, nullptr);

			ImGui::CreateContext();
			// Keeps ImGui from loading or saving a settings file, which would carry state between
			// runs.
			ImGui::GetIO().IniFilename = nullptr;
			ASSERT_TRUE(ImGui_ImplWin32_Init(window));
			ASSERT_TRUE(ImGui_ImplDX11_Init(device, context));
		}

		void TearDown() override
		{
			// The back ends keep their data in the ImGui context, so they shut down before it is
			// destroyed. The Direct3D objects go last, because the renderer still holds some of
			// them until its shutdown.
			ImGui_ImplDX11_Shutdown();
			ImGui_ImplWin32_Shutdown();
			ImGui::DestroyContext();
			context->OMSetRenderTargets(0, nullptr, nullptr);
			for (IUnknown* object : { static_cast<IUnknown*>(view), static_cast<IUnknown*>(back), static_cast<IUnknown*>(chain),
					 static_cast<IUnknown*>(context), static_cast<IUnknown*>(device) }) {
				object->Release();
			}
			vtlwin::sim::SetManualClock(false);
		}

		// One frame over a cleared background; `draw` adds to the foreground.
		void Frame(const float background[4], const std::function<void(ImDrawList&)>& draw)
		{
			context->ClearRenderTargetView(view, background);
			// Both back ends go before ImGui::NewFrame, which needs the display size and time step
			// that they fill in. The foreground list needs no ImGui window, so nothing else covers
			// the test's shapes.
			ImGui_ImplDX11_NewFrame();
			ImGui_ImplWin32_NewFrame();
			ImGui::NewFrame();
			draw(*ImGui::GetForegroundDrawList());
			ImGui::Render();
			ImGui_ImplDX11_RenderDrawData(ImGui::GetDrawData());
		}

		// The back buffer's pixel as R, G, B, A bytes.
		std::array<int, 4> Pixel(int x, int y)
		{
			D3D11_MAPPED_SUBRESOURCE mapped{};
			context->Map(back, 0, D3D11_MAP_READ, 0, &mapped);
			// Rows are RowPitch bytes apart and pixels four bytes.
			const auto* p = static_cast<const std::uint8_t*>(mapped.pData) + y * mapped.RowPitch + x * 4;
			std::array<int, 4> rgba{ p[0], p[1], p[2], p[3] };
			context->Unmap(back, 0);
			DXGI_SWAP_CHAIN_DESC desc{};
			chain->GetDesc(&desc);
			// Swaps blue and red back, so expected colours read the same for both formats.
			if (desc.BufferDesc.Format == DXGI_FORMAT_B8G8R8A8_UNORM) {
				std::swap(rgba[0], rgba[2]);
			}
			return rgba;
		}

		HWND window{ nullptr };
		IDXGISwapChain* chain{ nullptr };
		ID3D11Device* device{ nullptr };
		ID3D11DeviceContext* context{ nullptr };
		ID3D11Texture2D* back{ nullptr };
		ID3D11RenderTargetView* view{ nullptr };
	};

	class BgraBackends : public Backends
	{
	protected:
		// Does not call the base SetUp, which would create a second set of everything.
		void SetUp() override { Create(DXGI_FORMAT_B8G8R8A8_UNORM); }
	};

	constexpr float kBlue[4] = { 0.0f, 0.0f, 1.0f, 1.0f };
	using Rgba = std::array<int, 4>;
}

TEST_F(Backends, ThePlatformBackEndTakesTheClientSizeTheClocksStepAndTheCursor)
{
	// The client area starts at (200, 100), so this is (10, 30) inside the window.
	SetCursorPos(210, 130);
	vtlwin::sim::AdvanceClock(1'000'000'000 / 30);
	// The first call also builds the font texture, which the last check relies on.
	ImGui_ImplDX11_NewFrame();
	ImGui_ImplWin32_NewFrame();
	const ImGuiIO& io = ImGui::GetIO();
	EXPECT_EQ(io.DisplaySize.x, kWidth);
	EXPECT_EQ(io.DisplaySize.y, kHeight);
	EXPECT_NEAR(io.DeltaTime, 1.0f / 30.0f, 1e-6);
	EXPECT_EQ(io.MousePos.x, 10.0f);
	EXPECT_EQ(io.MousePos.y, 30.0f);
	// No time passed: still a positive step. Another window in front: no cursor.
	vtlwin::sim::CreateWindow("other", { 0, 0 }, 10, 10);
	ImGui_ImplWin32_NewFrame();
	EXPECT_GT(io.DeltaTime, 0.0f);
	EXPECT_EQ(io.MousePos.x, -FLT_MAX);
	// The font atlas is a texture of the device's with a view as its id.
	EXPECT_NE(io.Fonts->TexID, nullptr);
}

TEST_F(Backends, FilledShapesCoverExactlyTheirPixelsAndBlendWithSourceAlpha)
{
	Frame(kBlue, [](ImDrawList& list) {
		list.AddRectFilled(ImVec2(10, 10), ImVec2(20, 20), IM_COL32(255, 0, 0, 255));
		list.AddRectFilled(ImVec2(30, 10), ImVec2(50, 30), IM_COL32(255, 0, 0, 128));
	});
	// Left and top edges are covered, right and bottom ones are not: a shape from 10 to 20 fills
	// pixels 10 to 19.
	EXPECT_EQ(Pixel(10, 10), (Rgba{ 255, 0, 0, 255 }));
	EXPECT_EQ(Pixel(19, 19), (Rgba{ 255, 0, 0, 255 }));
	EXPECT_EQ(Pixel(20, 15), (Rgba{ 0, 0, 255, 255 }));
	EXPECT_EQ(Pixel(9, 15), (Rgba{ 0, 0, 255, 255 }));
	EXPECT_EQ(Pixel(15, 20), (Rgba{ 0, 0, 255, 255 }));
	// Half red over blue, the same on both triangles of the rectangle and on
	// the diagonal they share.
	const Rgba half{ 128, 0, 127, 255 };
	for (int i = 0; i < 20; ++i) {
		EXPECT_EQ(Pixel(30 + i, 10 + i), half) << i;
		// One pixel right of the diagonal, in the other triangle. The remainder keeps x below the
		// right edge at 50: i = 19 wraps round to column 31.
		EXPECT_EQ(Pixel(31 + (i % 19), 10 + i), half) << i;
	}
}

TEST_F(Backends, ClipRectanglesLimitWhatIsDrawn)
{
	Frame(kBlue, [](ImDrawList& list) {
		// Without the clip the square would reach column 19; with it, column 14 is the last one
		// drawn.
		list.PushClipRect(ImVec2(0, 0), ImVec2(15.7f, 48));
		list.AddRectFilled(ImVec2(10, 10), ImVec2(20, 20), IM_COL32(0, 255, 0, 255));
		list.PopClipRect();
	});
	EXPECT_EQ(Pixel(14, 15), (Rgba{ 0, 255, 0, 255 }));
	EXPECT_EQ(Pixel(15, 15), (Rgba{ 0, 0, 255, 255 }));  // truncated to 15, like a scissor rectangle
}

TEST_F(Backends, VertexColoursAreInterpolatedAndTextIsTexturedFromTheFontAtlas)
{
	Frame(kBlue, [](ImDrawList& list) {
		// The corners go clockwise from the upper left, so the ramp runs from black at the left to
		// white at the right. Sampled at pixel centres, column 2 gives about 2.5 / 64 * 255 = 10
		// and column 61 about 245.
		list.AddRectFilledMultiColor(ImVec2(0, 0), ImVec2(64, 4), IM_COL32(0, 0, 0, 255), IM_COL32(255, 255, 255, 255),
			IM_COL32(255, 255, 255, 255), IM_COL32(0, 0, 0, 255));
		list.AddText(ImVec2(4, 20), IM_COL32(255, 255, 0, 255), "WM");
	});
	const int left = Pixel(2, 1)[0];
	const int middle = Pixel(32, 1)[0];
	const int right = Pixel(61, 1)[0];
	EXPECT_LT(left, 16);
	EXPECT_NEAR(middle, 128, 8);
	EXPECT_GT(right, 239);
	int yellow = 0;
	for (int y = 20; y < 34; ++y) {
		for (int x = 4; x < 30; ++x) {
			const Rgba p = Pixel(x, y);
			// Counts fully covered glyph pixels alone; blended edge pixels keep some blue. The
			// exact number depends on the font, so the test asks for a minimum.
			yellow += p[0] == 255 && p[1] == 255 && p[2] == 0;
		}
	}
	EXPECT_GT(yellow, 20);
	EXPECT_EQ(Pixel(40, 40), (Rgba{ 0, 0, 255, 255 }));
}

TEST_F(Backends, ImGuisOwnCursorIsDrawnAtTheMousePosition)
{
	ImGui::GetIO().MouseDrawCursor = true;
	SetCursorPos(220, 110);  // client (20, 10)
	Frame(kBlue, [](ImDrawList&) {});
	Frame(kBlue, [](ImDrawList&) {});
	int changed = 0;
	for (int y = 0; y < kHeight; ++y) {
		for (int x = 0; x < kWidth; ++x) {
			if (Pixel(x, y) != Rgba{ 0, 0, 255, 255 }) {
				++changed;
				// The arrow's tip is at (20, 10) and it extends right and down. One pixel of slack
				// is left on the upper and left sides.
				EXPECT_GE(x, 19);
				EXPECT_GE(y, 9);
			}
		}
	}
	EXPECT_GT(changed, 30);
}

TEST_F(Backends, WithoutARenderTargetNothingIsDrawn)
{
	context->OMSetRenderTargets(0, nullptr, nullptr);
	// Written out instead of calling Frame(), which would clear the back buffer through its view.
	// The untouched buffer therefore still holds the zeros it was created with.
	ImGui_ImplDX11_NewFrame();
	ImGui_ImplWin32_NewFrame();
	ImGui::NewFrame();
	ImGui::GetForegroundDrawList()->AddRectFilled(ImVec2(0, 0), ImVec2(64, 48), IM_COL32_WHITE);
	ImGui::Render();
	ImGui_ImplDX11_RenderDrawData(ImGui::GetDrawData());
	EXPECT_EQ(Pixel(5, 5), (Rgba{ 0, 0, 0, 0 }));
	context->OMSetRenderTargets(1, &view, nullptr);
}

TEST_F(BgraBackends, ABgraBackBufferGetsItsChannelsInItsOrder)
{
	Frame(kBlue, [](ImDrawList& list) { list.AddRectFilled(ImVec2(0, 0), ImVec2(8, 8), IM_COL32(255, 64, 0, 255)); });
	// In memory the bytes are 0, 64, 255, 255, and Pixel() turns them back. Three different
	// channel values make a wrong order show.
	EXPECT_EQ(Pixel(4, 4), (Rgba{ 255, 64, 0, 255 }));
	EXPECT_EQ(Pixel(20, 20), (Rgba{ 0, 0, 255, 255 }));
}
