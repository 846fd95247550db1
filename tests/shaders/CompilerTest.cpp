// The HLSL compiler stand-in: real compilations of files by glslang, and the
// reflection of the SPIR-V they give, laid out by Direct3D's packing.
#include <VtlD3DCompilerSim.h>
#include <d3dcompiler.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "SpirvModules.h"
#include "TestGame.h"

namespace
{
	using testing::HasSubstr;

	// Drives the compiler simulator through the real D3DCompileFromFile and D3DReflect signatures
	// and checks what comes back. The Compiler fixture writes HLSL into a temporary folder,
	// compiles it into a Compiled, which owns the resulting blobs, and hands the code to
	// D3DReflect. The simulator keeps process-wide state, its record of compilations and its
	// injected reflection failures, so the fixture clears the one before and the other after each
	// test. Later tests skip the compiler and reflect hand-made fixtures or assembled SPIR-V. Wide
	// copies char by char, so it suits ASCII paths only.
	std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

	// Owns one reference to each blob, so it is handed on by reference: a copy would release the
	// same blobs a second time.
	struct Compiled
	{
		// Starts as a failure, so a Compiled that was never filled in cannot pass for a success.
		HRESULT result{ E_FAIL };
		ID3DBlob* code{ nullptr };
		ID3DBlob* messages{ nullptr };

		~Compiled()
		{
			// Either pointer may be null: a failed compilation leaves no code, and a missing file
			// leaves neither code nor messages.
			for (ID3DBlob* blob : { code, messages }) {
				if (blob != nullptr) {
					blob->Release();
				}
			}
		}
		// Reads the messages as a C string up to their terminating null. With no messages it gives
		// an empty string, so it can be streamed into an assertion whatever the outcome.
		std::string text() const { return messages != nullptr ? static_cast<const char*>(messages->GetBufferPointer()) : ""; }
	};

	class Compiler : public testing::Test
	{
	protected:
		// Tests that count compilations rely on the record starting empty.
		void SetUp() override { vtldxc::sim::ClearCompilations(); }
		// Injected failures would otherwise outlive the test and hit the reflections of the next
		// one in the same process.
		void TearDown() override { vtldxc::sim::ClearReflectionFailures(); }

		// The name may hold subfolders, which are created first. Loops reuse one name, so each
		// case's text has to replace the previous one.
		std::string Write(const std::string& name, const std::string& text)
		{
			const auto path = folders.root() / name;
			std::filesystem::create_directories(path.parent_path());
			vtltest::WriteFile(path, text);
			return path.string();
		}

		// Needs a fresh Compiled: the call overwrites both blob pointers without releasing what
		// they held. The entry point is fixed, so each source must define main.
		void Compile(Compiled& out, const std::string& path, const char* target = "ps_5_0", const D3D_SHADER_MACRO* macros = nullptr)
		{
			out.result = D3DCompileFromFile(Wide(path).c_str(), macros, D3D_COMPILE_STANDARD_FILE_INCLUDE, "main", target,
				D3DCOMPILE_OPTIMIZATION_LEVEL3, 0, &out.code, &out.messages);
		}

		// The caller owns the returned reference and must release it. The check is an EXPECT
		// because gtest's ASSERT macros return without a value and so cannot be used in a function
		// that returns one.
		ID3D11ShaderReflection* Reflect(ID3DBlob* code)
		{
			void* reflector = nullptr;
			EXPECT_EQ(D3DReflect(code->GetBufferPointer(), code->GetBufferSize(), IID_ID3D11ShaderReflection, &reflector), S_OK);
			return static_cast<ID3D11ShaderReflection*>(reflector);
		}

		vtltest::TempFolders folders;
	};

	// A pixel shader reading every member of one buffer.
	std::string BufferShader(const std::string& body, const std::string& use)
	{
		// The use expression must come to a scalar, as it scales the position: "A + B.x" gives
		// "return p * (A + B.x);".
		return "cbuffer PerGeometry { " + body + " };\nfloat4 main(float4 p : SV_POSITION) : SV_TARGET { return p * (" + use + "); }\n";
	}
}

TEST_F(Compiler, DefinesReachTheSourceAndIncludesAreReadBesideTheirIncluder)
{
	// The header lies in Shaders/Inc, next to Main.hlsl, and is included by its bare name, so it
	// is found only if the search starts from the including file's folder.
	Write("Shaders/Inc/Values.hlsli", "#define FROM_INCLUDE 2.0\n");
	const std::string path = Write("Shaders/Inc/Main.hlsl",
		"#include \"Values.hlsli\"\n"
		"#ifndef WANTED\n#error WANTED missing\n#endif\n"
		"#if COUNT != 3\n#error COUNT is not 3\n#endif\n"
		"float4 main(float4 p : SV_POSITION) : SV_TARGET { return p * FROM_INCLUDE * COUNT; }\n");
	// The pair of nulls ends the list. WANTED has a null definition, which still satisfies
	// #ifndef, while COUNT must arrive as 3 or the source stops at its own #error.
	const D3D_SHADER_MACRO macros[] = { { "WANTED", nullptr }, { "COUNT", "3" }, { nullptr, nullptr } };
	Compiled ok;
	Compile(ok, path, "ps_5_0", macros);
	ASSERT_EQ(ok.result, S_OK) << ok.text();
	ASSERT_NE(ok.code, nullptr);
	EXPECT_EQ(*static_cast<const std::uint32_t*>(ok.code->GetBufferPointer()), 0x07230203u) << "SPIR-V";

	const auto compilations = vtldxc::sim::Compilations();
	// One entry for one call: reading the include does not count as a compilation.
	ASSERT_EQ(compilations.size(), 1u);
	EXPECT_EQ(compilations[0].path, Wide(path));
	EXPECT_EQ(compilations[0].target, "ps_5_0");
	// The value of D3DCOMPILE_OPTIMIZATION_LEVEL3, which Compile passes.
	EXPECT_EQ(compilations[0].flags, 0x8000u);
	EXPECT_EQ(compilations[0].effectFlags, 0u);
	// The compilation is recorded under the thread that made the call.
	EXPECT_EQ(compilations[0].thread, std::this_thread::get_id());
	// Three array entries give two macros, as the terminator is not recorded.
	ASSERT_EQ(compilations[0].macros.size(), 2u);
	EXPECT_EQ(compilations[0].macros[0].first, "WANTED");
	// A null definition is kept as an absent value, distinct from an empty string.
	EXPECT_FALSE(compilations[0].macros[0].second.has_value());
	EXPECT_EQ(compilations[0].macros[1].second, "3");

	Compiled missingMacro;
	// The same file without macros reaches the first #error, which shows that the success above
	// depended on them.
	Compile(missingMacro, path);
	EXPECT_LT(missingMacro.result, 0);
	EXPECT_THAT(missingMacro.text(), HasSubstr("WANTED missing"));

	// Other flags compile alike and are kept as given.
	Compiled debug;
	debug.result = D3DCompileFromFile(Wide(path).c_str(), macros, D3D_COMPILE_STANDARD_FILE_INCLUDE, "main", "ps_5_0",
		D3DCOMPILE_DEBUG, 2, &debug.code, &debug.messages);
	ASSERT_EQ(debug.result, S_OK) << debug.text();
	EXPECT_EQ(vtldxc::sim::Compilations().back().flags, 1u);
	EXPECT_EQ(vtldxc::sim::Compilations().back().effectFlags, 2u);
}

TEST_F(Compiler, FailuresCarryGlslangsTextButAMissingFileNone)
{
	Compiled missingFile;
	Compile(missingFile, (folders.root() / "Nowhere.hlsl").string());
	// The HRESULT form of Win32's "file not found", error 2. The cast is needed because HRESULT is
	// signed and the literal is not.
	EXPECT_EQ(static_cast<std::uint32_t>(missingFile.result), 0x80070002u);
	EXPECT_EQ(missingFile.messages, nullptr);
	EXPECT_EQ(missingFile.code, nullptr);

	Compiled missingInclude;
	// Here the file itself exists and only its include is absent, so there is a message and it
	// names the include.
	Compile(missingInclude, Write("Broken/Include.hlsl", "#include \"Absent.hlsli\"\nfloat4 main() : SV_TARGET { return 0; }\n"));
	EXPECT_LT(missingInclude.result, 0);
	EXPECT_THAT(missingInclude.text(), HasSubstr("Absent.hlsli"));

	Compiled syntax;
	// The semicolon after "return 0" is left out on purpose.
	Compile(syntax, Write("Broken/Syntax.hlsl", "float4 main() : SV_TARGET { return 0 }\n"));
	EXPECT_LT(syntax.result, 0);
	EXPECT_EQ(syntax.code, nullptr);
	EXPECT_THAT(syntax.text(), HasSubstr("ERROR"));
	EXPECT_THAT(syntax.text(), HasSubstr("Syntax.hlsl"));
}

TEST_F(Compiler, ConstantBuffersAreLaidOutByDirect3DsPacking)
{
	struct Case
	{
		const char* body;
		const char* use;
		const char* variable;
		// In bytes. A member that would cross a 16-byte register moves to the next: after float2
		// A, a float3 B would span 8 to 20, so it starts at 16.
		UINT offset;
		// The last array element is not padded: float F[3] takes two strides of 16 plus 4, so 36,
		// and a following float G fits at 36.
		UINT size;
		// Zero for anything that is not an array, a single struct included.
		UINT elements;
		// The end of the last member rounded up to whole registers: N at 64 ends at 68, which
		// gives 80.
		UINT bufferSize;
	};
	// Structs differ from plain arrays in what may follow them. S[2] of a one-float struct is 20
	// bytes long, yet b starts at 32, not 20, because a member after a struct opens a new
	// register. The nested case applies this twice: s ends at 20, c goes to 32, T is 36 long and d
	// lands at 48, so the buffer takes 64.
	const Case cases[] = {
		{ "float A; float3 B;", "A + B.x", "B", 4, 12, 0, 16 },
		{ "float2 A; float3 B;", "A.x + B.x", "B", 16, 12, 0, 32 },
		{ "float F[3]; float G;", "F[1] + G", "F", 0, 36, 3, 48 },
		{ "float F[3]; float G;", "F[1] + G", "G", 36, 4, 0, 48 },
		{ "float2 S[3]; float T;", "S[1].x + T", "T", 40, 4, 0, 48 },
		{ "struct { float a; float3 b; } St; float P;", "St.a + P", "St", 0, 16, 0, 32 },
		{ "struct { float a; float3 b; } St; float P;", "St.a + P", "P", 16, 4, 0, 32 },
		{ "float A; float B : packoffset(c1.y);", "A + B", "B", 20, 4, 0, 32 },
		{ "row_major float4x4 M; float N;", "M[0].x + N", "N", 64, 4, 0, 80 },
		{ "float4 V[2]; float L;", "V[0].x + L", "V", 0, 32, 2, 48 },
		{ "float4x4 M[2]; float Q;", "M[1][0].x + Q", "M", 0, 128, 2, 144 },
		{ "float4x4 M[2]; float Q;", "M[1][0].x + Q", "Q", 128, 4, 0, 144 },
		{ "struct { float4 a; float b; } R[2];", "R[1].b", "R", 0, 52, 2, 64 },
		{ "struct { float a; } S[2]; float b;", "S[1].a + b", "S", 0, 20, 2, 48 },
		{ "struct { float a; } S[2]; float b;", "S[1].a + b", "b", 32, 4, 0, 48 },
		{ "struct { float a; } S[2][2]; float b;", "S[1][1].a + b", "b", 64, 4, 0, 80 },
		{ "struct { struct { float a; } s[2]; float c; } T; float d;", "T.s[1].a + T.c + d", "T", 0, 36, 0, 64 },
		{ "float A : packoffset(c2); float B : packoffset(c0);", "A + B", "A", 32, 4, 0, 48 },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::string(c.body) + " / " + c.variable);
		// Declared inside the loop so that each case's blobs are released before the next.
		Compiled compiled;
		Compile(compiled, Write("Packing.hlsl", BufferShader(c.body, c.use)));
		ASSERT_EQ(compiled.result, S_OK) << compiled.text();
		ID3D11ShaderReflection* reflector = Reflect(compiled.code);
		ASSERT_NE(reflector, nullptr);
		// Buffers, variables and types belong to the reflector and have no Release of their own,
		// so they may be used only until the reflector is released.
		ID3D11ShaderReflectionConstantBuffer* buffer = reflector->GetConstantBufferByName("PerGeometry");
		D3D11_SHADER_BUFFER_DESC bufferDesc{};
		ASSERT_EQ(buffer->GetDesc(&bufferDesc), S_OK);
		EXPECT_EQ(bufferDesc.Size, c.bufferSize);
		ID3D11ShaderReflectionVariable* variable = buffer->GetVariableByName(c.variable);
		D3D11_SHADER_VARIABLE_DESC desc{};
		ASSERT_EQ(variable->GetDesc(&desc), S_OK);
		EXPECT_EQ(desc.StartOffset, c.offset);
		EXPECT_EQ(desc.Size, c.size);
		D3D11_SHADER_TYPE_DESC type{};
		ASSERT_EQ(variable->GetType()->GetDesc(&type), S_OK);
		EXPECT_EQ(type.Elements, c.elements);
		reflector->Release();
	}
}

TEST_F(Compiler, BuffersBesideArraysOfResourcesAndStructuredBuffersAreReflected)
{
	struct Case
	{
		const char* resources;
		const char* use;
	};
	// Each row puts another kind of resource in front of the same constant buffer, whose layout
	// must not change because of it.
	const Case cases[] = {
		{ "Texture2D Tex[2]; SamplerState Samp;", "Tex[1].Sample(Samp, p.xy)" },
		{ "Texture2D Tex; SamplerState Samps[2];", "Tex.Sample(Samps[1], p.xy)" },
		{ "StructuredBuffer<float4> Items;", "Items[1]" },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.resources);
		Compiled compiled;
		Compile(compiled, Write("Resources.hlsl", std::string(c.resources) +
			"\ncbuffer PerGeometry { float4 Colour; float Level; };\n"
			"float4 main(float4 p : SV_POSITION) : SV_TARGET { return (" + c.use + ") * Colour + Level; }\n"));
		ASSERT_EQ(compiled.result, S_OK) << compiled.text();
		ID3D11ShaderReflection* reflector = Reflect(compiled.code);
		ASSERT_NE(reflector, nullptr);
		D3D11_SHADER_BUFFER_DESC bufferDesc{};
		ASSERT_EQ(reflector->GetConstantBufferByName("PerGeometry")->GetDesc(&bufferDesc), S_OK);
		// Colour fills bytes 0 to 16 and Level ends at 20, rounded up to 32.
		EXPECT_EQ(bufferDesc.Size, 32u);
		D3D11_SHADER_VARIABLE_DESC level{};
		ASSERT_EQ(reflector->GetConstantBufferByName("PerGeometry")->GetVariableByName("Level")->GetDesc(&level), S_OK);
		EXPECT_EQ(level.StartOffset, 16u);
		reflector->Release();
	}
}

TEST_F(Compiler, ReflectionGivesBuffersInOrderInputsByTheirSemanticsAndFailsWhereAsked)
{
	const std::string path = Write("Vertex.hlsl",
		"cbuffer PerTechnique { float4 First; float4 Second; };\n"
		"cbuffer PerGeometry { float4 Third; };\n"
		"struct In { float4 p : POSITION; float2 uv : texcoord3; float4 c : COLOR0; float4 unread : NORMAL; };\n"
		"float4 main(In i) : SV_POSITION { return i.p * First + Second + Third + i.uv.x + i.c; }\n");
	Compiled compiled;
	Compile(compiled, path, "vs_5_0");
	ASSERT_EQ(compiled.result, S_OK) << compiled.text();
	ID3D11ShaderReflection* reflector = Reflect(compiled.code);
	D3D11_SHADER_DESC desc{};
	ASSERT_EQ(reflector->GetDesc(&desc), S_OK);
	EXPECT_EQ(desc.ConstantBuffers, 2u);
	// The upper half of Version holds the shader kind, the lower half the shader model.
	EXPECT_EQ(desc.Version >> 16, static_cast<UINT>(D3D11_SHVER_VERTEX_SHADER));
	// The unread NORMAL drops out; names come upper-cased, trailing digits are the index.
	ASSERT_EQ(desc.InputParameters, 3u);
	// The source's "texcoord3" becomes TEXCOORD with index 3; POSITION has no digits and gets
	// index 0.
	const std::pair<std::string, UINT> expected[] = { { "POSITION", 0 }, { "TEXCOORD", 3 }, { "COLOR", 0 } };
	for (UINT i = 0; i < 3; ++i) {
		D3D11_SIGNATURE_PARAMETER_DESC input{};
		ASSERT_EQ(reflector->GetInputParameterDesc(i, &input), S_OK);
		EXPECT_EQ(input.SemanticName, expected[i].first);
		EXPECT_EQ(input.SemanticIndex, expected[i].second);
	}
	D3D11_SHADER_BUFFER_DESC bufferDesc{};
	ASSERT_EQ(reflector->GetConstantBufferByIndex(0)->GetDesc(&bufferDesc), S_OK);
	EXPECT_STREQ(bufferDesc.Name, "PerTechnique");
	EXPECT_EQ(bufferDesc.Variables, 2u);
	D3D11_SHADER_VARIABLE_DESC variable{};
	ASSERT_EQ(reflector->GetConstantBufferByIndex(0)->GetVariableByIndex(1)->GetDesc(&variable), S_OK);
	EXPECT_STREQ(variable.Name, "Second");
	EXPECT_EQ(variable.StartOffset, 16u);

	// As the real call: an unknown buffer name gives an object whose GetDesc fails.
	ID3D11ShaderReflectionConstantBuffer* unknown = reflector->GetConstantBufferByName("PerMaterial");
	ASSERT_NE(unknown, nullptr);
	EXPECT_LT(unknown->GetDesc(&bufferDesc), 0);

	using vtldxc::sim::ReflectionCall;
	// The number selects the parameter, so index 0 still succeeds below while index 1 fails.
	// Injections also act on a reflector that already exists.
	vtldxc::sim::InjectReflectionFailure(ReflectionCall::GetInputParameterDesc, 1);
	vtldxc::sim::InjectReflectionFailure(ReflectionCall::GetConstantBufferByName, -1, "PerGeometry");
	// For a variable the number is its index and the string names its buffer: only the first
	// variable of PerTechnique fails.
	vtldxc::sim::InjectReflectionFailure(ReflectionCall::VariableGetDesc, 0, "PerTechnique");
	D3D11_SIGNATURE_PARAMETER_DESC input{};
	EXPECT_EQ(reflector->GetInputParameterDesc(0, &input), S_OK);
	EXPECT_LT(reflector->GetInputParameterDesc(1, &input), 0);
	// An injected failure gives a null pointer, unlike the unknown name above, which gives an
	// object.
	EXPECT_EQ(reflector->GetConstantBufferByName("PerGeometry"), nullptr);
	ID3D11ShaderReflectionConstantBuffer* technique = reflector->GetConstantBufferByName("PerTechnique");
	EXPECT_LT(technique->GetVariableByIndex(0)->GetDesc(&variable), 0);
	EXPECT_EQ(technique->GetVariableByIndex(1)->GetDesc(&variable), S_OK);
	reflector->Release();

	// Comes last because it makes D3DReflect itself fail, on code that reflected well at the start
	// of the test.
	vtldxc::sim::InjectReflectionFailure(ReflectionCall::Reflect);
	void* none = nullptr;
	EXPECT_LT(D3DReflect(compiled.code->GetBufferPointer(), compiled.code->GetBufferSize(), IID_ID3D11ShaderReflection, &none), 0);
	EXPECT_EQ(none, nullptr);
}

TEST_F(Compiler, FixtureCodeReflectsExactlyAsGiven)
{
	vtldxc::sim::FixtureReflection fixture;
	fixture.vertex = false;
	fixture.inputs = { { "TEXCOORD", 5 } };
	// Offset 1030 and size 7 fit no packing rule, so they come back unchanged only if the
	// fixture's numbers are passed through and not laid out afresh.
	fixture.buffers = { { "PerMaterial", 48, { { "X", 1030, 7, 4 } } } };
	const std::vector<std::uint8_t> code = vtldxc::sim::FixtureCode(fixture);
	void* reflector = nullptr;
	ASSERT_EQ(D3DReflect(code.data(), code.size(), IID_ID3D11ShaderReflection, &reflector), S_OK);
	auto* reflection = static_cast<ID3D11ShaderReflection*>(reflector);
	D3D11_SHADER_DESC desc{};
	ASSERT_EQ(reflection->GetDesc(&desc), S_OK);
	EXPECT_EQ(desc.Version >> 16, static_cast<UINT>(D3D11_SHVER_PIXEL_SHADER));
	EXPECT_EQ(desc.InputParameters, 1u);
	D3D11_SHADER_VARIABLE_DESC variable{};
	ASSERT_EQ(reflection->GetConstantBufferByName("PerMaterial")->GetVariableByIndex(0)->GetDesc(&variable), S_OK);
	EXPECT_EQ(variable.StartOffset, 1030u);
	EXPECT_EQ(variable.Size, 7u);
	reflection->Release();
}

TEST_F(Compiler, ReflectionRefusesMalformedCode)
{
	for (const vtltest::MalformedModule& module : vtltest::MalformedModules()) {
		SCOPED_TRACE(module.name);
		const std::vector<std::uint32_t> words = vtltest::AssembleSpirv(module.assembly);
		// A non-null start value makes the null check below prove that a failed call writes to the
		// pointer.
		int earlier = 0;
		void* reflector = &earlier;  // the call clears what the pointer held
		EXPECT_EQ(D3DReflect(words.data(), words.size() * sizeof(std::uint32_t), IID_ID3D11ShaderReflection, &reflector), E_FAIL);
		EXPECT_EQ(reflector, nullptr);
	}
}

TEST_F(Compiler, ReflectionTakesCodeUpToItsLimitsAtAnyAddress)
{
	struct Case
	{
		const char* name;
		std::string assembly;
		UINT buffers;  // "PerGeometry", one or more; 0: no buffer
		UINT bufferSize;  // of the first
		UINT semanticIndex;  // of the one input, if any
	};
	// The extremes that must still be accepted: 4096 registers of 16 bytes make 65536, and
	// 4294967295 is the largest index a 32-bit UINT holds.
	const Case cases[] = {
		{ "a buffer of 4096 registers", vtltest::SpirvModule(vtltest::FloatVectors({ 4096 })), 1, 65536, 0 },
		{ "types nested 64 deep", vtltest::SpirvModule(vtltest::NestedArrays(63)), 1, 16, 0 },
		{ "14 buffers", vtltest::SpirvModule(vtltest::Buffers(14)), 14, 16, 0 },
		{ "the largest semantic index",
			vtltest::SpirvModule(vtltest::InputWithSemantic("TEXCOORD4294967295"), "%input"), 0, 0, 4294967295u },
		{ "an input listed twice, which counts once",
			vtltest::SpirvModule(vtltest::InputWithSemantic("TEXCOORD5"), "%input %input"), 0, 0, 5 },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		const std::vector<std::uint32_t> words = vtltest::AssembleSpirv(c.assembly);
		// The code one byte past an aligned address, as a caller's bytes may lie.
		std::vector<std::uint8_t> bytes(words.size() * sizeof(std::uint32_t) + 1);
		// The spare byte in front shifts the code off its 4-byte alignment, so the reflection
		// cannot count on reading whole words in place. The call gets the size without that byte.
		std::memcpy(bytes.data() + 1, words.data(), words.size() * sizeof(std::uint32_t));
		void* reflector = nullptr;
		ASSERT_EQ(D3DReflect(bytes.data() + 1, bytes.size() - 1, IID_ID3D11ShaderReflection, &reflector), S_OK);
		auto* reflection = static_cast<ID3D11ShaderReflection*>(reflector);
		D3D11_SHADER_DESC desc{};
		ASSERT_EQ(reflection->GetDesc(&desc), S_OK);
		EXPECT_EQ(desc.ConstantBuffers, c.buffers);
		// A case tests either buffers or an input; those with no buffers must have exactly one
		// input, even where the module lists it twice.
		if (c.buffers != 0) {
			D3D11_SHADER_BUFFER_DESC buffer{};
			ASSERT_EQ(reflection->GetConstantBufferByName("PerGeometry")->GetDesc(&buffer), S_OK);
			EXPECT_EQ(buffer.Size, c.bufferSize);
		} else {
			ASSERT_EQ(desc.InputParameters, 1u);
			D3D11_SIGNATURE_PARAMETER_DESC input{};
			ASSERT_EQ(reflection->GetInputParameterDesc(0, &input), S_OK);
			EXPECT_STREQ(input.SemanticName, "TEXCOORD");
			EXPECT_EQ(input.SemanticIndex, c.semanticIndex);
		}
		reflection->Release();
	}
}
