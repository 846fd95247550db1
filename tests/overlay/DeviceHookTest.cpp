// The overlay comes up on the game's device: the device creation through the
// redirected import, the replaced Present, ImGui on the game's window, and
// the frame loop's steps that this much of the plug-in runs.
#include <Windows.h>
#include <VtlWin32Sim.h>
#include <imgui_internal.h>

#include <chrono>

#include <game/PeFormat.h>

#include "EngineSystems.h"
#include "OverlayFixture.h"

using vtltest::OverlayFixture;

namespace
{
	std::uintptr_t PresentSlot(IDXGISwapChain* chain) { return reinterpret_cast<std::uintptr_t>(chain->lpVtbl[IDXGISwapChain::kPresentSlot]); }
	const auto kPresentHook = reinterpret_cast<std::uintptr_t>(&VTL::Gui::PresentHook);

	// The game's import slot, found through its own headers.
	PFN_D3D11_CREATE_DEVICE_AND_SWAP_CHAIN ImportSlot(game::Image& image)
	{
		const auto* dos = reinterpret_cast<const game::pe::DosHeader*>(image.at(0));
		const auto* nt = reinterpret_cast<const game::pe::NtHeaders64*>(image.at(static_cast<std::size_t>(dos->peOffset)));
		const auto iat = nt->optional.directories[game::pe::kIatDirectory].rva;
		return *reinterpret_cast<PFN_D3D11_CREATE_DEVICE_AND_SWAP_CHAIN*>(image.at(iat));
	}

	class DeviceFaults : public vtltest::UnstartedOverlay
	{
	protected:
		void ExpectOverlayDown()
		{
			EXPECT_FALSE(host->renderer().ready());
			EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
			// F7 still toggles the shown state and the game's input block.
			ToggleEditor();
			EXPECT_TRUE(VTL::Gui::isShown.load());
			EXPECT_EQ(RE::InputControlState::GetSingleton()->ignoreKeyboardMouse, 1);
			host->RunFrames(2);
		}
	};
}

TEST_F(OverlayFixture, TheGamesDeviceCreationBringsUpImGuiOnItsWindowAndReplacesPresent)
{
	game::Renderer& renderer = host->renderer();
	ASSERT_TRUE(renderer.ready());
	EXPECT_EQ(ImportSlot(host->image()), &VTL::Gui::CreateDeviceAndSwapChainHook);
	EXPECT_EQ(PresentSlot(renderer.swapChain()), kPresentHook);
	ASSERT_NE(ImGui::GetCurrentContext(), nullptr);
	EXPECT_TRUE(ImGui::GetIO().MouseDrawCursor);
	EXPECT_NE(ImGui::GetIO().BackendPlatformUserData, nullptr);
	EXPECT_NE(ImGui::GetIO().BackendRendererUserData, nullptr);
	EXPECT_EQ(VTL::Gui::gameWindow.load(), renderer.window());

	// Hidden, the frame loop presents and begins no ImGui frame.
	host->RunFrames(3);
	UINT count = 0;
	renderer.swapChain()->GetLastPresentCount(&count);
	EXPECT_EQ(count, 3u);
	EXPECT_EQ(ImGui::GetFrameCount(), 0);
}

TEST_F(OverlayFixture, SyncIntervalAndFlagsReachTheGamesOwnPresentUnchanged)
{
	IDXGISwapChain* chain = host->renderer().swapChain();
	UINT before = 0, after = 0;
	chain->GetLastPresentCount(&before);
	EXPECT_EQ(chain->Present(5, 0), DXGI_ERROR_INVALID_CALL);  // the stand-in refuses an interval above 4
	EXPECT_EQ(chain->Present(0, DXGI_PRESENT_TEST), S_OK);     // tests, presents nothing
	chain->GetLastPresentCount(&after);
	EXPECT_EQ(after, before);
	EXPECT_EQ(chain->Present(1, 0), S_OK);
	chain->GetLastPresentCount(&after);
	EXPECT_EQ(after, before + 1);
}

TEST_F(OverlayFixture, ShownTheLoopBeginsAFrameWithTheFullScreenGizmoWindow)
{
	ToggleEditor();
	host->RunFrames(1);
	EXPECT_EQ(ImGui::GetFrameCount(), 1);
	ImGuiWindow* gizmo = ImGui::FindWindowByName("gizmo");
	ASSERT_NE(gizmo, nullptr);
	// ImGui adds NoMove to a window that takes no input.
	EXPECT_EQ(gizmo->Flags, 0xC330B | ImGuiWindowFlags_NoMove);
	EXPECT_EQ(gizmo->Pos.x, 0.0f);
	EXPECT_EQ(gizmo->Pos.y, 0.0f);
	EXPECT_EQ(gizmo->Size.x, 1280.0f);
	EXPECT_EQ(gizmo->Size.y, 720.0f);
	EXPECT_EQ(ImGui::GetIO().DisplaySize.x, 1280.0f);
	EXPECT_EQ(ImGui::GetIO().DisplaySize.y, 720.0f);
	// The style pushed for it is popped again.
	EXPECT_EQ(GImGui->ColorStack.Size, 0);
	EXPECT_EQ(GImGui->StyleVarStack.Size, 0);

	// Each later Present draws the frame and begins the next.
	host->RunFrames(2);
	EXPECT_EQ(ImGui::GetFrameCount(), 3);
	// Hidden, the last frame is still drawn and no new one begins.
	ToggleEditor();
	host->RunFrames(2);
	EXPECT_EQ(ImGui::GetFrameCount(), 3);
	EXPECT_EQ(GImGui->FrameCountEnded, 3);
}

TEST_F(OverlayFixture, ShownTheCursorIsConfinedToTheGameWindowWhileItIsInFront)
{
	ToggleEditor();
	host->RunFrames(1);
	RECT window{}, clip{};
	GetWindowRect(host->renderer().window(), &window);
	GetClipCursor(&clip);
	EXPECT_EQ(clip.left, window.left + 1);
	EXPECT_EQ(clip.top, window.top + 1);
	EXPECT_EQ(clip.right, window.right - 1);
	EXPECT_EQ(clip.bottom, window.bottom - 1);

	// Hidden, the confinement stays.
	ToggleEditor();
	host->RunFrames(1);
	RECT after{};
	GetClipCursor(&after);
	EXPECT_EQ(after.left, clip.left);
	EXPECT_EQ(after.right, clip.right);

	// Another window in front: not confined.
	ToggleEditor();
	ClipCursor(nullptr);
	vtlwin::sim::CreateWindow("another", { 0, 0 }, 100, 100);
	host->RunFrames(2);
	GetClipCursor(&after);
	EXPECT_EQ(after.left, 0);
	EXPECT_EQ(after.right, 1920);
}

TEST_F(OverlayFixture, ASecondDeviceKeepsTheGamesPresentAndTheOneImGuiContext)
{
	ImGuiContext* context = ImGui::GetCurrentContext();
	game::Renderer& renderer = host->renderer();
	const auto create = ImportSlot(host->image());
	DXGI_SWAP_CHAIN_DESC desc{};
	renderer.swapChain()->GetDesc(&desc);
	IDXGISwapChain* chain = nullptr;
	ID3D11Device* device = nullptr;
	ID3D11DeviceContext* immediate = nullptr;
	ASSERT_EQ(create(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION, &desc, &chain, &device, nullptr, &immediate), S_OK);
	EXPECT_EQ(PresentSlot(chain), kPresentHook);
	EXPECT_EQ(ImGui::GetCurrentContext(), context);

	// Both chains still reach the game's own Present.
	UINT count = 0;
	EXPECT_EQ(chain->Present(1, 0), S_OK);
	chain->GetLastPresentCount(&count);
	EXPECT_EQ(count, 1u);
	host->RunFrames(1);
	renderer.swapChain()->GetLastPresentCount(&count);
	EXPECT_EQ(count, 1u);
	chain->Release();
	immediate->Release();
	device->Release();
}

TEST_F(DeviceFaults, AFailedCreationLeavesTheOverlayDownAndF7StillToggles)
{
	auto options = Options(folders);
	options.faults.deviceCreationFails = true;
	Start(options);
	ExpectOverlayDown();
}

TEST_F(DeviceFaults, ACreationWithoutSwapChainLeavesTheOverlayDownAndF7StillToggles)
{
	auto options = Options(folders);
	options.faults.noSwapChain = true;
	Start(options);
	ExpectOverlayDown();
}

TEST_F(DeviceFaults, APresentEntryThatCannotBeMadeWritableLeavesTheLoopOutAndImGuiDown)
{
	// The stand-in's tables exist once a device has been made: find the swap
	// chain table's page and refuse to change it.
	auto* create = reinterpret_cast<PFN_D3D11_CREATE_DEVICE_AND_SWAP_CHAIN>(
		GetProcAddress(LoadLibraryA("d3d11.dll"), "D3D11CreateDeviceAndSwapChain"));
	HWND window = vtlwin::sim::CreateWindow("probe", { 0, 0 }, 8, 8);
	DXGI_SWAP_CHAIN_DESC desc{};
	desc.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
	desc.OutputWindow = window;
	IDXGISwapChain* probe = nullptr;
	ASSERT_EQ(create(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION, &desc, &probe, nullptr, nullptr, nullptr), S_OK);
	const auto page = reinterpret_cast<std::uintptr_t>(&probe->lpVtbl[IDXGISwapChain::kPresentSlot]) & ~std::uintptr_t{ 0xFFF };
	const std::uintptr_t original = PresentSlot(probe);
	probe->Release();
	vtlwin::sim::SetProtectFault([page](void* p) { return reinterpret_cast<std::uintptr_t>(p) == page; });

	Start(Options(folders));
	EXPECT_EQ(PresentSlot(host->renderer().swapChain()), original);
	EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
	ToggleEditor();
	host->RunFrames(2);
	UINT count = 0;
	host->renderer().swapChain()->GetLastPresentCount(&count);
	EXPECT_EQ(count, 2u);
	vtlwin::sim::SetProtectFault(nullptr);
}

TEST_F(DeviceFaults, ABackEndThatFailsToStartLeavesTheGamePresentingItsOwnPicture)
{
	// The Win32 back end cannot read the performance counter's frequency.
	vtlwin::sim::SetPerformanceFrequencyFault(true);
	Start(Options(folders));
	vtlwin::sim::SetPerformanceFrequencyFault(false);
	game::Renderer& renderer = host->renderer();
	ASSERT_TRUE(renderer.ready());
	ImGuiContext* context = ImGui::GetCurrentContext();
	ASSERT_NE(context, nullptr);
	EXPECT_EQ(ImGui::GetIO().BackendPlatformUserData, nullptr);
	EXPECT_EQ(ImGui::GetIO().BackendRendererUserData, nullptr);

	host->RunFrames(2);
	const std::vector<std::uint32_t> game = renderer.ReadPixels();
	// Shown and hidden again: frames go on, no ImGui frame begins, and the
	// picture stays the game's.
	ToggleEditor();
	EXPECT_TRUE(VTL::Gui::isShown.load());
	host->RunFrames(3);
	EXPECT_EQ(ImGui::GetFrameCount(), 0);
	EXPECT_EQ(renderer.ReadPixels(), game);
	ToggleEditor();
	EXPECT_FALSE(VTL::Gui::isShown.load());
	host->RunFrames(2);
	UINT count = 0;
	renderer.swapChain()->GetLastPresentCount(&count);
	EXPECT_EQ(count, 7u);
	EXPECT_EQ(renderer.ReadPixels(), game);

	// A later device, with the back ends able to start, makes no second context.
	DXGI_SWAP_CHAIN_DESC desc{};
	renderer.swapChain()->GetDesc(&desc);
	IDXGISwapChain* chain = nullptr;
	ID3D11Device* device = nullptr;
	ID3D11DeviceContext* immediate = nullptr;
	ASSERT_EQ(ImportSlot(host->image())(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION, &desc, &chain,
				  &device, nullptr, &immediate),
		S_OK);
	EXPECT_EQ(ImGui::GetCurrentContext(), context);
	ToggleEditor();
	host->RunFrames(2);
	EXPECT_EQ(ImGui::GetFrameCount(), 0);
	chain->Release();
	immediate->Release();
	device->Release();
}

TEST_F(DeviceFaults, AnUnboundImportIsLeftNullAndTheGameMakesNoDevice)
{
	auto options = Options(folders);
	options.faults.unboundD3D11Import = true;
	Start(options);
	EXPECT_EQ(ImportSlot(host->image()), nullptr);
	EXPECT_FALSE(host->renderer().ready());
	EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
	host->RunFrames(2);
	ToggleEditor();
	EXPECT_TRUE(VTL::Gui::isShown.load());
}

TEST(FrameTime, TheFirstElapsedValueIsTheSteadyClocksWholeReading)
{
	const auto micros = [] {
		return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
	};
	const auto before = micros();
	const auto first = VTL::Gui::TakeElapsedMicroseconds();
	const auto after = micros();
	EXPECT_GE(first, before - 1);
	EXPECT_LE(first, after);
	const auto second = VTL::Gui::TakeElapsedMicroseconds();
	EXPECT_GE(second, 0);
	EXPECT_LE(second, micros() - before + 1);
}

TEST_F(DeviceFaults, MessageEightAddsTheOverlayHostAsASinkOnceAndMakesItFirstWhenNeeded)
{
	host = std::make_unique<game::Host>(Options(folders));
	host->Boot();
	ASSERT_TRUE(SKSEPlugin_Load(host->loadInterface()));
	host->LoadData();
	auto* source = RE::BSInputDeviceManager::GetSingleton();
	host->SendMessage(SKSE::MessagingInterface::kDataLoaded);
	ASSERT_EQ(source->sinks.size, 1u);
	EXPECT_EQ(source->sinks[0], VTL::Gui::GetSingleton());
	host->SendMessage(SKSE::MessagingInterface::kDataLoaded);
	EXPECT_EQ(source->sinks.size, 1u);
	// The host made at message 8 redirected the import; message 0 finds it.
	EXPECT_EQ(ImportSlot(host->image()), &VTL::Gui::CreateDeviceAndSwapChainHook);
	host->SendMessage(SKSE::MessagingInterface::kPostLoad);
	host->CreateDevice();
	EXPECT_NE(ImGui::GetCurrentContext(), nullptr);
}

TEST_F(OverlayFixture, EveryPresentUpdatesTheEngineSystemsWhetherOrNotTheEditorIsShown)
{
	auto* chain = host->renderer().swapChain();
	// The first presented frame makes the registry, and with it the free
	// camera's replacements.
	ASSERT_EQ(chain->Present(1, 0), S_OK);
	auto* lock = VTL::GetSystem<VTL::WeatherEditorSystem>();
	ASSERT_NE(lock, nullptr);

	// Hidden editor: the lock is still forced at the next Present.
	auto* rain = static_cast<RE::TESWeather*>(world().LookupForm(0x10A241));
	ASSERT_NE(RE::GetSkyState()->currentWeather, rain);
	lock->lockedWeather = rain;
	ASSERT_EQ(chain->Present(1, 0), S_OK);
	EXPECT_EQ(RE::GetSkyState()->currentWeather, rain);

	// Shown: the same.
	auto* clear = static_cast<RE::TESWeather*>(world().LookupForm(0x81A));
	ToggleEditor();
	lock->lockedWeather = clear;
	ASSERT_EQ(chain->Present(1, 0), S_OK);
	EXPECT_EQ(RE::GetSkyState()->currentWeather, clear);
}
