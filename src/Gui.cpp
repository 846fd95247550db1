// The overlay host: the import redirection, the device-creation hook and the
// frame loop inside Present.
#include "Gui.h"

#include <ImGuizmo.h>
#include <REL/Relocation.h>
#include <backends/imgui_impl_dx11.h>
#include <backends/imgui_impl_win32.h>
#include <imgui.h>

#include <chrono>
#include <cstring>
#include <strings.h>

#include "EngineSystems.h"
#include "Gui/MainWindow.h"
#include "Utils/OverheadBuilder.h"

namespace VTL
{
	namespace
	{
		constexpr const char* kImportModule = "d3d11.dll";
		constexpr const char* kImportFunction = "D3D11CreateDeviceAndSwapChain";

		// Full-screen, transparent and out of the way of input and navigation.
		constexpr ImGuiWindowFlags kGizmoWindowFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
		                                               ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoSavedSettings |
		                                               ImGuiWindowFlags_NoMouseInputs | ImGuiWindowFlags_NoFocusOnAppearing |
		                                               ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNavInputs |
		                                               ImGuiWindowFlags_NoNavFocus;
		static_assert(kGizmoWindowFlags == 0xC330B);

		const std::uintptr_t kSinkTable[] = {
			reinterpret_cast<std::uintptr_t>(&Gui::DeletingDestructor),
			reinterpret_cast<std::uintptr_t>(&Gui::ProcessEvent),
		};

		template <class T>
		const T* At(std::uintptr_t base, std::uint64_t rva)
		{
			return reinterpret_cast<const T*>(base + rva);
		}

		// Writes `value` into a pointer-sized slot of read-only memory, only
		// when the slot's protection could be changed.
		bool WriteSlot(std::uintptr_t* slot, std::uintptr_t value)
		{
			DWORD old = 0;
			if (!VirtualProtect(slot, sizeof(*slot), PAGE_EXECUTE_READWRITE, &old)) {
				return false;
			}
			*slot = value;
			VirtualProtect(slot, sizeof(*slot), old, &old);
			return true;
		}
	}

	Gui::Gui()
	{
		vtbl = kSinkTable;
		savedCreate = RedirectImport(REL::Module::base());
	}

	Gui* Gui::GetSingleton()
	{
		static Gui singleton;
		return &singleton;
	}

	void* Gui::DeletingDestructor(Gui* self, unsigned int flags)
	{
		self->~Gui();
		if ((flags & 1) != 0) {
			::operator delete(self);
		}
		return self;
	}

	PFN_D3D11_CREATE_DEVICE_AND_SWAP_CHAIN Gui::RedirectImport(std::uintptr_t imageBase)
	{
		const auto* dos = At<IMAGE_DOS_HEADER>(imageBase, 0);
		if (dos->e_magic != IMAGE_DOS_SIGNATURE) {
			return nullptr;
		}
		const auto* nt = At<IMAGE_NT_HEADERS64>(imageBase, static_cast<std::uint64_t>(dos->e_lfanew));
		if (nt->Signature != IMAGE_NT_SIGNATURE || nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC) {
			return nullptr;
		}
		const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
		if (imports.VirtualAddress == 0 || imports.Size == 0) {
			return nullptr;
		}

		for (const auto* d = At<IMAGE_IMPORT_DESCRIPTOR>(imageBase, imports.VirtualAddress); d->Name != 0; ++d) {
			if (::strcasecmp(At<char>(imageBase, d->Name), kImportModule) != 0) {
				continue;
			}
			if (d->FirstThunk == 0) {
				return nullptr;
			}
			// Without a name table the names cannot be read.
			if (d->OriginalFirstThunk == 0) {
				continue;
			}
			const auto* names = At<IMAGE_THUNK_DATA64>(imageBase, d->OriginalFirstThunk);
			auto* slots = const_cast<IMAGE_THUNK_DATA64*>(At<IMAGE_THUNK_DATA64>(imageBase, d->FirstThunk));
			for (; names->u1.AddressOfData != 0; ++names, ++slots) {
				if ((names->u1.Ordinal & IMAGE_ORDINAL_FLAG64) != 0) {
					continue;
				}
				if (std::strcmp(At<IMAGE_IMPORT_BY_NAME>(imageBase, names->u1.AddressOfData)->Name, kImportFunction) != 0) {
					continue;
				}
				// The game never calls through a null slot, so one is left alone.
				const auto previous = static_cast<std::uintptr_t>(slots->u1.Function);
				if (previous != 0 &&
					WriteSlot(reinterpret_cast<std::uintptr_t*>(&slots->u1.Function), reinterpret_cast<std::uintptr_t>(&CreateDeviceAndSwapChainHook))) {
					return reinterpret_cast<PFN_D3D11_CREATE_DEVICE_AND_SWAP_CHAIN>(previous);
				}
				break;
			}
		}
		return nullptr;
	}

	HRESULT Gui::CreateDeviceAndSwapChainHook(IDXGIAdapter* adapter, D3D_DRIVER_TYPE driverType, HMODULE software, UINT flags,
		const D3D_FEATURE_LEVEL* featureLevels, UINT featureLevelCount, UINT sdkVersion, const DXGI_SWAP_CHAIN_DESC* swapChainDesc,
		IDXGISwapChain** swapChain, ID3D11Device** device, D3D_FEATURE_LEVEL* featureLevel, ID3D11DeviceContext** immediateContext)
	{
		const HRESULT result = savedCreate(adapter, driverType, software, flags, featureLevels, featureLevelCount, sdkVersion,
			swapChainDesc, swapChain, device, featureLevel, immediateContext);
		// Without everything the overlay needs, it stays down and nothing is touched.
		if (FAILED(result) || swapChainDesc == nullptr || swapChain == nullptr || *swapChain == nullptr || device == nullptr ||
			*device == nullptr || immediateContext == nullptr || *immediateContext == nullptr) {
			return result;
		}

		// Every swap chain of the class shares the table: a second creation
		// finds the hook already there and must not keep it as the original.
		auto* slot = const_cast<std::uintptr_t*>(reinterpret_cast<const std::uintptr_t*>(&(*swapChain)->lpVtbl[IDXGISwapChain::kPresentSlot]));
		const auto hook = reinterpret_cast<std::uintptr_t>(&PresentHook);
		DWORD old = 0;
		if (VirtualProtect(slot, sizeof(*slot), PAGE_EXECUTE_READWRITE, &old)) {
			const std::uintptr_t previous = std::atomic_ref(*slot).exchange(hook);
			VirtualProtect(slot, sizeof(*slot), old, &old);
			if (previous != hook) {
				savedPresent.store(reinterpret_cast<IDXGISwapChain::PresentFn*>(previous));
			}
		}
		// No frame loop, no ImGui: nothing would ever take its input. One
		// context only, whether or not its back ends came up.
		if (std::atomic_ref(*slot).load() != hook || contextMade.exchange(true)) {
			return result;
		}

		ImGui::CreateContext();
		ImGui::GetIO().MouseDrawCursor = true;
		// Without both back ends no frame can be drawn: the overlay stays down.
		if (!ImGui_ImplWin32_Init(swapChainDesc->OutputWindow)) {
			return result;
		}
		if (!ImGui_ImplDX11_Init(*device, *immediateContext)) {
			ImGui_ImplWin32_Shutdown();
			return result;
		}
		gameWindow.store(swapChainDesc->OutputWindow);
		imguiReady.store(true);
		return result;
	}

	std::int64_t Gui::TakeElapsedMicroseconds()
	{
		const std::int64_t now =
			std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
		const std::int64_t elapsed = (now - lastFrameTime) / 1000;
		lastFrameTime = now;
		return elapsed;
	}

	HRESULT Gui::PresentHook(IDXGISwapChain* swapChain, UINT syncInterval, UINT flags)
	{
		IDXGISwapChain::PresentFn* const present = savedPresent.load();
		if (present == nullptr) {
			return DXGI_ERROR_INVALID_CALL;
		}
		// Without its back ends the overlay is down: the game presents alone.
		if (!imguiReady.load()) {
			return present(swapChain, syncInterval, flags);
		}

		// The frame begun at the previous Present becomes part of this picture.
		if (framePending) {
			MainWindow();
			ImGui::Render();
			ImGui_ImplDX11_RenderDrawData(ImGui::GetDrawData());
			framePending = false;
		}

		const HWND window = gameWindow.load();
		if (isShown.load() && GetForegroundWindow() == window) {
			RECT rect{};
			if (GetWindowRect(window, &rect)) {
				rect.left += 1;
				rect.top += 1;
				rect.right -= 1;
				rect.bottom -= 1;
				ClipCursor(&rect);
			}
		}

		const std::int64_t elapsed = TakeElapsedMicroseconds();
		OverheadBuilder::GetSingleton().Process(elapsed);
		UpdateEngineSystems(elapsed);

		const HRESULT result = present(swapChain, syncInterval, flags);
		if (!isShown.load()) {
			return result;
		}

		{
			std::lock_guard guard(inputLock);
			framePending = true;
			ImGui_ImplDX11_NewFrame();
			ImGui_ImplWin32_NewFrame();
			ImGui::NewFrame();
			// A left release is ImGui's when it lands on one of its windows or
			// a popup is open; ImGui's capture of a press that began on a
			// window does not keep the release from the game. The gizmo's
			// window takes no mouse input, so a release ending a drag of its
			// handles, or a click on one, is kept from the pick here.
			releaseWanted = (ImGui::GetIO().WantCaptureMouse &&
			                    (ImGui::IsWindowHovered(ImGuiHoveredFlags_AnyWindow | ImGuiHoveredFlags_AllowWhenBlockedByPopup |
			                                            ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) ||
			                     ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopup))) ||
			                ImGuizmo::IsUsing() || ImGuizmo::IsOver();
		}

		ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f), ImGuiCond_Always, ImVec2(0.0f, 0.0f));
		ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize, ImGuiCond_Always);
		ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(0, 0, 0, 0));
		ImGui::PushStyleColor(ImGuiCol_Border, IM_COL32(0, 0, 0, 0));
		ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
		ImGui::Begin("gizmo", nullptr, kGizmoWindowFlags);
		ImGuizmo::SetDrawlist(ImGui::GetWindowDrawList());
		ImGui::End();
		ImGui::PopStyleVar();
		ImGui::PopStyleColor(2);
		return result;
	}
}
