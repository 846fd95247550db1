// Game functions with call sites in their bodies: the quit, the 3D set-up of a
// reference, the move of a reference to a cell, a call with a flag; and the
// start-up, HDR and image-space switches.
#include "image/Code.h"
#include "world/WorldParts.h"
#include "game/Engine.h"
#include "game/World.h"

namespace game
{
	namespace
	{
		bool QuitSave()
		{
			++TheWorld().quitSaveCalls;
			return true;
		}

		// (reference, root) -> the fade-node set-up with (root, reference).
		void BeforeSet3D(code::Frame* frame)
		{
			auto* reference = reinterpret_cast<RE::TESObjectREFR*>(frame->args[0]);
			const std::uint64_t root = frame->args[1];
			reference->loaded3D = reinterpret_cast<RE::NiAVObject*>(root);
			frame->args[0] = root;
			frame->args[1] = reinterpret_cast<std::uint64_t>(reference);
		}

		void SetUpFadeNode(void*, RE::TESObjectREFR* reference)
		{
			if (RE::NiAVObject* root = reference->Get3D()) {
				if (RE::BSFadeNode* fade = root->AsFadeNode()) {
					fade->field144 = 1;
				}
			}
		}

		// (reference, 0, cell) -> the move with (reference, cell).
		void BeforeMove(code::Frame* frame) { frame->args[1] = frame->args[2]; }

		void Remove(RE::BSTArray<RE::TESObjectREFR*>& references, const RE::TESObjectREFR* reference)
		{
			std::uint32_t kept = 0;
			for (std::uint32_t i = 0; i < references.size; ++i) {
				if (references.data[i] != reference) {
					references.data[kept++] = references.data[i];
				}
			}
			references.size = kept;
		}

		bool MoveToCell(RE::TESObjectREFR* reference, RE::TESObjectCELL* cell)
		{
			World& world = TheWorld();
			LogOverheadCall(world, "MoveReferenceToCell");
			if (reference->parentCell != nullptr && reference->parentCell != cell) {
				Remove(reference->parentCell->references, reference);
			}
			reference->parentCell = cell;
			// The player's move into an exterior cell loads the cells around it.
			if (cell != nullptr && reference == world.player && !cell->IsInterior()) {
				LoadGridAround(world, cell);
			}
			if (cell != nullptr) {
				bool present = false;
				for (RE::TESObjectREFR* r : cell->references) {
					present = present || r == reference;
				}
				if (!present) {
					TheWorld().Append(cell->references, reference);
				}
			}
			return true;
		}

		bool ApplyFlag(FlagHolder* holder, void* second, bool flag)
		{
			holder->flag = flag;
			++holder->applied;
			return second != nullptr;
		}

		template <class Fn>
		Fn At(std::uint64_t id)
		{
			return reinterpret_cast<Fn>(TheWorld().image().AddressOf(id));
		}
	}

	bool RunQuit() { return At<bool (*)()>(RE::ID::Main_Quit)(); }

	void Set3D(RE::TESObjectREFR* reference, RE::NiAVObject* root)
	{
		At<void (*)(RE::TESObjectREFR*, RE::NiAVObject*)>(RE::ID::TESObjectREFR_Set3D)(reference, root);
	}

	bool MoveReferenceToCell(RE::TESObjectREFR* reference, RE::TESObjectCELL* cell)
	{
		return At<bool (*)(RE::TESObjectREFR*, void*, RE::TESObjectCELL*)>(RE::ID::MoveReferenceToCell)(reference, nullptr, cell);
	}

	bool ApplyCallFlag(FlagHolder* holder, void* second)
	{
		const bool flag = holder->values != nullptr && holder->values->values[0] != 0.0f;
		return At<bool (*)(FlagHolder*, void*, bool)>(RE::ID::CallFlag_Apply)(holder, second, flag);
	}

	void RegisterEngine(Image& image, World& world)
	{
		// The quit and the move reach forward to their callees (positive
		// displacements); the others reach back. The 3D set-up's call crosses
		// a page boundary.
		std::uint8_t* quit = code::AddCallingFunction(image, { RE::ID::Main_Quit, 0x35, 0 });
		code::SetCallee(quit, image.AddStub(reinterpret_cast<const void*>(&QuitSave)));

		code::AddCallingFunction(image, { RE::ID::TESObjectREFR_Set3D, 0x1F6, 2,
			image.AddStub(reinterpret_cast<const void*>(&SetUpFadeNode)), &BeforeSet3D, true });

		std::uint8_t* move = code::AddCallingFunction(image, { RE::ID::MoveReferenceToCell, 0x26A, 3, nullptr, &BeforeMove });
		code::SetCallee(move, image.AddStub(reinterpret_cast<const void*>(&MoveToCell)));

		code::AddCallingFunction(image, { RE::ID::CallFlag_Apply, 0x2D8, 3, image.AddStub(reinterpret_cast<const void*>(&ApplyFlag)) });

		// The switches start on.
		*image.AddGlobal<std::uint8_t>(RE::ID::g_StartupSwitch) = 1;
		*image.AddGlobal<std::uint8_t>(RE::ID::g_HDREnabled) = 1;
		auto* imageSpace = image.AddGlobal<RE::ImageSpaceState>(RE::ID::g_ImageSpaceState);
		imageSpace->effect = world.Create<RE::ImageSpaceState::Effect>();
		imageSpace->effect->enabled = 1;
	}
}
