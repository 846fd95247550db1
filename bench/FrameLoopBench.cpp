// The frame loop's own cost per Present, over the game's own Present.
//
// Targets:
//   - editor hidden: at most 2 us per Present more than the game's own;
//   - editor shown with an empty overlay (ImGui's cursor and the gizmo
//     window): at most 20 us of ImGui work per Present more than the game's
//     own, the rasteriser apart.
// The shown cost is Present_Shown - Present_GameOwn - Rasterise_EmptyOverlay.
#include <benchmark/benchmark.h>

#include <VtlWin32Sim.h>
#include <backends/imgui_impl_dx11.h>
#include <backends/imgui_impl_win32.h>
#include <imgui.h>

#include <game/Host.h>
#include <game/Input.h>
#include <game/Renderer.h>

#include "BenchGame.h"
#include "Gui.h"

namespace
{
	IDXGISwapChain* Chain() { return vtlbench::Game().renderer().swapChain(); }

	// The game's own Present: what the table held before the plug-in, found
	// on a swap chain made before the game's device.
	IDXGISwapChain::PresentFn* GameOwnPresent()
	{
		static IDXGISwapChain::PresentFn* const present = [] {
			auto* create = reinterpret_cast<PFN_D3D11_CREATE_DEVICE_AND_SWAP_CHAIN>(
				GetProcAddress(LoadLibraryA("d3d11.dll"), "D3D11CreateDeviceAndSwapChain"));
			DXGI_SWAP_CHAIN_DESC desc{};
			desc.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
			desc.OutputWindow = vtlwin::sim::CreateWindow("probe", { 0, 0 }, 16, 16);
			IDXGISwapChain* probe = nullptr;
			create(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION, &desc, &probe, nullptr, nullptr, nullptr);
			auto* original = reinterpret_cast<IDXGISwapChain::PresentFn*>(const_cast<void*>(probe->lpVtbl[IDXGISwapChain::kPresentSlot]));
			probe->Release();
			// The game's window in front again, as when it is played.
			SetForegroundWindow(vtlbench::Game().renderer().window());
			return original;
		}();
		return present;
	}

	void SetShown(bool shown)
	{
		if (VTL::Gui::isShown.load() != shown) {
			auto& input = vtlbench::Game().input();
			input.SetKey(game::scan::kF7, true);
			input.Poll(0.0);
			input.SetKey(game::scan::kF7, false);
			input.Poll(0.0);
		}
		// Settle: the frame pending from before is drawn.
		for (int i = 0; i < 3; ++i) {
			Chain()->Present(0, 0);
		}
	}

	void Present_GameOwn(benchmark::State& state)
	{
		IDXGISwapChain::PresentFn* present = GameOwnPresent();
		vtlbench::Game();
		for (auto _ : state) {
			benchmark::DoNotOptimize(present(Chain(), 0, 0));
		}
	}
	BENCHMARK(Present_GameOwn);

	void Present_Hidden(benchmark::State& state)
	{
		GameOwnPresent();
		SetShown(false);
		for (auto _ : state) {
			benchmark::DoNotOptimize(Chain()->Present(0, 0));
		}
	}
	BENCHMARK(Present_Hidden);

	void Present_Shown(benchmark::State& state)
	{
		GameOwnPresent();
		vtlbench::Game().input().MoveCursor(640, 360);
		SetShown(true);
		for (auto _ : state) {
			benchmark::DoNotOptimize(Chain()->Present(0, 0));
		}
		SetShown(false);
	}
	BENCHMARK(Present_Shown);

	// The rasteriser's share of a shown Present: the same empty overlay drawn
	// by a context of its own into the game's back buffer.
	void Rasterise_EmptyOverlay(benchmark::State& state)
	{
		GameOwnPresent();
		game::Renderer& renderer = vtlbench::Game().renderer();
		ImGuiContext* plugin = ImGui::GetCurrentContext();
		ImGuiContext* own = ImGui::CreateContext();
		ImGui::SetCurrentContext(own);
		ImGuiIO& io = ImGui::GetIO();
		io.IniFilename = nullptr;
		io.MouseDrawCursor = true;
		ImGui_ImplWin32_Init(renderer.window());
		ImGui_ImplDX11_Init(renderer.device(), renderer.context());
		vtlbench::Game().input().MoveCursor(640, 360);
		ImGui_ImplDX11_NewFrame();
		ImGui_ImplWin32_NewFrame();
		ImGui::NewFrame();
		ImGui::SetNextWindowPos(ImVec2(0, 0));
		ImGui::SetNextWindowSize(io.DisplaySize);
		ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(0, 0, 0, 0));
		ImGui::PushStyleColor(ImGuiCol_Border, IM_COL32(0, 0, 0, 0));
		ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
		ImGui::Begin("gizmo", nullptr, 0xC330B);
		ImGui::End();
		ImGui::PopStyleVar();
		ImGui::PopStyleColor(2);
		ImGui::Render();
		int triangles = 0;
		for (int i = 0; i < ImGui::GetDrawData()->CmdListsCount; ++i) {
			triangles += ImGui::GetDrawData()->CmdLists[i]->IdxBuffer.Size / 3;
		}
		for (auto _ : state) {
			ImGui_ImplDX11_RenderDrawData(ImGui::GetDrawData());
		}
		state.counters["triangles"] = triangles;
		ImGui_ImplDX11_Shutdown();
		ImGui_ImplWin32_Shutdown();
		ImGui::DestroyContext(own);
		ImGui::SetCurrentContext(plugin);
	}
	BENCHMARK(Rasterise_EmptyOverlay);
}

BENCHMARK_MAIN();
