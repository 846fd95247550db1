/*
 * Builds, sorts and searches the list behind a form picker and draws it as a filtered combo.
 * DrawFormPicker builds the list on first use, turns the caller's form into an item index, and
 * turns an accepted index back into a form. Forms and labels run in parallel, with the labels
 * shifted by one when "NONE" heads them.
 */
#include "Gui/Widgets/FormPicker.h"

#include <cstring>
#include <utility>

#include "GameHelpers.h"
#include "Gui/Widgets/ComboWithFilter.h"

namespace VTL::detail
{
	void BuildFormPickerList(FormPickerList& list, RE::FormType type, bool withNone)
	{
		const auto& source = RE::TESDataHandler::GetSingleton()->GetFormArray(type);
		// A count without storage (a corrupt store) lists no forms.
		const std::uint32_t present = source.data != nullptr ? source.size : 0;

		// A copy of the store's array in storage of the game's heap.
		if (list.forms.data != nullptr) {
			if (RE::MemoryManager* heap = RE::GetGameHeap()) {
				RE::GameHeap_Free(heap, list.forms.data, false);
			}
		}
		// Allocated for the full capacity, so the capacity recorded next matches the block. Only
		// pointers are copied; the forms stay the game's.
		list.forms.data = static_cast<RE::TESForm**>(
			RE::BSTArrayHeapAllocator::allocate(sizeof(RE::TESForm*) * source.capacity));
		list.forms.capacity = source.capacity;
		list.forms.size = present;
		if (present > 0) {
			std::memcpy(static_cast<void*>(list.forms.data), source.data, sizeof(RE::TESForm*) * present);
		}

		// Sorted by editor id as byte strings; each id is asked for once.
		std::vector<std::pair<std::string, RE::TESForm*>> byEditorID;
		byEditorID.reserve(list.forms.size);
		for (RE::TESForm* form : list.forms) {
			byEditorID.emplace_back(VTL::GetEditorID(form), form);
		}
		std::sort(byEditorID.begin(), byEditorID.end(),
			[](const auto& a, const auto& b) { return std::strcmp(a.first.c_str(), b.first.c_str()) < 0; });

		list.labels.clear();
		list.labels.reserve(static_cast<std::size_t>(list.forms.size) + 1);
		if (withNone) {
			list.labels.emplace_back("NONE");
		}
		// Writing the sorted order back into the array keeps forms[i] beside its label.
		for (std::uint32_t i = 0; i < list.forms.size; ++i) {
			auto& [editorID, form] = byEditorID[i];
			list.forms[i] = form;
			list.labels.push_back(VTL::GetFormLabel(editorID, form->formID));
		}
		// Cached positions belong to the previous order, so they are dropped.
		list.lastForm = nullptr;
		list.lastIndex = -1;
		list.built = true;
	}

	std::int32_t FormPickerIndex(FormPickerList& list, const RE::TESForm* form, bool withNone)
	{
		if (form == nullptr) {
			return withNone ? 0 : -1;
		}
		if (form != list.lastForm) {
			// The later position wins, should a form occur twice.
			std::int32_t index = -1;
			for (std::uint32_t i = list.forms.size; i-- > 0;) {
				if (list.forms[i] == form) {
					index = static_cast<std::int32_t>(i) + (withNone ? 1 : 0);
					break;
				}
			}
			// A miss is remembered as -1 too, so an unlisted form is not searched for every frame.
			list.lastForm = form;
			list.lastIndex = index;
		}
		return list.lastIndex;
	}

	bool DrawFormPicker(FormPickerList& list, RE::FormType type, bool withNone, const char* label, RE::TESForm*& form)
	{
		if (!list.built) {
			BuildFormPickerList(list, type, withNone);
		}
		std::int32_t index = FormPickerIndex(list, form, withNone);
		if (!ComboWithFilter(label, index, list.labels)) {
			return false;
		}
		if (withNone) {
			// Undoes the shift by "NONE": item 3 is forms[2].
			form = index == 0 ? nullptr : list.forms[static_cast<std::uint32_t>(index - 1)];
		} else {
			form = list.forms[static_cast<std::uint32_t>(index)];
		}
		return true;
	}
}
