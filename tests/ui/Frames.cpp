// The UI driver's frames on the overlay's back ends: a window of the simulated
// desktop, the Direct3D 11 stand-in's device and swap chain, the Win32 and
// Direct3D 11 back ends, and the queued input layer.
#include "Frames.h"

#include <Windows.h>
#include <VtlWin32Sim.h>
#include <backends/imgui_impl_dx11.h>
#include <backends/imgui_impl_win32.h>
#include <d3d11.h>
#include <imgui_input_queue.h>
#include <stb_image_write.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace vtlui
{
	namespace
	{
		constexpr int kWidth = 1280;
		constexpr int kHeight = 720;
		// Where the client area's top left sits on the desktop. MouseMove adds it to turn a window
		// position into a desktop one: (10, 20) in the window puts the cursor at (110, 120).
		constexpr POINT kClientOrigin{ 100, 100 };
		constexpr float kBackground[4] = { 0.18f, 0.2f, 0.24f, 1.0f };
	}

	// The COM pointers are raw and own one reference apiece, taken in the constructor and given
	// back in the destructor.
	struct Frames::Backend
	{
		HWND window{ nullptr };
		IDXGISwapChain* chain{ nullptr };
		ID3D11Device* device{ nullptr };
		ID3D11DeviceContext* context{ nullptr };
		ID3D11Texture2D* back{ nullptr };
		ID3D11RenderTargetView* view{ nullptr };
		ImGuiContext* imgui{ nullptr };
		ImVec2 mouse{ 0.0f, 0.0f };
	};

	Frames::Frames() : _backend(std::make_unique<Backend>())
	{
		auto& b = *_backend;
		// Time passes only as the frames say, so double-click and repeat
		// timings follow the steps the driver takes.
		vtlwin::sim::SetManualClock(true);
		b.window = vtlwin::sim::CreateWindow("ui driver", kClientOrigin, kWidth, kHeight);
		auto* create = reinterpret_cast<PFN_D3D11_CREATE_DEVICE_AND_SWAP_CHAIN>(
			GetProcAddress(LoadLibraryA("d3d11.dll"), "D3D11CreateDeviceAndSwapChain"));
		if (create == nullptr) {
			throw std::runtime_error("the Direct3D 11 stand-in is not found");
		}
		DXGI_SWAP_CHAIN_DESC desc{};
		desc.BufferDesc.Width = kWidth;
		desc.BufferDesc.Height = kHeight;
		desc.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
		desc.OutputWindow = b.window;
		if (create(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION, &desc, &b.chain, &b.device,
				nullptr, &b.context) != S_OK) {
			throw std::runtime_error("cannot create the device");
		}
		// GetBuffer hands out a counted reference. The texture is kept beside its view because Run
		// and Screenshot map it directly, while clearing and drawing go through the view.
		b.chain->GetBuffer(0, IID_ID3D11Texture2D, reinterpret_cast<void**>(&b.back));
		b.device->CreateRenderTargetView(b.back, nullptr, &b.view);

		IMGUI_CHECKVERSION();
		b.imgui = ImGui::CreateContext();
		ImGuiIO& io = ImGui::GetIO();
		io.IniFilename = nullptr;
		io.LogFilename = nullptr;
		io.MouseDrawCursor = true;
		ImGui_ImplWin32_Init(b.window);
		ImGui_ImplDX11_Init(b.device, b.context);
		// Puts the cursor at the client area's corner, so the first frame does not depend on where
		// the desktop had it.
		MouseMove({ 0.0f, 0.0f });
	}

	Frames::~Frames()
	{
		auto& b = *_backend;
		// The back ends shut down first, while the ImGui context and the device they were given
		// still exist.
		ImGui_ImplDX11_Shutdown();
		ImGui_ImplWin32_Shutdown();
		ImGui::DestroyContext(b.imgui);
		// Unbinds the view, so the device context keeps no hold on it when the references below
		// are released.
		b.context->OMSetRenderTargets(0, nullptr, nullptr);
		for (IUnknown* object : { static_cast<IUnknown*>(b.view), static_cast<IUnknown*>(b.back),
				 static_cast<IUnknown*>(b.chain), static_cast<IUnknown*>(b.context), static_cast<IUnknown*>(b.device) }) {
			object->Release();
		}
		vtlwin::sim::DestroyWindow(b.window);
		vtlwin::sim::SetManualClock(false);
	}

	void Frames::MouseMove(ImVec2 position)
	{
		_backend->mouse = position;
		// The cursor stands on whole pixels, so positions are rounded, halves away from zero: 10.5
		// becomes 11.
		SetCursorPos(kClientOrigin.x + static_cast<int>(std::lround(position.x)),
			kClientOrigin.y + static_cast<int>(std::lround(position.y)));
	}

	void Frames::MouseButton(ImGuiMouseButton button, bool down)
	{
		ImGuiInputQueue::AddMouseButtonEvent(ImGui::GetIO(), button, down);
	}

	void Frames::MouseWheel(float steps) { ImGuiInputQueue::AddMouseWheelEvent(ImGui::GetIO(), 0.0f, steps); }
	void Frames::MouseWheelH(float steps) { ImGuiInputQueue::AddMouseWheelEvent(ImGui::GetIO(), steps, 0.0f); }
	void Frames::Key(ImGuiKey key, bool down) { ImGuiInputQueue::AddKeyEvent(ImGui::GetIO(), key, down); }
	void Frames::Ctrl(bool down)
	{
		Key(ImGuiKey_LeftCtrl, down);
		Key(ImGuiKey_ModCtrl, down);
	}

	void Frames::Shift(bool down)
	{
		Key(ImGuiKey_LeftShift, down);
		Key(ImGuiKey_ModShift, down);
	}

	void Frames::Alt(bool down)
	{
		Key(ImGuiKey_LeftAlt, down);
		Key(ImGuiKey_ModAlt, down);
	}
	void Frames::Character(unsigned int codepoint) { ImGuiInputQueue::AddInputCharacter(ImGui::GetIO(), codepoint); }

	void Frames::Run(const std::function<void()>& draw, float seconds)
	{
		auto& b = *_backend;
		// Seconds become nanoseconds: 0.25 advances the clock by 250,000,000. This comes before
		// the back ends' NewFrame, where the Win32 one measures the time step.
		vtlwin::sim::AdvanceClock(static_cast<std::int64_t>(static_cast<double>(seconds) * 1e9));
		if (_rasterising) {
			b.context->OMSetRenderTargets(1, &b.view, nullptr);
			b.context->ClearRenderTargetView(b.view, kBackground);
			D3D11_MAPPED_SUBRESOURCE mapped{};
			// A backdrop is copied only when it holds exactly 1280 x 720 = 921,600 pixels. With
			// another size, or none, the clear colour stays.
			if (_backdrop.size() == static_cast<std::size_t>(kWidth) * kHeight &&
				SUCCEEDED(b.context->Map(b.back, 0, D3D11_MAP_WRITE, 0, &mapped))) {
				for (int y = 0; y < kHeight; ++y) {
					// A mapped row may be longer than the 5,120 bytes of its pixels, so rows are
					// copied one by one, the target moving by RowPitch.
					std::memcpy(static_cast<unsigned char*>(mapped.pData) + static_cast<std::size_t>(y) * mapped.RowPitch,
						_backdrop.data() + static_cast<std::size_t>(y) * kWidth, kWidth * 4);
				}
				b.context->Unmap(b.back, 0);
			}
		}
		// Both back ends go before ImGui::NewFrame, which works from the display size, time step
		// and mouse position they set.
		ImGui_ImplDX11_NewFrame();
		ImGui_ImplWin32_NewFrame();
		ImGui::NewFrame();
		draw();
		ImGui::Render();
		// Render has finished the draw lists by now, so they can be read back even when nothing is
		// rasterised.
		if (_rasterising) {
			ImGui_ImplDX11_RenderDrawData(ImGui::GetDrawData());
		}
	}

	ImVec2 Frames::DisplaySize() const { return ImGui::GetIO().DisplaySize; }

	// Returns false when the back buffer cannot be mapped or the PNG cannot be written. A failure
	// to create the folder throws instead.
	bool Frames::Screenshot(const std::filesystem::path& file)
	{
		auto& b = *_backend;
		D3D11_MAPPED_SUBRESOURCE mapped{};
		if (FAILED(b.context->Map(b.back, 0, D3D11_MAP_READ, 0, &mapped))) {
			return false;
		}
		// Rows are packed without the mapping's padding, which gives the PNG writer a fixed stride
		// of 5,120 bytes and lets the buffer be unmapped before the file is written.
		std::vector<unsigned char> pixels(static_cast<std::size_t>(kWidth) * kHeight * 4);
		for (int y = 0; y < kHeight; ++y) {
			const auto* row = static_cast<const unsigned char*>(mapped.pData) + static_cast<std::size_t>(y) * mapped.RowPitch;
			std::copy(row, row + kWidth * 4, pixels.begin() + static_cast<std::ptrdiff_t>(y) * kWidth * 4);
		}
		b.context->Unmap(b.back, 0);
		std::filesystem::create_directories(file.parent_path());
		return stbi_write_png(file.c_str(), kWidth, kHeight, 4, pixels.data(), kWidth * 4) != 0;
	}
}
