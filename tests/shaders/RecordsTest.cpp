// Building the game's shader records from byte code whose reflection the test
// gives exactly (fixture code): the vertex descriptor of the inputs, the
// three buffer slots and the constant table, and every log line on the way.
#include <VtlD3DCompilerSim.h>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <map>
#include <sstream>

#include <game/Shaders.h>

#include "Core/SShaderCache.h"
#include "KitFixture.h"

namespace
{
	using VTL::ShaderClass;
	using vtldxc::sim::ReflectionCall;
	namespace S = VTL::SShaderCache;

	// One reflection call to make fail. The case loop passes the three fields on as they stand, so
	// a case that names the call alone hands over index -1 and an empty buffer name.
	struct Failure
	{
		ReflectionCall call;
		int index{ -1 };
		std::string buffer;
	};

	class ShaderRecords : public vtltest::KitFixture
	{
	protected:
		// The default logger is replaced after the base class has set up, so lines logged from
		// then on land in logText. The pattern leaves out the time and the logger's name, which
		// lets the cases compare whole lines such as "[error] ...".
		void SetUp() override
		{
			KitFixture::SetUp();
			auto log = std::make_shared<spdlog::logger>("records", std::make_shared<spdlog::sinks::ostream_sink_mt>(logText));
			log->set_pattern("[%l] %v");
			spdlog::set_default_logger(std::move(log));
		}
		// The last case of a test leaves its injected failures in place; clearing them here keeps
		// them from the test that runs next.
		void TearDown() override { vtldxc::sim::ClearReflectionFailures(); }

		// Returns the lines logged since the last call and empties the stream, so a case sees its
		// own lines alone. With nothing logged, getline fails at once and the list is empty.
		std::vector<std::string> TakeLog()
		{
			std::vector<std::string> lines;
			std::istringstream in(logText.str());
			for (std::string line; std::getline(in, line);) {
				lines.push_back(line);
			}
			logText.str("");
			return lines;
		}

		// The bytes are copied into the blob because the vector ends with this function. The
		// caller owns the blob's reference and must Release it.
		static ID3DBlob* Code(const vtldxc::sim::FixtureReflection& fixture)
		{
			const std::vector<std::uint8_t> bytes = vtldxc::sim::FixtureCode(fixture);
			ID3DBlob* blob = nullptr;
			D3DCreateBlob(bytes.size(), &blob);
			std::memcpy(blob->GetBufferPointer(), bytes.data(), bytes.size());
			return blob;
		}

		// The id's address holds the pool itself, and the result is its array of buffers. The
		// checks index it by buffer size in registers, so a buffer of 3 registers is expected at
		// entry 3.
		static void* const* Pool(std::uint64_t id) { return *reinterpret_cast<RE::BSGraphics::ConstantBufferPool*>(REL::ID(id).address()); }

		std::ostringstream logText;
	};

	vtldxc::sim::FixtureReflection Inputs(std::vector<vtldxc::sim::FixtureInput> inputs)
	{
		vtldxc::sim::FixtureReflection fixture;
		fixture.inputs = std::move(inputs);
		return fixture;
	}
}

// Builds a vertex record for each list of inputs and compares the descriptor bits, then shows that
// a pixel shader with inputs leaves those bits alone.
TEST_F(ShaderRecords, VertexInputsGiveTheGamesVertexDescriptor)
{
	struct Case
	{
		const char* name;
		std::vector<vtldxc::sim::FixtureInput> inputs;
		std::uint64_t descriptor;
	};
	// Inputs OR their bits onto a base of 15. COLOR 0 gives 0x080200000F000000, and the first row
	// is that value with the bits of POSITION and TEXCOORD 0 added. TEXCOORD 2 gives other bits
	// when TEXCOORD 3 is there too, even listed after it, while TEXCOORD 3 alone adds nothing. The
	// last row stays at 15: names are case-sensitive and those indices are not known.
	const Case cases[] = {
		{ "position, texcoord 0, colour", { { "POSITION", 0 }, { "TEXCOORD", 0 }, { "COLOR", 0 } }, 0x08C230000F000FFFull },
		{ "texcoord 1, normal, binormal, blend weight", { { "TEXCOORD", 1 }, { "NORMAL", 0 }, { "BINORMAL", 0 }, { "BLENDWEIGHT", 0 } },
			15 | 0x010040000000F000ull | 0x02008000000F0000ull | 0x0401000000F00000ull | 0x10040000F0000000ull },
		{ "texcoord 2 and 3", { { "TEXCOORD", 3 }, { "TEXCOORD", 2 } }, 15 | 0x2008000F00000000ull },
		{ "texcoord 2 alone", { { "TEXCOORD", 2 } }, 15 | 0x401000F000000000ull },
		{ "texcoord 3 alone", { { "TEXCOORD", 3 } }, 15 },
		{ "texcoord 5", { { "TEXCOORD", 5 } }, 15 | 0x80200F0000000000ull },
		{ "other names and indices", { { "position", 0 }, { "NORMAL", 1 }, { "COLOR", 1 }, { "TEXCOORD", 8 } }, 15 },
	};
	RE::BSShader* sky = game::PassShaderOfType(2);
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		ID3DBlob* code = Code(Inputs(c.inputs));
		// The 3 is the shader's descriptor: it comes back as the record's id, and it is the number
		// after "Sky::" in the log lines of the next test.
		S::VertexShaderRecord record = S::CreateVertexShader(*code, *sky, 3);
		ASSERT_NE(record, nullptr);
		EXPECT_EQ(record->vertexDescriptor, c.descriptor);
		EXPECT_EQ(record->id, 3u);
		// Building the record makes no Direct3D shader, so the pointer is still null at this
		// point.
		EXPECT_EQ(record->shaderObject, nullptr);
		EXPECT_EQ(record->byteCodeSize, code->GetBufferSize());
		// The record carries its own copy of the byte code, starting 0x68 bytes into it, so the
		// blob can be released while the record lives on.
		EXPECT_EQ(std::memcmp(reinterpret_cast<const std::uint8_t*>(record.get()) + 0x68, code->GetBufferPointer(), code->GetBufferSize()), 0);
		code->Release();
	}
	// A pixel shader gets no vertex bits, whatever its inputs.
	auto fixture = Inputs({ { "POSITION", 0 }, { "TEXCOORD", 0 } });
	fixture.vertex = false;
	ID3DBlob* code = Code(fixture);
	void* reflector = nullptr;
	ASSERT_EQ(D3DReflect(code->GetBufferPointer(), code->GetBufferSize(), IID_ID3D11ShaderReflection, &reflector), S_OK);
	std::uint64_t sizes[3]{};
	// A pixel shader's offset table has 64 entries; a vertex shader's has 20.
	std::int8_t table[64]{};
	std::uint64_t vertexBits = 0;
	// Called directly, because vertexBits is its output and can be read here without a record. It
	// stays 0 and does not even get the base value 15.
	S::ReflectConstantBuffers(*static_cast<ID3D11ShaderReflection*>(reflector), sizes, table, vertexBits, ShaderClass::Pixel, 3, *sky);
	EXPECT_EQ(vertexBits, 0u);
	static_cast<IUnknown*>(reflector)->Release();
	code->Release();
	// Code without any constant buffers logs no warning about the three missing ones; those lines
	// appear once a shader has at least one buffer.
	EXPECT_THAT(TakeLog(), testing::IsEmpty());
}

// Runs each case through the creation of a vertex or pixel record and checks the log, the three
// slots and the whole offset table, with reflection calls failing where the case says so.
TEST_F(ShaderRecords, BuffersVariablesAndFailures)
{
	using vtldxc::sim::FixtureBuffer;
	struct Case
	{
		const char* name;
		ShaderClass shaderClass;
		RE::BSShader* shader;
		std::vector<FixtureBuffer> buffers;
		std::vector<Failure> failures;
		bool record;
		// In registers of 16 bytes, in the order PerTechnique, PerMaterial, PerGeometry: 48 bytes
		// make 3, and 160 bytes make 10.
		std::uint64_t sizes[3];
		// Constant index to offset in 4-byte units, read as a signed byte. World at byte 36 gives
		// 9; VParams at byte 512 gives 128, which the signed entry holds as -128. Byte 1024 would
		// need 256, which does not fit a byte, hence the error for ShallowColor.
		std::map<int, int> table;  // entries that are not zero
		// The complete log in order; a missing, extra or swapped line fails the case.
		std::vector<std::string> log;
	};
	RE::BSShader* sky = game::PassShaderOfType(2);
	RE::BSShader* water = game::PassShaderOfType(3);
	// Image-space constants: X known whole and by elements, Y only as Y[4].
	RE::BSShader* imagespace = game::CreateImagespaceShader("BSImagespaceShaderCopy", "ISCopy", { "V" },
		{ "P", "Q", "R", "X", "X[1]", "X[2]", "X[3]", "Y[4]" });
	// Image-space indices are places in the shader's own name list, so X is 3, X[1] is 4 and Y[4]
	// is 7. X starts at byte 32 and takes 52 bytes for 4 elements: a stride of 16 and a last
	// element of 4. Its entries are therefore 8, 12, 16 and 20. Y at byte 96 is found under its
	// whole-array name and gives 24, though plain Y is still logged as unknown.
	const std::vector<Case> cases = {
		{ "no constant buffers: three empty slots, a table of zeros", ShaderClass::Vertex, sky, {}, {}, true, { 0, 0, 0 }, {}, {} },
		{ "sizes in registers and offsets in 4-byte units", ShaderClass::Vertex, sky,
			{ { "PerTechnique", 48, { { "WorldViewProj", 0, 64, 0 }, { "World", 36, 4, 0 } } },
				{ "PerGeometry", 16, { { "VParams", 512, 16, 0 } } } },
			{}, true, { 3, 0, 1 }, { { 1, 9 }, { 6, -128 } }, { "[warning] Failed to get buffer PerMaterial descriptor for Vertex shader Sky::3" } },
		{ "beyond byte 1023 a variable is out of reach; unknown names are errors", ShaderClass::Pixel, water,
			{ { "PerMaterial", 1040, { { "ShallowColor", 1024, 16, 0 }, { "DeepColor", 16, 16, 0 }, { "Unknown", 32, 4, 0 } } } }, {},
			true, { 0, 65, 0 }, { { 2, 4 } },
			{ "[warning] Failed to get buffer PerTechnique descriptor for Pixel shader Water::3",
				"[error] Variable ShallowColor is out of the table's reach in Pixel shader Water::3",
				"[error] Unknown variable name Unknown in Pixel shader Water::3",
				"[warning] Failed to get buffer PerGeometry descriptor for Pixel shader Water::3",
				"[error] Buffer PerMaterial is too large for Pixel shader Water::3" } },
		{ "image-space arrays: elements at the stride, a whole-array name", ShaderClass::Pixel, imagespace,
			{ { "PerGeometry", 160, { { "X", 32, 52, 4 }, { "Y", 96, 64, 4 }, { "R", 8, 4, 0 } } } }, {}, true, { 0, 0, 10 },
			{ { 2, 2 }, { 3, 8 }, { 4, 12 }, { 5, 16 }, { 6, 20 }, { 7, 24 } },
			{ "[warning] Failed to get buffer PerTechnique descriptor for Pixel shader ImageSpace::3",
				"[warning] Failed to get buffer PerMaterial descriptor for Pixel shader ImageSpace::3",
				"[error] Unknown variable name Y in Pixel shader ImageSpace::3" } },
		{ "an image-space array whose element names are missing", ShaderClass::Pixel, imagespace,
			{ { "PerGeometry", 64, { { "Q", 0, 48, 3 } } } }, {}, true, { 0, 0, 4 }, {},
			{ "[warning] Failed to get buffer PerTechnique descriptor for Pixel shader ImageSpace::3",
				"[warning] Failed to get buffer PerMaterial descriptor for Pixel shader ImageSpace::3",
				"[error] Unknown variable name Q[1] in Pixel shader ImageSpace::3",
				"[error] Unknown variable name Q[2] in Pixel shader ImageSpace::3" } },
		{ "no reflection: no record", ShaderClass::Vertex, sky, {}, { { ReflectionCall::Reflect } }, false, {}, {},
			{ "[error] Failed to reflect vertex shader Sky::3" } },
		{ "no reflection of a pixel shader", ShaderClass::Pixel, sky, {}, { { ReflectionCall::Reflect } }, false, {}, {},
			{ "[error] Failed to reflect pixel shader Sky::3" } },
		{ "no description: empty slots, zeros", ShaderClass::Vertex, sky, { { "PerGeometry", 16, { { "World", 4, 4, 0 } } } },
			{ { ReflectionCall::GetDesc } }, true, { 0, 0, 0 }, {}, { "[error] Failed to get shader descriptor for Vertex shader Sky::3" } },
		{ "a buffer not found, a variable without description", ShaderClass::Vertex, sky,
			{ { "PerMaterial", 32, { { "World", 4, 4, 0 }, { "EyePosition", 20, 12, 0 } } } },
			{ { ReflectionCall::GetConstantBufferByName, -1, "PerTechnique" }, { ReflectionCall::VariableGetDesc, 0, "PerMaterial" } },
			true, { 0, 2, 0 }, { { 4, 5 } },
			{ "[warning] Buffer PerTechnique not found for Vertex shader Sky::3",
				"[error] Failed to get variable descriptor for Vertex shader Sky::3",
				"[warning] Failed to get buffer PerGeometry descriptor for Vertex shader Sky::3" } },
		{ "a buffer without description", ShaderClass::Vertex, sky, { { "PerGeometry", 32, { { "World", 4, 4, 0 } } } },
			{ { ReflectionCall::BufferGetDesc, -1, "PerGeometry" } }, true, { 0, 0, 0 }, {},
			{ "[warning] Failed to get buffer PerTechnique descriptor for Vertex shader Sky::3",
				"[warning] Failed to get buffer PerMaterial descriptor for Vertex shader Sky::3",
				"[warning] Failed to get buffer PerGeometry descriptor for Vertex shader Sky::3" } },
		{ "an image-space array whose type cannot be read counts as no array", ShaderClass::Pixel, imagespace,
			{ { "PerGeometry", 64, { { "X", 0, 64, 4 } } } }, { { ReflectionCall::TypeGetDesc, 0, "PerGeometry" } }, true, { 0, 0, 4 },
			{},
			{ "[warning] Failed to get buffer PerTechnique descriptor for Pixel shader ImageSpace::3",
				"[warning] Failed to get buffer PerMaterial descriptor for Pixel shader ImageSpace::3" } },
		{ "an input without description", ShaderClass::Vertex, sky, {}, { { ReflectionCall::GetInputParameterDesc, 0 } }, true, { 0, 0, 0 },
			{}, { "[error] Failed to get input parameter 0 descriptor for Vertex shader Sky::3" } },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		// Failures of the case before would otherwise stay in force for this one.
		vtldxc::sim::ClearReflectionFailures();
		for (const Failure& failure : c.failures) {
			vtldxc::sim::InjectReflectionFailure(failure.call, failure.index, failure.buffer);
		}
		vtldxc::sim::FixtureReflection fixture;
		fixture.vertex = c.shaderClass == ShaderClass::Vertex;
		// The same input in all cases, so the vertex ones can also check the descriptor, and a
		// failure at input parameter 0 has an input to hit.
		fixture.inputs = { { "COLOR", 0 } };
		fixture.buffers = c.buffers;
		ID3DBlob* code = Code(fixture);
		// These stay null when no record comes back, which is how the checks below tell that case.
		RE::BSGraphics::ConstantSlot* slots = nullptr;
		const std::int8_t* table = nullptr;
		std::size_t tableSize = 0;
		// Declared outside the branches because slots and table point into the record, which has
		// to live until the end of the checks.
		S::VertexShaderRecord vertex;
		S::PixelShaderRecord pixel;
		if (c.shaderClass == ShaderClass::Vertex) {
			vertex = S::CreateVertexShader(*code, *c.shader, 3);
			if (vertex) {
				slots = vertex->constantBuffers;
				table = vertex->constantOffsets;
				tableSize = 20;
				std::uint64_t expected = 15 | 0x080200000F000000ull;  // the fixture's COLOR 0
				// Without the shader's description the descriptor is 0; when only the input's
				// description fails, the base 15 is still there.
				if (!c.failures.empty() && c.failures[0].call == ReflectionCall::GetDesc) {
					expected = 0;
				} else if (!c.failures.empty() && c.failures[0].call == ReflectionCall::GetInputParameterDesc) {
					expected = 15;
				}
				EXPECT_EQ(vertex->vertexDescriptor, expected);
			}
		} else {
			pixel = S::CreatePixelShader(*code, *c.shader, 3);
			if (pixel) {
				slots = pixel->constantBuffers;
				table = pixel->constantOffsets;
				tableSize = 64;
			}
		}
		// Released before the slots and table are read, and before the continue below, so cases
		// without a record let go of the blob too.
		code->Release();
		EXPECT_EQ(slots != nullptr, c.record);
		// Taken before the continue, so that lines of a case without a record are checked and do
		// not spill into the next case.
		EXPECT_EQ(TakeLog(), c.log);
		if (slots == nullptr) {
			continue;
		}
		const bool vertexRecord = c.shaderClass == ShaderClass::Vertex;
		const std::uint64_t pools[2][3] = { { RE::ID::g_VSPerTechniqueBuffers, RE::ID::g_VSPerMaterialBuffers, RE::ID::g_VSPerGeometryBuffers },
			{ RE::ID::g_PSPerTechniqueBuffers, RE::ID::g_PSPerMaterialBuffers, RE::ID::g_PSPerGeometryBuffers } };
		void* scratch = reinterpret_cast<void*>(REL::ID(vertexRecord ? RE::ID::g_VSConstantScratch : RE::ID::g_PSConstantScratch).address());
		for (std::size_t i = 0; i < 3; ++i) {
			SCOPED_TRACE(i);
			// A size at or past the pool's length is expected as an empty slot, which goes with
			// the "too large" error of the 1040-byte buffer.
			const std::uint64_t size = c.sizes[i] < RE::BSGraphics::kConstantBufferPoolSize ? c.sizes[i] : 0;
			if (size == 0) {
				EXPECT_EQ(slots[i].buffer, nullptr);
				// An empty slot has no buffer and points its data at the scratch memory of its
				// shader class; a filled slot has a buffer from the pool and null data.
				EXPECT_EQ(slots[i].data, scratch);
			} else {
				EXPECT_EQ(slots[i].buffer, Pool(pools[vertexRecord ? 0 : 1][i])[size]);
				EXPECT_EQ(slots[i].data, nullptr);
			}
		}
		// Goes over the whole table, so an offset written under a wrong index shows up as well.
		for (std::size_t i = 0; i < tableSize; ++i) {
			const auto it = c.table.find(static_cast<int>(i));
			EXPECT_EQ(table[i], it != c.table.end() ? it->second : 0) << "entry " << i;
		}
	}
}

// Names constants on both sides of each table's end and checks that the last entry is written and
// the bytes behind the table are not.
TEST_F(ShaderRecords, IndicesBeyondTheTableAreNeverWritten)
{
	// Image-space lists long enough to name index 20 (vertex) and 64 (pixel).
	std::vector<std::string> names;
	// Names C0 to C69, so a name's number is its index in both lists.
	for (int i = 0; i < 70; ++i) {
		names.push_back(fmt::format("C{}", i));
	}
	RE::BSImagespaceShader* shader = game::CreateImagespaceShader("BSImagespaceShaderCopy", "ISCopy", names, names);
	vtldxc::sim::FixtureReflection fixture;
	// C19 and C63 fall on the last entries of the vertex and pixel tables, C20 and C64 one past
	// them. Their byte offsets 4, 8 and 12 make the entries 1, 2 and 3.
	fixture.buffers = { { "PerGeometry", 16, { { "C19", 4, 4, 0 }, { "C20", 8, 4, 0 }, { "C63", 12, 4, 0 }, { "C64", 12, 4, 0 } } } };
	const std::vector<std::uint8_t> bytes = vtldxc::sim::FixtureCode(fixture);
	for (const ShaderClass shaderClass : { ShaderClass::Vertex, ShaderClass::Pixel }) {
		void* reflector = nullptr;
		ASSERT_EQ(D3DReflect(bytes.data(), bytes.size(), IID_ID3D11ShaderReflection, &reflector), S_OK);
		auto* reflection = static_cast<ID3D11ShaderReflection*>(reflector);
		std::uint64_t sizes[3]{};
		std::uint64_t vertexBits = 0;
		// The table with a canary behind it.
		const auto reflect = [&]<std::size_t N>(std::integral_constant<std::size_t, N>) {
			// Both arrays are of single bytes, so the canary follows the table without padding. A
			// write of C20 in the vertex run, or C64 in the pixel run, would change its first
			// byte.
			struct
			{
				std::int8_t table[N];
				std::uint8_t canary[8];
			} guarded{ {}, { 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA } };
			S::ReflectConstantBuffers(*reflection, sizes, guarded.table, vertexBits, shaderClass, 0, *shader);
			EXPECT_THAT(guarded.canary, testing::Each(0xAA));
			// Copied out because guarded ends with the call.
			return std::vector<std::int8_t>(guarded.table, guarded.table + N);
		};
		if (shaderClass == ShaderClass::Vertex) {
			EXPECT_EQ(reflect(std::integral_constant<std::size_t, 20>{})[19], 1);
		} else {
			const auto table = reflect(std::integral_constant<std::size_t, 64>{});
			EXPECT_EQ(table[20], 2);
			EXPECT_EQ(table[63], 3);
		}
		reflection->Release();
	}
}
