// Headless frames: an ImGui context of the driver's own, input written into
// ImGui 1.86's io fields. This is the file to replace by the overlay's back ends.
#include "Frames.h"

namespace vtlui
{
	namespace
	{
		const ImVec2 kDisplaySize(1280.0f, 720.0f);
	}

	Frames::Frames()
	{
		IMGUI_CHECKVERSION();
		_context = ImGui::CreateContext();
		ImGuiIO& io = ImGui::GetIO();
		io.IniFilename = nullptr;
		io.LogFilename = nullptr;
		io.DisplaySize = kDisplaySize;
		io.MouseDrawCursor = true;
		for (int key = 0; key < ImGuiKey_COUNT; ++key) {
			io.KeyMap[key] = key;
		}
		unsigned char* pixels = nullptr;
		int width = 0;
		int height = 0;
		io.Fonts->AddFontDefault();
		io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
	}

	Frames::~Frames() { ImGui::DestroyContext(_context); }

	void Frames::MouseMove(ImVec2 position) { ImGui::GetIO().MousePos = position; }
	void Frames::MouseButton(ImGuiMouseButton button, bool down) { ImGui::GetIO().MouseDown[button] = down; }
	void Frames::MouseWheel(float steps) { ImGui::GetIO().MouseWheel += steps; }
	void Frames::Key(ImGuiKey key, bool down) { ImGui::GetIO().KeysDown[ImGui::GetIO().KeyMap[key]] = down; }
	void Frames::Ctrl(bool down) { ImGui::GetIO().KeyCtrl = down; }
	void Frames::Character(unsigned int codepoint) { ImGui::GetIO().AddInputCharacter(codepoint); }

	void Frames::Run(const std::function<void()>& draw, float seconds)
	{
		ImGui::GetIO().DeltaTime = seconds;
		ImGui::NewFrame();
		draw();
		ImGui::Render();
	}

	ImVec2 Frames::DisplaySize() const { return ImGui::GetIO().DisplaySize; }

	bool Frames::Screenshot(const std::filesystem::path&) { return false; }
}
