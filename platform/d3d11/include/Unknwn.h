#pragma once
// COM as far as the Direct3D 11 stand-in needs it: interface ids, IUnknown,
// and calls through an object's virtual table by slot number.
//
// An interface is a struct whose only member is the pointer to its virtual
// table; derived interfaces add slots, never data. Each method names the
// exact function type of its slot and calls through it, so the tables can be
// built, read and patched slot by slot as on the real platform.

#include <Windows.h>

#include <cstddef>
#include <cstring>
#include <utility>

using IID = GUID;
using REFIID = const IID&;
using ULONG = std::uint32_t;
using FLOAT = float;

inline bool IsEqualGUID(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT S_FALSE = 1;

namespace vtlcom
{
	using VTable = const void* const*;

	template <class Fn, class Interface, class... Args>
	decltype(auto) Call(Interface* self, std::size_t slot, Args&&... args)
	{
		auto* fn = reinterpret_cast<Fn*>(const_cast<void*>((*reinterpret_cast<VTable*>(self))[slot]));
		return fn(self, std::forward<Args>(args)...);
	}
}

inline constexpr IID IID_IUnknown{ 0x00000000, 0x0000, 0x0000, { 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46 } };

struct IUnknown
{
	vtlcom::VTable lpVtbl;

	using QueryInterfaceFn = HRESULT(IUnknown*, REFIID, void**);  // slot 0
	using AddRefFn = ULONG(IUnknown*);                            // slot 1
	using ReleaseFn = ULONG(IUnknown*);                           // slot 2

	HRESULT QueryInterface(REFIID riid, void** object) { return vtlcom::Call<QueryInterfaceFn>(this, 0, riid, object); }
	ULONG AddRef() { return vtlcom::Call<AddRefFn>(this, 1); }
	ULONG Release() { return vtlcom::Call<ReleaseFn>(this, 2); }
};
