#pragma once
// The replacements the game calls in place of its own code: the technique
// begin that takes shaders from the shader cache, the quit, the editor-id
// getter and setter of twenty form types, the water type's load, and five
// small fix-ups of game state.

#include <RE/Skyrim.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace VTL::Hooks
{
	// Jump at the first instruction of game function 101341: the game's own
	// body never runs.
	struct BSShader_BeginTechnique
	{
		static bool thunk(RE::BSShader* shader, std::int32_t vertexDescriptor, std::int32_t pixelDescriptor, bool skipPixelShader);
		// Binds the cache's shaders where it gave some (non-null), else the
		// game's own for the descriptors; false, binding nothing, when either
		// is missing.
		static bool Bind(RE::BSShader* shader, std::int32_t vertexDescriptor, std::int32_t pixelDescriptor, bool skipPixelShader,
			RE::BSGraphics::VertexShader* customVertexShader, RE::BSGraphics::PixelShader* customPixelShader);
		static inline decltype(&thunk) func{ nullptr };
	};

	// Call at 35545 + 0x35, when the game quits.
	struct OnQuitAutoSave
	{
		static bool thunk();
		static inline decltype(&thunk) func{ nullptr };
	};

	// Slots 50 and 51 of twenty form virtual tables: the editor ids of those
	// forms live in the plug-in's own store.
	struct TESForm_GetFormEditorID
	{
		static const char* thunk(RE::TESForm* form);
		static inline decltype(&thunk) func{ nullptr };
	};

	struct TESForm_SetFormEditorID
	{
		static bool thunk(RE::TESForm* form, const char* text);
		static inline decltype(&thunk) func{ nullptr };
	};

	// Slot 6 of the water type's table: its load from one data file.
	struct WaterForm_Load
	{
		static bool thunk(RE::TESWaterForm* water, RE::TESFile* file);
		static inline decltype(&thunk) func{ nullptr };
	};

	// Call at 12880 + 0x1F6; the replaced call is not made.
	struct FadeNodeField_Reset
	{
		static void thunk(void* unused, RE::TESObjectREFR* reference);
		static inline decltype(&thunk) func{ nullptr };
	};

	// Slot 24 (load from a NIF stream) of table 287805.
	struct StreamLoad_ClearFlag
	{
		static void thunk(RE::NiObject* object, RE::NiStream* stream);
		static inline decltype(&thunk) func{ nullptr };
	};

	// Slot 24 (load from a NIF stream) of table 232007.
	struct StreamLoad_ClampByte
	{
		static void thunk(RE::NiObject* object, RE::NiStream* stream);
		static inline decltype(&thunk) func{ nullptr };
	};

	// Call at 39365 + 0x26A, inside the move of a reference to a cell.
	struct CellMove_SetFloat
	{
		static bool thunk(RE::TESObjectREFR* reference, RE::TESObjectCELL* cell);
		static inline decltype(&thunk) func{ nullptr };
	};

	// Call at 18368 + 0x2D8, whose flag is recomputed.
	struct CallFlag_FromFloats
	{
		static bool thunk(void* object, void* second, bool flag);
		static inline decltype(&thunk) func{ nullptr };
	};
}
