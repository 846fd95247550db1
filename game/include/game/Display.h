#pragma once
// What the game's frame draws, and how it is switched: the hidden object
// types, the water system, grass, the five distant (LOD) nodes and the render
// effects; the main-loop object whose byte freezes game time; and the render
// passes each frame queues into the renderer's two pools, which follow all
// of these switches.

#include <RE/Skyrim.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace game
{
	class World;

	struct DisplayState
	{
		RE::TESWaterSystem* waterSystem{ nullptr };
		RE::GrassState* grass{ nullptr };
		std::array<RE::NiNode*, RE::kLODNodeCount> lodNodes{};
		RE::Main* main{ nullptr };

		// Grass is planted in the loaded exterior cells (TES_EnableGrass).
		bool grassPlanted{ true };
		std::uint32_t grassEnables{ 0 };
		std::uint32_t grassDisables{ 0 };
		// The last fade distances the game applied: start near, start far,
		// end near, end far.
		std::array<float, 4> grassFade{};
		std::uint32_t grassFadeApplies{ 0 };
		std::uint32_t waterVisibilityCalls{ 0 };
		// Each WaterSystem_SetState call: its state and value.
		std::vector<std::pair<bool, float>> waterStateCalls;
		std::uint32_t typeVisibilityCalls{ 0 };

		// The passes the last frame queued, per pool.
		std::array<std::uint32_t, RE::kRenderPassPoolCount> passesQueued{};
	};
	DisplayState& Display();

	// The object type the game files a reference under, by its base form.
	RE::ObjectType ObjectTypeOf(const RE::TESObjectREFR& reference);
	bool IsObjectTypeShown(RE::ObjectType type);
	// Whether the frame draws the reference: enabled, its type shown, and for
	// water the water system visible.
	bool IsDrawn(const RE::TESObjectREFR& reference);
	bool IsGrassDrawn();
	bool IsLODNodeDrawn(RE::LODNode which);
	bool IsFogDrawn();
	// Game time stands still.
	bool IsTimeFrozen();

	// Queues the frame's render passes (the host's render step runs it every
	// frame, before the frame is drawn).
	void QueueRenderPasses(World& world);
	// The shader object the frame's passes of a shader type use.
	RE::BSShader* PassShader(std::int32_t shaderType);
	// Passes in use in a pool, counted by shader type (those with a
	// shader property), as the renderer sees them.
	std::array<std::uint32_t, RE::kShaderTypeCount> CountQueuedPasses(std::size_t pool);
}
