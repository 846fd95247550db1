#pragma once
// Hand-made SPIR-V modules: an assembler for them, and the malformed modules
// that reflection refuses, each of which once crashed it or would. The
// compiler tests reflect them; the reflection fuzz target keeps them among
// its seeds.

#include <cstdint>
#include <string>
#include <vector>

namespace vtltest
{
	// The words of a module given as SPIR-V assembly; throws when the text
	// does not assemble.
	std::vector<std::uint32_t> AssembleSpirv(const std::string& text);

	// A fragment shader's module around `body`: its capabilities, entry point
	// and an empty `main`. `body` holds names, decorations, types and
	// variables; `interface` the entry point's variables (as "%input").
	std::string SpirvModule(const std::string& body, const std::string& interface = {});

	// Bodies of modules: a buffer "PerGeometry" of `levels` arrays of one
	// element around a float; one of arrays of float4 of those lengths (the
	// innermost first); `count` buffers "PerGeometry" of one float4; an input
	// %input of that semantic.
	std::string NestedArrays(int levels);
	std::string FloatVectors(const std::vector<std::uint32_t>& lengths);
	std::string Buffers(int count);
	std::string InputWithSemantic(const std::string& semantic);

	struct MalformedModule
	{
		std::string name;  // what is wrong with it, fit for a file name
		std::string assembly;
	};
	std::vector<MalformedModule> MalformedModules();
}
