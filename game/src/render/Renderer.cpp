/*
 * Paints each frame on the CPU and presents it through Direct3D 11. CreateDevice makes the swap
 * chain, the back buffer and a separate scene texture, and hands the device to the shader objects;
 * RenderFrame then updates camera and weather, draws the scene into the mapped texture, copies it
 * row by row into the back buffer and presents. Colours travel as 0xRRGGBB and become red-first
 * bytes in the pixels. Pixel access goes through Map and Unmap on the one context, and the public
 * calls that touch the swap chain or textures test ready() first.
 */
#include "game/Renderer.h"
#include "game/Shaders.h"

#include <VtlWin32Sim.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "render/Atmosphere.h"
#include "image/ImageParts.h"
#include "world/WorldParts.h"
#include "render/RenderParts.h"
#include "render/Scene.h"
#include "game/Cameras.h"
#include "game/Classes.h"
#include "game/Display.h"
#include "game/World.h"

namespace game
{
	namespace
	{
		// Clips the rectangle to the picture, so callers may pass boxes that reach outside it or
		// are empty. Right and bottom are exclusive: left -3 and right 3 paint columns 0 to 2.
		void Fill(std::uint8_t* pixels, UINT pitch, int left, int top, int right, int bottom, std::uint32_t rgb)
		{
			left = std::max(left, 0);
			top = std::max(top, 0);
			right = std::min(right, Renderer::kWidth);
			bottom = std::min(bottom, Renderer::kHeight);
			if (left >= right || top >= bottom) {
				return;
			}
			// Bytes go in the order of the R8G8B8A8 format whatever the machine's byte order:
			// 0xC04030 becomes C0 40 30 FF.
			const std::uint8_t texel[4] = { static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
				static_cast<std::uint8_t>(rgb), 255 };
			std::uint8_t* first = pixels + static_cast<std::size_t>(top) * pitch + static_cast<std::size_t>(left) * 4;
			for (int x = 0; x < right - left; ++x) {
				std::memcpy(first + x * 4, texel, 4);
			}
			const auto rowBytes = static_cast<std::size_t>(right - left) * 4;
			// The finished first row is the source for the others, so the texel loop runs for one
			// row only.
			for (int y = top + 1; y < bottom; ++y) {
				std::memcpy(pixels + static_cast<std::size_t>(y) * pitch + static_cast<std::size_t>(left) * 4, first, rowBytes);
			}
		}

		// Half of every pixel of the rows becomes the colour.
		void DrawHaze(std::uint8_t* pixels, UINT pitch, int top, int bottom, std::uint32_t rgb)
		{
			const std::uint8_t fog[3] = { static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
				static_cast<std::uint8_t>(rgb) };
			for (int y = std::max(top, 0); y < std::min(bottom, Renderer::kHeight); ++y) {
				std::uint8_t* row = pixels + static_cast<std::size_t>(y) * pitch;
				for (int x = 0; x < Renderer::kWidth; ++x) {
					for (int c = 0; c < 3; ++c) {
						// The sum is an int, so two bright channels do not wrap; 200 and 101 give
						// 150. The fourth byte, alpha, is left as it was.
						row[x * 4 + c] = static_cast<std::uint8_t>((row[x * 4 + c] + fog[c]) / 2);
					}
				}
			}
		}
	}

	Renderer::Renderer(World& world) : _world(world) {}

	// The device and its objects live as long as the process, as the game's do.
	Renderer::~Renderer() = default;

	bool Renderer::CreateDevice()
	{
		// The creation function is read from the import slot at the time of the call, so whatever
		// address the slot then holds is the one called.
		void* const* slot = D3D11CreateImportSlot();
		const auto create = slot != nullptr ? reinterpret_cast<PFN_D3D11_CREATE_DEVICE_AND_SWAP_CHAIN>(*slot) : nullptr;
		if (create == nullptr) {
			return false;
		}
		_window = vtlwin::sim::CreateWindow("Skyrim Special Edition", kClientOrigin, kWidth, kHeight, { 8, 31, 8, 8 });

		DXGI_SWAP_CHAIN_DESC desc{};
		desc.BufferDesc.Width = kWidth;
		desc.BufferDesc.Height = kHeight;
		desc.BufferDesc.RefreshRate = { 60, 1 };
		desc.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
		desc.SampleDesc = { 1, 0 };
		desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
		desc.BufferCount = 1;
		desc.OutputWindow = _window;
		desc.Windowed = TRUE;
		desc.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
		const D3D_FEATURE_LEVEL levels[] = { D3D_FEATURE_LEVEL_11_0 };
		D3D_FEATURE_LEVEL level{};
		const Faults& faults = _world.faults();
		// The two faults act through the arguments: an SDK version of 0 makes the creation fail,
		// and a null swap-chain pointer leaves _swapChain unset even when the call succeeds. The
		// check below therefore tests both the result and the pointer.
		_creationResult = create(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, levels, 1,
			faults.deviceCreationFails ? 0 : D3D11_SDK_VERSION, &desc, faults.noSwapChain ? nullptr : &_swapChain, &_device,
			&level, &_context);
		if (FAILED(_creationResult) || _swapChain == nullptr) {
			std::fprintf(stderr, "[game] no swap chain (0x%08X): nothing is drawn\n", static_cast<unsigned>(_creationResult));
			_swapChain = nullptr;
			return false;
		}
		_swapChain->GetBuffer(0, IID_ID3D11Texture2D, reinterpret_cast<void**>(&_backBuffer));
		_device->CreateRenderTargetView(_backBuffer, nullptr, &_backBufferView);
		D3D11_TEXTURE2D_DESC target{};
		target.Width = kWidth;
		target.Height = kHeight;
		target.MipLevels = 1;
		target.ArraySize = 1;
		target.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
		target.SampleDesc = { 1, 0 };
		target.Usage = D3D11_USAGE_DEFAULT;
		target.BindFlags = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
		// The scene has its own texture, apart from the back buffer, so what is later drawn over
		// the back buffer does not show up in SaveRenderTarget's picture.
		_device->CreateTexture2D(&target, nullptr, &_renderTarget);
		_device->CreateRenderTargetView(_renderTarget, nullptr, &_renderTargetView);
		// RegisterShaderObjects must have run before this, because it sets the state pointer that
		// SetRendererDevice writes through.
		SetRendererDevice(_device, _context);
		return true;
	}

	// Paints back to front with no depth test, so the order of the steps decides what covers what.
	void Renderer::DrawScene(std::uint8_t* pixels, UINT pitch) const
	{
		const RE::NiCamera* camera = PlayerCameraNode(_world);
		// An orthographic camera gets the overhead picture alone; none of the steps below run for
		// it.
		if (camera != nullptr && camera->viewFrustum.orthographic) {
			DrawOverheadView(_world, camera->viewFrustum, pixels, pitch, kWidth, kHeight);
			return;
		}
		const int horizon = HorizonRow(kHeight);
		DrawClouds(_world, pixels, pitch, horizon);
		// What the display switches hide is not drawn: the land, object
		// types, disabled references, and the fog in the distance.
		if (IsObjectTypeShown(RE::ObjectType::Land)) {
			Fill(pixels, pitch, 0, horizon, kWidth, kHeight, GroundColour(_world));
		}
		ForEachLoadedReference(_world, [&](const RE::TESObjectREFR& reference) {
			if (IsDrawn(reference)) {
				const ScreenBox box = ScreenBoxOf(_world, reference, kWidth, kHeight);
				// Clamping the top to the horizon keeps boxes out of the sky. An unseen reference
				// has a box of zeros, whose bottom then lies above its top, and Fill draws
				// nothing. Where boxes overlap, the one visited later wins, whatever its distance.
				Fill(pixels, pitch, box.left, std::max(box.top, horizon), box.right, box.bottom, ReferenceColour(_world, reference));
			}
		});
		// A mark on every shown node of each drawn reference's 3D, where the
		// node's transforms from the root put it.
		ForEachLoadedReference(_world, [&](const RE::TESObjectREFR& reference) {
			// This is a second pass so that no reference's box can cover another's marks.
			if (IsDrawn(reference) && reference.loaded3D != nullptr) {
				MarkNodes(pixels, pitch, reference.loaded3D, nullptr);
			}
		});
		if (IsFogDrawn()) {
			const Haze haze = HazeOf(_world, kHeight - horizon);
			DrawHaze(pixels, pitch, horizon, horizon + haze.rows, haze.colour);
		}
		DrawVolumetricGlow(_world, pixels, pitch, horizon);
		DrawPrecipitation(_world, pixels, pitch, _frames.load());
		// Runs last because it works on the finished pixels, haze, glow and precipitation
		// included.
		ApplyImageSpace(_world, pixels, pitch);
	}

	namespace
	{
		// A shape lit by a lighting shader with an emissive colour is marked in
		// that colour; every other node in the mark colour.
		std::uint32_t MarkColourOf(const RE::NiAVObject* node)
		{
			const GameClass type = ClassOf(node);
			// Count is ruled out first, so IsA is asked only about a real class.
			if (type == GameClass::Count || !IsA(type, GameClass::Geometry)) {
				return kNodeMarkColour;
			}
			const RE::NiObject* property = static_cast<const RE::BSGeometry*>(node)->properties[0];
			// The cast below is valid only for this property class, so the class is checked before
			// the emissive colour is read.
			if (property == nullptr || ClassOf(property) != GameClass::LightingShaderProperty) {
				return kNodeMarkColour;
			}
			const RE::NiColor* emissive = static_cast<const RE::BSLightingShaderProperty*>(property)->emissiveColor;
			if (emissive == nullptr) {
				return kNodeMarkColour;
			}
			const auto channel = [](float value) {
				// Clamps to 0..1 and rounds to the nearest step: 1.0, 0.5 and 0.0 become 255, 128
				// and 0, together 0xFF8000.
				return static_cast<std::uint32_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
			};
			return channel(emissive->red) << 16 | channel(emissive->green) << 8 | channel(emissive->blue);
		}
	}

	// Walks the tree depth first, so a child's mark lies over its parent's. A hidden node ends the
	// walk for its whole subtree.
	void Renderer::MarkNodes(std::uint8_t* pixels, UINT pitch, const RE::NiAVObject* node, const RE::NiTransform* parent) const
	{
		if (node->IsHidden()) {
			return;
		}
		// A node's local transform is relative to its parent; the root has none here, so its local
		// transform counts as its world transform.
		const RE::NiTransform world = parent != nullptr ? Combine(*parent, node->local) : node->local;
		// A node out of view gets no mark, but its children are still visited, as they may be in
		// view.
		if (const auto at = ScreenPointOf(_world, world.translate, kWidth, kHeight)) {
			// Floor rounds down on both sides of zero: -0.5 gives -1, where a plain cast would
			// give 0.
			const int x = static_cast<int>(std::floor(at->x));
			const int y = static_cast<int>(std::floor(at->y));
			Fill(pixels, pitch, x - kMarkHalf, y - kMarkHalf, x + kMarkHalf, y + kMarkHalf, MarkColourOf(node));
		}
		const GameClass type = ClassOf(node);
		if (type != GameClass::Count && IsA(type, GameClass::Node)) {
			const auto& children = static_cast<const RE::NiNode*>(node)->children;
			for (std::uint16_t i = 0; i < children.size; ++i) {
				// Child slots can be empty.
				if (children.data[i] != nullptr) {
					MarkNodes(pixels, pitch, children.data[i], &world);
				}
			}
		}
	}

	void Renderer::RenderFrame()
	{
		// The camera is set up for the frame the render thread draws (the
		// overlay's gizmo reads it there too).
		UpdatePlayerCamera(_world);
		ChangeDueWeather(_world);
		// Camera and weather changes come before this test, so they go on even when there is
		// nothing to draw to.
		if (!ready()) {
			return;
		}
		ApplyWeatherIfChanged(_world);
		UpdateImageSpace(_world);
		const std::uint32_t sky = SkyShown(_world) ? SkyColour(_world) : kInteriorCeilingColour;
		const FLOAT clear[4] = { static_cast<float>((sky >> 16) & 0xFF) / 255.0f, static_cast<float>((sky >> 8) & 0xFF) / 255.0f,
			static_cast<float>(sky & 0xFF) / 255.0f, 1.0f };
		_context->OMSetRenderTargets(1, &_renderTargetView, nullptr);
		// The clear has to come before the Map, since DrawScene paints over the sky colour it
		// leaves.
		_context->ClearRenderTargetView(_renderTargetView, clear);
		D3D11_MAPPED_SUBRESOURCE scene{};
		if (SUCCEEDED(_context->Map(_renderTarget, 0, D3D11_MAP_READ_WRITE, 0, &scene))) {
			DrawScene(static_cast<std::uint8_t*>(scene.pData), scene.RowPitch);
			// The scene's last pass: into the back buffer, which Present shows.
			D3D11_MAPPED_SUBRESOURCE back{};
			if (SUCCEEDED(_context->Map(_backBuffer, 0, D3D11_MAP_WRITE, 0, &back))) {
				// Copied row by row because each texture has its own pitch, which may be wider
				// than the picture's kWidth * 4 bytes.
				for (int y = 0; y < kHeight; ++y) {
					std::memcpy(static_cast<std::uint8_t*>(back.pData) + static_cast<std::size_t>(y) * back.RowPitch,
						static_cast<const std::uint8_t*>(scene.pData) + static_cast<std::size_t>(y) * scene.RowPitch, kWidth * 4);
				}
				_context->Unmap(_backBuffer, 0);
			}
			// Unmapped only after the copy, which still reads the scene's memory.
			_context->Unmap(_renderTarget, 0);
		}
		// The back buffer stays bound from here on, so it is the current target when Present is
		// called.
		_context->OMSetRenderTargets(1, &_backBufferView, nullptr);
		// The passes the frame draws begin their techniques.
		BeginPassTechniques();
		Present(1, 0);
		// Counted after Present, so DrawPrecipitation sees the number of the frames before this
		// one. The count rises even if a Map or Present failed.
		_frames.fetch_add(1);
	}

	HRESULT Renderer::Present(UINT syncInterval, UINT flags)
	{
		return ready() ? _swapChain->Present(syncInterval, flags) : DXGI_ERROR_INVALID_CALL;
	}

	RECT Renderer::ScreenRect(const RE::TESObjectREFR& reference) const
	{
		// A reference that is not seen gives a rectangle of four zeros.
		const ScreenBox box = ScreenBoxOf(_world, reference, kWidth, kHeight);
		return { box.left, box.top, box.right, box.bottom };
	}

	POINT Renderer::ScreenPoint(const RE::NiPoint3& at) const
	{
		// A point the camera does not see lies far outside the picture.
		const float limit = 4.0f * (kWidth + kHeight);
		const auto point = ScreenPointOf(_world, at, kWidth, kHeight);
		if (!point) {
			return { static_cast<LONG>(-limit), static_cast<LONG>(-limit) };
		}
		// The cast drops the fraction, so 10.9 becomes 10.
		return { static_cast<LONG>(std::clamp(point->x, -limit, limit)), static_cast<LONG>(std::clamp(point->y, -limit, limit)) };
	}

	std::vector<std::uint32_t> Renderer::ReadPixels() const
	{
		std::vector<std::uint32_t> pixels;
		D3D11_MAPPED_SUBRESOURCE mapped{};
		// Callers get an empty vector, not a black picture, when there is nothing to read.
		if (!ready() || FAILED(_context->Map(_backBuffer, 0, D3D11_MAP_READ, 0, &mapped))) {
			return pixels;
		}
		pixels.resize(static_cast<std::size_t>(kWidth) * kHeight);
		// Leaves out the padding at the end of the mapped rows, so pixel (x, y) is at y * kWidth +
		// x. Red is the first byte in memory of each value.
		for (int y = 0; y < kHeight; ++y) {
			std::memcpy(pixels.data() + static_cast<std::size_t>(y) * kWidth,
				static_cast<const std::uint8_t*>(mapped.pData) + static_cast<std::size_t>(y) * mapped.RowPitch, kWidth * 4);
		}
		_context->Unmap(_backBuffer, 0);
		return pixels;
	}

	namespace
	{
		bool WritePng(ID3D11DeviceContext* context, ID3D11Texture2D* texture, const std::filesystem::path& file)
		{
			D3D11_MAPPED_SUBRESOURCE mapped{};
			if (FAILED(context->Map(texture, 0, D3D11_MAP_READ, 0, &mapped))) {
				return false;
			}
			// With an error code create_directories does not throw; if the folder could not be
			// made, the write below fails and the result is false.
			std::error_code ec;
			if (file.has_parent_path()) {
				std::filesystem::create_directories(file.parent_path(), ec);
			}
			// The pitch is passed as the row stride, so padded rows are written correctly. The
			// pixels are read from mapped memory, so Unmap has to wait until this returns.
			const int written =
				stbi_write_png(file.c_str(), Renderer::kWidth, Renderer::kHeight, 4, mapped.pData, static_cast<int>(mapped.RowPitch));
			context->Unmap(texture, 0);
			return written != 0;
		}
	}

	bool Renderer::Screenshot(const std::filesystem::path& file) const
	{
		return ready() && WritePng(_context, _backBuffer, file);
	}

	bool Renderer::SaveRenderTarget(const std::filesystem::path& file) const
	{
		return ready() && WritePng(_context, _renderTarget, file);
	}
}
