// The reflection object of compiled code: its description, its input and
// output signature, and its constant buffers with their variables and types.
// Buffer, variable and type objects belong to the reflection object.
#include "Internal.h"

#include <atomic>
#include <cstring>
#include <memory>

namespace vtldxc
{
	namespace
	{
		using sim::ReflectionCall;

		struct BufferObject;

		// The index and buffer are those of the variable that the type belongs to; they serve only
		// to let ReflectionFails pick out this object.
		struct TypeObject
		{
			ID3D11ShaderReflectionType face;
			const VariableShape* variable{ nullptr };  // null: the invalid type
			const BufferObject* buffer{ nullptr };
			int index{ 0 };
		};

		// Holds its type by value, so the two share one lifetime. The buffer pointer refers back
		// to the owner and owns nothing.
		struct VariableObject
		{
			ID3D11ShaderReflectionVariable face;
			const VariableShape* variable{ nullptr };  // null: the invalid variable
			BufferObject* buffer{ nullptr };
			int index{ 0 };
			TypeObject type;
		};

		struct BufferObject
		{
			ID3D11ShaderReflectionConstantBuffer face;
			const BufferShape* buffer{ nullptr };  // null: the invalid buffer
			// Held by pointer because callers keep the address of each face; growing the vector
			// must not move the objects.
			std::vector<std::unique_ptr<VariableObject>> variables;
			VariableObject invalidVariable;
		};

		// Owns everything reachable from it. The count starts at 1 for the caller of D3DReflect.
		// The objects below point into `shape`, so it must not be changed or moved once they are
		// set up.
		struct Reflection
		{
			ID3D11ShaderReflection face;
			std::atomic<ULONG> refs{ 1 };
			ShaderShape shape;
			std::vector<std::unique_ptr<BufferObject>> buffers;
			BufferObject invalidBuffer;
		};

		// Turns the interface pointer a caller holds back into the object around it. This works
		// only while `face` is the first member of each object, so nothing may be declared before
		// it.
		template <class Object, class Face>
		Object* From(Face* face)
		{
			return reinterpret_cast<Object*>(face);
		}

		std::string_view BufferName(const BufferObject* buffer)
		{
			return buffer != nullptr && buffer->buffer != nullptr ? std::string_view(buffer->buffer->name) : std::string_view();
		}

		// Types.
		HRESULT TypeGetDesc(ID3D11ShaderReflectionType* face, D3D11_SHADER_TYPE_DESC* desc)
		{
			const auto* type = From<TypeObject>(face);
			// The invalid type fails before the test hook is asked, so the hook sees only calls on
			// real types.
			if (desc == nullptr || type->variable == nullptr || ReflectionFails(ReflectionCall::TypeGetDesc, type->index, BufferName(type->buffer))) {
				return E_FAIL;
			}
			const TypeShape& shape = type->variable->type;
			*desc = {};
			desc->Class = shape.typeClass;
			desc->Type = shape.type;
			desc->Rows = shape.rows;
			desc->Columns = shape.columns;
			desc->Elements = shape.elements;
			desc->Members = shape.members;
			return S_OK;
		}

		const void* const kTypeTable[] = { reinterpret_cast<const void*>(&TypeGetDesc) };

		// Variables.
		HRESULT VariableGetDesc(ID3D11ShaderReflectionVariable* face, D3D11_SHADER_VARIABLE_DESC* desc)
		{
			const auto* variable = From<VariableObject>(face);
			if (desc == nullptr || variable->variable == nullptr ||
				ReflectionFails(ReflectionCall::VariableGetDesc, variable->index, BufferName(variable->buffer))) {
				return E_FAIL;
			}
			*desc = {};
			// Points into the reflection's shape, so the name is valid only until the last
			// Release.
			desc->Name = variable->variable->name.c_str();
			desc->StartOffset = variable->variable->startOffset;
			desc->Size = variable->variable->size;
			desc->uFlags = 0x2;  // used
			desc->StartTexture = 0xFFFFFFFF;
			desc->StartSampler = 0xFFFFFFFF;
			return S_OK;
		}

		// The invalid variable gives its own invalid type, never null, so a chain of calls on a
		// missing variable ends in a failing GetDesc.
		ID3D11ShaderReflectionType* VariableGetType(ID3D11ShaderReflectionVariable* face) { return &From<VariableObject>(face)->type.face; }

		ID3D11ShaderReflectionConstantBuffer* VariableGetBuffer(ID3D11ShaderReflectionVariable* face)
		{
			// Never null: InitBuffer passes itself for the invalid variable too.
			return &From<VariableObject>(face)->buffer->face;
		}

		// The order is that of the interface's methods, since callers reach each function by its
		// slot. Moving an entry would send calls to the wrong function.
		const void* const kVariableTable[] = {
			reinterpret_cast<const void*>(&VariableGetDesc),
			reinterpret_cast<const void*>(&VariableGetType),
			reinterpret_cast<const void*>(&VariableGetBuffer),
		};

		// A null shape makes both the variable and its type invalid. Shape and buffer are kept as
		// pointers, so both must already be at their final address.
		void InitVariable(VariableObject& object, const VariableShape* shape, BufferObject* buffer, int index)
		{
			object.face.lpVtbl = kVariableTable;
			object.variable = shape;
			object.buffer = buffer;
			object.index = index;
			object.type.face.lpVtbl = kTypeTable;
			object.type.variable = shape;
			object.type.buffer = buffer;
			object.type.index = index;
		}

		// Buffers.
		HRESULT BufferGetDesc(ID3D11ShaderReflectionConstantBuffer* face, D3D11_SHADER_BUFFER_DESC* desc)
		{
			const auto* buffer = From<BufferObject>(face);
			// The -1 stands for no index: the hook tells buffers apart by name.
			if (desc == nullptr || buffer->buffer == nullptr || ReflectionFails(ReflectionCall::BufferGetDesc, -1, buffer->buffer->name)) {
				return E_FAIL;
			}
			*desc = {};
			desc->Name = buffer->buffer->name.c_str();
			desc->Type = D3D_CT_CBUFFER;
			desc->Variables = static_cast<UINT>(buffer->variables.size());
			desc->Size = buffer->buffer->size;
			return S_OK;
		}

		ID3D11ShaderReflectionVariable* BufferGetVariableByIndex(ID3D11ShaderReflectionConstantBuffer* face, UINT index)
		{
			auto* buffer = From<BufferObject>(face);
			// With two variables, indices 0 and 1 give real objects and 2 gives the invalid one.
			return index < buffer->variables.size() ? &buffer->variables[index]->face : &buffer->invalidVariable.face;
		}

		ID3D11ShaderReflectionVariable* BufferGetVariableByName(ID3D11ShaderReflectionConstantBuffer* face, LPCSTR name)
		{
			auto* buffer = From<BufferObject>(face);
			// The first match wins when names repeat, and a null name matches nothing.
			for (auto& variable : buffer->variables) {
				if (name != nullptr && variable->variable->name == name) {
					return &variable->face;
				}
			}
			return &buffer->invalidVariable.face;
		}

		const void* const kBufferTable[] = {
			reinterpret_cast<const void*>(&BufferGetDesc),
			reinterpret_cast<const void*>(&BufferGetVariableByIndex),
			reinterpret_cast<const void*>(&BufferGetVariableByName),
		};

		void InitBuffer(BufferObject& object, const BufferShape* shape)
		{
			object.face.lpVtbl = kBufferTable;
			object.buffer = shape;
			// Done before the early return, because lookups on the invalid buffer hand out this
			// object as well.
			InitVariable(object.invalidVariable, nullptr, &object, -1);
			if (shape == nullptr) {
				return;
			}
			for (std::size_t i = 0; i < shape->variables.size(); ++i) {
				auto variable = std::make_unique<VariableObject>();
				InitVariable(*variable, &shape->variables[i], &object, static_cast<int>(i));
				object.variables.push_back(std::move(variable));
			}
		}

		// The reflection object.
		HRESULT QueryInterface(IUnknown* face, REFIID riid, void** object)
		{
			if (object == nullptr) {
				return E_POINTER;
			}
			if (!IsEqualGUID(riid, IID_IUnknown) && !IsEqualGUID(riid, IID_ID3D11ShaderReflection)) {
				*object = nullptr;
				return E_NOINTERFACE;
			}
			// The new reference belongs to the caller, who must release it.
			From<Reflection>(face)->refs.fetch_add(1);
			*object = face;
			return S_OK;
		}

		ULONG AddRef(IUnknown* face) { return From<Reflection>(face)->refs.fetch_add(1) + 1; }

		ULONG Release(IUnknown* face)
		{
			// fetch_sub gives the count before the subtraction, so exactly one thread sees zero
			// and deletes. The result is kept in a local because the object may be gone by the
			// return. Deletion also ends every buffer, variable, type and name handed out.
			const ULONG left = From<Reflection>(face)->refs.fetch_sub(1) - 1;
			if (left == 0) {
				delete From<Reflection>(face);
			}
			return left;
		}

		HRESULT GetDesc(ID3D11ShaderReflection* face, D3D11_SHADER_DESC* desc)
		{
			if (desc == nullptr || ReflectionFails(ReflectionCall::GetDesc, -1, {})) {
				return E_FAIL;
			}
			const ShaderShape& shape = From<Reflection>(face)->shape;
			*desc = {};
			// The stage sits in the high half and the shader model in the low byte: a vertex
			// shader gives 0x10050, a pixel shader 0x50. It is always 5.0, as the shape does not
			// carry the target profile.
			desc->Version = ((shape.vertex ? D3D11_SHVER_VERTEX_SHADER : D3D11_SHVER_PIXEL_SHADER) << 16) | 0x50;
			desc->Creator = "glslang";
			desc->ConstantBuffers = static_cast<UINT>(shape.buffers.size());
			desc->InputParameters = static_cast<UINT>(shape.inputs.size());
			desc->OutputParameters = static_cast<UINT>(shape.outputs.size());
			return S_OK;
		}

		ID3D11ShaderReflectionConstantBuffer* GetConstantBufferByIndex(ID3D11ShaderReflection* face, UINT index)
		{
			auto* reflection = From<Reflection>(face);
			return index < reflection->buffers.size() ? &reflection->buffers[index]->face : &reflection->invalidBuffer.face;
		}

		// As the real call: an unknown name gives an object whose GetDesc fails.
		ID3D11ShaderReflectionConstantBuffer* GetConstantBufferByName(ID3D11ShaderReflection* face, LPCSTR name)
		{
			auto* reflection = From<Reflection>(face);
			// A null name is looked up as the empty one.
			const std::string_view wanted = name != nullptr ? name : "";
			// A failure asked for by a test gives null, unlike an unknown name, so callers can be
			// tried on both.
			if (ReflectionFails(ReflectionCall::GetConstantBufferByName, -1, wanted)) {
				return nullptr;
			}
			for (auto& buffer : reflection->buffers) {
				if (buffer->buffer->name == wanted) {
					return &buffer->face;
				}
			}
			return &reflection->invalidBuffer.face;
		}

		HRESULT ParameterDesc(const std::vector<InputShape>& parameters, UINT index, D3D11_SIGNATURE_PARAMETER_DESC* desc)
		{
			// Signatures have no invalid object to hand out, so a bad index is an error here.
			if (desc == nullptr || index >= parameters.size()) {
				return E_INVALIDARG;
			}
			const InputShape& parameter = parameters[index];
			*desc = {};
			desc->SemanticName = parameter.semanticName.c_str();
			desc->SemanticIndex = parameter.semanticIndex;
			desc->Register = parameter.reg;
			// Compared exactly, in upper case and without index digits; every other semantic is
			// reported as undefined.
			desc->SystemValueType = parameter.semanticName == "SV_POSITION" ? D3D_NAME_POSITION : D3D_NAME_UNDEFINED;
			// Component type and masks are fixed because InputShape does not hold them: a
			// two-component input also reports 0xF.
			desc->ComponentType = D3D_REGISTER_COMPONENT_FLOAT32;
			desc->Mask = 0xF;
			desc->ReadWriteMask = 0xF;
			return S_OK;
		}

		HRESULT GetInputParameterDesc(ID3D11ShaderReflection* face, UINT index, D3D11_SIGNATURE_PARAMETER_DESC* desc)
		{
			// Asked before the index is checked, so a test can make even an index past the end
			// give E_FAIL instead of E_INVALIDARG.
			if (ReflectionFails(ReflectionCall::GetInputParameterDesc, static_cast<int>(index), {})) {
				return E_FAIL;
			}
			return ParameterDesc(From<Reflection>(face)->shape.inputs, index, desc);
		}

		HRESULT GetOutputParameterDesc(ID3D11ShaderReflection* face, UINT index, D3D11_SIGNATURE_PARAMETER_DESC* desc)
		{
			return ParameterDesc(From<Reflection>(face)->shape.outputs, index, desc);
		}

		// Fills a slot so that the entries after it keep their places in the table.
		HRESULT NotImplemented() { return E_NOTIMPL; }

		const void* const kReflectionTable[] = {
			reinterpret_cast<const void*>(&QueryInterface),
			reinterpret_cast<const void*>(&AddRef),
			reinterpret_cast<const void*>(&Release),
			reinterpret_cast<const void*>(&GetDesc),
			reinterpret_cast<const void*>(&GetConstantBufferByIndex),
			reinterpret_cast<const void*>(&GetConstantBufferByName),
			reinterpret_cast<const void*>(&NotImplemented),  // GetResourceBindingDesc
			reinterpret_cast<const void*>(&GetInputParameterDesc),
			reinterpret_cast<const void*>(&GetOutputParameterDesc),
		};
	}
}

D3DCOMPILER_API HRESULT D3DReflect(LPCVOID data, SIZE_T size, REFIID interfaceId, void** reflector)
{
	using namespace vtldxc;
	if (reflector == nullptr) {
		return E_INVALIDARG;
	}
	*reflector = nullptr;
	if (!IsEqualGUID(interfaceId, IID_ID3D11ShaderReflection)) {
		return E_NOINTERFACE;
	}
	if (data == nullptr || ReflectionFails(sim::ReflectionCall::Reflect, -1, {})) {
		return E_FAIL;
	}
	// Nothing thrown (memory running out on code of any size) may leave the
	// library: it is refused as bad code is.
	try {
		// Fixture code is tried first; other bytes are read as SPIR-V only when they make whole
		// words, so 10 bytes are refused outright.
		std::optional<ShaderShape> shape = FixtureShape(data, size);
		if (!shape && size % 4 == 0) {
			// The caller's bytes need not lie on a word's boundary.
			std::vector<std::uint32_t> words;
			const auto* aligned = static_cast<const std::uint32_t*>(data);
			// An address ending in 2, say, is not on a four-byte boundary, so the words are copied
			// first. The copy must outlive the ReflectSpirv call, which reads through `aligned`.
			if (reinterpret_cast<std::uintptr_t>(data) % alignof(std::uint32_t) != 0) {
				words.resize(size / 4);
				std::memcpy(words.data(), data, size);
				aligned = words.data();
			}
			shape = ReflectSpirv(aligned, size / 4);
		}
		if (!shape) {
			return E_FAIL;
		}
		// Owned here until the release below, so an exception on the way frees all that was built.
		auto reflection = std::make_unique<Reflection>();
		reflection->face.lpVtbl = kReflectionTable;
		// Must come before the loop: InitBuffer stores addresses of the shape's buffers and
		// variables, which have to be those in its final home.
		reflection->shape = std::move(*shape);
		for (const BufferShape& buffer : reflection->shape.buffers) {
			auto object = std::make_unique<BufferObject>();
			InitBuffer(*object, &buffer);
			reflection->buffers.push_back(std::move(object));
		}
		// Gives the invalid buffer its method table; without it, a call on the object returned for
		// an unknown buffer would go through an unset table.
		InitBuffer(reflection->invalidBuffer, nullptr);
		*reflector = &reflection.release()->face;
		return S_OK;
	} catch (...) {
		return E_FAIL;
	}
}
