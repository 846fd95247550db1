/*
 * Supplies the building blocks that class editors compose. Nested objects go back through the
 * class registry, so an editor that draws a held object runs that object's own editors, with the
 * same context handed down and the change result handed up. List entries get ids from kind and
 * position, and the code that closes entries rebuilds exactly those ids. The field widgets write
 * into the object directly and report whether they did.
 */
#include "Gui/SceneGraph/EditorForms.h"

#include <imgui.h>

#include "Format.h"
#include "Gui/SceneGraph/NiObjectEditor.h"
#include "Gui/Widgets/PanelControls.h"

namespace VTL::SNiObjectEditor
{
	const std::string& ClassNameOf(const void* object) { return ClassRegistry::GetSingleton().GetClassInfo(object).name; }

	// Climbs the runtime type chain from the object's own class towards the root until it meets
	// one of the two named bases. The view borrows the object's string, so copy it if it must
	// outlive a rename.
	std::string_view ListNameOf(const RE::NiObject* object)
	{
		static const auto* const objectNET = REL::Relocation<const RE::NiRTTI*>(REL::ID(RE::ID::NiRTTI_NiObjectNET)).get();
		static const auto* const extraData = REL::Relocation<const RE::NiRTTI*>(REL::ID(RE::ID::NiRTTI_NiExtraData)).get();
		for (const RE::NiRTTI* r = object->GetRTTI(); r != nullptr; r = r->baseRTTI) {
			if (r == objectNET || r == extraData) {
				// Both keep their name at 0x10.
				const char* name = static_cast<const RE::NiObjectNET*>(object)->name.c_str();
				return name != nullptr ? std::string_view(name) : std::string_view();
			}
		}
		return {};
	}

	namespace
	{
		// A named entry's id; "###" starts it afresh, so the label's text
		// before it is only shown.
		std::string NamedEntryId(std::string_view kind, int position) { return Format("###{}##{}", kind, position); }
	}

	// For kind "Child", class NiNode, name "Hand" and position 2 this gives "[Child] <NiNode>
	// Hand###Child##2", of which ImGui hashes only the part from "###" on.
	std::string NamedEntryLabel(std::string_view kind, const RE::NiObject* object, int position)
	{
		return Format("[{}] <{}> {}", kind, ClassNameOf(object), ListNameOf(object)) + NamedEntryId(kind, position);
	}

	void CloseNamedEntries(std::string_view kind, int first, int end)
	{
		// Only stored states are touched: a long list adds no entries.
		ImGuiStorage* storage = ImGui::GetStateStorage();
		for (int position = first; position < end; ++position) {
			// Gives the id the tree node itself has, provided the same window and id stack are
			// current, because ImGui hashes a label from its "###".
			const ImGuiID id = ImGui::GetID(NamedEntryId(kind, position).c_str());
			if (storage->GetInt(id, 0) != 0) {
				storage->SetInt(id, 0);
			}
		}
	}

	bool ByteCheckbox(const char* label, std::uint8_t& byte)
	{
		// Drawing alone writes nothing: a stored 2 stays 2 until a click, which unticks it to 0.
		bool on = byte != 0;
		if (!ImGui::Checkbox(label, &on)) {
			return false;
		}
		byte = on ? 1 : 0;
		return true;
	}

	bool NestedObject(const std::string& label, void* object, void* context)
	{
		// TreePop belongs only to an open node, so a closed one returns before it, and its
		// object's editors do not run.
		if (!ImGui::TreeNode(label.c_str())) {
			return false;
		}
		const bool changed = ClassRegistry::GetSingleton().InvokeEditors(object, context);
		ImGui::TreePop();
		return changed;
	}

	bool HeldObject(std::string_view kind, void* object, void* context)
	{
		// The null test must stay first: the label already asks for the object's class.
		return object != nullptr && NestedObject(Format("[{}] <{}>", kind, ClassNameOf(object)), object, context);
	}

	template <class Int>
	bool FlagsTree(Int& field, std::span<const NameRow> rows)
	{
		if (!ImGui::TreeNode("Flags")) {
			return false;
		}
		bool changed = false;
		for (const NameRow& row : rows) {
			// A row of value 0 names no bit, so a checkbox could neither show nor set it.
			if (row.value == 0) {
				continue;
			}
			changed |= BitCheckbox(row.name, field, static_cast<Int>(row.value));
		}
		ImGui::TreePop();
		return changed;
	}

	// The template's body is in this source file, so another field type needs its own line here or
	// its callers will not link.
	template bool FlagsTree<std::uint32_t>(std::uint32_t&, std::span<const NameRow>);
	template bool FlagsTree<std::uint64_t>(std::uint64_t&, std::span<const NameRow>);

	// With mask 0x6 and shift 1, a field of 0xA holds (0xA & 0x6) >> 1 = 1. Picking the row of
	// value 2 keeps 0x8 and adds 2 << 1 = 4, giving 0xC. Rows therefore hold the shifted-down
	// value, not the bits in place.
	template <class Int>
	bool EnumCombo(const char* label, Int& field, std::span<const NameRow> rows, Int mask, int shift)
	{
		const auto current = static_cast<std::uint64_t>((field & mask) >> shift);
		const char* preview = nullptr;
		for (const NameRow& row : rows) {
			if (row.value == current) {
				preview = row.name;
				break;
			}
		}
		bool changed = false;
		if (ImGui::BeginCombo(label, preview, ImGuiComboFlags_None)) {
			for (const NameRow& row : rows) {
				if (ImGui::Selectable(row.name, row.value == current)) {
					// The second mask keeps a row value too wide for the bits from spilling into
					// its neighbours.
					field = static_cast<Int>((field & static_cast<Int>(~mask)) | (static_cast<Int>(row.value << shift) & mask));
					changed = true;
				}
			}
			ImGui::EndCombo();
		}
		return changed;
	}
	template bool EnumCombo<std::uint8_t>(const char*, std::uint8_t&, std::span<const NameRow>, std::uint8_t, int);
	template bool EnumCombo<std::uint16_t>(const char*, std::uint16_t&, std::span<const NameRow>, std::uint16_t, int);
	template bool EnumCombo<std::uint32_t>(const char*, std::uint32_t&, std::span<const NameRow>, std::uint32_t, int);
	template bool EnumCombo<std::int32_t>(const char*, std::int32_t&, std::span<const NameRow>, std::int32_t, int);

	RE::NiPointer<RE::NiObject> AddRow(const char* comboLabel, const char* buttonLabel, std::uint64_t baseId, const ClassInfo*& choice)
	{
		NewObjectCombo(comboLabel, DescriptorOf(baseId), choice);
		ImGui::SameLine();
		// The button comes first in the test so that it is drawn even while no class is chosen; a
		// press then returns null.
		if (!ImGui::Button(buttonLabel) || choice == nullptr) {
			return {};
		}
		// Read once into a local, so the null test and the call use the same pointer.
		const RE::NiObjectCreateFn create = choice->create.load(std::memory_order_acquire);
		return RE::NiPointer<RE::NiObject>(create != nullptr ? create() : nullptr);
	}

	const RE::RTTI::TypeDescriptor* DescriptorOf(std::uint64_t id)
	{
		return reinterpret_cast<const RE::RTTI::TypeDescriptor*>(REL::ID(id).address());
	}
}
