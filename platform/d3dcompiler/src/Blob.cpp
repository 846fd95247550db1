// The blob: a counted block of bytes.
#include "Internal.h"

#include <atomic>
#include <cstring>
#include <new>

namespace vtldxc
{
	namespace
	{
		// Callers hold the address of the first member, and From casts it back to the whole
		// object, so face must stay first.
		struct Blob
		{
			ID3DBlob face;
			// Starts at one: that reference belongs to whoever receives the new blob.
			std::atomic<ULONG> refs{ 1 };
			std::vector<std::uint8_t> bytes;
		};

		Blob* From(IUnknown* face) { return reinterpret_cast<Blob*>(face); }

		HRESULT QueryInterface(IUnknown* face, REFIID riid, void** object)
		{
			if (object == nullptr) {
				return E_POINTER;
			}
			if (!IsEqualGUID(riid, IID_IUnknown) && !IsEqualGUID(riid, IID_ID3D10Blob)) {
				*object = nullptr;
				return E_NOINTERFACE;
			}
			From(face)->refs.fetch_add(1);
			*object = face;
			return S_OK;
		}

		ULONG AddRef(IUnknown* face) { return From(face)->refs.fetch_add(1) + 1; }

		ULONG Release(IUnknown* face)
		{
			const ULONG left = From(face)->refs.fetch_sub(1) - 1;
			// fetch_sub gives the count before the subtraction, so a previous 1 yields 0 here and
			// marks the last owner.
			if (left == 0) {
				delete From(face);
			}
			return left;
		}

		LPVOID GetBufferPointer(ID3D10Blob* face) { return From(face)->bytes.data(); }
		SIZE_T GetBufferSize(ID3D10Blob* face) { return From(face)->bytes.size(); }

		// The order is the slot order the interface calls by: 0 to 2 for IUnknown, then 3 and 4.
		const void* const kTable[] = {
			reinterpret_cast<const void*>(&QueryInterface),
			reinterpret_cast<const void*>(&AddRef),
			reinterpret_cast<const void*>(&Release),
			reinterpret_cast<const void*>(&GetBufferPointer),
			reinterpret_cast<const void*>(&GetBufferSize),
		};
	}

	// Copies the bytes, so the source may go away afterwards. With null data the block keeps the
	// zeros that resize wrote, which is how D3DCreateBlob gets its buffer.
	ID3DBlob* MakeBlob(const void* data, std::size_t size)
	{
		auto* blob = new Blob;
		blob->face.lpVtbl = kTable;
		blob->bytes.resize(size);
		if (data != nullptr && size != 0) {
			std::memcpy(blob->bytes.data(), data, size);
		}
		return &blob->face;
	}
}

D3DCOMPILER_API HRESULT D3DCreateBlob(SIZE_T size, ID3DBlob** blob)
{
	if (blob == nullptr) {
		return E_INVALIDARG;
	}
	*blob = vtldxc::MakeBlob(nullptr, size);
	return S_OK;
}
