#include "Hooks.h"

#include <RE/Skyrim.h>

#include <mutex>

#include "GameHooks.h"
#include "NifStreamHooks.h"

namespace VTL::Hooks
{
	namespace
	{
		// The form types whose editor ids the game does not keep: their
		// virtual tables, in the order they are patched.
		constexpr std::uint64_t kEditorIDTables[] = { 235511, 261397, 241857, 234281, 231278, 234260, 234000, 233543, 235736,
			234764, 234671, 233531, 234655, 236622, 235712, 236451, 228888, 234556, 233231, 254154 };

		constexpr std::size_t kEditorIDGetterSlot = 50;
		constexpr std::size_t kEditorIDSetterSlot = 51;
		constexpr std::size_t kFormLoadSlot = 6;
		constexpr std::size_t kRegisterStreamablesSlot = 26;
		constexpr std::size_t kStreamLoadSlot = 24;

		std::uintptr_t Site(std::uint64_t id, std::ptrdiff_t offset) { return REL::Relocation<std::uintptr_t>(REL::ID(id), offset).address(); }
	}

	static void InstallOnce()
	{
		write_thunk_call<HavokCinfo_SaveRigidBody>(Site(RE::ID::bhkRigidBody_SaveBinary, 0xE8));
		write_thunk_call<HavokCinfo_SaveShape>(Site(RE::ID::bhkShape_SaveBinary, 0x45));

		WriteVTableEntry<NiSkinInstance_RegisterStreamables>(REL::ID(RE::ID::NiSkinInstance_VTable), kRegisterStreamablesSlot);
		WriteVTableEntry<NiSkinInstance_RegisterStreamables>(REL::ID(RE::ID::BSDismemberSkinInstance_VTable), kRegisterStreamablesSlot);

		write_thunk_call<BSShader_BeginTechnique>(Site(RE::ID::BSShader_BeginTechnique, 0), Branch::Jump);

		for (const std::uint64_t table : kEditorIDTables) {
			WriteVTableEntry<TESForm_GetFormEditorID>(REL::ID(table), kEditorIDGetterSlot);
			WriteVTableEntry<TESForm_SetFormEditorID>(REL::ID(table), kEditorIDSetterSlot);
		}

		write_thunk_call<OnQuitAutoSave>(Site(RE::ID::Main_Quit, 0x35));
		write_thunk_call<FadeNodeField_Reset>(Site(RE::ID::TESObjectREFR_Set3D, 0x1F6));

		WriteVTableEntry<WaterForm_Load>(REL::ID(RE::ID::TESWaterForm_VTable), kFormLoadSlot);
		WriteVTableEntry<StreamLoad_ClearFlag>(REL::ID(RE::ID::StreamLoad_FlagObject_VTable), kStreamLoadSlot);
		WriteVTableEntry<StreamLoad_ClampByte>(REL::ID(RE::ID::StreamLoad_ByteObject_VTable), kStreamLoadSlot);

		write_thunk_call<CellMove_SetFloat>(Site(RE::ID::MoveReferenceToCell, 0x26A));
		write_thunk_call<CallFlag_FromFloats>(Site(RE::ID::CallFlag_Apply, 0x2D8));

		// Start-up switch off, HDR off, and the image-space state's switch off.
		static auto* const startupSwitch = REL::Relocation<std::uint8_t*>(REL::ID(RE::ID::g_StartupSwitch)).get();
		static auto* const hdrEnabled = REL::Relocation<std::uint8_t*>(REL::ID(RE::ID::g_HDREnabled)).get();
		*startupSwitch = 0;
		*hdrEnabled = 0;
		auto* imageSpace = REL::Relocation<RE::ImageSpaceState*>(REL::ID(RE::ID::g_ImageSpaceState)).get();
		// The state may not have made its object yet; then there is nothing to switch.
		if (imageSpace->effect != nullptr) {
			imageSpace->effect->enabled = 0;
		}
	}

	void Install()
	{
		// A second install would take the thunks as the previous targets, and
		// each replacement would call itself.
		static std::once_flag installed;
		std::call_once(installed, InstallOnce);
	}
}
