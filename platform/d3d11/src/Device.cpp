// The device and what it creates: buffers, 2D textures, render-target and
// shader-resource views, vertex and pixel shaders.
#include <cstring>

#include "Objects.h"
#include "Slots.h"
#include "VtlD3D11Sim.h"

namespace vtld3d
{
	namespace
	{
		// Shaders alive on every device, and creations asked to fail.
		std::atomic<long> g_liveShaders{ 0 };
		// With 2 stored here, the next two shader creations whose arguments pass the checks return
		// E_OUTOFMEMORY and the third goes through; CreateShader takes one off for each failure.
		std::atomic<long> g_failingShaderCreations{ 0 };

		// IUnknown and ID3D11DeviceChild, shared by every object whose state
		// begins with a Counted after its face.
		template <class Object>
		ULONG ObjectAddRef(IUnknown* face)
		{
			return From<Object>(face)->count.AddRef();
		}

		template <class Object>
		void ObjectGetDevice(ID3D11DeviceChild* face, ID3D11Device** device)
		{
			Device* owner = From<Object>(face)->device;
			if (device != nullptr) {
				// The caller gets a counted pointer and has to release it.
				AddRef(owner);
				*device = &owner->face;
			}
		}

		// Views and shaders answer to these two interfaces alone; ResourceQueryInterface accepts
		// further ones on top.
		bool IsChildInterface(REFIID riid)
		{
			return IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_ID3D11DeviceChild);
		}

		// Resources.
		HRESULT ResourceQueryInterface(IUnknown* face, REFIID riid, void** object)
		{
			if (object == nullptr) {
				return E_POINTER;
			}
			auto* resource = From<Resource>(face);
			// Buffers and textures share one struct, so the dimension decides which specific
			// interface fits: a buffer asked for ID3D11Texture2D gives E_NOINTERFACE.
			const bool match = IsChildInterface(riid) || IsEqualGUID(riid, IID_ID3D11Resource) ||
			                   (resource->dimension == D3D11_RESOURCE_DIMENSION_BUFFER && IsEqualGUID(riid, IID_ID3D11Buffer)) ||
			                   (resource->dimension == D3D11_RESOURCE_DIMENSION_TEXTURE2D && IsEqualGUID(riid, IID_ID3D11Texture2D));
			if (!match) {
				*object = nullptr;
				return E_NOINTERFACE;
			}
			AddRef(resource);
			*object = face;
			return S_OK;
		}

		ULONG ResourceRelease(IUnknown* face)
		{
			auto* resource = From<Resource>(face);
			const ULONG left = resource->count.Drop();
			if (left == 0) {
				// The device pointer is copied out before the delete, and the device is released
				// last because this may be its final count.
				Device* device = resource->device;
				delete resource;
				Release(device);
			}
			return left;
		}

		void ResourceGetType(ID3D11Resource* face, D3D11_RESOURCE_DIMENSION* dimension)
		{
			if (dimension != nullptr) {
				*dimension = From<Resource>(face)->dimension;
			}
		}

		void BufferGetDesc(ID3D11Buffer* face, D3D11_BUFFER_DESC* desc)
		{
			if (desc != nullptr) {
				*desc = From<Resource>(face)->bufferDesc;
			}
		}

		void TextureGetDesc(ID3D11Texture2D* face, D3D11_TEXTURE2D_DESC* desc)
		{
			if (desc != nullptr) {
				*desc = From<Resource>(face)->textureDesc;
			}
		}

		// Fills what buffers and textures have in common. IUnknown takes slots 0 to 2,
		// ID3D11DeviceChild 3 to 6 and ID3D11Resource 7 to 9, which is why FillBuffer and
		// FillTexture2D put their GetDesc at 10.
		void FillResource(const void** table)
		{
			Set<IUnknown::QueryInterfaceFn>(table, 0, &ResourceQueryInterface);
			Set<IUnknown::AddRefFn>(table, 1, &ObjectAddRef<Resource>);
			Set<IUnknown::ReleaseFn>(table, 2, &ResourceRelease);
			Set<ID3D11DeviceChild::GetDeviceFn>(table, 3, &ObjectGetDevice<Resource>);
			Set<ID3D11Resource::GetTypeFn>(table, 7, &ResourceGetType);
		}

		// Views.
		HRESULT ViewQueryInterface(IUnknown* face, REFIID riid, void** object)
		{
			if (object == nullptr) {
				return E_POINTER;
			}
			if (!IsChildInterface(riid)) {
				*object = nullptr;
				return E_NOINTERFACE;
			}
			From<View>(face)->count.AddRef();
			*object = face;
			return S_OK;
		}

		ULONG ViewRelease(IUnknown* face)
		{
			auto* view = From<View>(face);
			const ULONG left = view->count.Drop();
			if (left == 0) {
				// The resource goes first and the device last. If this view was the last holder of
				// both, the resource's release takes the device from 2 to 1, and the view's own
				// count keeps it alive until the final Release below.
				Release(view->resource);
				Device* device = view->device;
				delete view;
				Release(device);
			}
			return left;
		}

		void ViewGetResource(ID3D11View* face, ID3D11Resource** resource)
		{
			if (resource != nullptr) {
				Resource* r = From<View>(face)->resource;
				AddRef(r);
				*resource = &r->face;
			}
		}

		void RenderTargetViewGetDesc(ID3D11RenderTargetView* face, D3D11_RENDER_TARGET_VIEW_DESC* desc)
		{
			if (desc != nullptr) {
				*desc = {};
				// The description is rebuilt from the stored format; the fields not set here stay
				// zero, which means mip slice 0.
				desc->Format = From<View>(face)->format;
				desc->ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2D;
			}
		}

		void ShaderResourceViewGetDesc(ID3D11ShaderResourceView* face, D3D11_SHADER_RESOURCE_VIEW_DESC* desc)
		{
			if (desc != nullptr) {
				*desc = {};
				desc->Format = From<View>(face)->format;
				desc->ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
				// CreateTexture gives every texture exactly one level, so a view can cover no
				// more.
				desc->Texture2D.MipLevels = 1;
			}
		}

		// Shaders.
		HRESULT ShaderQueryInterface(IUnknown* face, REFIID riid, void** object)
		{
			if (object == nullptr) {
				return E_POINTER;
			}
			if (!IsChildInterface(riid)) {
				*object = nullptr;
				return E_NOINTERFACE;
			}
			From<Shader>(face)->count.AddRef();
			*object = face;
			return S_OK;
		}

		ULONG ShaderRelease(IUnknown* face)
		{
			auto* shader = From<Shader>(face);
			const ULONG left = shader->count.Drop();
			if (left == 0) {
				Device* device = shader->device;
				delete shader;
				// A shader counts as live until its last reference is dropped, whoever holds that
				// reference.
				g_liveShaders.fetch_sub(1);
				Release(device);
			}
			return left;
		}

		// The device.
		HRESULT DeviceQueryInterface(IUnknown* face, REFIID riid, void** object)
		{
			if (object == nullptr) {
				return E_POINTER;
			}
			if (!IsEqualGUID(riid, IID_IUnknown) && !IsEqualGUID(riid, IID_ID3D11Device)) {
				*object = nullptr;
				return E_NOINTERFACE;
			}
			AddRef(From<Device>(face));
			*object = face;
			return S_OK;
		}

		ULONG DeviceAddRef(IUnknown* face) { return From<Device>(face)->count.AddRef(); }

		ULONG DeviceRelease(IUnknown* face)
		{
			auto* device = From<Device>(face);
			const ULONG left = device->count.Drop();
			if (left == 0) {
				// The context is a member of the device and goes with the delete, so its bindings
				// have to be let go first.
				ReleaseBindings(device->context);
				delete device;
			}
			return left;
		}

		HRESULT CreateBuffer(ID3D11Device* face, const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* data, ID3D11Buffer** buffer)
		{
			if (desc == nullptr || desc->ByteWidth == 0) {
				return E_INVALIDARG;
			}
			// Good arguments without an out pointer make this a mere check: S_FALSE, and nothing
			// is created. The test stands after the argument checks so that bad arguments still
			// give E_INVALIDARG.
			if (buffer == nullptr) {
				return S_FALSE;
			}
			auto* device = From<Device>(face);
			auto* resource = new Resource;
			resource->face.lpVtbl = GetTables().buffer;
			resource->device = device;
			resource->dimension = D3D11_RESOURCE_DIMENSION_BUFFER;
			resource->bufferDesc = *desc;
			// A buffer is treated as a single row, so its pitch is its whole size.
			resource->rowPitch = desc->ByteWidth;
			// Without initial data the buffer reads as zeros.
			resource->bytes.assign(desc->ByteWidth, 0);
			// ByteWidth bytes are read from pSysMem; the pitches in `data` play no part for a
			// buffer.
			if (data != nullptr && data->pSysMem != nullptr) {
				std::memcpy(resource->bytes.data(), data->pSysMem, desc->ByteWidth);
			}
			// The buffer's count on its device, given back in ResourceRelease.
			AddRef(device);
			*buffer = reinterpret_cast<ID3D11Buffer*>(&resource->face);
			return S_OK;
		}

		HRESULT CreateTexture2D(ID3D11Device* face, const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* data,
			ID3D11Texture2D** texture)
		{
			// A MipLevels or ArraySize of 0 passes here, and CreateTexture stores it as 1.
			if (desc == nullptr || desc->Width == 0 || desc->Height == 0 || BytesPerPixel(desc->Format) == 0 ||
				desc->MipLevels > 1 || desc->ArraySize > 1) {
				return E_INVALIDARG;
			}
			if (texture == nullptr) {
				return S_FALSE;
			}
			Resource* resource = CreateTexture(From<Device>(face), *desc, data);
			*texture = reinterpret_cast<ID3D11Texture2D*>(&resource->face);
			return S_OK;
		}

		// Serves both view kinds: RenderTarget selects the bind flag the texture must have and the
		// virtual table the view gets. The object behind either kind is the same View.
		template <bool RenderTarget, class Desc, class ViewFace>
		HRESULT CreateView(ID3D11Device* face, ID3D11Resource* resourceFace, const Desc* desc, ViewFace** view)
		{
			if (resourceFace == nullptr) {
				return E_INVALIDARG;
			}
			auto* resource = From<Resource>(resourceFace);
			if (resource->dimension != D3D11_RESOURCE_DIMENSION_TEXTURE2D ||
				(RenderTarget && (resource->textureDesc.BindFlags & D3D11_BIND_RENDER_TARGET) == 0) ||
				(!RenderTarget && (resource->textureDesc.BindFlags & D3D11_BIND_SHADER_RESOURCE) == 0)) {
				return E_INVALIDARG;
			}
			if (view == nullptr) {
				return S_FALSE;
			}
			auto* device = From<Device>(face);
			auto* v = new View;
			v->face.lpVtbl = RenderTarget ? GetTables().renderTargetView : GetTables().shaderResourceView;
			v->device = device;
			v->resource = resource;
			// No description, or one with DXGI_FORMAT_UNKNOWN, takes the texture's format. Nothing
			// else in the description is read.
			v->format = desc != nullptr && desc->Format != DXGI_FORMAT_UNKNOWN ? desc->Format : resource->textureDesc.Format;
			v->renderTarget = RenderTarget;
			// The view holds both its resource and its device, and ViewRelease gives back both
			// counts.
			AddRef(resource);
			AddRef(device);
			*view = reinterpret_cast<ViewFace*>(&v->face);
			return S_OK;
		}

		// Vertex and pixel shaders differ only in the face type and the table passed in. The
		// bytecode is stored without being parsed, and the class linkage is ignored.
		template <class ShaderFace>
		HRESULT CreateShader(ID3D11Device* face, const void* bytecode, SIZE_T length, ID3D11ClassLinkage*, ShaderFace** shader,
			vtlcom::VTable table)
		{
			if (bytecode == nullptr || length == 0) {
				return E_INVALIDARG;
			}
			if (shader == nullptr) {
				return S_FALSE;
			}
			// A failed exchange reloads `failing`, so the loop tries again with the current
			// number. Two threads therefore can't use up the same failure, and the count doesn't
			// drop below 0 here.
			for (long failing = g_failingShaderCreations.load(); failing > 0;) {
				if (g_failingShaderCreations.compare_exchange_weak(failing, failing - 1)) {
					*shader = nullptr;
					return E_OUTOFMEMORY;
				}
			}
			g_liveShaders.fetch_add(1);
			auto* device = From<Device>(face);
			auto* s = new Shader;
			s->face.lpVtbl = table;
			s->device = device;
			const auto* bytes = static_cast<const std::uint8_t*>(bytecode);
			// The shader keeps its own copy, so the caller may free the bytecode once the call
			// returns.
			s->bytecode.assign(bytes, bytes + length);
			AddRef(device);
			*shader = reinterpret_cast<ShaderFace*>(&s->face);
			return S_OK;
		}

		HRESULT CreateVertexShader(ID3D11Device* face, const void* bytecode, SIZE_T length, ID3D11ClassLinkage* linkage,
			ID3D11VertexShader** shader)
		{
			return CreateShader(face, bytecode, length, linkage, shader, GetTables().vertexShader);
		}

		HRESULT CreatePixelShader(ID3D11Device* face, const void* bytecode, SIZE_T length, ID3D11ClassLinkage* linkage,
			ID3D11PixelShader** shader)
		{
			return CreateShader(face, bytecode, length, linkage, shader, GetTables().pixelShader);
		}

		D3D_FEATURE_LEVEL GetFeatureLevel(ID3D11Device* face) { return From<Device>(face)->featureLevel; }
		UINT GetCreationFlags(ID3D11Device* face) { return From<Device>(face)->flags; }

		void GetImmediateContext(ID3D11Device* face, ID3D11DeviceContext** context)
		{
			if (context != nullptr) {
				auto* device = From<Device>(face);
				device->context.count.AddRef();
				*context = &device->context.face;
			}
		}
	}

	// CreateTexture2D refuses a format that gives 0, so a new texture format needs a case here
	// first. CreateTexture derives the row pitch from the result: 100 pixels of R16_UINT make 200
	// bytes.
	UINT BytesPerPixel(DXGI_FORMAT format)
	{
		switch (format) {
		case DXGI_FORMAT_R8G8B8A8_UNORM:
		case DXGI_FORMAT_R8G8B8A8_UNORM_SRGB:
		case DXGI_FORMAT_B8G8R8A8_UNORM:
		case DXGI_FORMAT_R32_FLOAT:
		case DXGI_FORMAT_R32_UINT:
			return 4;
		case DXGI_FORMAT_R32G32B32A32_FLOAT:
			return 16;
		case DXGI_FORMAT_R16_UINT:
			return 2;
		case DXGI_FORMAT_R8_UNORM:
			return 1;
		default:
			return 0;
		}
	}

	// The device comes back with a count of 1, which belongs to the caller.
	Device* CreateDevice(D3D_FEATURE_LEVEL level, UINT flags)
	{
		const Tables& tables = GetTables();
		auto* device = new Device;
		device->face.lpVtbl = tables.device;
		device->featureLevel = level;
		device->flags = flags;
		device->context.face.lpVtbl = tables.context;
		// This back pointer takes no count: the context lives inside the device, and a count would
		// keep the device from ever reaching 0.
		device->context.device = device;
		return device;
	}

	// Checks nothing itself: callers pass a nonzero size and a format BytesPerPixel knows. The
	// texture comes back with a count of 1 for the caller and holds a count on the device.
	Resource* CreateTexture(Device* device, const D3D11_TEXTURE2D_DESC& desc, const D3D11_SUBRESOURCE_DATA* data)
	{
		auto* resource = new Resource;
		resource->face.lpVtbl = GetTables().texture2D;
		resource->device = device;
		resource->dimension = D3D11_RESOURCE_DIMENSION_TEXTURE2D;
		resource->textureDesc = desc;
		resource->textureDesc.MipLevels = 1;
		resource->textureDesc.ArraySize = 1;
		resource->rowPitch = desc.Width * BytesPerPixel(desc.Format);
		// Widening comes before the multiplication. A 16384 by 16384 texture of 16 bytes per pixel
		// has a pitch of 262144, and the product 4294967296 would wrap to 0 in 32 bits.
		resource->bytes.assign(static_cast<std::size_t>(resource->rowPitch) * desc.Height, 0);
		if (data != nullptr && data->pSysMem != nullptr) {
			const auto* source = static_cast<const std::uint8_t*>(data->pSysMem);
			// A source pitch of 0 means rows without padding.
			const UINT pitch = data->SysMemPitch != 0 ? data->SysMemPitch : resource->rowPitch;
			// Rows are copied one by one since the source may be padded. With a source pitch of
			// 300 and a row pitch of 256, row 2 is read from byte 600 and written to byte 512.
			for (UINT y = 0; y < desc.Height; ++y) {
				std::memcpy(resource->bytes.data() + static_cast<std::size_t>(y) * resource->rowPitch,
					source + static_cast<std::size_t>(y) * pitch, resource->rowPitch);
			}
		}
		AddRef(device);
		return resource;
	}

	void AddRef(Resource* resource) { resource->count.AddRef(); }
	// Internal holders go through the same release functions as callers of the virtual table, so
	// the last count destroys the object either way.
	void Release(Resource* resource) { ResourceRelease(&resource->face); }
	void AddRef(Device* device) { device->count.AddRef(); }
	void Release(Device* device) { DeviceRelease(&device->face); }
	void Release(View* view) { ViewRelease(reinterpret_cast<IUnknown*>(&view->face)); }
	void Release(Shader* shader) { ShaderRelease(&shader->face); }

	// The numbers are the methods' positions in the ID3D11Device interface and must match them,
	// because callers reach the functions by position. Slots left out keep the trap that
	// Arena::Table put there.
	vtlcom::VTable FillDevice(const void** table)
	{
		Set<IUnknown::QueryInterfaceFn>(table, 0, &DeviceQueryInterface);
		Set<IUnknown::AddRefFn>(table, 1, &DeviceAddRef);
		Set<IUnknown::ReleaseFn>(table, 2, &DeviceRelease);
		Set<ID3D11Device::CreateBufferFn>(table, 3, &CreateBuffer);
		Set<ID3D11Device::CreateTexture2DFn>(table, 5, &CreateTexture2D);
		Set<ID3D11Device::CreateShaderResourceViewFn>(table, 7, &CreateView<false, D3D11_SHADER_RESOURCE_VIEW_DESC, ID3D11ShaderResourceView>);
		Set<ID3D11Device::CreateRenderTargetViewFn>(table, 9, &CreateView<true, D3D11_RENDER_TARGET_VIEW_DESC, ID3D11RenderTargetView>);
		Set<ID3D11Device::CreateVertexShaderFn>(table, 12, &CreateVertexShader);
		Set<ID3D11Device::CreatePixelShaderFn>(table, 15, &CreatePixelShader);
		Set<ID3D11Device::GetFeatureLevelFn>(table, 37, &GetFeatureLevel);
		Set<ID3D11Device::GetCreationFlagsFn>(table, 38, &GetCreationFlags);
		Set<ID3D11Device::GetImmediateContextFn>(table, 40, &GetImmediateContext);
		return table;
	}

	vtlcom::VTable FillBuffer(const void** table)
	{
		FillResource(table);
		Set<ID3D11Buffer::GetDescFn>(table, 10, &BufferGetDesc);
		return table;
	}

	vtlcom::VTable FillTexture2D(const void** table)
	{
		FillResource(table);
		Set<ID3D11Texture2D::GetDescFn>(table, 10, &TextureGetDesc);
		return table;
	}

	// The two view kinds differ only in slot 8, where each has its own GetDesc.
	vtlcom::VTable FillView(const void** table, bool renderTarget)
	{
		Set<IUnknown::QueryInterfaceFn>(table, 0, &ViewQueryInterface);
		Set<IUnknown::AddRefFn>(table, 1, &ObjectAddRef<View>);
		Set<IUnknown::ReleaseFn>(table, 2, &ViewRelease);
		Set<ID3D11DeviceChild::GetDeviceFn>(table, 3, &ObjectGetDevice<View>);
		Set<ID3D11View::GetResourceFn>(table, 7, &ViewGetResource);
		if (renderTarget) {
			Set<ID3D11RenderTargetView::GetDescFn>(table, 8, &RenderTargetViewGetDesc);
		} else {
			Set<ID3D11ShaderResourceView::GetDescFn>(table, 8, &ShaderResourceViewGetDesc);
		}
		return table;
	}

	vtlcom::VTable FillShader(const void** table)
	{
		Set<IUnknown::QueryInterfaceFn>(table, 0, &ShaderQueryInterface);
		Set<IUnknown::AddRefFn>(table, 1, &ObjectAddRef<Shader>);
		Set<IUnknown::ReleaseFn>(table, 2, &ShaderRelease);
		Set<ID3D11DeviceChild::GetDeviceFn>(table, 3, &ObjectGetDevice<Shader>);
		return table;
	}
}

// Test controls (VtlD3D11Sim.h).
VTL_D3D11_SIM_API long VtlD3D11Sim_LiveShaders() { return vtld3d::g_liveShaders.load(); }

// Replaces the number still pending instead of adding to it; 0 cancels the remaining failures.
VTL_D3D11_SIM_API void VtlD3D11Sim_FailShaderCreations(long count) { vtld3d::g_failingShaderCreations.store(count); }

VTL_D3D11_SIM_API const unsigned char* VtlD3D11Sim_ShaderBytecode(ID3D11DeviceChild* shader, SIZE_T* length)
{
	if (shader == nullptr) {
		*length = 0;
		return nullptr;
	}
	const auto* s = vtld3d::From<vtld3d::Shader>(shader);
	*length = s->bytecode.size();
	// Points into the shader's own storage and takes no count, so it is valid only while the
	// shader lives.
	return s->bytecode.data();
}
