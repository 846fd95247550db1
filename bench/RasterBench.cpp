// The software rasteriser behind the Direct3D 11 back end: one 1280 x 720
// frame of a busy editor (a full-screen window behind ImGui's demo window,
// with its sections open) drawn into a swap chain's back buffer.
//
// Target: at most 10 ms a frame.
//
// VTL_BENCH_PICTURE=FILE writes the frame drawn as a PNG, to look at.
#include <benchmark/benchmark.h>

#include <Windows.h>
#include <VtlWin32Sim.h>
#include <backends/imgui_impl_dx11.h>
#include <backends/imgui_impl_win32.h>
#include <d3d11.h>
#include <imgui.h>
#include <stb_image_write.h>

#include <cstdlib>

namespace
{
	struct Target
	{
		IDXGISwapChain* chain{ nullptr };
		ID3D11Device* device{ nullptr };
		ID3D11DeviceContext* context{ nullptr };
		ID3D11RenderTargetView* view{ nullptr };
		HWND window{ nullptr };
	};

	Target MakeTarget()
	{
		Target t;
		t.window = vtlwin::sim::CreateWindow("game", { 0, 0 }, 1280, 720);
		auto* create = reinterpret_cast<PFN_D3D11_CREATE_DEVICE_AND_SWAP_CHAIN>(
			GetProcAddress(LoadLibraryA("d3d11.dll"), "D3D11CreateDeviceAndSwapChain"));
		DXGI_SWAP_CHAIN_DESC desc{};
		desc.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
		desc.OutputWindow = t.window;
		create(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION, &desc, &t.chain, &t.device, nullptr, &t.context);
		ID3D11Texture2D* back = nullptr;
		t.chain->GetBuffer(0, IID_ID3D11Texture2D, reinterpret_cast<void**>(&back));
		t.device->CreateRenderTargetView(back, nullptr, &t.view);
		back->Release();
		t.context->OMSetRenderTargets(1, &t.view, nullptr);
		return t;
	}

	// One frame of the busy editor, left in ImGui's draw data.
	void BuildFrame()
	{
		ImGuiIO& io = ImGui::GetIO();
		for (int pass = 0; pass < 3; ++pass) {  // windows settle their sizes over a few frames
			ImGui_ImplDX11_NewFrame();
			ImGui_ImplWin32_NewFrame();
			ImGui::NewFrame();
			ImGui::SetNextWindowPos(ImVec2(0, 0));
			ImGui::SetNextWindowSize(io.DisplaySize);
			ImGui::Begin("Backdrop", nullptr, ImGuiWindowFlags_NoDecoration);
			for (int i = 0; i < 30; ++i) {
				ImGui::Text("Line %d of the backdrop, with some text to draw", i);
			}
			ImGui::End();
			ImGui::ShowDemoWindow();
			ImGui::SetNextWindowPos(ImVec2(40, 120));
			ImGui::SetNextWindowSize(ImVec2(560, 580));
			ImGui::Begin("Style");
			ImGui::ShowStyleEditor();
			ImGui::End();
			ImGui::Render();
		}
	}

	void Rasterise_BusyFrame1280x720(benchmark::State& state)
	{
		vtlwin::sim::SetManualClock(true);
		Target t = MakeTarget();
		ImGui::CreateContext();
		ImGuiIO& io = ImGui::GetIO();
		io.IniFilename = nullptr;
		io.MouseDrawCursor = true;
		ImGui_ImplWin32_Init(t.window);
		ImGui_ImplDX11_Init(t.device, t.context);
		SetCursorPos(640, 360);
		BuildFrame();
		const ImDrawData* data = ImGui::GetDrawData();
		std::int64_t triangles = 0;
		for (int i = 0; i < data->CmdListsCount; ++i) {
			triangles += data->CmdLists[i]->IdxBuffer.Size / 3;
		}
		const FLOAT clear[4] = { 0.4f, 0.6f, 0.8f, 1.0f };
		for (auto _ : state) {
			state.PauseTiming();
			t.context->ClearRenderTargetView(t.view, clear);
			state.ResumeTiming();
			ImGui_ImplDX11_RenderDrawData(ImGui::GetDrawData());
		}
		state.counters["triangles"] = static_cast<double>(triangles);
		if (const char* out = std::getenv("VTL_BENCH_PICTURE")) {
			ID3D11Texture2D* back = nullptr;
			t.chain->GetBuffer(0, IID_ID3D11Texture2D, reinterpret_cast<void**>(&back));
			D3D11_MAPPED_SUBRESOURCE m{};
			t.context->Map(back, 0, D3D11_MAP_READ, 0, &m);
			stbi_write_png(out, 1280, 720, 4, m.pData, static_cast<int>(m.RowPitch));
			back->Release();
		}
		ImGui_ImplDX11_Shutdown();
		ImGui_ImplWin32_Shutdown();
		ImGui::DestroyContext();
	}
	BENCHMARK(Rasterise_BusyFrame1280x720)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
