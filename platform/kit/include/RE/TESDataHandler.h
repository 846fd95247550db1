#pragma once
// The form data store: one array of form pointers per form type, and the
// loaded regular plug-in files in load order.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "RE/BSTArray.h"
#include "RE/FormTypes.h"
#include "RE/TESForm.h"

namespace RE
{
	struct TESDataHandler
	{
		std::uint64_t pad00;                         // 000
		std::uint64_t pad08;                         // 008
		BSTArray<TESForm*> formArrays[kFormTypeCount];  // 010 + 24 * type
		BSTArray<TESFile*> files;                    // loaded regular plug-ins, load order

		static TESDataHandler* GetSingleton();

		BSTArray<TESForm*>& GetFormArray(FormType type) { return formArrays[static_cast<std::size_t>(type)]; }

		// The first global variable whose editor id equals `editorID` exactly.
		TESGlobal* LookupGlobal(std::string_view editorID);
		// The regular plug-in file with this load index, or null.
		TESFile* LookupLoadedFile(std::uint8_t loadIndex);
	};
	static_assert(offsetof(TESDataHandler, formArrays) == 0x10);
	static_assert(offsetof(TESDataHandler, formArrays) + 24 * 9 == 0xE8);  // the globals
	static_assert(offsetof(TESDataHandler, formArrays) + 24 * 9 + offsetof(BSTArray<TESForm*>, size) == 0xF8);
	using FormDataStore = TESDataHandler;
}
