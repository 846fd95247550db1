// Platform back end on the Windows stand-in: the display size from the
// window's client area, the time step from the performance counter, and the
// mouse position from the cursor at each new frame. Keyboard and mouse
// buttons come through the queued input calls (imgui_input_queue.h), which
// this back end's NewFrame applies, as newer ImGui applies them in NewFrame.
#include <Windows.h>
#include <backends/imgui_impl_win32.h>

#include <cfloat>

#include "imgui_input_queue.h"

namespace
{
	struct BackendData
	{
		HWND window{ nullptr };
		std::int64_t time{ 0 };
		std::int64_t ticksPerSecond{ 0 };
	};

	BackendData* Data()
	{
		return ImGui::GetCurrentContext() != nullptr ? static_cast<BackendData*>(ImGui::GetIO().BackendPlatformUserData) : nullptr;
	}
}

bool ImGui_ImplWin32_Init(void* hwnd)
{
	ImGuiIO& io = ImGui::GetIO();
	IM_ASSERT(io.BackendPlatformUserData == nullptr && "a platform back end is already initialised");
	LARGE_INTEGER frequency{}, now{};
	if (!QueryPerformanceFrequency(&frequency) || !QueryPerformanceCounter(&now)) {
		return false;
	}
	auto* data = IM_NEW(BackendData)();
	data->window = static_cast<HWND>(hwnd);
	data->ticksPerSecond = frequency.QuadPart;
	data->time = now.QuadPart;
	io.BackendPlatformUserData = data;
	io.BackendPlatformName = "imgui_impl_win32 (Vantorel stand-in)";
	return true;
}

void ImGui_ImplWin32_Shutdown()
{
	BackendData* data = Data();
	IM_ASSERT(data != nullptr && "no platform back end to shut down");
	ImGuiIO& io = ImGui::GetIO();
	io.BackendPlatformName = nullptr;
	io.BackendPlatformUserData = nullptr;
	IM_DELETE(data);
}

void ImGui_ImplWin32_NewFrame()
{
	BackendData* data = Data();
	IM_ASSERT(data != nullptr && "ImGui_ImplWin32_Init was not called");
	ImGuiIO& io = ImGui::GetIO();

	RECT client{};
	if (GetClientRect(data->window, &client)) {
		io.DisplaySize = ImVec2(static_cast<float>(client.right - client.left), static_cast<float>(client.bottom - client.top));
	}

	// ImGui wants a positive step every frame.
	LARGE_INTEGER now{};
	QueryPerformanceCounter(&now);
	const double step = static_cast<double>(now.QuadPart - data->time) / static_cast<double>(data->ticksPerSecond);
	io.DeltaTime = step > 0.0 ? static_cast<float>(step) : 1e-6f;
	data->time = now.QuadPart;

	// The cursor counts only while the game's window is in front.
	POINT cursor{};
	if (GetForegroundWindow() == data->window && GetCursorPos(&cursor) && ScreenToClient(data->window, &cursor)) {
		io.MousePos = ImVec2(static_cast<float>(cursor.x), static_cast<float>(cursor.y));
	} else {
		io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
	}

	ImGuiInputQueue::ApplyQueuedEvents(io);
}
