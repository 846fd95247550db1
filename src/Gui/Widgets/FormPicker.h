#pragma once
// Form pickers: a filtered combo listing every form of one form type by its
// label ("{editor id} [{form id}]"), sorted by editor id, optionally headed by
// "NONE" (no form). Each instance is one set of template arguments and keeps
// its own list, built at its first call and never rebuilt, so forms the game
// adds later never appear in it.
//
//   VTL::FormPicker<RE::FormType::Weather, "Current weather", false>(weather);
//   VTL::FormPicker<RE::FormType::ImageSpace, false>("Current imagespace", imageSpace);  // the caller's label
//
// True when the user chose an item this frame; the form pointer then holds
// the choice (null for "NONE").

#include <RE/Skyrim.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace VTL
{
	// A picker instance's label, as a template argument.
	template <std::size_t N>
	struct PickerLabel
	{
		char text[N]{};

		constexpr PickerLabel(const char (&label)[N]) { std::copy_n(label, N, text); }
		constexpr bool empty() const { return text[0] == '\0'; }
	};

	namespace detail
	{
		// One instance's list: a game array of the type's forms in editor-id
		// order, and their labels (after "NONE" when the instance has it).
		struct FormPickerList
		{
			RE::BSTArray<RE::TESForm*> forms;
			std::vector<std::string> labels;
			bool built{ false };
			// The list never changes once built, so the last lookup stays valid.
			const RE::TESForm* lastForm{ nullptr };
			std::int32_t lastIndex{ -1 };
		};

		void BuildFormPickerList(FormPickerList& list, RE::FormType type, bool withNone);
		// The item of `form` in the list: "NONE" (0) or nothing (-1) for null.
		std::int32_t FormPickerIndex(FormPickerList& list, const RE::TESForm* form, bool withNone);
		bool DrawFormPicker(FormPickerList& list, RE::FormType type, bool withNone, const char* label, RE::TESForm*& form);

		// The instance's statics: made at its first call.
		template <RE::FormType Type, PickerLabel Label, bool WithNone>
		FormPickerList& PickerListOf()
		{
			static FormPickerList list;
			return list;
		}

		template <class Form>
		bool Pick(FormPickerList& list, RE::FormType type, bool withNone, const char* label, Form*& form)
		{
			RE::TESForm* current = form;
			if (!DrawFormPicker(list, type, withNone, label, current)) {
				return false;
			}
			form = static_cast<Form*>(current);
			return true;
		}
	}

	// The instance with a fixed label.
	template <RE::FormType Type, PickerLabel Label, bool WithNone, class Form>
	bool FormPicker(Form*& form)
	{
		static_assert(!Label.empty(), "the instance with the caller's label takes it as an argument");
		return detail::Pick(detail::PickerListOf<Type, Label, WithNone>(), Type, WithNone, Label.text, form);
	}

	// The instance that takes its label from the caller.
	template <RE::FormType Type, bool WithNone, class Form>
	bool FormPicker(const char* label, Form*& form)
	{
		return detail::Pick(detail::PickerListOf<Type, "", WithNone>(), Type, WithNone, label, form);
	}
}
