// Any bytes as compiled code to the compiler's reflection: never a crash;
// either refused with E_FAIL and no object, or a reflection object whose
// every description reads back, every variable inside its buffer, every
// buffer within Direct3D's 4096 registers and no more buffers than its 14.
#include <d3dcompiler.h>

#include "FuzzSupport.h"

namespace
{
	using vtlfuzz::Check;

	// Walks indexes 0 to count - 1 through the getter that inputs selects, then asks for index
	// count itself, which has to fail. With a count of 0 only that last query runs.
	void CheckSignature(ID3D11ShaderReflection* reflection, UINT count, bool inputs)
	{
		const char* const what = inputs ? "input" : "output";
		D3D11_SIGNATURE_PARAMETER_DESC parameter{};
		for (UINT i = 0; i < count; ++i) {
			const HRESULT result = inputs ? reflection->GetInputParameterDesc(i, &parameter) : reflection->GetOutputParameterDesc(i, &parameter);
			Check(result == S_OK && parameter.SemanticName != nullptr, std::string("an ") + what + " parameter of the description does not read");
		}
		const HRESULT past = inputs ? reflection->GetInputParameterDesc(count, &parameter) : reflection->GetOutputParameterDesc(count, &parameter);
		// A failing HRESULT is negative, so any error code will do here.
		Check(past < 0, std::string("the ") + what + " parameter past the count reads");
	}

	// Holds one buffer to its own description: size first, then lookup by name, then each variable
	// in index order, and last the index just past them.
	void CheckBuffer(ID3D11ShaderReflection* reflection, ID3D11ShaderReflectionConstantBuffer* buffer)
	{
		D3D11_SHADER_BUFFER_DESC desc{};
		Check(buffer != nullptr && buffer->GetDesc(&desc) == S_OK && desc.Name != nullptr, "a buffer of the description does not read");
		// A register is 16 bytes, so the limit is 65536 bytes: 65536 passes, 65552 is too large
		// and 20 is no multiple of 16. An empty buffer passes.
		Check(desc.Size % 16 == 0 && desc.Size <= 4096 * 16, "buffer size " + std::to_string(desc.Size) + " is no whole number of registers up to 4096");
		D3D11_SHADER_BUFFER_DESC byName{};
		// Direct3D reports a missed lookup through a GetDesc that fails, not through a null
		// pointer, hence the call straight on the result.
		Check(reflection->GetConstantBufferByName(desc.Name)->GetDesc(&byName) == S_OK, "a buffer is not found by its name");
		for (UINT i = 0; i < desc.Variables; ++i) {
			ID3D11ShaderReflectionVariable* variable = buffer->GetVariableByIndex(i);
			D3D11_SHADER_VARIABLE_DESC v{};
			Check(variable->GetDesc(&v) == S_OK && v.Name != nullptr, "a variable of the buffer does not read");
			// The sum is taken in 64 bits because two UINTs could wrap: offset 0xFFFFFFF0 plus
			// size 0x20 would come out as 0x10 and seem to fit. Ending exactly at the buffer's
			// size is allowed.
			Check(std::uint64_t{ v.StartOffset } + v.Size <= desc.Size,
				"variable at " + std::to_string(v.StartOffset) + " of " + std::to_string(v.Size) + " bytes ends past its buffer of " + std::to_string(desc.Size));
			D3D11_SHADER_TYPE_DESC type{};
			Check(variable->GetType()->GetDesc(&type) == S_OK, "a variable's type does not read");
			Check(variable->GetBuffer() == buffer, "a variable does not give its buffer");
			D3D11_SHADER_VARIABLE_DESC byName{};
			Check(buffer->GetVariableByName(v.Name)->GetDesc(&byName) == S_OK, "a variable is not found by its name");
		}
		D3D11_SHADER_VARIABLE_DESC past{};
		Check(buffer->GetVariableByIndex(desc.Variables)->GetDesc(&past) < 0, "the variable past the count reads");
	}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
	// Starts out null so that a refusal which never touches it still passes the check for no
	// object below.
	void* reflector = nullptr;
	const HRESULT result = D3DReflect(data, size, IID_ID3D11ShaderReflection, &reflector);
	if (result != S_OK) {
		Check(result == E_FAIL, "refused with " + std::to_string(result) + ", not E_FAIL");
		Check(reflector == nullptr, "a refusal gave an object");
		return 0;
	}
	Check(reflector != nullptr, "a success gave no object");
	auto* reflection = static_cast<ID3D11ShaderReflection*>(reflector);
	D3D11_SHADER_DESC desc{};
	Check(reflection->GetDesc(&desc) == S_OK, "the description does not read");
	Check(desc.ConstantBuffers <= 14, std::to_string(desc.ConstantBuffers) + " buffers, more than Direct3D binds");
	CheckSignature(reflection, desc.InputParameters, true);
	CheckSignature(reflection, desc.OutputParameters, false);
	for (UINT i = 0; i < desc.ConstantBuffers; ++i) {
		CheckBuffer(reflection, reflection->GetConstantBufferByIndex(i));
	}
	D3D11_SHADER_BUFFER_DESC past{};
	Check(reflection->GetConstantBufferByIndex(desc.ConstantBuffers)->GetDesc(&past) < 0, "the buffer past the count reads");
	// Release returns the count that remains. It comes last because the buffers, variables and
	// types read above belong to the reflection object and have no reference of their own.
	Check(reflection->Release() == 0, "the reflection object outlives its one reference");
	return 0;
}
