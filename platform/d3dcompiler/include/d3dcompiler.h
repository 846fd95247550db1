#pragma once
// The HLSL compiler, "D3DCompiler_47": compiling a file and reflecting the
// compiled code.
//
// On this machine the compiler is glslang's HLSL front end and the code it
// gives is SPIR-V (validated by SPIRV-Tools), not DXBC. What differs from the
// real compiler:
// - Inputs the shader never reads are dropped from the input signature, and
//   semantic names come upper-cased ("texcoord1" reads as "TEXCOORD" 1).
// - Message texts are glslang's ("ERROR: file:line: ..."), not the real
//   compiler's "file(line,col): error X....".
// - Reflection reads the SPIR-V. glslang lays constant buffers out by its own
//   std140-like rule, so variable offsets and sizes are worked out again by
//   Direct3D's packing from the member types: nothing straddles a 16-byte
//   register; each array element starts a register, so elements lie their
//   size rounded up to 16 bytes apart (16 for one of a register or less) and
//   an array of E elements takes that stride * (E - 1) bytes plus one
//   element, the next variable may use the rest of its last register; a struct
//   starts a register and so does the variable after a struct or after an
//   array of structs; a buffer's size is where its last-ending variable ends,
//   rounded up to 16. A `packoffset` is kept where glslang's rule would have
//   put the variable elsewhere; one that asks for the very place glslang's
//   rule gives is not told apart.
// - Reflection refuses (E_FAIL) code that no compiler gives: a type made of
//   types declared after it, types nested more than 64 levels deep, a member
//   name of a member that its struct lacks, a buffer of more than Direct3D's
//   4096 registers, more than its 14 constant buffers (glslang compiles
//   more), a semantic index past 32 bits.
// - The flags change nothing in the code; the test record keeps them
//   (VtlD3DCompilerSim.h).
// - Only the flags, profiles ("vs_5_0", "ps_5_0" and the other 4.0 to 5.0
//   vertex and pixel profiles) and calls named here exist.

#include "d3d11shader.h"

#define D3DCOMPILE_OPTIMIZATION_LEVEL3 (1 << 15)
#define D3DCOMPILE_DEBUG (1 << 0)

#define D3DCOMPILER_API extern "C" __attribute__((visibility("default")))

// The file's text is compiled with the macros (a list ended by an entry of
// two nulls), includes resolved by `include` (only the standard file include,
// which finds `#include "..."` beside the including file), entry point
// `entryPoint` for profile `target`. A file that cannot be read gives
// 0x80070002 and no message blob.
D3DCOMPILER_API HRESULT D3DCompileFromFile(const wchar_t* fileName, const D3D_SHADER_MACRO* defines, ID3DInclude* include,
	LPCSTR entryPoint, LPCSTR target, UINT flags1, UINT flags2, ID3DBlob** code, ID3DBlob** errorMessages);

// A reflection object (IID_ID3D11ShaderReflection) of compiled code.
D3DCOMPILER_API HRESULT D3DReflect(LPCVOID data, SIZE_T size, REFIID interfaceId, void** reflector);

// A blob of the given size, for callers that hand bytes on as a blob.
D3DCOMPILER_API HRESULT D3DCreateBlob(SIZE_T size, ID3DBlob** blob);
