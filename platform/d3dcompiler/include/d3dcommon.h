#pragma once
// What the HLSL compiler and Direct3D share: the byte-code blob and the
// shader reflection's enumerations.

#include <Unknwn.h>

inline constexpr IID IID_ID3D10Blob{ 0x8ba5fb08, 0x5195, 0x40e2, { 0xac, 0x58, 0x0d, 0x98, 0x9c, 0x3a, 0x01, 0x02 } };

// A block of bytes: compiled code or the compiler's message text.
struct ID3D10Blob : IUnknown
{
	using GetBufferPointerFn = LPVOID(ID3D10Blob*);  // slot 3
	using GetBufferSizeFn = SIZE_T(ID3D10Blob*);     // slot 4

	LPVOID GetBufferPointer() { return vtlcom::Call<GetBufferPointerFn>(this, 3); }
	SIZE_T GetBufferSize() { return vtlcom::Call<GetBufferSizeFn>(this, 4); }
};
using ID3DBlob = ID3D10Blob;
using LPD3D10BLOB = ID3D10Blob*;

struct D3D_SHADER_MACRO
{
	LPCSTR Name;
	LPCSTR Definition;  // null: the macro is defined without a value
};

enum D3D_INCLUDE_TYPE
{
	D3D_INCLUDE_LOCAL = 0,
	D3D_INCLUDE_SYSTEM = 1,
};

// An include handler; the compiler's standard one is D3D_COMPILE_STANDARD_FILE_INCLUDE.
struct ID3DInclude
{
	vtlcom::VTable lpVtbl;
};
inline ID3DInclude* const D3D_COMPILE_STANDARD_FILE_INCLUDE = reinterpret_cast<ID3DInclude*>(static_cast<std::uintptr_t>(1));

enum D3D_SHADER_VARIABLE_CLASS
{
	D3D_SVC_SCALAR = 0,
	D3D_SVC_VECTOR = 1,
	D3D_SVC_MATRIX_ROWS = 2,
	D3D_SVC_MATRIX_COLUMNS = 3,
	D3D_SVC_OBJECT = 4,
	D3D_SVC_STRUCT = 5,
};

enum D3D_SHADER_VARIABLE_TYPE
{
	D3D_SVT_VOID = 0,
	D3D_SVT_BOOL = 1,
	D3D_SVT_INT = 2,
	D3D_SVT_FLOAT = 3,
	D3D_SVT_UINT = 19,
	D3D_SVT_DOUBLE = 39,
};

enum D3D_CBUFFER_TYPE
{
	D3D_CT_CBUFFER = 0,
};

enum D3D_NAME
{
	D3D_NAME_UNDEFINED = 0,
	D3D_NAME_POSITION = 1,
	D3D_NAME_TARGET = 64,
};

enum D3D_REGISTER_COMPONENT_TYPE
{
	D3D_REGISTER_COMPONENT_UNKNOWN = 0,
	D3D_REGISTER_COMPONENT_UINT32 = 1,
	D3D_REGISTER_COMPONENT_SINT32 = 2,
	D3D_REGISTER_COMPONENT_FLOAT32 = 3,
};

enum D3D_MIN_PRECISION
{
	D3D_MIN_PRECISION_DEFAULT = 0,
};
