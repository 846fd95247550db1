// Turning compiled byte code into the game's shader records: the constant
// buffers "PerTechnique", "PerMaterial" and "PerGeometry" get slots of the
// game's buffer pools, every variable its offset at the game's constant
// index, and vertex shaders the game's vertex descriptor of their inputs.
#include "Core/SShaderCache.h"

#include "Format.h"

#include <REL/Relocation.h>
#include <RE/IDs.h>
#include <SKSE/Logger.h>

#include <cstring>
#include <new>

namespace VTL::SShaderCache
{
	namespace
	{
		using RE::BSGraphics::ConstantBufferPool;

		// Addresses of the game's own globals. Nothing here is owned, so nothing is freed. Each
		// pool array follows the order of kBufferNames.
		struct GameBuffers
		{
			ConstantBufferPool* vertexPools[3];
			ConstantBufferPool* pixelPools[3];
			void* vertexScratch;
			void* pixelScratch;
		};

		const GameBuffers& Buffers()
		{
			// Resolved once, at first use. Each global is itself the pool or scratch area, so its
			// address is used directly, without reading a pointer from it.
			static const GameBuffers buffers = [] {
				const auto pool = [](std::uint64_t id) { return reinterpret_cast<ConstantBufferPool*>(REL::ID(id).address()); };
				return GameBuffers{ { pool(RE::ID::g_VSPerTechniqueBuffers), pool(RE::ID::g_VSPerMaterialBuffers),
										pool(RE::ID::g_VSPerGeometryBuffers) },
					{ pool(RE::ID::g_PSPerTechniqueBuffers), pool(RE::ID::g_PSPerMaterialBuffers), pool(RE::ID::g_PSPerGeometryBuffers) },
					reinterpret_cast<void*>(REL::ID(RE::ID::g_VSConstantScratch).address()),
					reinterpret_cast<void*>(REL::ID(RE::ID::g_PSConstantScratch).address()) };
			}();
			return buffers;
		}

		// The index in this array is shared by the sizes, the pools and the record's slots;
		// changing the order here alone would bind constants to the wrong slot.
		constexpr const char* kBufferNames[3] = { "PerTechnique", "PerMaterial", "PerGeometry" };

		// Attribute k of the game's vertex descriptor: its 4-bit field and two flags.
		constexpr std::uint64_t Attribute(unsigned k) { return (0xFull << (4 * k)) | (1ull << (43 + k)) | (1ull << (53 + k)); }

		// What the log messages need to identify a shader. It keeps a reference to the shader, so
		// it must not outlive the call it was made for.
		struct Subject
		{
			ShaderClass shaderClass;
			const RE::BSShader& shader;
			std::uint32_t descriptor;

			std::string_view className() const { return GetShaderClassName(static_cast<std::int32_t>(shaderClass)); }
			std::string_view typeName() const { return GetShaderTypeName(shader.shaderType); }
		};

		// Writes one entry of the record's offset table. The array is passed by reference so that
		// its length, 20 or 64, is known and can be checked.
		template <std::size_t TableSize>
		void SetOffset(std::int8_t (&table)[TableSize], std::int32_t index, UINT byteOffset, std::string_view name, const Subject& subject)
		{
			// The table holds 8 bits of 4-byte units: beyond byte 1023 a value
			// would wrap onto the index of another constant.
			if (byteOffset >= 1024) {
				SKSE::log::error("Variable {} is out of the table's reach in {} shader {}::{}", name, subject.className(),
					subject.typeName(), subject.descriptor);
				// The entry keeps the value it had before.
				return;
			}
			// An index outside the table is dropped without a message.
			if (index >= 0 && static_cast<std::size_t>(index) < TableSize) {
				// The entry is an unsigned byte kept in a signed one: offset 512 gives 128, stored
				// as -128. A reader has to convert it back to uint8_t before multiplying by 4.
				table[index] = static_cast<std::int8_t>(static_cast<std::uint8_t>(byteOffset / 4));
			}
		}

		void UnknownName(std::string_view name, const Subject& subject)
		{
			SKSE::log::error("Unknown variable name {} in {} shader {}::{}", name, subject.className(), subject.typeName(), subject.descriptor);
		}

		std::uint64_t InputAttributes(ID3D11ShaderReflection& reflector, UINT count, const Subject& subject)
		{
			// Starts with the 4-bit field of attribute 0 filled but neither of its flags set.
			// POSITION then adds Attribute(1): the field 0xF0 and the bits 44 and 54.
			std::uint64_t bits = 15;
			bool texcoord2 = false;
			bool texcoord3 = false;
			for (UINT i = 0; i < count; ++i) {
				D3D11_SIGNATURE_PARAMETER_DESC input{};
				if (reflector.GetInputParameterDesc(i, &input) < 0) {
					SKSE::log::error("Failed to get input parameter {} descriptor for {} shader {}::{}", i, subject.className(),
						subject.typeName(), subject.descriptor);
					// An unreadable input is left out; the others still count.
					continue;
				}
				const std::string_view name = input.SemanticName != nullptr ? input.SemanticName : "";
				const UINT index = input.SemanticIndex;
				// Names are compared case-sensitively, and a semantic that matches no branch adds
				// no bits.
				if (name == "POSITION" && index == 0) {
					bits |= Attribute(1);
				} else if (name == "TEXCOORD") {
					if (index == 0) {
						bits |= Attribute(2);
					} else if (index == 1) {
						bits |= Attribute(3);
					} else if (index == 2) {
						texcoord2 = true;
					} else if (index == 3) {
						texcoord3 = true;
					} else if (index >= 4 && index <= 7) {
						// TEXCOORD4 to TEXCOORD7 share one attribute; OR makes it irrelevant how
						// many of them the shader has.
						bits |= Attribute(10);
					}
				} else if (index == 0) {
					if (name == "NORMAL") {
						bits |= Attribute(4);
					} else if (name == "BINORMAL") {
						bits |= Attribute(5);
					} else if (name == "COLOR") {
						bits |= Attribute(6);
					} else if (name == "BLENDWEIGHT") {
						bits |= Attribute(7);
					}
				}
			}
			// Decided after the loop, because TEXCOORD3 may be listed after TEXCOORD2. Both
			// together give attribute 8, TEXCOORD2 alone gives 9, and TEXCOORD3 alone adds
			// nothing.
			if (texcoord2) {
				bits |= texcoord3 ? Attribute(8) : Attribute(9);
			}
			return bits;
		}

		// Fills the offsets of one buffer's variables and, as its last step, the buffer's size. On
		// an early return size keeps the caller's value, so callers pass 0, which FillSlots turns
		// into the scratch area.
		template <std::size_t TableSize>
		void ReflectBuffer(ID3D11ShaderReflection& reflector, const char* bufferName, std::uint64_t& size,
			std::int8_t (&table)[TableSize], const Subject& subject)
		{
			// For an unknown name D3D reflection hands back a placeholder whose GetDesc fails, so
			// a missing buffer may show up at the second check rather than at this one. The object
			// belongs to the reflector and must not be released.
			ID3D11ShaderReflectionConstantBuffer* buffer = reflector.GetConstantBufferByName(bufferName);
			if (buffer == nullptr) {
				SKSE::log::warn("Buffer {} not found for {} shader {}::{}", bufferName, subject.className(), subject.typeName(), subject.descriptor);
				return;
			}
			D3D11_SHADER_BUFFER_DESC bufferDesc{};
			if (buffer->GetDesc(&bufferDesc) < 0) {
				SKSE::log::warn("Failed to get buffer {} descriptor for {} shader {}::{}", bufferName, subject.className(),
					subject.typeName(), subject.descriptor);
				return;
			}
			const auto shaderClass = static_cast<std::int32_t>(subject.shaderClass);
			for (UINT i = 0; i < bufferDesc.Variables; ++i) {
				ID3D11ShaderReflectionVariable* variable = buffer->GetVariableByIndex(i);
				D3D11_SHADER_VARIABLE_DESC desc{};
				if (variable == nullptr || variable->GetDesc(&desc) < 0) {
					SKSE::log::error("Failed to get variable descriptor for {} shader {}::{}", subject.className(), subject.typeName(),
						subject.descriptor);
					continue;
				}
				const std::string name = desc.Name != nullptr ? desc.Name : "";
				const std::int32_t index = GetVariableIndex(shaderClass, subject.shader, name.c_str());
				if (index != -1) {
					SetOffset(table, index, desc.StartOffset, name, subject);
				} else {
					UnknownName(name, subject);
				}
				// Looking up array elements one by one is done for image-space shaders alone;
				// other types are finished with the variable's own index.
				if (subject.shader.shaderType != kImageSpaceType) {
					continue;
				}
				D3D11_SHADER_TYPE_DESC type{};
				ID3D11ShaderReflectionType* reflectedType = variable->GetType();
				// Elements is 0 for a variable that is not an array.
				if (reflectedType == nullptr || reflectedType->GetDesc(&type) < 0 || type.Elements == 0) {
					continue;
				}
				const UINT elements = type.Elements;
				// When the plain name has no index, the name with its length is tried: an array
				// Foo of 4 elements is looked up as "Foo[4]" and gets the array's start offset.
				if (index == -1) {
					const std::string whole = Format("{}[{}]", name, elements);
					const std::int32_t wholeIndex = GetVariableIndex(shaderClass, subject.shader, whole.c_str());
					if (wholeIndex != -1) {
						SetOffset(table, wholeIndex, desc.StartOffset, whole, subject);
					} else {
						UnknownName(whole, subject);
					}
				} else if (elements > 1) {
					// Elements lie a whole number of registers apart: the
					// stride is the element's size rounded up to 16 bytes.
					const UINT stride = (desc.Size + elements - 1) / elements;
					// The reported size leaves out the padding after the last element. For
					// float[4] it is 3 * 16 + 4 = 52, so stride is 55 / 4 = 13 and elementStride
					// is 16.
					const UINT elementStride = (stride + 15) / 16 * 16;
					// Starts at 1, since the plain name has already recorded element 0. With a
					// stride of 16, element 2 lies 32 bytes in, 8 table units after the start.
					for (UINT j = 1; j < elements; ++j) {
						const std::string element = Format("{}[{}]", name, j);
						const std::int32_t elementIndex = GetVariableIndex(shaderClass, subject.shader, element.c_str());
						if (elementIndex != -1) {
							SetOffset(table, elementIndex, desc.StartOffset + j * elementStride, element, subject);
						} else {
							UnknownName(element, subject);
						}
					}
				}
			}
			// From bytes to 16-byte registers, rounded up: 80 bytes give 5. FillSlots uses this
			// number as the index into the pool.
			size = (static_cast<std::uint64_t>(bufferDesc.Size) + 15) / 16;
		}

		// Gives each slot its pooled buffer, or the scratch area when empty.
		void FillSlots(RE::BSGraphics::ConstantSlot (&slots)[3], const std::uint64_t (&sizes)[3], ConstantBufferPool* const (&pools)[3],
			void* scratch, const Subject& subject)
		{
			for (std::size_t i = 0; i < 3; ++i) {
				std::uint64_t size = sizes[i];
				// The size is an index into the pool, so a value equal to the pool size is already
				// out of range. Such a buffer is treated as empty and its slot gets the scratch
				// area.
				if (size >= RE::BSGraphics::kConstantBufferPoolSize) {
					SKSE::log::error("Buffer {} is too large for {} shader {}::{}", kBufferNames[i], subject.className(), subject.typeName(),
						subject.descriptor);
					size = 0;
				}
				if (size != 0) {
					// The buffer comes from the game's pool and is shared by shaders with the same
					// size; RecordDeleter does not release it.
					slots[i].buffer = (*pools[i])[size];
					slots[i].data = nullptr;
				} else {
					slots[i].buffer = nullptr;
					// The empty slots of one shader class all point to the same scratch memory, so
					// nothing written there can be relied on later.
					slots[i].data = scratch;
				}
			}
		}

		// Returns a reference the caller must release, or null if the byte code cannot be
		// reflected.
		ID3D11ShaderReflection* Reflect(ID3DBlob& byteCode)
		{
			void* reflector = nullptr;
			if (D3DReflect(byteCode.GetBufferPointer(), byteCode.GetBufferSize(), IID_ID3D11ShaderReflection, &reflector) < 0) {
				return nullptr;
			}
			return static_cast<ID3D11ShaderReflection*>(reflector);
		}

		void ReleaseObject(void* object)
		{
			if (object != nullptr) {
				// The cast from void* works because D3D11 shader interfaces derive from IUnknown
				// in a single line, so the pointer is the same for both.
				static_cast<IUnknown*>(object)->Release();
			}
		}
	}

	// The record and its byte code are one block from ::operator new, so it goes back through
	// ::operator delete; a plain delete would not match that allocation. The shader object is
	// released first, while the record can still be read.
	void RecordDeleter::operator()(RE::BSGraphics::VertexShader* record) const
	{
		ReleaseObject(record->shaderObject);
		::operator delete(record);
	}

	void RecordDeleter::operator()(RE::BSGraphics::PixelShader* record) const
	{
		ReleaseObject(record->shaderObject);
		// CreatePixelShader uses an ordinary new, so an ordinary delete matches.
		delete record;
	}

	// Fills in sizes, offsets and, for vertex shaders, the input descriptor. Whatever cannot be
	// read keeps its earlier value, so the caller must initialize all the outputs.
	template <std::size_t TableSize>
	void ReflectConstantBuffers(ID3D11ShaderReflection& reflector, std::uint64_t (&bufferSizes)[3], std::int8_t (&constantOffsets)[TableSize],
		std::uint64_t& vertexDesc, ShaderClass shaderClass, std::uint32_t descriptor, const RE::BSShader& shader)
	{
		const Subject subject{ shaderClass, shader, descriptor };
		D3D11_SHADER_DESC desc{};
		if (reflector.GetDesc(&desc) < 0) {
			SKSE::log::error("Failed to get shader descriptor for {} shader {}::{}", subject.className(), subject.typeName(), descriptor);
			return;
		}
		// Comes before the check for constant buffers, since a vertex shader without any still
		// needs its input descriptor.
		if (shaderClass == ShaderClass::Vertex) {
			vertexDesc = InputAttributes(reflector, desc.InputParameters, subject);
		}
		// Without this return, each of the three names would be logged as a missing buffer.
		if (desc.ConstantBuffers == 0) {
			return;
		}
		for (std::size_t i = 0; i < 3; ++i) {
			ReflectBuffer(reflector, kBufferNames[i], bufferSizes[i], constantOffsets, subject);
		}
	}

	// The template's body is in this source file, so other sources can link just to the sizes
	// instantiated here. A table of another length needs its own line.
	template void ReflectConstantBuffers<20>(ID3D11ShaderReflection&, std::uint64_t (&)[3], std::int8_t (&)[20], std::uint64_t&, ShaderClass,
		std::uint32_t, const RE::BSShader&);
	template void ReflectConstantBuffers<64>(ID3D11ShaderReflection&, std::uint64_t (&)[3], std::int8_t (&)[64], std::uint64_t&, ShaderClass,
		std::uint32_t, const RE::BSShader&);

	// Builds one block holding the record followed by a copy of the byte code, so the caller's
	// blob is not needed afterwards. The shader object is not created here. Returns null if
	// reflection fails.
	VertexShaderRecord CreateVertexShader(ID3DBlob& byteCode, const RE::BSShader& shader, std::uint32_t descriptor)
	{
		const std::size_t length = byteCode.GetBufferSize();
		void* memory = ::operator new(sizeof(RE::BSGraphics::VertexShader) + length);
		std::memset(memory, 0, sizeof(RE::BSGraphics::VertexShader));
		// From here on the smart pointer owns the block, so the early return below frees it
		// through RecordDeleter.
		VertexShaderRecord record(new (memory) RE::BSGraphics::VertexShader{});
		// The byte code begins exactly sizeof(VertexShader) bytes after the record's start;
		// together with byteCodeSize that is how it is found again.
		std::memcpy(reinterpret_cast<std::uint8_t*>(record.get()) + sizeof(RE::BSGraphics::VertexShader), byteCode.GetBufferPointer(), length);
		record->byteCodeSize = static_cast<std::uint32_t>(length);
		record->id = descriptor;

		ID3D11ShaderReflection* reflector = Reflect(byteCode);
		if (reflector == nullptr) {
			SKSE::log::error("Failed to reflect vertex shader {}::{}", GetShaderTypeName(shader.shaderType), descriptor);
			return nullptr;
		}
		// Zeroed because a buffer that is not found leaves its size alone, and 0 selects the
		// scratch area.
		std::uint64_t sizes[3]{};
		ReflectConstantBuffers(*reflector, sizes, record->constantOffsets, record->vertexDescriptor, ShaderClass::Vertex, descriptor, shader);
		const GameBuffers& buffers = Buffers();
		FillSlots(record->constantBuffers, sizes, buffers.vertexPools, buffers.vertexScratch, { ShaderClass::Vertex, shader, descriptor });
		// The record holds copied numbers and pointers to the game's buffers, nothing that belongs
		// to the reflector.
		reflector->Release();
		return record;
	}

	PixelShaderRecord CreatePixelShader(ID3DBlob& byteCode, const RE::BSShader& shader, std::uint32_t descriptor)
	{
		// Unlike a vertex record, this one carries no copy of the byte code.
		PixelShaderRecord record(new RE::BSGraphics::PixelShader{});
		record->id = descriptor;
		ID3D11ShaderReflection* reflector = Reflect(byteCode);
		if (reflector == nullptr) {
			SKSE::log::error("Failed to reflect pixel shader {}::{}", GetShaderTypeName(shader.shaderType), descriptor);
			return nullptr;
		}
		std::uint64_t sizes[3]{};
		// Fills the parameter for the input descriptor, which is written for vertex shaders alone.
		std::uint64_t unused = 0;
		ReflectConstantBuffers(*reflector, sizes, record->constantOffsets, unused, ShaderClass::Pixel, descriptor, shader);
		const GameBuffers& buffers = Buffers();
		FillSlots(record->constantBuffers, sizes, buffers.pixelPools, buffers.pixelScratch, { ShaderClass::Pixel, shader, descriptor });
		reflector->Release();
		return record;
	}
}
