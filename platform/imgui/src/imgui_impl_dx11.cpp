// Renderer back end on the Direct3D 11 stand-in: ImGui's draw data is drawn
// by the software rasteriser into the render target bound on the device's
// immediate context (the game leaves its back buffer bound), reaching every
// resource through Direct3D calls: the bound view, its texture, and the
// memory that Map hands out. The font atlas is a texture with a shader view
// of its own, whose address is ImGui's texture id.
#include <d3d11.h>
#include <backends/imgui_impl_dx11.h>

#include <utility>
#include <vector>

#include "imgui_raster.h"

namespace
{
	// Draws ImGui's triangles in software into the bound render target, with per-context state
	// kept in io.BackendRendererUserData. Init stores the device and context there, and the other
	// entry points find them through Data. NewFrame builds the font texture when it is missing, so
	// fonts are ready before drawing. RenderDrawData maps the target, maps each texture on first
	// use through a TextureCache, hands the triangles to the rasteriser and unmaps everything
	// before it returns.
	struct BackendData
	{
		ID3D11Device* device{ nullptr };
		ID3D11DeviceContext* context{ nullptr };
		ID3D11Texture2D* fontTexture{ nullptr };
		ID3D11ShaderResourceView* fontView{ nullptr };
	};

	BackendData* Data()
	{
		// GetIO needs a current context, so that is tested first; without one, or before Init, the
		// result is null.
		return ImGui::GetCurrentContext() != nullptr ? static_cast<BackendData*>(ImGui::GetIO().BackendRendererUserData) : nullptr;
	}

	template <class T>
	void SafeRelease(T*& object)
	{
		if (object != nullptr) {
			object->Release();
			// Cleared after the release, so a second call on the same pointer does nothing.
			object = nullptr;
		}
	}

	// A texture mapped for the length of one draw.
	struct Mapped
	{
		ID3D11Texture2D* texture{ nullptr };
		D3D11_TEXTURE2D_DESC desc{};
		D3D11_MAPPED_SUBRESOURCE memory{};
	};

	// On success the Mapped owns a reference to the texture and an open mapping, both of which
	// Unmap gives back. On failure it owns neither, and texture is null.
	bool Map(ID3D11DeviceContext* context, ID3D11Resource* resource, D3D11_MAP type, Mapped* out)
	{
		// QueryInterface adds a reference of its own, so the caller may release its resource right
		// after this call. It fails for resources that are not 2D textures.
		if (resource == nullptr || FAILED(resource->QueryInterface(IID_ID3D11Texture2D, reinterpret_cast<void**>(&out->texture)))) {
			return false;
		}
		out->texture->GetDesc(&out->desc);
		if (FAILED(context->Map(out->texture, 0, type, 0, &out->memory))) {
			SafeRelease(out->texture);
			return false;
		}
		return true;
	}

	void Unmap(ID3D11DeviceContext* context, Mapped& mapped)
	{
		context->Unmap(mapped.texture, 0);
		SafeRelease(mapped.texture);
	}

	bool IsRgba(DXGI_FORMAT f) { return f == DXGI_FORMAT_R8G8B8A8_UNORM || f == DXGI_FORMAT_R8G8B8A8_UNORM_SRGB; }

	// The textures a draw uses, each mapped once.
	class TextureCache
	{
	public:
		explicit TextureCache(ID3D11DeviceContext* context) : _context(context) {}
		// Closes the mappings Find opened, including those of textures whose format turned out
		// unusable.
		~TextureCache()
		{
			for (auto& [id, entry] : _entries) {
				if (entry.mapped.texture != nullptr) {
					Unmap(_context, entry.mapped);
				}
			}
		}
		// A copy would unmap and release the same textures a second time.
		TextureCache(const TextureCache&) = delete;
		TextureCache& operator=(const TextureCache&) = delete;

		// Failures are cached too, so a texture that cannot be used is tried once per draw. The
		// pointer points into the vector, which a later Find may reallocate, so use it before the
		// next call.
		const vtlraster::Texture* Find(ImTextureID id)
		{
			for (auto& [known, entry] : _entries) {
				if (known == id) {
					return entry.usable ? &entry.texture : nullptr;
				}
			}
			Entry entry;
			if (id != nullptr) {
				ID3D11Resource* resource = nullptr;
				// ImGui's texture id is taken to be a shader resource view. GetResource adds a
				// reference, released below once Map holds its own.
				static_cast<ID3D11ShaderResourceView*>(id)->GetResource(&resource);
				if (Map(_context, resource, D3D11_MAP_READ, &entry.mapped)) {
					const DXGI_FORMAT f = entry.mapped.desc.Format;
					// Bytes per pixel: 4 for the RGBA and BGRA formats, 1 for R8, and 0 for the
					// rest, which marks the texture unusable.
					const int bytes = IsRgba(f) || f == DXGI_FORMAT_B8G8R8A8_UNORM ? 4 : f == DXGI_FORMAT_R8_UNORM ? 1 : 0;
					entry.texture = { static_cast<const std::uint8_t*>(entry.mapped.memory.pData), static_cast<int>(entry.mapped.desc.Width),
						static_cast<int>(entry.mapped.desc.Height), static_cast<int>(entry.mapped.memory.RowPitch), bytes,
						f == DXGI_FORMAT_B8G8R8A8_UNORM };
					entry.usable = bytes != 0;
				}
				SafeRelease(resource);
			}
			// The copy takes over the mapping. Entry has no destructor, so the local one going
			// away unmaps nothing.
			_entries.emplace_back(id, entry);
			return _entries.back().second.usable ? &_entries.back().second.texture : nullptr;
		}

	private:
		struct Entry
		{
			Mapped mapped;
			vtlraster::Texture texture{};
			bool usable{ false };
		};
		ID3D11DeviceContext* _context;
		std::vector<std::pair<ImTextureID, Entry>> _entries;
	};
}

bool ImGui_ImplDX11_Init(ID3D11Device* device, ID3D11DeviceContext* device_context)
{
	ImGuiIO& io = ImGui::GetIO();
	IM_ASSERT(io.BackendRendererUserData == nullptr && "a renderer back end is already initialised");
	if (device == nullptr || device_context == nullptr) {
		return false;
	}
	auto* data = IM_NEW(BackendData)();
	data->device = device;
	data->context = device_context;
	// These references keep both objects alive until Shutdown releases them.
	device->AddRef();
	device_context->AddRef();
	io.BackendRendererUserData = data;
	io.BackendRendererName = "imgui_impl_dx11 (Vantorel software rasteriser)";
	// Tells ImGui that commands may carry a vertex offset, which RenderDrawData adds to the vertex
	// pointer.
	io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
	return true;
}

void ImGui_ImplDX11_Shutdown()
{
	BackendData* data = Data();
	IM_ASSERT(data != nullptr && "no renderer back end to shut down");
	// Has to run while io.BackendRendererUserData is still set, because it finds the font objects
	// through Data.
	ImGui_ImplDX11_InvalidateDeviceObjects();
	SafeRelease(data->context);
	SafeRelease(data->device);
	ImGuiIO& io = ImGui::GetIO();
	io.BackendRendererName = nullptr;
	io.BackendRendererUserData = nullptr;
	IM_DELETE(data);
}

bool ImGui_ImplDX11_CreateDeviceObjects()
{
	BackendData* data = Data();
	if (data == nullptr || data->device == nullptr) {
		return false;
	}
	// Calling this again replaces the old font objects rather than leaking them.
	if (data->fontView != nullptr) {
		ImGui_ImplDX11_InvalidateDeviceObjects();
	}
	ImGuiIO& io = ImGui::GetIO();
	unsigned char* pixels = nullptr;
	int width = 0;
	int height = 0;
	// The pixels belong to the font atlas and are not freed here; CreateTexture2D copies them.
	io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);

	D3D11_TEXTURE2D_DESC desc{};
	desc.Width = static_cast<UINT>(width);
	desc.Height = static_cast<UINT>(height);
	desc.MipLevels = 1;
	desc.ArraySize = 1;
	desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
	desc.SampleDesc.Count = 1;
	desc.Usage = D3D11_USAGE_DEFAULT;
	desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
	// The row pitch in bytes, four per pixel: a 512 pixel wide atlas has rows of 2048.
	const D3D11_SUBRESOURCE_DATA initial{ pixels, desc.Width * 4, 0 };
	if (FAILED(data->device->CreateTexture2D(&desc, &initial, &data->fontTexture))) {
		return false;
	}
	D3D11_SHADER_RESOURCE_VIEW_DESC view{};
	view.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
	view.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
	view.Texture2D.MipLevels = 1;
	if (FAILED(data->device->CreateShaderResourceView(data->fontTexture, &view, &data->fontView))) {
		// Leaves no half-built state: both pointers are null again, so the next NewFrame retries.
		SafeRelease(data->fontTexture);
		return false;
	}
	io.Fonts->SetTexID(static_cast<ImTextureID>(data->fontView));
	return true;
}

void ImGui_ImplDX11_InvalidateDeviceObjects()
{
	BackendData* data = Data();
	if (data == nullptr) {
		return;
	}
	if (data->fontView != nullptr) {
		// The id is the view's address, so it must not outlive the view.
		ImGui::GetIO().Fonts->SetTexID(nullptr);
	}
	SafeRelease(data->fontView);
	SafeRelease(data->fontTexture);
}

void ImGui_ImplDX11_NewFrame()
{
	BackendData* data = Data();
	IM_ASSERT(data != nullptr && "ImGui_ImplDX11_Init was not called");
	// True on the first frame and after the device objects were invalidated.
	if (data->fontView == nullptr) {
		ImGui_ImplDX11_CreateDeviceObjects();
	}
}

void ImGui_ImplDX11_RenderDrawData(ImDrawData* draw_data)
{
	BackendData* data = Data();
	// An empty display, as with a minimised window, draws nothing.
	if (data == nullptr || draw_data == nullptr || draw_data->DisplaySize.x <= 0.0f || draw_data->DisplaySize.y <= 0.0f) {
		return;
	}
	ID3D11RenderTargetView* view = nullptr;
	// Adds a reference to the view, so it is released below on the path where a view was bound.
	data->context->OMGetRenderTargets(1, &view, nullptr);
	if (view == nullptr) {
		return;
	}
	ID3D11Resource* resource = nullptr;
	view->GetResource(&resource);
	Mapped target;
	const bool mapped = Map(data->context, resource, D3D11_MAP_READ_WRITE, &target);
	// The mapping holds its own reference to the texture, so both can go before the result is
	// tested.
	SafeRelease(resource);
	SafeRelease(view);
	if (!mapped) {
		return;
	}
	const DXGI_FORMAT format = target.desc.Format;
	if (IsRgba(format) || format == DXGI_FORMAT_B8G8R8A8_UNORM) {
		const vtlraster::Surface surface{ static_cast<std::uint8_t*>(target.memory.pData), static_cast<int>(target.desc.Width),
			static_cast<int>(target.desc.Height), static_cast<int>(target.memory.RowPitch), format == DXGI_FORMAT_B8G8R8A8_UNORM };
		// Lives inside this block, so its textures are unmapped before the target is.
		TextureCache textures(data->context);
		const ImVec2 origin = draw_data->DisplayPos;
		const ImVec2 scale = draw_data->FramebufferScale;
		for (int n = 0; n < draw_data->CmdListsCount; ++n) {
			const ImDrawList* list = draw_data->CmdLists[n];
			for (const ImDrawCmd& cmd : list->CmdBuffer) {
				if (cmd.UserCallback != nullptr) {
					// Resetting the render state means nothing to this renderer.
					if (cmd.UserCallback != ImDrawCallback_ResetRenderState) {
						cmd.UserCallback(list, &cmd);
					}
					continue;
				}
				// As the scissor rectangle: the clip rectangle truncated to pixels.
				const vtlraster::Clip clip{ static_cast<int>((cmd.ClipRect.x - origin.x) * scale.x),
					static_cast<int>((cmd.ClipRect.y - origin.y) * scale.y), static_cast<int>((cmd.ClipRect.z - origin.x) * scale.x),
					static_cast<int>((cmd.ClipRect.w - origin.y) * scale.y) };
				if (clip.right <= clip.left || clip.bottom <= clip.top) {
					continue;
				}
				// Null for an unusable texture; the triangles are still passed on, with no
				// texture.
				const vtlraster::Texture* texture = textures.Find(cmd.TextureId);
				const ImDrawIdx* indices = list->IdxBuffer.Data + cmd.IdxOffset;
				// Indices count from the command's vertex offset, not from the start of the list.
				const ImDrawVert* vertices = list->VtxBuffer.Data + cmd.VtxOffset;
				// Takes whole triangles: with 7 indices it draws those at 0 and 3 and leaves the
				// last index out.
				for (unsigned int i = 0; i + 2 < cmd.ElemCount; i += 3) {
					vtlraster::DrawTriangle(surface, clip, vertices[indices[i]], vertices[indices[i + 1]], vertices[indices[i + 2]],
						texture, origin);
				}
			}
		}
	}
	// Also reached for a target format that is not drawn to, since the target was mapped before
	// the format was known.
	Unmap(data->context, target);
}
