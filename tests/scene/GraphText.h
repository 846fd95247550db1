/*
 * Turns objects in memory into strings that do not depend on where they were allocated: a link is
 * written as the target's name, its class or its position in a list, not as an address. GraphRows
 * is the summary for one known graph, finding its nodes by fixed names and giving each chosen
 * field a labelled row. FieldRows is the general walk, driven by the game's own field tables, and
 * GraphRows uses it for the part under "Effects". Absent parts mostly become words such as "none"
 * or "null", so a lost object shows up as a changed row.
 */
#pragma once
// The fields of a scene graph as text, by row, for comparing a graph loaded
// from a file with the one that was saved.

#include <RE/Skyrim.h>

#include <game/Classes.h>
#include <game/Objects.h>

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Gui/SceneGraph/NiObjectEditor.h"

namespace vtltest
{
	// Three decimals absorb small rounding differences: 0.50001 and 0.5 both give 0.500. Values
	// that must match exactly need another format.
	inline std::string Text(const RE::NiTransform& t)
	{
		std::string text;
		for (const auto& row : t.rotate.entry) {
			text += fmt::format("({:.3f} {:.3f} {:.3f}) ", row[0], row[1], row[2]);
		}
		return text + fmt::format("t({:.3f} {:.3f} {:.3f}) s{:.3f}", t.translate.x, t.translate.y, t.translate.z, t.scale);
	}

	// Falls back in steps: the object's own name, then the extra data's name, then the class name
	// for objects that have neither.
	inline std::string Name(const RE::NiObject* object)
	{
		if (object == nullptr) {
			return "null";
		}
		// Count is the answer for an object of no known class. It is tested before each use of the
		// type, so the class table is not asked about it, and the result is "?".
		const game::GameClass type = game::ClassOf(object);
		if (type != game::GameClass::Count && game::IsA(type, game::GameClass::ObjectNET)) {
			return static_cast<const RE::NiObjectNET*>(object)->name.c_str();
		}
		if (type != game::GameClass::Count && game::IsA(type, game::GameClass::ExtraData)) {
			return static_cast<const RE::NiExtraData*>(object)->name.c_str();
		}
		return type != game::GameClass::Count ? game::RowOf(type).name : "?";
	}

	// Depth first, the node itself before its children, so of two objects with the same name the
	// first on that path wins. Null child slots end at the null test, and objects that are not
	// nodes are compared but not entered.
	inline const RE::NiAVObject* FindNode(const RE::NiAVObject* node, std::string_view name)
	{
		if (node == nullptr) {
			return nullptr;
		}
		if (Name(node) == name) {
			return node;
		}
		const game::GameClass type = game::ClassOf(node);
		if (type != game::GameClass::Count && game::IsA(type, game::GameClass::Node)) {
			const auto& children = static_cast<const RE::NiNode*>(node)->children;
			for (std::uint16_t i = 0; i < children.size; ++i) {
				if (const auto* found = FindNode(children.data[i], name)) {
					return found;
				}
			}
		}
		return nullptr;
	}

	// The cast is unchecked, so anything passed here other than null must really be a node. A
	// missing node gives "none" while a node without children gives an empty text, which keeps the
	// two cases apart.
	inline std::string Children(const RE::NiAVObject* node)
	{
		std::string text;
		if (node == nullptr) {
			return "none";
		}
		const auto& children = static_cast<const RE::NiNode*>(node)->children;
		for (std::uint16_t i = 0; i < children.size; ++i) {
			text += Name(children.data[i]) + fmt::format("<{}> ", game::RowOf(game::ClassOf(children.data[i])).name);
		}
		return text;
	}

	// A null object gives an empty text here, the same as an object without extra data.
	inline std::string ExtraData(const RE::NiObjectNET* object)
	{
		std::string text;
		for (std::uint16_t i = 0; object != nullptr && i < object->extraCount; ++i) {
			const RE::NiExtraData* extra = object->extra[i];
			text += Name(extra);
			// Only this exact class has its value written. Other kinds show just their names, so a
			// change in their contents has to be caught by a row of its own.
			if (game::ClassOf(extra) == game::GameClass::StringExtraData) {
				text += fmt::format("={}", static_cast<const RE::NiStringExtraData*>(extra)->value.c_str());
			}
			text += " ";
		}
		return text;
	}

	// Bytes come out in memory order, two digits each: a 32-bit 3 stored low byte first reads
	// 03000000.
	inline std::string Bytes(const std::uint8_t* bytes, std::size_t count)
	{
		std::string text;
		for (std::size_t i = 0; i < count; ++i) {
			text += fmt::format("{:02X}", bytes[i]);
		}
		return text;
	}

	// The record bytes that the full save writes: the ranges of its fields.
	inline std::string RecordText(const std::uint8_t* record, std::initializer_list<std::pair<std::size_t, std::size_t>> ranges)
	{
		if (record == nullptr) {
			return "none";
		}
		std::string text;
		// Bytes outside the ranges do not reach the text, so a difference there goes unnoticed.
		// Each range must lie within the record, as no length is checked.
		for (const auto& [offset, count] : ranges) {
			text += Bytes(record + offset, count) + " ";
		}
		return text;
	}

	// Gives the first match or null. The result has the base type, so a caller that casts it
	// relies on the name belonging to the expected class.
	inline const RE::NiExtraData* FindExtra(const RE::NiObjectNET* object, std::string_view name)
	{
		for (std::uint16_t i = 0; object != nullptr && i < object->extraCount; ++i) {
			if (Name(object->extra[i]) == name) {
				return object->extra[i];
			}
		}
		return nullptr;
	}

	// One row per field of every object the graph registers, links as
	// positions in the registration order; a material, written inside its
	// property, has its fields after the property's row of it.
	inline std::vector<std::string> FieldRows(RE::NiObject* root)
	{
		RE::NiStream* stream = VTL::SNiObjectEditor::CreateStream();
		// Registration decides both which objects get rows and the numbers that links are written
		// with, so two graphs compare equal only if they register in the same order.
		RE::RegisterStreamables(root, stream);
		std::vector<RE::NiObject*> order(stream->registered, stream->registered + stream->registeredCount);
		// A target that was not registered gives the list's length: with 5 objects, numbered 0 to
		// 4, it prints 5, which matches no object.
		const auto index = [&](const RE::NiObject* target) {
			const auto it = std::find(order.begin(), order.end(), target);
			return target == nullptr ? std::string("null") : std::to_string(it - order.begin());
		};
		std::vector<std::string> rows;
		// A std::function rather than auto, because the body calls itself by name for materials.
		// The owner text is the prefix of each row it adds.
		std::function<void(const std::string&, RE::NiObject*, game::GameClass)> fieldRows = [&](const std::string& owner,
																						  RE::NiObject* object, game::GameClass type) {
			for (const game::Field& field : game::FieldsOf(type)) {
				std::string value;
				// Each field is read through its table offset, so the casts below hold only while
				// the table's kind and offset match the class's real layout.
				std::uint8_t* at = reinterpret_cast<std::uint8_t*>(object) + field.offset;
				switch (field.kind) {
				case game::FieldKind::Bytes:
					value = Bytes(at, field.size);
					break;
				case game::FieldKind::String: {
					const char* text = reinterpret_cast<RE::BSFixedString*>(at)->c_str();
					// Keeps a string without text apart from an empty one.
					value = text != nullptr ? text : "(none)";
					break;
				}
				// The three kinds store a single pointer and are read alike, so the text does not
				// tell how the link is held.
				case game::FieldKind::Owned:
				case game::FieldKind::Shared:
				case game::FieldKind::Ref:
					value = index(*reinterpret_cast<RE::NiObject**>(at));
					break;
				case game::FieldKind::Children:
				case game::FieldKind::ObjectArray: {
					const auto& array = *reinterpret_cast<RE::NiTObjectArray<RE::NiObject>*>(at);
					// Empty slots are written as "null" and not skipped, so a child that moved to
					// another slot changes the row.
					for (std::uint16_t i = 0; i < array.size; ++i) {
						value += index(array.data[i]) + " ";
					}
					break;
				}
				case game::FieldKind::ExtraList: {
					const auto* named = static_cast<RE::NiObjectNET*>(object);
					for (std::uint16_t i = 0; i < named->extraCount; ++i) {
						value += index(named->extra[i]) + " ";
					}
					break;
				}
				case game::FieldKind::Array:
					for (RE::NiObject* entry : *reinterpret_cast<RE::BSTArray<RE::NiObject*>*>(at)) {
						value += index(entry) + " ";
					}
					break;
				case game::FieldKind::ShortArray: {
					// The field is a pointer to the links, with a 16-bit count 8 bytes after it.
					const std::uint16_t count = *reinterpret_cast<std::uint16_t*>(at + 8);
					for (std::uint16_t i = 0; i < count; ++i) {
						value += index((*reinterpret_cast<RE::NiObject***>(at))[i]) + " ";
					}
					break;
				}
				case game::FieldKind::Records: {
					const std::uint32_t count = *reinterpret_cast<std::uint32_t*>(at + 8);
					// The count goes first, then the records' bytes: 3 records of 4 bytes give
					// "3:" and 24 digits. The count is widened before the multiplication so the
					// product is not cut to 32 bits. With a count of 0 the pointer is not
					// followed.
					value = std::to_string(count) + ":" + Bytes(*reinterpret_cast<std::uint8_t**>(at), std::size_t{ count } * field.size);
					break;
				}
				case game::FieldKind::Boxed: {
					const auto* boxed = *reinterpret_cast<std::uint8_t**>(at);
					value = boxed != nullptr ? Bytes(boxed, field.size) : "null";
					break;
				}
				case game::FieldKind::Texture: {
					const auto* texture = *reinterpret_cast<RE::NiSourceTexture**>(at);
					// The reference count is part of the text, so a texture with one holder too
					// many or too few differs even when its path is right.
					value = texture != nullptr ? fmt::format("texture {} count {}", texture->path.c_str(), texture->refCount) : "null";
					break;
				}
				case game::FieldKind::Material: {
					auto* material = *reinterpret_cast<RE::NiObject**>(at);
					if (material == nullptr) {
						value = "null";
						break;
					}
					const game::GameClass materialType = game::ClassOf(material);
					// With owner "3 P", offset 0x78 and material class M, this row is "3 P 0x78 M
					// " and the material's fields follow as "3 P 0x78 M > 0x10 ...". Offsets after
					// the ">" count from the material, not the property.
					rows.push_back(fmt::format("{} 0x{:X} {} ", owner, field.offset, game::RowOf(materialType).name));
					fieldRows(fmt::format("{} 0x{:X} {} >", owner, field.offset, game::RowOf(materialType).name), material, materialType);
					// Goes on to the next field, since the rows are already added; a break would
					// add another one below. The null case above does break, to get its row there.
					continue;
				}
				default:
					// Only the field's presence is recorded for the remaining kinds, not its
					// value.
					value = "(class's own)";
					break;
				}
				rows.push_back(fmt::format("{} 0x{:X} {}", owner, field.offset, value));
			}
		};
		for (std::size_t n = 0; n < order.size(); ++n) {
			RE::NiObject* object = order[n];
			const game::GameClass type = game::ClassOf(object);
			// The number n is the one that links print, so a link can be followed to its target's
			// rows.
			rows.push_back(fmt::format("{} {} ", n, game::RowOf(type).name));
			fieldRows(fmt::format("{} {}", n, game::RowOf(type).name), object, type);
		}
		VTL::SNiObjectEditor::DestroyStream(stream);
		return rows;
	}

	// Row name -> text of the field in the graph under `root`.
	inline std::map<std::string, std::string> GraphRows(const RE::NiNode* root)
	{
		std::map<std::string, std::string> rows;
		// The root must not be null, as its fields are read directly. The named nodes may be
		// missing, and their rows then say so.
		const auto* pillar = FindNode(root, "Pillar");
		const auto* cap = FindNode(root, "Cap");
		const auto* hidden = FindNode(root, "Hidden");
		const auto* cloth = static_cast<const RE::BSGeometry*>(FindNode(root, "Cloth"));
		rows["root name"] = Name(root);
		rows["root class"] = game::RowOf(game::ClassOf(root)).name;
		rows["root transform"] = Text(root->local);
		rows["root flags"] = fmt::format("{:X}", root->flags);
		rows["children"] = Children(root);
		rows["pillar children"] = Children(pillar);
		rows["pillar transform"] = pillar ? Text(pillar->local) : "none";
		rows["pillar flags"] = pillar ? fmt::format("{:X}", pillar->flags) : "none";
		rows["cap transform"] = cap ? Text(cap->local) : "none";
		rows["hidden flags"] = hidden ? fmt::format("{:X}", hidden->flags) : "none";
		rows["cloth transform"] = cloth ? Text(cloth->local) : "none";
		rows["root extra data"] = ExtraData(root);
		rows["pillar extra data"] = pillar ? ExtraData(pillar) : "none";
		const auto* flags = static_cast<const game::StreamLoadObject*>(FindExtra(root, "StreamFlags"));
		const auto* level = static_cast<const game::StreamLoadObject*>(FindExtra(root, "StreamLevel"));
		rows["stream flags at 0x18"] = flags ? fmt::format("{:X}", flags->flags) : "none";
		rows["stream byte at 0x32"] = level ? fmt::format("{}", level->value) : "none";
		const RE::NiCollisionObject* collision = root->collisionObject;
		rows["collision target"] = collision ? Name(collision->target) : "none";
		const auto* body = collision ? static_cast<const game::RigidBodyObject*>(collision->body) : nullptr;
		// The record as the body hands it out: with its body's current values.
		std::vector<std::uint8_t> record;
		if (body != nullptr) {
			// Works on a copy, so filling in the current values leaves the graph's own record as
			// it was. Without a physics body the stored bytes are used unchanged.
			record.assign(body->record, body->record + game::kCinfoRecordSize);
			if (body->body != nullptr) {
				game::FillRigidBodyRecord(*body->body, record.data());
			}
		}
		rows["rigid body record (240 bytes)"] = RecordText(body ? record.data() : nullptr, { { 0x00, 4 }, { 0x08, 4 }, { 0x10, 1 },
			{ 0x28, 1 }, { 0x2A, 2 }, { 0x30, 4 }, { 0x38, 4 }, { 0x40, 4 }, { 0x48, 1 }, { 0x4A, 2 }, { 0x50, 0x80 }, { 0xD0, 44 },
			{ 0xFC, 8 } });
		// The physics body's values, each exactly.
		const RE::hkpRigidBody* physics = body ? body->body : nullptr;
		// Plain {} writes the shortest digits that read back as the same float, where three
		// decimals would hide a small change.
		rows["body inverse mass"] = physics ? fmt::format("{}", physics->motion.inverseMass) : "none";
		rows["body inertia"] = physics ? fmt::format("{} {} {}", physics->motion.inertia[0], physics->motion.inertia[1],
											  physics->motion.inertia[2])
		                               : "none";
		rows["body friction"] = physics ? fmt::format("{}", physics->friction) : "none";
		rows["body restitution"] = physics ? fmt::format("{}", physics->restitution) : "none";
		rows["body rolling friction multiplier"] = physics ? fmt::format("{:04X}", physics->rollingFrictionMultiplier) : "none";
		const auto* shape = body ? static_cast<const game::HavokObject*>(body->shape) : nullptr;
		rows["shape class"] = shape ? game::RowOf(game::ClassOf(shape)).name : "none";
		// Reads "none" both without a shape and for a shape without a record; the class row above
		// tells which.
		rows["shape record"] = RecordText(shape ? shape->record : nullptr, { { 0x00, 4 }, { 0x08, 4 }, { 0x10, 4 }, { 0x18, 4 } });
		std::string constraints = body ? "" : "none";
		for (std::uint32_t i = 0; body && i < body->constraints.size; ++i) {
			const RE::NiObject* constraint = body->constraints.data[i];
			constraints += (constraint ? game::RowOf(game::ClassOf(constraint)).name : "null") + std::string(" ");
		}
		rows["constraints"] = constraints;
		const RE::hkpCollidable* collidable = body && body->body ? body->body->collidable : nullptr;
		// Compares addresses within one graph and writes only the outcome: whether the physics
		// body uses the very shape the link holds, or a different one.
		rows["collidable shape"] = !collidable ? "none" : collidable->shape == body->shape ? "the link's" : "another";
		const RE::NiSkinInstance* skin = cloth ? cloth->skinInstance : nullptr;
		rows["skin instance"] = skin ? game::RowOf(game::ClassOf(skin)).name : "none";
		rows["skin data bones"] = skin && skin->skinData ? fmt::format("{}", skin->skinData->bones) : "none";
		rows["skin partition"] = skin && skin->skinPartition ? "yes" : "no";
		rows["skin root parent"] = skin ? Name(skin->rootParent) : "none";
		std::string bones;
		// The bone array is bounded by the count in the skin data, so without that data no bone is
		// read.
		for (std::uint32_t i = 0; skin && skin->skinData && i < skin->skinData->bones; ++i) {
			const RE::NiAVObject* bone = skin->bones[i];
			bones += Name(bone) + (bone ? " " + Text(bone->local) : "") + "; ";
		}
		rows["bones"] = bones;
		// The effects node and all it holds, field by field.
		std::string effects;
		if (const auto* node = FindNode(root, "Effects")) {
			// Positions in these rows come from a registration that starts at the effects node,
			// not at the root. All rows are joined into one entry, and a graph without the node
			// leaves it empty.
			for (const std::string& row : FieldRows(const_cast<RE::NiAVObject*>(node))) {
				effects += row + "\n";
			}
		}
		rows["effects fields"] = effects;
		return rows;
	}
}
