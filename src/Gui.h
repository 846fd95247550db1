#pragma once
// The overlay host: it redirects the game's import of
// D3D11CreateDeviceAndSwapChain, replaces Present in the virtual table of the
// swap chain the game creates, brings Dear ImGui up on that device and
// window, runs the frame loop inside every Present on the game's render
// thread, and is the sink of the game's input events (GuiInput.cpp).

#include <RE/Skyrim.h>
#include <Windows.h>
#include <d3d11.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>

struct ImGuiIO;

namespace VTL
{
	class Gui : public RE::BSTEventSink<RE::InputEvent*>
	{
	public:
		// Made on the first call, which redirects the game's import.
		static Gui* GetSingleton();

		// The sink's operations, slots 0 and 1 of its table.
		static void* DeletingDestructor(Gui* self, unsigned int flags);
		static RE::BSEventNotifyControl ProcessEvent(Gui* self, RE::InputEvent* const* events,
			RE::BSTEventSource<RE::InputEvent*>* source);

		// Stands in the game's import slot.
		static HRESULT CreateDeviceAndSwapChainHook(IDXGIAdapter* adapter, D3D_DRIVER_TYPE driverType, HMODULE software,
			UINT flags, const D3D_FEATURE_LEVEL* featureLevels, UINT featureLevelCount, UINT sdkVersion,
			const DXGI_SWAP_CHAIN_DESC* swapChainDesc, IDXGISwapChain** swapChain, ID3D11Device** device,
			D3D_FEATURE_LEVEL* featureLevel, ID3D11DeviceContext** immediateContext);
		// Stands in slot 8 of the swap chain's table: the frame loop.
		static HRESULT PresentHook(IDXGISwapChain* swapChain, UINT syncInterval, UINT flags);

		// Walks the import directory of the image at `imageBase` and puts the
		// device-creation hook into the slot of "d3d11.dll"'s
		// D3D11CreateDeviceAndSwapChain; returns what the slot held, or null
		// when no slot was redirected.
		static PFN_D3D11_CREATE_DEVICE_AND_SWAP_CHAIN RedirectImport(std::uintptr_t imageBase);

		// Microseconds of the steady clock since the previous call (since the
		// clock's epoch at the first).
		static std::int64_t TakeElapsedMicroseconds();

		// Hides the editor from within a frame (the main window's "Build"):
		// as with F7, nothing stays held in ImGui while it is away.
		static void Hide();

		// The editor is shown (F7; the main window hides it).
		static inline std::atomic<bool> isShown{ false };
		// The output window of the game's swap chain.
		static inline std::atomic<HWND> gameWindow{ nullptr };

	private:
		Gui();
		~Gui() = default;

		static void Toggle();
		static void ReleaseHeldInput();
		static void ReleaseHeldInput(ImGuiIO& io);
		static void PickUnderCursor();

		static inline bool framePending{ false };
		static inline bool toggledOnce{ false };
		static inline POINT savedCursor{ 0, 0 };
		static inline PFN_D3D11_CREATE_DEVICE_AND_SWAP_CHAIN savedCreate{ nullptr };
		static inline std::atomic<IDXGISwapChain::PresentFn*> savedPresent{ nullptr };
		static inline std::int64_t lastFrameTime{ 0 };

		// ImGui's context was made (at most once, at the first device).
		static inline std::atomic<bool> contextMade{ false };
		// ImGui and both its back ends are up (set once, after they are).
		static inline std::atomic<bool> imguiReady{ false };
		// Keeps the sink's queued ImGui input apart from the frame loop's
		// NewFrame; also guards what the sink remembers below.
		static inline std::mutex inputLock;
		// Whether the last frame's ImGui wants a left release for itself.
		static inline bool releaseWanted{ false };
		// Keys and mouse buttons the sink has pressed in ImGui and not released.
		static inline std::set<int> heldKeys;
		static inline std::set<int> heldButtons;
	};

	// The virtual key of a game scan code: the keyboard layout's translation,
	// then the fixed overrides (keypad, navigation and right-hand keys).
	std::uint32_t ScanCodeToVirtualKey(std::uint32_t scanCode);
	// The ImGui key of a virtual key; ImGuiKey_None for one it does not name.
	int VirtualKeyToImGuiKey(std::uint32_t virtualKey);
}
