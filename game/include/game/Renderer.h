#pragma once
// The game's renderer: its window, the Direct3D 11 device it creates through
// its import of D3D11CreateDeviceAndSwapChain, and its frames, which draw the
// scene into the game's own render target, copy it into the back buffer and
// present that through the swap chain's virtual table, so whatever that table
// holds runs. What an overlay draws over the back buffer in Present is not in
// the render target.

#include <RE/Skyrim.h>
#include <d3d11.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace game
{
	class World;

	class Renderer
	{
	public:
		static constexpr int kWidth = 1280;
		static constexpr int kHeight = 720;
		// Where the window's client area lies on the desktop.
		static constexpr POINT kClientOrigin{ 320, 180 };

		explicit Renderer(World& world);
		~Renderer();
		Renderer(const Renderer&) = delete;
		Renderer& operator=(const Renderer&) = delete;

		// Makes the window and calls the creation through the import slot;
		// false when the slot is null or the creation fails (no frames are
		// drawn then).
		bool CreateDevice();
		bool ready() const { return _swapChain != nullptr; }
		HRESULT creationResult() const { return _creationResult; }

		// One frame on the calling thread: the game's render thread, or the
		// stepping thread.
		void RenderFrame();
		// Present through the swap chain's virtual table.
		HRESULT Present(UINT syncInterval, UINT flags);

		// Where a reference appears in the window's client area.
		RECT ScreenRect(const RE::TESObjectREFR& reference) const;
		// Where a point of the world appears in the picture.
		POINT ScreenPoint(const RE::NiPoint3& at) const;

		// The back buffer's pixels, RGBA bytes (red first), rows top down.
		std::vector<std::uint32_t> ReadPixels() const;
		// The back buffer as PNG: the picture presented, with the overlay.
		bool Screenshot(const std::filesystem::path& file) const;
		// The game's render target as PNG: the scene of the frame drawn last.
		bool SaveRenderTarget(const std::filesystem::path& file) const;

		HWND window() const { return _window; }
		IDXGISwapChain* swapChain() const { return _swapChain; }
		ID3D11Device* device() const { return _device; }
		ID3D11DeviceContext* context() const { return _context; }
		int width() const { return kWidth; }
		int height() const { return kHeight; }
		std::uint64_t framesRendered() const { return _frames.load(); }

	private:
		void DrawScene(std::uint8_t* pixels, UINT pitch) const;
		void MarkNodes(std::uint8_t* pixels, UINT pitch, const RE::NiAVObject* node, const RE::NiTransform* parent) const;

		World& _world;
		HWND _window{ nullptr };
		HRESULT _creationResult{ S_OK };
		IDXGISwapChain* _swapChain{ nullptr };
		ID3D11Device* _device{ nullptr };
		ID3D11DeviceContext* _context{ nullptr };
		ID3D11Texture2D* _backBuffer{ nullptr };
		ID3D11RenderTargetView* _backBufferView{ nullptr };
		ID3D11Texture2D* _renderTarget{ nullptr };
		ID3D11RenderTargetView* _renderTargetView{ nullptr };
		std::atomic<std::uint64_t> _frames{ 0 };
	};

	// Sky colour of a weather without one of its own, and of the ground.
	inline constexpr std::uint32_t kDefaultSkyColour = 0x8090B0;
	inline constexpr std::uint32_t kGroundColour = 0x4A5A32;
	// The mark of a shown scene node: a square of 2 * kMarkHalf pixels, in a
	// lit shape's emissive colour when it has one (channels rounded from 0-1).
	inline constexpr std::uint32_t kNodeMarkColour = 0xF0C020;
	inline constexpr int kMarkHalf = 2;
	// Above an interior's ground while it shows no sky.
	inline constexpr std::uint32_t kInteriorCeilingColour = 0x1C1A18;
	// The fog over the ground's most distant rows, below the horizon.
	inline constexpr std::uint32_t kFogColour = 0xB4B9BE;
	inline constexpr int kFogRows = 48;
	// The weather's precipitation: rain streaks and snow flakes.
	inline constexpr std::uint32_t kRainColour = 0x9AAAC0;
	inline constexpr std::uint32_t kSnowColour = 0xF0F4FA;

	// The overhead picture (while the camera is orthographic): the colours of
	// a cell's ground and of its one-pixel border, the night hours, which
	// darken the picture to half, and the world rectangle a frame spans
	// around the camera.
	std::uint32_t CellLandColour(int x, int y);
	std::uint32_t CellBorderColour(int x, int y);
	bool IsNight(float hour);
	struct OverheadSpan
	{
		double left;
		double right;
		double bottom;
		double top;
	};
	OverheadSpan OverheadSpanOf(const World& world, const RE::NiFrustum& frustum);
}
