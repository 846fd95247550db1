// What the game draws and its switches: the hidden-type mask and its setter,
// the water system, grass with its fade distances, the distant (LOD) nodes,
// the effect switches and the main-loop object that freezes time.
#include <atomic>

#include "world/WorldParts.h"
#include "render/RenderParts.h"
#include "game/Display.h"
#include "game/Nif.h"
#include "game/World.h"

namespace game
{
	namespace
	{
		// One bit per object type, and a set bit hides that type. The pointer is null until
		// RegisterDisplay runs, and IsObjectTypeShown reads through it unchecked, so registration
		// has to come first.
		std::uint32_t* g_hiddenMask = nullptr;
		bool* g_fog = nullptr;
		float* g_grassFadeDistance = nullptr;
		float* g_grassFadeOffset = nullptr;

		// Markers (editor-only objects) are hidden in the game.
		constexpr std::uint32_t kInitialHiddenMask = 1u << static_cast<std::uint32_t>(RE::ObjectType::Marker);

		void SetObjectTypeVisible(RE::TES*, std::uint32_t type, bool visible, std::uint32_t)
		{
			// Counted and logged before the range check, so a call with a type that is then
			// ignored still shows up in both.
			++Display().typeVisibilityCalls;
			LogOverheadCall(TheWorld(), "SetObjectTypeVisible", std::to_string(type) + (visible ? " on" : " off"));
			// The mask has 32 bits, and shifting a 32-bit value by 32 or more is undefined, so
			// only types 0 to 31 get past here.
			if (type >= 32) {
				return;
			}
			// For type 3 the bit is 8: showing clears it and leaves the other types' bits alone,
			// hiding sets it. Repeating a call changes nothing.
			if (visible) {
				*g_hiddenMask &= ~(1u << type);
			} else {
				*g_hiddenMask |= 1u << type;
			}
		}

		void SetWaterVisible(RE::TESWaterSystem* system, bool visible, bool, bool)
		{
			++Display().waterVisibilityCalls;
			if (system != nullptr) {
				system->visible = visible;
			}
		}

		// The game keeps the state and rebuilds its water's image space from it.
		void SetWaterState(RE::TESWaterSystem* system, bool state, float value)
		{
			// The arguments are kept in call order, even when the system is null.
			Display().waterStateCalls.emplace_back(state, value);
			if (system != nullptr) {
				system->stateFlag = state ? 1 : 0;
			}
		}

		// Sets only the planted flag, one of several conditions IsGrassDrawn combines; the grass
		// state's own enabled flag and its node are left as they are.
		void EnableGrass(RE::TES*)
		{
			++Display().grassEnables;
			Display().grassPlanted = true;
		}

		void DisableGrass(RE::TES*)
		{
			++Display().grassDisables;
			Display().grassPlanted = false;
		}

		// Keeps just the latest four distances and a count of calls; the two fade globals are not
		// touched.
		void ApplyGrassFadeDistances(float startNear, float startFar, float endNear, float endFar)
		{
			auto& display = Display();
			display.grassFade = { startNear, startFar, endNear, endFar };
			++display.grassFadeApplies;
		}

		// Adds a pointer-sized global to the image and stores the object's address in it, so image
		// code and Display() reach the same object. Returning the value lets the caller register
		// and keep it in one statement.
		template <class T>
		T* Cell(Image& image, std::uint64_t id, T* value)
		{
			*image.AddGlobal<T*>(id) = value;
			return value;
		}
	}

	DisplayState& Display()
	{
		static DisplayState state;
		return state;
	}

	RE::ObjectType ObjectTypeOf(const RE::TESObjectREFR& reference)
	{
		const RE::TESForm* base = reference.baseObject;
		if (base == nullptr) {
			// Without a base object there is no form type to read; as a marker the reference falls
			// under the initial mask and stays hidden.
			return RE::ObjectType::Marker;
		}
		switch (base->formType) {
		case RE::FormType::NPC:
			return RE::ObjectType::Actor;
		case RE::FormType::Water:
			return RE::ObjectType::Water;
		case RE::FormType::Static:
		case RE::FormType::Tree:
		case RE::FormType::Furniture:
			return RE::ObjectType::Static;
		case RE::FormType::StaticCollection:
			return RE::ObjectType::MultiBound;
		case RE::FormType::Light:
		case RE::FormType::IdleMarker:
			return RE::ObjectType::Marker;
		default:
			return RE::ObjectType::Dynamic;
		}
	}

	// Has no range check of its own: the type's value must be below 32.
	bool IsObjectTypeShown(RE::ObjectType type) { return (*g_hiddenMask & (1u << static_cast<std::uint32_t>(type))) == 0; }

	bool IsDrawn(const RE::TESObjectREFR& reference)
	{
		if (reference.IsDisabled()) {
			return false;
		}
		const RE::ObjectType type = ObjectTypeOf(reference);
		// Water has two switches, the water system's visible flag and its bit in the mask, and
		// either one hides it.
		if (type == RE::ObjectType::Water && (Display().waterSystem == nullptr || !Display().waterSystem->visible)) {
			return false;
		}
		return IsObjectTypeShown(type);
	}

	bool IsGrassDrawn()
	{
		const auto& display = Display();
		return display.grassPlanted && display.grass != nullptr && display.grass->enabled &&
			display.grass->node != nullptr && !display.grass->node->IsHidden();
	}

	bool IsLODNodeDrawn(RE::LODNode which)
	{
		const RE::NiNode* node = Display().lodNodes[static_cast<std::size_t>(which)];
		return node != nullptr && !node->IsHidden();
	}

	bool IsFogDrawn() { return *g_fog; }

	// The overlay sets it on the render thread.
	bool IsTimeFrozen() { return Display().main != nullptr && std::atomic_ref(Display().main->freezeTime).load(std::memory_order_relaxed); }

	void RegisterDisplay(Image& image, World& world)
	{
		auto& display = Display();
		// Has to come before the assignments below, since it also resets the pointers and counters
		// of an earlier registration.
		display = DisplayState{};

		g_hiddenMask = image.AddGlobal<std::uint32_t>(RE::ID::g_ObjectTypeHiddenMask);
		*g_hiddenMask = kInitialHiddenMask;
		image.AddFunction(RE::ID::TES_SetObjectTypeVisible, reinterpret_cast<const void*>(&SetObjectTypeVisible));

		display.waterSystem = Cell(image, RE::ID::g_WaterSystem, world.Create<RE::TESWaterSystem>());
		display.waterSystem->visible = true;
		image.AddFunction(RE::ID::Water_SetVisible, reinterpret_cast<const void*>(&SetWaterVisible));
		display.waterSystem->stateFlag = 1;
		display.waterSystem->stateValue = 0.5f;
		image.AddFunction(RE::ID::WaterSystem_SetState, reinterpret_cast<const void*>(&SetWaterState));

		g_grassFadeDistance = image.AddGlobal<float>(RE::ID::g_GrassFadeDistance);
		g_grassFadeOffset = image.AddGlobal<float>(RE::ID::g_GrassFadeOffset);
		*g_grassFadeDistance = 7000.0f;
		*g_grassFadeOffset = 1000.0f;
		display.grass = Cell(image, RE::ID::g_GrassState, world.Create<RE::GrassState>());
		display.grass->node = NewNode(false);
		display.grass->enabled = true;
		// 7000 + 1000 gives a fade end of 8000, worked out once here; later writes to the two
		// globals do not update it.
		display.grass->fadeEnd = *g_grassFadeDistance + *g_grassFadeOffset;
		image.AddFunction(RE::ID::TES_EnableGrass, reinterpret_cast<const void*>(&EnableGrass));
		image.AddFunction(RE::ID::TES_DisableGrass, reinterpret_cast<const void*>(&DisableGrass));
		image.AddFunction(RE::ID::Grass_ApplyFadeDistances, reinterpret_cast<const void*>(&ApplyGrassFadeDistances));

		// The order is that of RE::LODNode, because IsLODNodeDrawn indexes lodNodes by the
		// enumerator. The shader and technique tables in QueueRenderPasses follow the same order,
		// so a change here must be made there too.
		constexpr std::uint64_t kLODCells[RE::kLODNodeCount] = { RE::ID::g_TreeLODNode, RE::ID::g_WaterLODNode,
			RE::ID::g_LandLODNode, RE::ID::g_ObjectsLODNode, RE::ID::g_CloudsLODNode };
		for (std::size_t i = 0; i < RE::kLODNodeCount; ++i) {
			display.lodNodes[i] = Cell(image, kLODCells[i], NewNode(false));
		}

		// HDR's switch is the image-space code's (Engine.cpp); the others start on too.
		g_fog = image.AddGlobal<bool>(RE::ID::g_FogEnabled);
		*g_fog = true;
		*image.AddGlobal<bool>(RE::ID::g_VolumetricLightingEnabled) = true;
		*image.AddGlobal<bool>(RE::ID::g_EndOfFrameImageSpaceEnabled) = true;

		display.main = Cell(image, RE::ID::g_MainState, world.Create<RE::Main>());

		RegisterRenderPasses(image, world);
	}
}
