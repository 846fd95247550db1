// The immediate context: render targets, shaders bound for the next draw,
// clears, and Map/Unmap, which hand out the resource's memory itself.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Objects.h"
#include "Slots.h"

namespace vtld3d
{
	namespace
	{
		// One face serves all three interfaces, so the same pointer answers each of them, with a
		// reference added. On an unknown id the result is cleared, so the caller is not left with
		// an old pointer.
		HRESULT ContextQueryInterface(IUnknown* face, REFIID riid, void** object)
		{
			if (object == nullptr) {
				return E_POINTER;
			}
			if (!IsEqualGUID(riid, IID_IUnknown) && !IsEqualGUID(riid, IID_ID3D11DeviceChild) &&
				!IsEqualGUID(riid, IID_ID3D11DeviceContext)) {
				*object = nullptr;
				return E_NOINTERFACE;
			}
			From<Context>(face)->count.AddRef();
			*object = face;
			return S_OK;
		}

		ULONG ContextAddRef(IUnknown* face) { return From<Context>(face)->count.AddRef(); }

		// The device owns the context; its count only drops.
		ULONG ContextRelease(IUnknown* face) { return From<Context>(face)->count.Drop(); }

		// The caller receives a reference to the device and must release it, even though the
		// context itself is owned by that device.
		void ContextGetDevice(ID3D11DeviceChild* face, ID3D11Device** device)
		{
			if (device != nullptr) {
				Device* owner = From<Context>(face)->device;
				AddRef(owner);
				*device = &owner->face;
			}
		}

		// Takes the new reference before dropping the old one. If the slot holds the last
		// reference and the same shader is bound again, the count goes 1, 2, 1; the other order
		// would reach 0 and end the shader while it is being bound.
		template <class Face>
		void Bind(Shader*& slot, Face* shader)
		{
			auto* s = reinterpret_cast<Shader*>(shader);
			if (s != nullptr) {
				s->count.AddRef();
			}
			if (slot != nullptr) {
				Release(slot);
			}
			slot = s;
		}

		// Adds a reference for the caller, or writes null if nothing is bound. The setters ignore
		// class instances, so none are reported here.
		template <class Face>
		void Read(Shader* slot, Face** shader, ID3D11ClassInstance** instances, UINT* count)
		{
			if (shader != nullptr) {
				if (slot != nullptr) {
					slot->count.AddRef();
				}
				*shader = reinterpret_cast<Face*>(slot);
			}
			if (instances != nullptr) {
				*instances = nullptr;
			}
			if (count != nullptr) {
				*count = 0;
			}
		}

		void PSSetShader(ID3D11DeviceContext* face, ID3D11PixelShader* shader, ID3D11ClassInstance* const*, UINT)
		{
			Bind(From<Context>(face)->pixelShader, shader);
		}

		void VSSetShader(ID3D11DeviceContext* face, ID3D11VertexShader* shader, ID3D11ClassInstance* const*, UINT)
		{
			Bind(From<Context>(face)->vertexShader, shader);
		}

		void PSGetShader(ID3D11DeviceContext* face, ID3D11PixelShader** shader, ID3D11ClassInstance** instances, UINT* count)
		{
			Read(From<Context>(face)->pixelShader, shader, instances, count);
		}

		void VSGetShader(ID3D11DeviceContext* face, ID3D11VertexShader** shader, ID3D11ClassInstance** instances, UINT* count)
		{
			Read(From<Context>(face)->vertexShader, shader, instances, count);
		}

		// Each map type gets the same pointer into the resource's own bytes. Writes are visible at
		// once, Unmap has nothing to copy back, and WRITE_DISCARD leaves the old contents in
		// place. The pointer is good only as long as the resource and its byte storage are.
		HRESULT Map(ID3D11DeviceContext*, ID3D11Resource* resourceFace, UINT subresource, D3D11_MAP type, UINT,
			D3D11_MAPPED_SUBRESOURCE* mapped)
		{
			if (resourceFace == nullptr || mapped == nullptr || subresource != 0 || type < D3D11_MAP_READ ||
				type > D3D11_MAP_WRITE_NO_OVERWRITE) {
				return E_INVALIDARG;
			}
			auto* resource = From<Resource>(resourceFace);
			mapped->pData = resource->bytes.data();
			mapped->RowPitch = resource->rowPitch;
			// The size of the whole resource, as there is just one slice.
			mapped->DepthPitch = static_cast<UINT>(resource->bytes.size());
			return S_OK;
		}

		void Unmap(ID3D11DeviceContext*, ID3D11Resource*, UINT) {}

		void OMSetRenderTargets(ID3D11DeviceContext* face, UINT count, ID3D11RenderTargetView* const* views, ID3D11DepthStencilView*)
		{
			auto* context = From<Context>(face);
			// Runs over all the context's slots rather than up to count, so setting one view also
			// unbinds the rest. A count beyond the array is cut off without an error. As in Bind,
			// the new view is referenced before the old one is released.
			for (UINT i = 0; i < std::size(context->renderTargets); ++i) {
				View* next = i < count && views != nullptr ? reinterpret_cast<View*>(views[i]) : nullptr;
				if (next != nullptr) {
					next->count.AddRef();
				}
				if (context->renderTargets[i] != nullptr) {
					Release(context->renderTargets[i]);
				}
				context->renderTargets[i] = next;
			}
		}

		void OMGetRenderTargets(ID3D11DeviceContext* face, UINT count, ID3D11RenderTargetView** views, ID3D11DepthStencilView** depth)
		{
			auto* context = From<Context>(face);
			// Here the caller's count is the bound: entries past the context's own slots are
			// filled with null, so the whole array is defined afterwards.
			for (UINT i = 0; views != nullptr && i < count; ++i) {
				View* view = i < std::size(context->renderTargets) ? context->renderTargets[i] : nullptr;
				if (view != nullptr) {
					view->count.AddRef();
				}
				views[i] = reinterpret_cast<ID3D11RenderTargetView*>(view);
			}
			// OMSetRenderTargets keeps no depth view, so there is none to return.
			if (depth != nullptr) {
				*depth = nullptr;
			}
		}

		// Clamps first, so 1.5 becomes 255 rather than wrapping around, then rounds to the
		// nearest: 0.5 gives 127.5 and so 128.
		std::uint8_t ToUnorm8(float value) { return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }

		void ClearRenderTargetView(ID3D11DeviceContext*, ID3D11RenderTargetView* viewFace, const FLOAT* colour)
		{
			if (viewFace == nullptr || colour == nullptr) {
				return;
			}
			const View* view = reinterpret_cast<View*>(viewFace);
			Resource* resource = view->resource;
			// Room for the largest texel handled, four floats.
			std::uint8_t texel[16]{};
			UINT size = 4;
			switch (view->format) {
			case DXGI_FORMAT_R8G8B8A8_UNORM:
			case DXGI_FORMAT_R8G8B8A8_UNORM_SRGB:
				for (int c = 0; c < 4; ++c) {
					texel[c] = ToUnorm8(colour[c]);
				}
				break;
			case DXGI_FORMAT_B8G8R8A8_UNORM:
				// Blue is stored first: opaque red, { 1, 0, 0, 1 }, becomes the bytes 0, 0, 255,
				// 255.
				texel[0] = ToUnorm8(colour[2]);
				texel[1] = ToUnorm8(colour[1]);
				texel[2] = ToUnorm8(colour[0]);
				texel[3] = ToUnorm8(colour[3]);
				break;
			case DXGI_FORMAT_R32G32B32A32_FLOAT:
				std::memcpy(texel, colour, 16);
				size = 16;
				break;
			// A view of any other format is left as it was.
			default:
				return;
			}
			// One row of texels, then copies of it.
			std::uint8_t* bytes = resource->bytes.data();
			// The smaller of the two keeps the first row inside the resource. With a pitch of 16
			// and 64 bytes in all, four-byte texels are written at 0, 4, 8 and 12, and the row is
			// then copied to 16, 32 and 48.
			const std::size_t row = std::min<std::size_t>(resource->rowPitch, resource->bytes.size());
			for (std::size_t at = 0; at + size <= row; at += size) {
				std::memcpy(bytes + at, texel, size);
			}
			// A row of 0 would never advance, so the test against it keeps the loop from running
			// for ever.
			for (std::size_t at = row; row != 0 && at + row <= resource->bytes.size(); at += row) {
				std::memcpy(bytes + at, bytes, row);
			}
		}
	}

	// Gives back the references that Bind and OMSetRenderTargets took. Each slot is cleared after
	// its release, so a second call finds nothing to release twice.
	void ReleaseBindings(Context& context)
	{
		for (View*& view : context.renderTargets) {
			if (view != nullptr) {
				Release(view);
				view = nullptr;
			}
		}
		for (Shader** shader : { &context.vertexShader, &context.pixelShader }) {
			if (*shader != nullptr) {
				Release(*shader);
				*shader = nullptr;
			}
		}
	}

	// Writes only the slots implemented here and leaves the others as the caller prepared them.
	// The table must reach at least slot 89. Each entry's function type is the one its wrapper
	// calls through, so both must change together.
	vtlcom::VTable FillContext(const void** table)
	{
		Set<IUnknown::QueryInterfaceFn>(table, 0, &ContextQueryInterface);
		Set<IUnknown::AddRefFn>(table, 1, &ContextAddRef);
		Set<IUnknown::ReleaseFn>(table, 2, &ContextRelease);
		Set<ID3D11DeviceChild::GetDeviceFn>(table, 3, &ContextGetDevice);
		Set<ID3D11DeviceContext::PSSetShaderFn>(table, 9, &PSSetShader);
		Set<ID3D11DeviceContext::VSSetShaderFn>(table, 11, &VSSetShader);
		Set<ID3D11DeviceContext::MapFn>(table, 14, &Map);
		Set<ID3D11DeviceContext::UnmapFn>(table, 15, &Unmap);
		Set<ID3D11DeviceContext::OMSetRenderTargetsFn>(table, 33, &OMSetRenderTargets);
		Set<ID3D11DeviceContext::ClearRenderTargetViewFn>(table, 50, &ClearRenderTargetView);
		Set<ID3D11DeviceContext::PSGetShaderFn>(table, 74, &PSGetShader);
		Set<ID3D11DeviceContext::VSGetShaderFn>(table, 76, &VSGetShader);
		Set<ID3D11DeviceContext::OMGetRenderTargetsFn>(table, 89, &OMGetRenderTargets);
		return table;
	}
}
