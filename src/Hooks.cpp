#include "Hooks.h"

#include <RE/Skyrim.h>
#include <SKSE/Fatal.h>
#include <SKSE/Logger.h>

#include <fmt/format.h>

#include <algorithm>
#include <limits>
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

	namespace detail
	{
		namespace
		{
			constexpr std::uintptr_t kWord = 8;

			// Writes bytes that lie in one aligned 8-byte word, in one store.
			void StoreInWord(std::uint8_t* at, const std::uint8_t* bytes, std::size_t count)
			{
				auto* word = reinterpret_cast<std::uint64_t*>(reinterpret_cast<std::uintptr_t>(at) & ~(kWord - 1));
				std::uint64_t value = std::atomic_ref(*word).load(std::memory_order_relaxed);
				std::memcpy(reinterpret_cast<std::uint8_t*>(&value) + (at - reinterpret_cast<std::uint8_t*>(word)), bytes, count);
				std::atomic_ref(*word).store(value, std::memory_order_release);
			}

			// Writes bytes word by word: one store for each aligned word they touch.
			void StoreByWords(std::uint8_t* at, const std::uint8_t* bytes, std::size_t count)
			{
				while (count > 0) {
					const std::size_t room = kWord - (reinterpret_cast<std::uintptr_t>(at) & (kWord - 1));
					const std::size_t part = std::min(room, count);
					StoreInWord(at, bytes, part);
					at += part;
					bytes += part;
					count -= part;
				}
			}
		}

		std::uintptr_t BranchTarget(std::uintptr_t site, std::uint8_t opcode)
		{
			const auto* bytes = reinterpret_cast<const std::uint8_t*>(site);
			if (bytes[0] != opcode) {
				// Read as a displacement, the bytes would name an address the game never meant.
				SKSE::stl::report_and_fail(
					fmt::format("expected a {} instruction at {:X}, found {:02X}", opcode == 0xE8 ? "call" : "jump", site, bytes[0]));
			}
			std::int32_t displacement = 0;
			std::memcpy(&displacement, bytes + 1, sizeof(displacement));
			return site + 5 + static_cast<std::intptr_t>(displacement);
		}

		void WriteBranch(std::uintptr_t site, std::uintptr_t target, std::uint8_t opcode)
		{
			auto* stub = static_cast<std::uint8_t*>(SKSE::GetTrampoline().allocate(SKSE::Trampoline::kStubSize));
			const std::uint8_t head[] = { 0xFF, 0x25, 0, 0, 0, 0 };
			std::memcpy(stub, head, sizeof(head));
			// The site's release stores below order the stub's bytes before them.
			std::memcpy(stub + sizeof(head), &target, sizeof(target));

			const auto displacement = static_cast<std::intptr_t>(reinterpret_cast<std::uintptr_t>(stub) - (site + 5));
			if (displacement < std::numeric_limits<std::int32_t>::min() || displacement > std::numeric_limits<std::int32_t>::max()) {
				SKSE::stl::report_and_fail("displacement is out of range");
			}
			const auto rel32 = static_cast<std::int32_t>(displacement);
			std::uint8_t branch[5] = { opcode };
			std::memcpy(branch + 1, &rel32, sizeof(rel32));

			// The whole words the stores touch become writable.
			auto* first = reinterpret_cast<std::uint8_t*>(site & ~(kWord - 1));
			const std::size_t span = ((site + 5 + kWord - 1) & ~(kWord - 1)) - reinterpret_cast<std::uintptr_t>(first);
			DWORD previous = 0;
			if (!VirtualProtect(first, span, PAGE_EXECUTE_READWRITE, &previous)) {
				// Writing anyway would fault; the game keeps its own branch.
				SKSE::log::error("cannot make the code at {:X} writable", site);
				return;
			}
			auto* bytes = reinterpret_cast<std::uint8_t*>(site);
			if ((site & (kWord - 1)) + sizeof(branch) <= kWord) {
				StoreInWord(bytes, branch, sizeof(branch));
			} else {
				// A thread that reaches the site meanwhile waits on the jump to itself.
				const std::uint8_t self[2] = { 0xEB, 0xFE };
				StoreByWords(bytes, self, sizeof(self));
				StoreByWords(bytes + 2, branch + 2, 3);
				StoreByWords(bytes, branch, 2);
			}
			DWORD ignored = 0;
			VirtualProtect(first, span, previous, &ignored);
		}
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
