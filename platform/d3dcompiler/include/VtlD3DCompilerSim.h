#pragma once
// Test controls of the HLSL compiler stand-in: a gate that holds
// compilations, a record of every compilation, injected failures of the
// reflection calls, and fixture code whose reflection is given exactly.

#include "d3dcompiler.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#define VTL_D3DCOMPILER_SIM_API __attribute__((visibility("default")))

namespace vtldxc::sim
{
	struct Compilation
	{
		std::wstring path;
		// Name and definition of each macro before the terminating entry; no
		// definition for a macro defined without a value.
		std::vector<std::pair<std::string, std::optional<std::string>>> macros;
		std::string target;
		// The compile flags and the effect flags, as given.
		UINT flags{ 0 };
		UINT effectFlags{ 0 };
		std::thread::id thread;
		// The code it gave; empty while it runs and when it failed.
		std::vector<std::uint8_t> code;
	};

	// Every compilation since the last clear, in the order they started.
	VTL_D3DCOMPILER_SIM_API std::vector<Compilation> Compilations();
	VTL_D3DCOMPILER_SIM_API void ClearCompilations();

	// While held, a compilation waits once it is recorded, before it compiles.
	VTL_D3DCOMPILER_SIM_API void HoldCompilations();
	VTL_D3DCOMPILER_SIM_API void ReleaseCompilations();
	// Waits until `count` compilations wait at the gate; false on timeout.
	VTL_D3DCOMPILER_SIM_API bool WaitForHeldCompilations(std::size_t count, std::chrono::milliseconds timeout);

	enum class ReflectionCall
	{
		Reflect,                  // D3DReflect
		GetDesc,                  // the shader's description
		GetInputParameterDesc,    // one input parameter (index: the parameter)
		GetConstantBufferByName,  // gives null (name: the buffer)
		BufferGetDesc,            // a buffer's description (name: the buffer)
		VariableGetDesc,          // a variable's description (name: its buffer, index: its position)
		TypeGetDesc,              // a variable's type (name: its buffer, index: its position)
	};
	// Makes matching calls fail from now on: any index when `index` is -1, any
	// buffer when `buffer` is empty.
	VTL_D3DCOMPILER_SIM_API void InjectReflectionFailure(ReflectionCall call, int index = -1, const std::string& buffer = {});
	VTL_D3DCOMPILER_SIM_API void ClearReflectionFailures();

	struct FixtureVariable
	{
		std::string name;
		UINT startOffset;
		UINT size;
		UINT elements;  // 0: not an array
	};
	struct FixtureBuffer
	{
		std::string name;
		UINT size;
		std::vector<FixtureVariable> variables;
	};
	struct FixtureInput
	{
		std::string semanticName;
		UINT semanticIndex;
	};
	struct FixtureReflection
	{
		bool vertex{ true };
		std::vector<FixtureInput> inputs;
		std::vector<FixtureBuffer> buffers;
	};
	// Code whose reflection is exactly the fixture (not SPIR-V; it does not
	// reach a device as a real shader would).
	VTL_D3DCOMPILER_SIM_API std::vector<std::uint8_t> FixtureCode(const FixtureReflection& reflection);
}
