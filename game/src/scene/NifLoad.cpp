// The stream's load of a NIF file: the file is checked before anything is
// made, then its blocks are made through the class-factory map, each reads
// its payload (slot 24), and their links are checked and made. A malformed
// file leaves the top-level list empty, releases what was made and logs one
// line in the game's log. A block that nothing counted holds goes at the end
// of the load; an uncounted link to it from a block that stays is cleared,
// one line in the log each.
#include <VtlPaths.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_map>

#include "world/WorldParts.h"
#include "scene/NifStream.h"
#include "scene/Objects.h"
#include "game/NifFormat.h"
#include "game/Materials.h"
#include "game/World.h"

namespace game
{
	namespace
	{
		struct Failure
		{
			std::string what;
			std::optional<std::uint32_t> block;
			std::size_t offset;
		};

		struct Block
		{
			GameClass type;
			std::size_t payloadOffset;
			std::uint32_t payloadSize;
		};

		struct Layout
		{
			std::vector<Block> blocks;
			std::vector<std::int32_t> top;
		};

		class Reader
		{
		public:
			explicit Reader(const std::vector<std::uint8_t>& bytes) : _bytes(bytes) {}

			template <class T>
			bool Get(T& value)
			{
				if (_bytes.size() - _at < sizeof(T)) {
					return false;
				}
				std::memcpy(&value, _bytes.data() + _at, sizeof(T));
				_at += sizeof(T);
				return true;
			}
			bool Skip(std::size_t count)
			{
				if (_bytes.size() - _at < count) {
					return false;
				}
				_at += count;
				return true;
			}
			std::size_t at() const { return _at; }
			std::size_t left() const { return _bytes.size() - _at; }
			const std::uint8_t* here() const { return _bytes.data() + _at; }

		private:
			const std::vector<std::uint8_t>& _bytes;
			std::size_t _at{ 0 };
		};

		std::optional<GameClass> FactoryClass(std::string_view name)
		{
			for (const ClassRow& row : ClassRows()) {
				if (row.creatable && name == row.name) {
					return row.type;
				}
			}
			return std::nullopt;
		}

		// The file's structure, checked against its size, before anything is made.
		std::optional<Failure> ReadLayout(const std::vector<std::uint8_t>& bytes, Layout& layout)
		{
			Reader in(bytes);
			char magic[4];
			if (!in.Get(magic) || std::memcmp(magic, nif::kMagic, 4) != 0) {
				return Failure{ "not a NIF file (bad magic)", std::nullopt, 0 };
			}
			std::uint16_t version = 0;
			if (!in.Get(version)) {
				return Failure{ "truncated header", std::nullopt, 4 };
			}
			if (version != nif::kVersion) {
				return Failure{ "unsupported version " + std::to_string(version) + " (this game reads version " +
									std::to_string(nif::kVersion) + ")",
					std::nullopt, 4 };
			}
			std::uint32_t count = 0;
			const std::size_t countAt = in.at();
			if (!in.Get(count)) {
				return Failure{ "truncated header", std::nullopt, countAt };
			}
			if (count > nif::kMaxBlocks) {
				return Failure{ "too many blocks", std::nullopt, countAt };
			}
			// Each entry takes at least its name length and payload size.
			if (static_cast<std::uint64_t>(count) * 6 > in.left()) {
				return Failure{ "block list past the end of the file", std::nullopt, countAt };
			}
			std::vector<std::size_t> sizeAt;
			for (std::uint32_t i = 0; i < count; ++i) {
				const std::size_t entryAt = in.at();
				std::uint16_t length = 0;
				if (!in.Get(length) || in.left() < length) {
					return Failure{ "block list past the end of the file", i, entryAt };
				}
				const std::string name(reinterpret_cast<const char*>(in.here()), length);
				in.Skip(length);
				std::uint32_t size = 0;
				sizeAt.push_back(in.at());
				if (!in.Get(size)) {
					return Failure{ "block list past the end of the file", i, entryAt };
				}
				const auto type = FactoryClass(name);
				if (!type) {
					std::string shown = name;
					for (char& c : shown) {
						c = c >= 0x20 && c < 0x7F ? c : '?';
					}
					return Failure{ "unknown class \"" + shown + "\"", i, entryAt };
				}
				layout.blocks.push_back({ *type, 0, size });
			}
			// The first size whose payload runs past the end is the wrong one.
			for (std::uint32_t i = 0; i < count; ++i) {
				Block& block = layout.blocks[i];
				block.payloadOffset = in.at();
				if (!in.Skip(block.payloadSize)) {
					return Failure{ "payload size past the end of the file", i, sizeAt[i] };
				}
			}
			std::uint32_t topCount = 0;
			const std::size_t topAt = in.at();
			if (!in.Get(topCount) || static_cast<std::uint64_t>(topCount) * 4 != in.left()) {
				return Failure{ "top-level list does not fit the file", std::nullopt, topAt };
			}
			for (std::uint32_t i = 0; i < topCount; ++i) {
				std::int32_t index = 0;
				const std::size_t at = in.at();
				in.Get(index);
				if (index < 0 || static_cast<std::uint32_t>(index) >= count) {
					return Failure{ "top-level object out of range", std::nullopt, at };
				}
				layout.top.push_back(index);
			}
			return std::nullopt;
		}

		bool Owning(FieldKind kind)
		{
			return kind == FieldKind::Owned || kind == FieldKind::Children || kind == FieldKind::ExtraList || kind == FieldKind::Array ||
			       kind == FieldKind::ObjectArray;
		}

		struct Made
		{
			std::vector<RE::NiObject*> objects;  // one count each
			~Made()
			{
				for (RE::NiObject* object : objects) {
					object->DecRefCount();
				}
			}
		};

		// Each block has at most one owner, so the owned links make a forest
		// unless a walk up the owners comes back onto itself. Each block is
		// walked once. The link that closes a cycle is the last one of it in
		// the file: the cycle's links before it still made a forest.
		std::optional<Failure> CheckCycles(const std::vector<std::int32_t>& owner, const std::vector<std::size_t>& ownedAt)
		{
			enum : std::uint8_t
			{
				kUnseen,
				kOnWalk,
				kDone
			};
			std::vector<std::uint8_t> seen(owner.size(), kUnseen);
			std::vector<std::size_t> walk;
			for (std::size_t start = 0; start < owner.size(); ++start) {
				walk.clear();
				std::int32_t at = static_cast<std::int32_t>(start);
				while (at != -1 && seen[static_cast<std::size_t>(at)] == kUnseen) {
					seen[static_cast<std::size_t>(at)] = kOnWalk;
					walk.push_back(static_cast<std::size_t>(at));
					at = owner[static_cast<std::size_t>(at)];
				}
				if (at != -1 && seen[static_cast<std::size_t>(at)] == kOnWalk) {
					// The cycle: the walk from `at` on, each block with the link that owns it.
					std::size_t closing = static_cast<std::size_t>(at);
					for (auto it = std::find(walk.begin(), walk.end(), static_cast<std::size_t>(at)); it != walk.end(); ++it) {
						closing = ownedAt[*it] > ownedAt[closing] ? *it : closing;
					}
					return Failure{ "owned links make a cycle", static_cast<std::uint32_t>(owner[closing]), ownedAt[closing] };
				}
				for (const std::size_t block : walk) {
					seen[block] = kDone;
				}
			}
			return std::nullopt;
		}

		std::optional<Failure> CheckLinks(const std::vector<nifio::PendingLink>& links, const Made& made, const Layout& layout,
			const std::unordered_map<const RE::NiObject*, std::uint32_t>& blockOf)
		{
			const std::size_t count = made.objects.size();
			std::vector<std::int32_t> owner(count, -1);
			std::vector<std::size_t> ownedAt(count, 0);  // the owning link's offset in the file
			for (const auto& link : links) {
				const std::uint32_t block = blockOf.at(link.object);
				const std::size_t offset = layout.blocks[block].payloadOffset + link.offset;
				if (link.index == nif::kNoLink) {
					continue;
				}
				if (link.index < 0 || static_cast<std::size_t>(link.index) >= count) {
					return Failure{ "link out of range", block, offset };
				}
				const GameClass target = layout.blocks[static_cast<std::size_t>(link.index)].type;
				if (!IsA(target, link.field.linkClass)) {
					return Failure{ "link to an object of the wrong class", block, offset };
				}
				if (Owning(link.field.kind)) {
					if (owner[static_cast<std::size_t>(link.index)] != -1 || link.index == static_cast<std::int32_t>(block)) {
						return Failure{ "object owned twice or by itself", block, offset };
					}
					owner[static_cast<std::size_t>(link.index)] = static_cast<std::int32_t>(block);
					ownedAt[static_cast<std::size_t>(link.index)] = offset;
				}
			}
			return CheckCycles(owner, ownedAt);
		}

		// Which blocks outlive the load: its own count on each goes at its end,
		// so a block stays when the top-level list or a counted link of a block
		// that stays holds it (a counted cycle stays too, as its counts would).
		std::vector<bool> KeptBlocks(const std::vector<nifio::PendingLink>& links, const Layout& layout,
			const std::unordered_map<const RE::NiObject*, std::uint32_t>& blockOf)
		{
			const std::size_t count = layout.blocks.size();
			std::vector<std::uint32_t> holders(count, 0);
			std::vector<std::vector<std::size_t>> holds(count);
			for (const auto& link : links) {
				// Every link the load makes holds a count but an uncounted one.
				if (link.index != nif::kNoLink && link.field.kind != FieldKind::Ref) {
					++holders[static_cast<std::size_t>(link.index)];
					holds[blockOf.at(link.object)].push_back(static_cast<std::size_t>(link.index));
				}
			}
			for (const std::int32_t index : layout.top) {
				++holders[static_cast<std::size_t>(index)];
			}
			std::vector<bool> kept(count, true);
			std::vector<std::size_t> going;
			for (std::size_t block = 0; block < count; ++block) {
				if (holders[block] == 0) {
					going.push_back(block);
				}
			}
			while (!going.empty()) {
				const std::size_t block = going.back();
				going.pop_back();
				kept[block] = false;
				for (const std::size_t target : holds[block]) {
					if (--holders[target] == 0) {
						going.push_back(target);
					}
				}
			}
			return kept;
		}

		// An uncounted link of a block that stays to one that goes would be
		// left pointing at freed memory (a skin's root parent, written by a
		// save from below it): it is made null instead, and said in the log.
		void ClearLinksToUnkept(std::vector<nifio::PendingLink>& links, const Layout& layout,
			const std::unordered_map<const RE::NiObject*, std::uint32_t>& blockOf, const std::string& name)
		{
			const std::vector<bool> kept = KeptBlocks(links, layout, blockOf);
			for (auto& link : links) {
				const std::uint32_t block = blockOf.at(link.object);
				if (link.field.kind != FieldKind::Ref || link.index == nif::kNoLink || !kept[block] ||
					kept[static_cast<std::size_t>(link.index)]) {
					continue;
				}
				std::ostringstream line;
				line << "NIF load cleared a link: " << name << ": block " << block << ", offset "
				     << layout.blocks[block].payloadOffset + link.offset << ", to block " << link.index << ", which the load does not keep";
				GameLog(line.str());
				link.index = nif::kNoLink;
			}
		}

		void MakeLinks(const std::vector<nifio::PendingLink>& links, const Made& made)
		{
			std::unordered_map<const RE::NiObject*, std::uint32_t> bones;
			for (const auto& link : links) {
				RE::NiObject* target = link.index == nif::kNoLink ? nullptr : made.objects[static_cast<std::size_t>(link.index)];
				auto* field = reinterpret_cast<std::uint8_t*>(link.object) + link.field.offset;
				switch (link.field.kind) {
				case FieldKind::Owned:
				case FieldKind::Shared:
					if (target != nullptr) {
						target->IncRefCount();
					}
					*reinterpret_cast<RE::NiObject**>(field) = target;
					break;
				case FieldKind::Ref:
					*reinterpret_cast<RE::NiObject**>(field) = target;
					break;
				case FieldKind::Children:
					if (target != nullptr) {
						AttachChild(static_cast<RE::NiNode*>(link.object), static_cast<RE::NiAVObject*>(target));
					}
					break;
				case FieldKind::ExtraList:
					if (target != nullptr) {
						AddExtraData(static_cast<RE::NiObjectNET*>(link.object), static_cast<RE::NiExtraData*>(target));
					}
					break;
				case FieldKind::Array:
					AppendCounted(*reinterpret_cast<RE::BSTArray<RE::NiObject*>*>(field), target);
					break;
				case FieldKind::ObjectArray:
					AppendCounted(*reinterpret_cast<RE::NiTObjectArray<RE::NiObject>*>(field), target);
					break;
				case FieldKind::ShortArray:
					AppendCounted(*reinterpret_cast<RE::NiObject***>(field), *reinterpret_cast<std::uint16_t*>(field + 8), target);
					break;
				case FieldKind::MaterialLink:
					// The material's field, counted; its textures follow what it now links to.
					if (auto* material = *reinterpret_cast<RE::BSShaderMaterial**>(field)) {
						if (target != nullptr) {
							target->IncRefCount();
						}
						*reinterpret_cast<RE::NiObject**>(reinterpret_cast<std::uint8_t*>(material) + link.field.size) = target;
						MakeMaterialTextures(material);
					}
					break;
				case FieldKind::BoneList: {
					auto* skin = static_cast<RE::NiSkinInstance*>(link.object);
					if (target != nullptr) {
						target->IncRefCount();
					}
					skin->bones[bones[skin]++] = static_cast<RE::NiAVObject*>(target);
					break;
				}
				default:
					break;
				}
			}
		}

		std::optional<Failure> Load(RE::NiStream* stream, const std::vector<std::uint8_t>& bytes, const std::string& name)
		{
			Layout layout;
			if (auto failure = ReadLayout(bytes, layout)) {
				return failure;
			}
			Made made;
			std::unordered_map<const RE::NiObject*, std::uint32_t> blockOf;
			for (std::uint32_t i = 0; i < layout.blocks.size(); ++i) {
				RE::NiObject* object = CreateFunctionOf(layout.blocks[i].type)();
				object->IncRefCount();
				made.objects.push_back(object);
				blockOf[object] = i;
			}
			auto& state = nifio::StateOf(stream);
			state.links.clear();
			for (std::uint32_t i = 0; i < layout.blocks.size(); ++i) {
				const Block& block = layout.blocks[i];
				const auto* payload = bytes.data() + block.payloadOffset;
				state.input.assign(payload, payload + block.payloadSize);
				state.position = 0;
				state.fault.reset();
				RE::VCall<void>(made.objects[i], RE::NiObject::kLoadBinary, stream);
				if (state.fault) {
					return Failure{ state.fault->what, i, block.payloadOffset + state.fault->at };
				}
				if (state.position != block.payloadSize) {
					return Failure{ "payload longer than its class reads", i, block.payloadOffset + state.position };
				}
			}
			if (auto failure = CheckLinks(state.links, made, layout, blockOf)) {
				return failure;
			}
			// A skin's bone list is as long as its data says.
			if (auto failure = [&]() -> std::optional<Failure> {
					std::unordered_map<const RE::NiObject*, std::uint32_t> listed;
					std::unordered_map<const RE::NiObject*, std::int32_t> data;
					for (const auto& link : state.links) {
						if (link.field.kind == FieldKind::BoneList) {
							++listed[link.object];
						} else if (link.field.kind == FieldKind::Owned && link.field.linkClass == GameClass::SkinData) {
							data[link.object] = link.index;
						}
					}
					for (std::uint32_t i = 0; i < layout.blocks.size(); ++i) {
						if (!IsA(layout.blocks[i].type, GameClass::SkinInstance)) {
							continue;
						}
						RE::NiObject* skin = made.objects[i];
						const std::int32_t d = data.contains(skin) ? data[skin] : nif::kNoLink;
						const std::uint32_t bones =
							d == nif::kNoLink ? 0 : static_cast<RE::NiSkinData*>(made.objects[static_cast<std::size_t>(d)])->bones;
						if (bones != listed[skin]) {
							return Failure{ "bone list differs from the skin data's count", i, layout.blocks[i].payloadOffset };
						}
					}
					return std::nullopt;
				}()) {
				return failure;
			}
			ClearLinksToUnkept(state.links, layout, blockOf, name);
			MakeLinks(state.links, made);
			state.links.clear();
			for (RE::NiObject* object : made.objects) {
				LinkPhysics(object);
			}
			for (const std::int32_t index : layout.top) {
				nifio::AddTopObject(stream, made.objects[static_cast<std::size_t>(index)]);
			}
			return std::nullopt;
		}
	}

	bool LoadNif(RE::NiStream* stream, const char* file)
	{
		auto& top = stream->topObjects;
		for (std::uint32_t i = 0; i < top.size; ++i) {
			top.data[i]->DecRefCount();
		}
		top.size = 0;

		const std::string name = file != nullptr ? file : "";
		std::ifstream in(vtlwin::ToNativePath(name), std::ios::binary);
		std::optional<Failure> failure;
		if (!in) {
			failure = Failure{ "cannot be read", std::nullopt, 0 };
		} else {
			const std::vector<std::uint8_t> bytes{ std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
			failure = Load(stream, bytes, name);
		}
		auto& state = nifio::StateOf(stream);
		state.links.clear();
		state.input.clear();
		state.position = 0;
		if (!failure) {
			return true;
		}
		std::ostringstream line;
		line << "NIF load failed: " << name << ": " << failure->what;
		if (failure->block) {
			line << ", block " << *failure->block;
		}
		line << ", offset " << failure->offset;
		GameLog(line.str());
		return false;
	}
}
