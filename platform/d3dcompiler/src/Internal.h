#pragma once
// What the compiler stand-in's files share: the blob, the reflected shape of
// compiled code, and the test controls' hooks.

#include <VtlD3DCompilerSim.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vtldxc
{
	ID3DBlob* MakeBlob(const void* data, std::size_t size);

	struct TypeShape
	{
		D3D_SHADER_VARIABLE_CLASS typeClass{ D3D_SVC_SCALAR };
		D3D_SHADER_VARIABLE_TYPE type{ D3D_SVT_FLOAT };
		UINT rows{ 1 };
		UINT columns{ 1 };
		UINT elements{ 0 };
		UINT members{ 0 };
	};

	struct VariableShape
	{
		std::string name;
		UINT startOffset{ 0 };
		UINT size{ 0 };
		TypeShape type;
	};

	struct BufferShape
	{
		std::string name;
		UINT size{ 0 };
		std::vector<VariableShape> variables;
	};

	struct InputShape
	{
		std::string semanticName;
		UINT semanticIndex{ 0 };
		UINT reg{ 0 };
	};

	struct ShaderShape
	{
		bool vertex{ true };
		std::vector<InputShape> inputs;
		std::vector<InputShape> outputs;
		std::vector<BufferShape> buffers;
	};

	// The shape of SPIR-V code, or none when the words do not parse or hold
	// what no compiler gives (see d3dcompiler.h).
	std::optional<ShaderShape> ReflectSpirv(const std::uint32_t* words, std::size_t count);
	// The shape of fixture code made by sim::FixtureCode, or none.
	std::optional<ShaderShape> FixtureShape(const void* data, std::size_t size);

	// Whether a test asked this reflection call to fail.
	bool ReflectionFails(sim::ReflectionCall call, int index, std::string_view buffer);

	// Records a compilation and waits at the gate while it is held; gives
	// the record's number.
	std::size_t EnterCompilation(sim::Compilation compilation);
	// Keeps the code a recorded compilation gave.
	void RecordCode(std::size_t compilation, const void* code, std::size_t size);
}
