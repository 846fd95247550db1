// The render passes each frame queues into the renderer's two pools: pool 0
// the scene's geometry (sky, land, references, grass, distant nodes), pool 1
// the image-space effects. What is hidden or switched off queues nothing.
#include "render/RenderParts.h"
#include "game/Display.h"
#include "game/Shaders.h"
#include "game/World.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace game
{
	namespace
	{
		// The values are used directly as indices into g_shaders and g_properties, so each must
		// stay below RE::kShaderTypeCount.
		enum ShaderType : std::int32_t
		{
			kGrass = 1,
			kSky = 2,
			kWater = 3,
			kImageSpace = 5,
			kLighting = 6,
			kDistantTree = 9,
		};

		RE::BSRenderPassPool* g_pools = nullptr;
		RE::BSShader* g_shaders[RE::kShaderTypeCount] = {};
		// What a pass draws: one stand-in property per shader type.
		void* g_properties[RE::kShaderTypeCount] = {};

		// Appends to one pool. The count is a reference into Display().passesQueued, so each Add
		// is at once visible to BeginPassTechniques and to the clearing at the start of the next
		// QueueRenderPasses.
		class Queue
		{
		public:
			explicit Queue(std::size_t pool) : _pool(g_pools[pool]), _count(Display().passesQueued[pool]) {}

			void Add(std::int32_t type, std::uint32_t technique, RE::BSShader* shader = nullptr)
			{
				// A full pool drops further passes silently. The count therefore never exceeds
				// kPassCount, and loops bounded by it stay inside the array.
				if (_count >= RE::BSRenderPassPool::kPassCount) {
					return;
				}
				RE::BSRenderPass& pass = _pool.passes[_count++];
				// An explicit shader replaces the type's default while the property still comes
				// from the type; the image-space effects use this to share one type with a shader
				// each.
				pass.shader = shader != nullptr ? shader : g_shaders[type];
				pass.shaderProperty = g_properties[type];
				pass.passEnum = technique;
				pass.inUse = 1;
			}

		private:
			RE::BSRenderPassPool& _pool;
			std::uint32_t& _count;
		};

		std::int32_t ShaderTypeOf(RE::ObjectType type) { return type == RE::ObjectType::Water ? kWater : kLighting; }
		std::uint32_t TechniqueOf(std::int32_t shaderType) { return shaderType == kWater ? Technique::kWater : Technique::kObject; }

		bool IsExterior(const RE::TESObjectCELL* cell) { return cell != nullptr && !cell->IsInterior(); }
	}

	RE::BSShader* PassShader(std::int32_t shaderType)
	{
		return shaderType >= 0 && shaderType < RE::kShaderTypeCount ? g_shaders[shaderType] : nullptr;
	}

	void RegisterRenderPasses(Image& image, World& world)
	{
		// The pool headers lie together in one image global, while each header points to its own
		// separately allocated array of kPassCount passes.
		g_pools = static_cast<RE::BSRenderPassPool*>(
			image.AddGlobal(RE::ID::g_RenderPassPools, sizeof(RE::BSRenderPassPool) * RE::kRenderPassPoolCount));
		for (std::size_t pool = 0; pool < RE::kRenderPassPoolCount; ++pool) {
			g_pools[pool].passes = static_cast<RE::BSRenderPass*>(
				world.AllocatePermanent(sizeof(RE::BSRenderPass) * RE::BSRenderPassPool::kPassCount));
		}
		for (std::int32_t type = 0; type < RE::kShaderTypeCount; ++type) {
			g_shaders[type] = PassShaderOfType(type);
			// The readers here only test this pointer for null, so the block has to exist but its
			// contents are not used.
			g_properties[type] = world.AllocatePermanent(16);
		}
	}

	// Rebuilds both pools from the current display switches and loaded cells. It must run before
	// BeginPassTechniques, which walks what is queued here.
	void QueueRenderPasses(World& world)
	{
		auto& display = Display();
		// Last frame's passes are done.
		for (std::size_t pool = 0; pool < RE::kRenderPassPoolCount; ++pool) {
			// Just the slots counted last time are released, so the count may be zeroed only after
			// this loop. It all happens before the check for a missing tes, which then leaves both
			// pools empty.
			for (std::uint32_t i = 0; i < display.passesQueued[pool]; ++i) {
				g_pools[pool].passes[i].inUse = 0;
			}
			display.passesQueued[pool] = 0;
		}
		if (world.tes == nullptr) {
			return;
		}

		Queue scene(0);
		scene.Add(kSky, Technique::kSkyDome);
		const RE::TESObjectCELL* playerCell = world.player != nullptr ? world.player->parentCell : nullptr;
		// Both must hold: no interior is loaded and the player stands in an exterior cell. With no
		// player or no parent cell this is false.
		const bool exterior = world.tes->interiorCell == nullptr && IsExterior(playerCell);
		const auto* grid = world.tes->gridCells;
		// The grid is square and length is its side, so a length of 5 gives 25 cells. Elsewhere
		// the count is 0, and the land and grass loops queue nothing.
		const std::uint32_t cells = exterior && grid != nullptr ? grid->length * grid->length : 0;
		if (IsObjectTypeShown(RE::ObjectType::Land)) {
			for (std::uint32_t i = 0; i < cells; ++i) {
				scene.Add(kLighting, Technique::kLand);
			}
		}
		const auto queueCell = [&](const RE::TESObjectCELL* cell) {
			if (cell == nullptr) {
				return;
			}
			for (const RE::TESObjectREFR* reference : cell->references) {
				if (reference != nullptr && IsDrawn(*reference)) {
					const std::int32_t type = ShaderTypeOf(ObjectTypeOf(*reference));
					scene.Add(type, TechniqueOf(type));
				}
			}
		};
		if (world.tes->interiorCell != nullptr) {
			queueCell(world.tes->interiorCell);
		} else if (grid != nullptr && grid->cells != nullptr) {
			// Uses the grid's own size instead of the count above, which is 0 when the player has
			// no parent cell; the references of the loaded cells are queued even then.
			for (std::uint32_t i = 0; i < grid->length * grid->length; ++i) {
				queueCell(grid->cells[i]);
			}
		}
		if (IsGrassDrawn()) {
			for (std::uint32_t i = 0; i < cells; ++i) {
				scene.Add(kGrass, Technique::kGrass);
			}
		}
		if (exterior) {
			// Both tables are indexed by RE::LODNode: trees, water, land, objects, clouds. Land
			// and objects share a shader type and a technique.
			constexpr std::int32_t kLODShaders[RE::kLODNodeCount] = { kDistantTree, kWater, kLighting, kLighting, kSky };
			constexpr std::uint32_t kLODTechniques[RE::kLODNodeCount] = { Technique::kLODTrees, Technique::kLODWater, Technique::kLODLand,
				Technique::kLODLand, Technique::kSkyClouds };
			for (std::size_t i = 0; i < RE::kLODNodeCount; ++i) {
				if (IsLODNodeDrawn(static_cast<RE::LODNode>(i))) {
					scene.Add(kLODShaders[i], kLODTechniques[i]);
				}
			}
		}

		Queue effects(1);
		const std::pair<std::uint64_t, ImagespaceEffect> kEffects[] = { { RE::ID::g_HDREnabled, ImagespaceEffect::HDR },
			{ RE::ID::g_VolumetricLightingEnabled, ImagespaceEffect::VolumetricLighting },
			{ RE::ID::g_EndOfFrameImageSpaceEnabled, ImagespaceEffect::EndOfFrame } };
		for (const auto& [id, effect] : kEffects) {
			// The switches are read from the image's memory on each call, so a flipped byte takes
			// effect the next time passes are queued.
			if (*reinterpret_cast<const std::uint8_t*>(world.image().AddressOf(id)) != 0) {
				effects.Add(kImageSpace, Technique::kImageSpace, ImagespaceShaderOf(effect));
			}
		}
	}

	void BeginPassTechniques()
	{
		const auto begin = [](RE::BSShader* shader, std::int32_t technique) {
			const auto start = std::chrono::steady_clock::now();
			const bool began = BeginTechnique(shader, technique, technique, false);
			const auto took = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
			auto& state = ShaderState();
			// The longest time is updated even when the technique did not begin; only the count
			// below depends on success.
			state.longestPassTechnique = std::max<std::int64_t>(state.longestPassTechnique, took);
			if (began) {
				++state.passTechniques;
			}
		};
		auto& display = Display();
		for (std::size_t pool = 0; pool < RE::kRenderPassPoolCount; ++pool) {
			for (std::uint32_t i = 0; i < display.passesQueued[pool]; ++i) {
				const RE::BSRenderPass& pass = g_pools[pool].passes[i];
				// Clearing any one of these three fields after queueing takes a pass out of the
				// frame without moving the others.
				if (pass.inUse != 0 && pass.shader != nullptr && pass.shaderProperty != nullptr) {
					begin(pass.shader, static_cast<std::int32_t>(pass.passEnum));
				}
			}
		}
		// The frame's effect and utility draws, which queue no pass.
		for (const std::int32_t type : { 7, 8 }) {
			begin(PassShaderOfType(type), 0);
		}
	}

	// Scans the whole pool, not just the queued count, and so relies on QueueRenderPasses clearing
	// inUse on old slots. Passes are grouped by their shader's own type, so one whose shader was
	// swapped after queueing counts under the new type.
	std::array<std::uint32_t, RE::kShaderTypeCount> CountQueuedPasses(std::size_t pool)
	{
		std::array<std::uint32_t, RE::kShaderTypeCount> counts{};
		for (std::uint32_t i = 0; i < RE::BSRenderPassPool::kPassCount; ++i) {
			const RE::BSRenderPass& pass = g_pools[pool].passes[i];
			if (pass.inUse != 0 && pass.shaderProperty != nullptr && pass.shader != nullptr) {
				const std::int32_t type = pass.shader->shaderType;
				// A shader type outside the table is left out of the counts, as it would index
				// past the array.
				if (type >= 0 && type < RE::kShaderTypeCount) {
					++counts[static_cast<std::size_t>(type)];
				}
			}
		}
		return counts;
	}
}
