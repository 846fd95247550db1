#pragma once
// Game forms: flags, form id (top byte: the load index of its plug-in), type,
// defining files; editor id through virtual slot 50 ("" when none).

#include <cstddef>
#include <cstdint>

#include "RE/BSFixedString.h"
#include "RE/FormTypes.h"
#include "RE/VCall.h"

namespace RE
{
	// A loaded plug-in file.
	struct TESFile
	{
		char fileName[260];          // 000
		std::uint8_t compileIndex;   // 104  load index
		std::uint8_t pad105[3];      // 105
	};
	static_assert(offsetof(TESFile, compileIndex) == 0x104);

	// The files that define or change a form, in load order; the last holds the
	// live version.
	struct TESFileArray
	{
		TESFile** files;       // 00
		std::uint32_t count;   // 08
		std::uint32_t pad0C;   // 0C
	};

	struct TESFileContainer
	{
		TESFileArray* array;  // 00, null when the form has no list
	};

	struct TESForm
	{
		enum RecordFlags : std::uint32_t
		{
			kDisabled = 0x800,
			kTemporary = 0x4000,
		};
		enum VSlot : std::size_t
		{
			kLoadForm = 6,
			kIsWater = 42,
			kGetFormEditorID = 50,
			kSetFormEditorID = 51,
		};

		VTable vtbl;                      // 00
		TESFileContainer sourceFiles;     // 08
		std::uint32_t formFlags;          // 10
		std::uint32_t formID;             // 14
		std::uint16_t inGameFormFlags;    // 18
		FormType formType;                // 1A
		std::uint8_t pad1B;               // 1B
		std::uint32_t pad1C;              // 1C

		const char* GetFormEditorID() const { return VCall<const char*>(this, kGetFormEditorID); }
		bool SetFormEditorID(const char* text) { return VCall<bool>(this, kSetFormEditorID, text); }
		bool IsWater() const { return VCall<bool>(this, kIsWater); }
		bool IsTemporary() const { return (formFlags & kTemporary) != 0; }
		bool IsDisabled() const { return (formFlags & kDisabled) != 0; }
		FormType GetFormType() const { return formType; }

		// Live file of the form: the last of its defining files, or null.
		TESFile* GetFile(std::int32_t index = -1) const;
	};
	static_assert(offsetof(TESForm, sourceFiles) == 0x08);
	static_assert(offsetof(TESForm, formFlags) == 0x10);
	static_assert(offsetof(TESForm, formID) == 0x14);
	static_assert(offsetof(TESForm, formType) == 0x1A);
	static_assert(sizeof(TESForm) == 0x20);
	using GameForm = TESForm;

	// Form id -> form, or null.
	TESForm* GameForm_LookupByFormID(std::uint32_t formID);

	struct TESGlobal : TESForm
	{
		std::uint8_t formEditorID[0x10];  // 20  the game's own text of the global's editor id
		char type;                        // 30
		std::uint8_t pad31[3];            // 31
		float value;                      // 34
	};
	static_assert(offsetof(TESGlobal, value) == 0x34);
	static_assert(sizeof(TESGlobal) == 0x38);
}
