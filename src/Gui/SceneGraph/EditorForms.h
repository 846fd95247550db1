#pragma once
// The forms the scene-graph editors share: nested objects and the objects
// held in a field, list labels, flags trees, enum combos over name tables,
// the add row, fields at a byte offset, the identity transform and the type
// descriptor of an id.

#include <RE/Skyrim.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "Utils/ClassRegistry.h"

namespace VTL::SNiObjectEditor
{
	struct NameRow
	{
		std::uint64_t value;
		const char* name;
	};

	// The registry's name of the object's class.
	const std::string& ClassNameOf(const void* object);
	// The transform that changes nothing.
	inline constexpr RE::NiTransform kIdentity{ { { { 1.0f, 0.0f, 0.0f }, { 0.0f, 1.0f, 0.0f }, { 0.0f, 0.0f, 1.0f } } },
		{ 0.0f, 0.0f, 0.0f }, 1.0f };

	// A field of the object at a byte offset, for the fields the kit does
	// not name.
	template <class T>
	T& At(void* object, std::size_t offset)
	{
		return *reinterpret_cast<T*>(static_cast<std::uint8_t*>(object) + offset);
	}

	// A list entry's name: a named object's or extra data's, else "".
	std::string_view ListNameOf(const RE::NiObject* object);

	// A list entry that shows its object's name: "[Kind] <Class> Name", with
	// an ImGui id of the kind and the position alone, so that renaming the
	// object leaves its node open, and entries of two lists drawn in one id
	// scope (extra data and children) stay apart.
	std::string NamedEntryLabel(std::string_view kind, const RE::NiObject* object, int position);

	// A game array's entries; none when its storage is missing, whatever its
	// count says (a corrupt object).
	template <class T>
	std::span<T> Stored(RE::BSTArray<T>& array)
	{
		return array.data != nullptr ? std::span<T>(array.data, array.size) : std::span<T>();
	}

	// A tree node with the label; open: the object's editors run. True when
	// they changed it.
	bool NestedObject(const std::string& label, void* object, void* context);
	// An object the edited one holds in a field of its own, as a nested
	// object labelled "[Kind] <Class>"; nothing while the field is null.
	bool HeldObject(std::string_view kind, void* object, void* context);

	// A byte the game reads as a boolean: ticked when non-zero, written back
	// as 0 or 1 (toggling a 2 as a bool would leave it non-zero).
	bool ByteCheckbox(const char* label, std::uint8_t& byte);

	// A "Flags" tree node with a checkbox per non-zero row.
	template <class Int>
	bool FlagsTree(Int& field, std::span<const NameRow> rows);

	// An enum combo on the bits `mask` of the field (shifted down by
	// `shift`): the preview is the row whose value the bits hold, none when
	// no row does (the value stays until a pick); a pick writes its value
	// into those bits, the others kept.
	template <class Int>
	bool EnumCombo(const char* label, Int& field, std::span<const NameRow> rows, Int mask = static_cast<Int>(~Int{}), int shift = 0);

	// The add row: the class combo, then on the same line the button. The
	// object the chosen class creates, or null, held by the result: one that
	// the caller's add did not take (a full list) is released with it.
	RE::NiPointer<RE::NiObject> AddRow(const char* comboLabel, const char* buttonLabel, std::uint64_t baseId, const ClassInfo*& choice);

	// Closes the nodes of a named list's entries from position `first` to
	// before `end`, in the list's id scope: after a removal the later entries
	// move up a place, and none takes over the open node of the one before it.
	void CloseNamedEntries(std::string_view kind, int first, int end);

	// The type descriptor the address library names by the id.
	const RE::RTTI::TypeDescriptor* DescriptorOf(std::uint64_t id);
}
