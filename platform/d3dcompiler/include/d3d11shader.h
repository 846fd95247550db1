/*
 * Gives callers a typed way to read facts out of a compiled shader through tables of function
 * pointers. The description structs are plain memory that the caller owns and a call fills; the
 * interface structs carry a table pointer, and their inline methods forward to a numbered slot in
 * it. A reader starts at the reflection object, takes the counts from its description, then walks
 * to a constant buffer, a variable and that variable's type. Slot numbers, signatures and field
 * order form a binary contract with the implementing tables, so both sides must change together.
 */
#pragma once
// The shader reflection interface of Direct3D 11 as far as the plug-in reads
// it: the shader's description, its input signature, and its constant
// buffers with their variables and types. The buffer, variable and type
// interfaces are not COM objects (no IUnknown): they live as long as the
// reflection object that gave them.

#include "d3dcommon.h"

inline constexpr IID IID_ID3D11ShaderReflection{ 0x8d536ca1, 0x0cca, 0x4956, { 0xa8, 0x37, 0x78, 0x69, 0x63, 0x75, 0x55, 0x84 } };

struct D3D11_SHADER_DESC
{
	// A 5.0 vertex shader reads 0x10050 here: Version >> 16 gives 1, and the low half 0x50 holds
	// major version 5 and minor version 0.
	UINT Version;
	LPCSTR Creator;
	UINT Flags;
	// Bounds GetConstantBufferByIndex: with 2 here, indices 0 and 1 name real buffers.
	UINT ConstantBuffers;
	UINT BoundResources;
	UINT InputParameters;
	UINT OutputParameters;
	UINT InstructionCount;
	UINT TempRegisterCount;
	UINT TempArrayCount;
	UINT DefCount;
	UINT DclCount;
	UINT TextureNormalInstructions;
	UINT TextureLoadInstructions;
	UINT TextureCompInstructions;
	UINT TextureBiasInstructions;
	UINT TextureGradientInstructions;
	UINT FloatInstructionCount;
	UINT IntInstructionCount;
	UINT UintInstructionCount;
	UINT StaticFlowControlCount;
	UINT DynamicFlowControlCount;
	UINT MacroInstructionCount;
	UINT ArrayInstructionCount;
	UINT CutInstructionCount;
	UINT EmitInstructionCount;
	UINT GSOutputTopology;
	UINT GSMaxOutputVertexCount;
	UINT InputPrimitive;
	UINT PatchConstantParameters;
	UINT cGSInstanceCount;
	UINT cControlPoints;
	UINT HSOutputPrimitive;
	UINT HSPartitioning;
	UINT TessellatorDomain;
	UINT cBarrierInstructions;
	UINT cInterlockedInstructions;
	UINT cTextureStoreInstructions;
};

// The program type in the high half of D3D11_SHADER_DESC::Version.
enum D3D11_SHADER_VERSION_TYPE
{
	D3D11_SHVER_PIXEL_SHADER = 0,
	D3D11_SHVER_VERTEX_SHADER = 1,
};

struct D3D11_SIGNATURE_PARAMETER_DESC
{
	// Points at text owned by the reflection object, so copy it if it must outlast the final
	// Release.
	LPCSTR SemanticName;
	UINT SemanticIndex;
	UINT Register;
	D3D_NAME SystemValueType;
	D3D_REGISTER_COMPONENT_TYPE ComponentType;
	BYTE Mask;
	BYTE ReadWriteMask;
	UINT Stream;
	D3D_MIN_PRECISION MinPrecision;
};

struct D3D11_SHADER_BUFFER_DESC
{
	LPCSTR Name;
	D3D_CBUFFER_TYPE Type;
	UINT Variables;
	UINT Size;
	UINT uFlags;
};

struct D3D11_SHADER_VARIABLE_DESC
{
	LPCSTR Name;
	// Counted in bytes from the start of the buffer: a variable at the start of the third 16-byte
	// register has 32 here.
	UINT StartOffset;
	UINT Size;
	UINT uFlags;
	LPVOID DefaultValue;
	UINT StartTexture;
	UINT TextureSize;
	UINT StartSampler;
	UINT SamplerSize;
};

struct D3D11_SHADER_TYPE_DESC
{
	D3D_SHADER_VARIABLE_CLASS Class;
	D3D_SHADER_VARIABLE_TYPE Type;
	UINT Rows;
	UINT Columns;
	UINT Elements;  // 0 for a variable that is not an array
	UINT Members;
	UINT Offset;
	LPCSTR Name;
};

struct ID3D11ShaderReflectionConstantBuffer;
struct ID3D11ShaderReflectionVariable;

struct ID3D11ShaderReflectionType
{
	// The table pointer sits at the very start of the object, where a caller expects it; a field
	// put ahead of it would break each call.
	vtlcom::VTable lpVtbl;

	using GetDescFn = HRESULT(ID3D11ShaderReflectionType*, D3D11_SHADER_TYPE_DESC*);  // slot 0

	HRESULT GetDesc(D3D11_SHADER_TYPE_DESC* desc) { return vtlcom::Call<GetDescFn>(this, 0, desc); }
};

struct ID3D11ShaderReflectionVariable
{
	vtlcom::VTable lpVtbl;

	using GetDescFn = HRESULT(ID3D11ShaderReflectionVariable*, D3D11_SHADER_VARIABLE_DESC*);  // slot 0
	using GetTypeFn = ID3D11ShaderReflectionType*(ID3D11ShaderReflectionVariable*);          // slot 1
	using GetBufferFn = ID3D11ShaderReflectionConstantBuffer*(ID3D11ShaderReflectionVariable*);  // slot 2

	HRESULT GetDesc(D3D11_SHADER_VARIABLE_DESC* desc) { return vtlcom::Call<GetDescFn>(this, 0, desc); }
	// There is no error code here: the type of an invalid variable is still an object, and the
	// failure shows when GetDesc is called on it.
	ID3D11ShaderReflectionType* GetType() { return vtlcom::Call<GetTypeFn>(this, 1); }
	ID3D11ShaderReflectionConstantBuffer* GetBuffer() { return vtlcom::Call<GetBufferFn>(this, 2); }
};

struct ID3D11ShaderReflectionConstantBuffer
{
	vtlcom::VTable lpVtbl;

	using GetDescFn = HRESULT(ID3D11ShaderReflectionConstantBuffer*, D3D11_SHADER_BUFFER_DESC*);         // slot 0
	using GetVariableByIndexFn = ID3D11ShaderReflectionVariable*(ID3D11ShaderReflectionConstantBuffer*, UINT);  // slot 1
	using GetVariableByNameFn = ID3D11ShaderReflectionVariable*(ID3D11ShaderReflectionConstantBuffer*, LPCSTR);  // slot 2

	HRESULT GetDesc(D3D11_SHADER_BUFFER_DESC* desc) { return vtlcom::Call<GetDescFn>(this, 0, desc); }
	// An index past the end gives a placeholder object, not null, so the result of GetDesc tells
	// whether the variable exists.
	ID3D11ShaderReflectionVariable* GetVariableByIndex(UINT index) { return vtlcom::Call<GetVariableByIndexFn>(this, 1, index); }
	ID3D11ShaderReflectionVariable* GetVariableByName(LPCSTR name) { return vtlcom::Call<GetVariableByNameFn>(this, 2, name); }
};

// Its own slots begin at 3 because QueryInterface, AddRef and Release take 0 to 2; the three
// interfaces above have no such base and begin at 0.
struct ID3D11ShaderReflection : IUnknown
{
	using GetDescFn = HRESULT(ID3D11ShaderReflection*, D3D11_SHADER_DESC*);                                   // slot 3
	using GetConstantBufferByIndexFn = ID3D11ShaderReflectionConstantBuffer*(ID3D11ShaderReflection*, UINT);   // slot 4
	using GetConstantBufferByNameFn = ID3D11ShaderReflectionConstantBuffer*(ID3D11ShaderReflection*, LPCSTR);  // slot 5
	// slot 6: GetResourceBindingDesc
	using GetInputParameterDescFn = HRESULT(ID3D11ShaderReflection*, UINT, D3D11_SIGNATURE_PARAMETER_DESC*);   // slot 7
	using GetOutputParameterDescFn = HRESULT(ID3D11ShaderReflection*, UINT, D3D11_SIGNATURE_PARAMETER_DESC*);  // slot 8

	HRESULT GetDesc(D3D11_SHADER_DESC* desc) { return vtlcom::Call<GetDescFn>(this, 3, desc); }
	ID3D11ShaderReflectionConstantBuffer* GetConstantBufferByIndex(UINT index)
	{
		return vtlcom::Call<GetConstantBufferByIndexFn>(this, 4, index);
	}
	// Test the result for null as well as checking GetDesc: a forced lookup failure gives null,
	// while an unknown name gives a placeholder.
	ID3D11ShaderReflectionConstantBuffer* GetConstantBufferByName(LPCSTR name)
	{
		return vtlcom::Call<GetConstantBufferByNameFn>(this, 5, name);
	}
	HRESULT GetInputParameterDesc(UINT index, D3D11_SIGNATURE_PARAMETER_DESC* desc)
	{
		return vtlcom::Call<GetInputParameterDescFn>(this, 7, index, desc);
	}
	HRESULT GetOutputParameterDesc(UINT index, D3D11_SIGNATURE_PARAMETER_DESC* desc)
	{
		return vtlcom::Call<GetOutputParameterDescFn>(this, 8, index, desc);
	}
};
