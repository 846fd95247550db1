// Reflection of SPIR-V: the module is read with SPIRV-Tools' parser, then its
// constant buffers are laid out again by Direct3D's packing (see
// d3dcompiler.h) and its entry point's inputs and outputs are read from the
// semantic decorations.
#include "Internal.h"

#include <spirv-tools/libspirv.h>
#include <spirv/unified1/spirv.hpp>

#include <algorithm>
#include <charconv>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace vtldxc
{
	namespace
	{
		// Code that no compiler gives is refused rather than laid out: types
		// nested deeper than this (each level is one more call down the
		// layout), buffers beyond Direct3D's 4096 registers, and more buffers
		// than its 14 slots (each buffer variable lays its type out again, so
		// many of one large type would take memory without bound).
		constexpr std::uint32_t kMaxTypeDepth = 64;
		constexpr std::uint64_t kMaxBufferSize = 4096 * 16;
		constexpr std::size_t kMaxBuffers = 14;
		// Sizes are worked out in 64 bits and kept at most this, so that no
		// sum or product of two of them wraps; anything this large is refused.
		constexpr std::uint64_t kTooLarge = std::uint64_t{ 1 } << 32;

		constexpr std::uint64_t Bounded(std::uint64_t size) { return std::min(size, kTooLarge); }

		struct Type
		{
			spv::Op op{ spv::OpNop };
			std::uint32_t width{ 32 };     // scalars
			bool isSigned{ false };        // integers
			std::uint32_t component{ 0 };  // vector: scalar; matrix: column vector; array: element; pointer: pointee
			std::uint32_t count{ 0 };      // vector components, matrix columns, array length constant
			std::vector<std::uint32_t> members;
			spv::StorageClass storage{ spv::StorageClassMax };
			std::uint32_t depth{ 0 };      // levels of types below this one
		};

		struct MemberDecorations
		{
			// Empty when the member carries no Offset decoration; PackStruct then has nothing to
			// compare with and uses its own placement.
			std::optional<std::uint32_t> offset;
			std::uint32_t matrixStride{ 16 };
			bool rowMajor{ false };
		};

		using Member = std::pair<std::uint32_t, std::uint32_t>;  // struct id, member index

		struct Module
		{
			std::unordered_map<std::uint32_t, std::string> names;
			std::map<Member, std::string> memberNames;
			std::unordered_map<std::uint32_t, Type> types;
			// Every id defined so far: the types above and those the layout
			// does not descend into (images, samplers, runtime arrays, ...).
			std::unordered_set<std::uint32_t> defined;
			std::unordered_map<std::uint32_t, std::uint32_t> constants;
			std::unordered_map<std::uint32_t, std::uint32_t> arrayStrides;
			std::unordered_map<std::uint32_t, bool> blocks;
			std::map<Member, MemberDecorations> members;
			std::unordered_map<std::uint32_t, std::string> semantics;
			std::unordered_map<std::uint32_t, std::uint32_t> locations;
			std::vector<std::pair<std::uint32_t, std::uint32_t>> variables;  // id, pointer type, in module order
			std::vector<std::uint32_t> interface;
			spv::ExecutionModel model{ spv::ExecutionModelMax };
		};

		// Reads a string literal that starts at the given word. The length is bounded by the end
		// of the instruction, so a literal without a terminator cannot run past it; a start beyond
		// the instruction gives an empty string.
		std::string StringAt(const spv_parsed_instruction_t& instruction, std::uint16_t word)
		{
			if (word >= instruction.num_words) {
				return {};
			}
			const auto* text = reinterpret_cast<const char*>(instruction.words + word);
			return std::string(text, strnlen(text, (instruction.num_words - word) * 4u));
		}

		// The depth of a type made of `parts`. A type is made only of types
		// declared before it, as SPIR-V demands (and the parser refuses an id
		// defined twice), so no type contains itself and the layout's descent
		// ends; none for parts not declared yet or a type too deep. A part that
		// the layout does not descend into (the texture of an array of
		// textures, a structured buffer's runtime array) is a leaf.
		std::optional<std::uint32_t> DepthOf(const Module& module, const std::vector<std::uint32_t>& parts)
		{
			std::uint32_t depth = 0;
			for (const std::uint32_t part : parts) {
				if (!module.defined.contains(part)) {
					return std::nullopt;
				}
				const auto it = module.types.find(part);
				const std::uint32_t below = it != module.types.end() ? it->second.depth : 0;
				if (below >= kMaxTypeDepth) {
					return std::nullopt;
				}
				depth = std::max(depth, below + 1);
			}
			return depth;
		}

		spv_result_t OnInstruction(void* user, const spv_parsed_instruction_t* parsed)
		{
			auto& module = *static_cast<Module*>(user);
			const spv_parsed_instruction_t& in = *parsed;
			const std::uint32_t* w = in.words;
			const auto op = static_cast<spv::Op>(in.opcode);
			const auto typeAt = [&](spv::Op kind, std::uint32_t depth = 0) -> Type& {
				Type& type = module.types[w[1]];
				type.op = kind;
				type.depth = depth;
				return type;
			};
			switch (op) {
			case spv::OpName:
				module.names[w[1]] = StringAt(in, 2);
				break;
			case spv::OpMemberName:
				module.memberNames[{ w[1], w[2] }] = StringAt(in, 3);
				break;
			case spv::OpEntryPoint:
				if (module.model == spv::ExecutionModelMax) {
					module.model = static_cast<spv::ExecutionModel>(w[1]);
					// The name, then the interface ids.
					const std::string name = StringAt(in, 3);
					for (std::uint16_t i = static_cast<std::uint16_t>(3 + name.size() / 4 + 1); i < in.num_words; ++i) {
						module.interface.push_back(w[i]);
					}
				}
				break;
			case spv::OpDecorate:
				if (w[2] == spv::DecorationBlock) {
					module.blocks[w[1]] = true;
				} else if (w[2] == spv::DecorationArrayStride) {
					module.arrayStrides[w[1]] = w[3];
				} else if (w[2] == spv::DecorationLocation) {
					module.locations[w[1]] = w[3];
				}
				break;
			case spv::OpDecorateString:
				if (w[2] == spv::DecorationUserSemantic) {
					module.semantics[w[1]] = StringAt(in, 3);
				}
				break;
			case spv::OpMemberDecorate: {
				MemberDecorations& member = module.members[{ w[1], w[2] }];
				if (w[3] == spv::DecorationOffset) {
					member.offset = w[4];
				} else if (w[3] == spv::DecorationMatrixStride) {
					member.matrixStride = w[4];
				} else if (w[3] == spv::DecorationRowMajor) {
					member.rowMajor = true;
				}
				break;
			}
			case spv::OpTypeBool:
				typeAt(op);
				break;
			case spv::OpTypeInt: {
				Type& type = typeAt(op);
				type.width = w[2];
				type.isSigned = w[3] != 0;
				break;
			}
			case spv::OpTypeFloat:
				typeAt(op).width = w[2];
				break;
			case spv::OpTypeVector:
			case spv::OpTypeMatrix:
			case spv::OpTypeArray: {
				const std::optional<std::uint32_t> depth = DepthOf(module, { w[2] });
				if (!depth) {
					return SPV_ERROR_INVALID_ID;
				}
				Type& type = typeAt(op, *depth);
				type.component = w[2];
				type.count = w[3];
				break;
			}
			case spv::OpTypeStruct: {
				std::vector<std::uint32_t> members(w + 2, w + in.num_words);
				const std::optional<std::uint32_t> depth = DepthOf(module, members);
				if (!depth) {
					return SPV_ERROR_INVALID_ID;
				}
				typeAt(op, *depth).members = std::move(members);
				break;
			}
			case spv::OpTypePointer: {
				// Not laid out: the pointee is not followed.
				Type& type = typeAt(op);
				type.storage = static_cast<spv::StorageClass>(w[2]);
				type.component = w[3];
				break;
			}
			case spv::OpConstant:
				module.constants[w[2]] = w[3];
				break;
			case spv::OpVariable:
				module.variables.emplace_back(w[2], w[1]);
				break;
			default:
				break;
			}
			// Defined once read, so that no type is made of itself.
			if (in.result_id != 0) {
				module.defined.insert(in.result_id);
			}
			return SPV_SUCCESS;
		}

		// Every member name is of a member that its struct has.
		bool MemberNamesExist(const Module& module)
		{
			return std::all_of(module.memberNames.begin(), module.memberNames.end(), [&](const auto& name) {
				const auto type = module.types.find(name.first.first);
				return type != module.types.end() && type->second.op == spv::OpTypeStruct && name.first.second < type->second.members.size();
			});
		}

		constexpr std::uint64_t AlignUp(std::uint64_t value, std::uint64_t to) { return (value + to - 1) / to * to; }

		class Layout
		{
		public:
			explicit Layout(const Module& module) : _module(module) {}

			const Type& TypeOf(std::uint32_t id) const
			{
				// Stands in for unknown ids. Its op is OpNop, so the switches on op fall to their
				// defaults, and being static it can be returned by reference.
				static const Type none;
				const auto it = _module.types.find(id);
				return it != _module.types.end() ? it->second : none;
			}

			std::uint32_t ArrayLength(const Type& array) const
			{
				const auto it = _module.constants.find(array.count);
				// A length with no entry from OpConstant, such as a specialization constant,
				// counts as 0, and Size then gives the array no bytes.
				return it != _module.constants.end() ? it->second : 0;
			}

			// Direct3D's size of a value of the type: what its last register
			// holds counts, the rest of that register stays free.
			std::uint64_t Size(std::uint32_t id, const MemberDecorations& decorations) const
			{
				const Type& type = TypeOf(id);
				switch (type.op) {
				case spv::OpTypeVector:
					return Bounded(type.count * Size(type.component, {}));
				case spv::OpTypeMatrix: {
					const std::uint64_t rows = TypeOf(type.component).count;
					// SPIR-V's row-major matrix is HLSL's column-major one: a register per column.
					const std::uint64_t registers = decorations.rowMajor ? rows : type.count;
					const std::uint64_t last = decorations.rowMajor ? type.count : rows;
					return registers == 0 ? 0 : Bounded(16 * (registers - 1) + 4 * last);
				}
				case spv::OpTypeArray: {
					// Each element starts a register: a matrix or a struct
					// of more than one register takes as many per element.
					const std::uint64_t elements = ArrayLength(type);
					const std::uint64_t element = Size(type.component, decorations);
					return elements == 0 ? 0 : Bounded(AlignUp(element, 16) * (elements - 1) + element);
				}
				case spv::OpTypeStruct: {
					// Each struct once: shared members would otherwise be laid
					// out again on every path that reaches them.
					const auto known = _structSizes.find(id);
					if (known != _structSizes.end()) {
						return known->second;
					}
					return _structSizes[id] = PackStruct(id, nullptr);
				}
				case spv::OpTypeFloat:
				case spv::OpTypeInt:
					return type.width / 8;
				default:
					return 4;
				}
			}

			static bool StartsRegister(spv::Op op) { return op == spv::OpTypeArray || op == spv::OpTypeMatrix || op == spv::OpTypeStruct; }

			// A struct, or an array whose last element is one: the next
			// variable starts a register.
			bool EndsWithStruct(std::uint32_t id) const
			{
				const Type* type = &TypeOf(id);
				while (type->op == spv::OpTypeArray) {
					type = &TypeOf(type->component);
				}
				return type->op == spv::OpTypeStruct;
			}

			// Where Direct3D puts a value of `size` after `end`.
			static std::uint64_t Place(std::uint64_t end, std::uint64_t size, bool startsRegister)
			{
				if (startsRegister || (end % 16 != 0 && end % 16 + size > 16)) {
					return AlignUp(end, 16);
				}
				return end;
			}

			// glslang's own size and place of a member, to tell a packoffset from its rule.
			std::uint64_t GlslangSize(std::uint32_t id, const MemberDecorations& decorations) const
			{
				const Type& type = TypeOf(id);
				switch (type.op) {
				case spv::OpTypeArray: {
					const auto stride = _module.arrayStrides.find(id);
					return Bounded(std::uint64_t{ stride != _module.arrayStrides.end() ? stride->second : 16 } * ArrayLength(type));
				}
				case spv::OpTypeMatrix:
					return Bounded(std::uint64_t{ decorations.matrixStride } * (decorations.rowMajor ? TypeOf(type.component).count : type.count));
				case spv::OpTypeStruct:
					return AlignUp(Std140Size(id), 16);
				default:
					return Size(id, decorations);
				}
			}

			std::uint64_t Std140Size(std::uint32_t id) const
			{
				const auto known = _std140Sizes.find(id);
				if (known != _std140Sizes.end()) {
					return known->second;
				}
				std::uint64_t end = 0;
				const Type& type = TypeOf(id);
				for (std::size_t i = 0; i < type.members.size(); ++i) {
					const std::uint32_t member = type.members[i];
					const MemberDecorations decorations = Decorations(id, i);
					const Type& memberType = TypeOf(member);
					std::uint64_t alignment = 16;
					if (memberType.op == spv::OpTypeVector) {
						alignment = memberType.count == 2 ? 8 : 16;
					} else if (!StartsRegister(memberType.op)) {
						alignment = 4;
					}
					end = Bounded(AlignUp(end, alignment) + GlslangSize(member, decorations));
				}
				return _std140Sizes[id] = end;
			}

			MemberDecorations Decorations(std::uint32_t structId, std::size_t member) const
			{
				const auto it = _module.members.find({ structId, static_cast<std::uint32_t>(member) });
				// The defaults mean no offset, a matrix stride of 16 and not row-major.
				return it != _module.members.end() ? it->second : MemberDecorations{};
			}

			// Packs a struct's members; returns the end of the one that ends
			// last (a packoffset may place an earlier one after a later one).
			std::uint64_t PackStruct(std::uint32_t id, std::vector<VariableShape>* variables) const
			{
				const Type& type = TypeOf(id);
				std::uint64_t end = 0;
				bool afterStruct = false;
				std::uint64_t glslangEnd = 0;
				std::uint64_t last = 0;
				for (std::size_t i = 0; i < type.members.size(); ++i) {
					const std::uint32_t member = type.members[i];
					const MemberDecorations decorations = Decorations(id, i);
					const Type& memberType = TypeOf(member);
					const std::uint64_t size = Size(member, decorations);
					const bool startsRegister = afterStruct || StartsRegister(memberType.op);
					std::uint64_t offset = Place(end, size, startsRegister);
					if (decorations.offset) {
						const std::uint64_t glslangOffset = Place(glslangEnd, size, StartsRegister(memberType.op));
						if (*decorations.offset != glslangOffset) {
							offset = *decorations.offset;  // a packoffset
						}
						glslangEnd = *decorations.offset + GlslangSize(member, decorations);
					}
					end = Bounded(offset + size);
					last = std::max(last, end);
					afterStruct = EndsWithStruct(member);
					if (variables != nullptr) {
						VariableShape& variable = variables->emplace_back();
						const auto name = _module.memberNames.find({ id, static_cast<std::uint32_t>(i) });
						variable.name = name != _module.memberNames.end() ? name->second : "";
						// Narrowed once the buffer is known to fit Direct3D's limit.
						variable.startOffset = static_cast<UINT>(offset);
						variable.size = static_cast<UINT>(size);
						variable.type = Shape(member, decorations);
					}
				}
				return last;
			}

			TypeShape Shape(std::uint32_t id, const MemberDecorations& decorations) const
			{
				TypeShape shape;
				const Type* type = &TypeOf(id);
				if (type->op == spv::OpTypeArray) {
					shape.elements = ArrayLength(*type);
					// Peels off one array level; what follows describes the element.
					type = &TypeOf(type->component);
				}
				const Type* scalar = type;
				switch (type->op) {
				case spv::OpTypeVector:
					shape.typeClass = D3D_SVC_VECTOR;
					shape.columns = type->count;
					scalar = &TypeOf(type->component);
					break;
				case spv::OpTypeMatrix: {
					const Type& column = TypeOf(type->component);
					// The matrix is transposed between the two languages, so SPIR-V's column count
					// becomes the rows and the column vector's length the columns. The class flips
					// to match, as in Size.
					shape.typeClass = decorations.rowMajor ? D3D_SVC_MATRIX_COLUMNS : D3D_SVC_MATRIX_ROWS;
					shape.rows = type->count;
					shape.columns = column.count;
					scalar = &TypeOf(column.component);
					break;
				}
				case spv::OpTypeStruct:
					shape.typeClass = D3D_SVC_STRUCT;
					shape.members = static_cast<UINT>(type->members.size());
					shape.type = D3D_SVT_VOID;
					// Returns early because a struct has no scalar to take a type from.
					return shape;
				default:
					break;
				}
				if (scalar->op == spv::OpTypeInt) {
					shape.type = scalar->isSigned ? D3D_SVT_INT : D3D_SVT_UINT;
				} else if (scalar->op == spv::OpTypeBool) {
					shape.type = D3D_SVT_BOOL;
				} else if (scalar->op == spv::OpTypeFloat && scalar->width == 64) {
					shape.type = D3D_SVT_DOUBLE;
				}
				// A scalar that matches none of the cases, such as a 32-bit float, keeps the type
				// TypeShape starts with.
				return shape;
			}

		private:
			const Module& _module;
			mutable std::unordered_map<std::uint32_t, std::uint64_t> _structSizes;
			mutable std::unordered_map<std::uint32_t, std::uint64_t> _std140Sizes;
		};

		// "TEXCOORD12" is "TEXCOORD" 12; no trailing digits is index 0. None
		// for an index past 32 bits, which no compiler gives.
		std::optional<InputShape> Parameter(std::string semantic, std::uint32_t reg)
		{
			std::size_t digits = semantic.size();
			while (digits > 0 && semantic[digits - 1] >= '0' && semantic[digits - 1] <= '9') {
				--digits;
			}
			InputShape shape;
			shape.reg = reg;
			if (digits < semantic.size() && digits > 0) {
				if (std::from_chars(semantic.data() + digits, semantic.data() + semantic.size(), shape.semanticIndex).ec != std::errc{}) {
					return std::nullopt;
				}
				semantic.resize(digits);
			}
			shape.semanticName = std::move(semantic);
			return shape;
		}
	}

	std::optional<ShaderShape> ReflectSpirv(const std::uint32_t* words, std::size_t count)
	{
		if (words == nullptr || count < 5 || words[0] != spv::MagicNumber) {
			return std::nullopt;
		}
		Module module;
		spv_context context = spvContextCreate(SPV_ENV_UNIVERSAL_1_0);
		const spv_result_t result = spvBinaryParse(context, &module, words, count, nullptr, &OnInstruction, nullptr);
		spvContextDestroy(context);
		if (result != SPV_SUCCESS || !MemberNamesExist(module)) {
			return std::nullopt;
		}
		ShaderShape shape;
		shape.vertex = module.model == spv::ExecutionModelVertex;
		const Layout layout(module);
		for (const auto& [id, pointerType] : module.variables) {
			const Type& pointer = layout.TypeOf(pointerType);
			if (pointer.storage == spv::StorageClassUniform && module.blocks.contains(pointer.component)) {
				if (shape.buffers.size() == kMaxBuffers) {
					return std::nullopt;
				}
				BufferShape& buffer = shape.buffers.emplace_back();
				const auto typeName = module.names.find(pointer.component);
				buffer.name = typeName != module.names.end() ? typeName->second : "";
				if (buffer.name.empty() && module.names.contains(id)) {
					buffer.name = module.names.at(id);
				}
				const std::uint64_t size = AlignUp(layout.PackStruct(pointer.component, &buffer.variables), 16);
				if (size > kMaxBufferSize) {
					return std::nullopt;
				}
				buffer.size = static_cast<UINT>(size);
			}
		}
		// Each variable once, as compilers list them: a repeat would copy its
		// semantic again, and a long one many times over takes memory without bound.
		std::unordered_set<std::uint32_t> listed;
		for (const std::uint32_t id : module.interface) {
			if (!listed.insert(id).second) {
				continue;
			}
			const auto variable = std::find_if(module.variables.begin(), module.variables.end(), [&](const auto& v) { return v.first == id; });
			if (variable == module.variables.end()) {
				continue;
			}
			const spv::StorageClass storage = layout.TypeOf(variable->second).storage;
			if (storage != spv::StorageClassInput && storage != spv::StorageClassOutput) {
				continue;
			}
			const auto semantic = module.semantics.find(id);
			const auto location = module.locations.find(id);
			std::optional<InputShape> parameter = Parameter(semantic != module.semantics.end() ? semantic->second : "",
				location != module.locations.end() ? location->second : 0);
			if (!parameter) {
				return std::nullopt;
			}
			(storage == spv::StorageClassInput ? shape.inputs : shape.outputs).push_back(std::move(*parameter));
		}
		return shape;
	}
}
