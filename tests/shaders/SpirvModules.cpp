#include "SpirvModules.h"

#include <spirv-tools/libspirv.hpp>

#include <stdexcept>

namespace vtltest
{
	namespace
	{
		// A uniform buffer "PerGeometry" of type %Buffer; `types` declares
		// %Buffer and what it is made of.
		std::string Buffer(const std::string& types, const std::string& decorations = {})
		{
			return "OpName %Buffer \"PerGeometry\"\n"
			       "OpDecorate %Buffer Block\n" +
			       decorations + types +
			       "%pointer = OpTypePointer Uniform %Buffer\n"
			       "%buffer = OpVariable %pointer Uniform\n";
		}

		std::string MemberNameAt(const char* index)
		{
			return Buffer("%float = OpTypeFloat 32\n"
						  "%Buffer = OpTypeStruct %float\n",
				std::string("OpMemberName %Buffer ") + index + " \"x\"\n");
		}

		// Structs of two members of the struct before, `levels` times over
		// a float: 2^levels floats reached on as many paths.
		std::string DoublingStructs(int levels)
		{
			std::string types = "%float = OpTypeFloat 32\n%S0 = OpTypeStruct %float\n";
			for (int i = 1; i <= levels; ++i) {
				const std::string inner = "%S" + std::to_string(i - 1);
				types += "%S" + std::to_string(i) + " = OpTypeStruct " + inner + " " + inner + "\n";
			}
			const std::string top = "%S" + std::to_string(levels);
			types += "%Buffer = OpTypeStruct " + top + " " + top + "\n";
			// An offset sends the layout through glslang's own sizes too.
			return Buffer(types, "OpMemberDecorate %Buffer 0 Offset 0\n");
		}
	}

	std::vector<std::uint32_t> AssembleSpirv(const std::string& text)
	{
		spvtools::SpirvTools tools(SPV_ENV_UNIVERSAL_1_0);
		std::string messages;
		tools.SetMessageConsumer([&](spv_message_level_t, const char*, const spv_position_t& position, const char* message) {
			messages += "line " + std::to_string(position.line + 1) + ": " + message + "\n";
		});
		std::vector<std::uint32_t> words;
		if (!tools.Assemble(text, &words, SPV_TEXT_TO_BINARY_OPTION_NONE)) {
			throw std::runtime_error("the module does not assemble:\n" + messages + text);
		}
		return words;
	}

	std::string SpirvModule(const std::string& body, const std::string& interface)
	{
		return "OpCapability Shader\n"
		       "OpExtension \"SPV_GOOGLE_hlsl_functionality1\"\n"
		       "OpMemoryModel Logical GLSL450\n"
		       "OpEntryPoint Fragment %main \"main\"" +
		       (interface.empty() ? "" : " " + interface) +
		       "\n"
		       "OpExecutionMode %main OriginUpperLeft\n" +
		       body +
		       "%void = OpTypeVoid\n"
		       "%function = OpTypeFunction %void\n"
		       "%main = OpFunction %void None %function\n"
		       "%entry = OpLabel\n"
		       "OpReturn\n"
		       "OpFunctionEnd\n";
	}

	std::string NestedArrays(int levels)
	{
		std::string types = "%uint = OpTypeInt 32 0\n%one = OpConstant %uint 1\n%A0 = OpTypeFloat 32\n";
		for (int i = 1; i <= levels; ++i) {
			types += "%A" + std::to_string(i) + " = OpTypeArray %A" + std::to_string(i - 1) + " %one\n";
		}
		return Buffer(types + "%Buffer = OpTypeStruct %A" + std::to_string(levels) + "\n");
	}

	std::string FloatVectors(const std::vector<std::uint32_t>& lengths)
	{
		std::string types = "%float = OpTypeFloat 32\n%A0 = OpTypeVector %float 4\n%uint = OpTypeInt 32 0\n";
		for (std::size_t i = 1; i <= lengths.size(); ++i) {
			const std::string n = std::to_string(i);
			types += "%length" + n + " = OpConstant %uint " + std::to_string(lengths[i - 1]) + "\n";
			types += "%A" + n + " = OpTypeArray %A" + std::to_string(i - 1) + " %length" + n + "\n";
		}
		return Buffer(types + "%Buffer = OpTypeStruct %A" + std::to_string(lengths.size()) + "\n");
	}

	std::string Buffers(int count)
	{
		std::string body = Buffer("%float = OpTypeFloat 32\n"
								  "%float4 = OpTypeVector %float 4\n"
								  "%Buffer = OpTypeStruct %float4\n");
		for (int i = 1; i < count; ++i) {
			body += "%buffer" + std::to_string(i) + " = OpVariable %pointer Uniform\n";
		}
		return body;
	}

	std::string InputWithSemantic(const std::string& semantic)
	{
		return "OpDecorateString %input UserSemantic \"" + semantic +
		       "\"\n"
		       "OpDecorate %input Location 0\n"
		       "%float = OpTypeFloat 32\n"
		       "%float4 = OpTypeVector %float 4\n"
		       "%inputPointer = OpTypePointer Input %float4\n"
		       "%input = OpVariable %inputPointer Input\n";
	}

	std::vector<MalformedModule> MalformedModules()
	{
		return {
			// Each once wrote past the end of the member names, or threw
			// std::bad_alloc through the library's C entry.
			{ "member-name-index-ffffffff", SpirvModule(MemberNameAt("4294967295")) },
			{ "member-name-index-08000000", SpirvModule(MemberNameAt("134217728")) },
			// Each once recursed without end.
			{ "self-referential-array", SpirvModule(Buffer("%uint = OpTypeInt 32 0\n"
														   "%two = OpConstant %uint 2\n"
														   "%array = OpTypeArray %array %two\n"
														   "%Buffer = OpTypeStruct %array\n")) },
			{ "self-referential-struct", SpirvModule(Buffer("%float = OpTypeFloat 32\n"
															"%Buffer = OpTypeStruct %float %Buffer\n")) },
			// One level past the deepest nesting taken (each level is one
			// more call down the layout).
			{ "types-nested-65-deep", SpirvModule(NestedArrays(64)) },
			// Once laid out in time that doubles with each level.
			{ "structs-doubling-48-deep", SpirvModule(DoublingStructs(48)) },
			// One register more than a Direct3D buffer holds; sizes that
			// once wrapped, at 32 bits to a buffer of one register and at 64
			// bits to an empty one.
			{ "buffer-of-4097-registers", SpirvModule(FloatVectors({ 4097 })) },
			{ "array-size-past-32-bits", SpirvModule(FloatVectors({ 0x10000001 })) },
			{ "array-size-past-64-bits", SpirvModule(FloatVectors({ 0x80000000, 0x20000000 })) },
			// One buffer more than Direct3D binds: buffers without number,
			// each laid out anew, once took memory without bound.
			{ "fifteen-constant-buffers", SpirvModule(Buffers(15)) },
			// Once threw std::out_of_range through the library's C entry; and
			// an index that once lost its high bits.
			{ "semantic-index-past-64-bits", SpirvModule(InputWithSemantic("TEXCOORD99999999999999999999"), "%input") },
			{ "semantic-index-past-32-bits", SpirvModule(InputWithSemantic("TEXCOORD4294967296"), "%input") },
		};
	}
}
