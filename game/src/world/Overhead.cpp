// The game's side of overhead pictures: the worldspace's map of loaded cells
// and its cell lookup, the grid of cells loaded around the player, the
// editor-id map, and the calls and switches around a shot (kept in a call
// log). The render-target manager that saves the shot is the renderer's
// (render/RenderTargets.cpp).
#include "game/World.h"
#include "world/WorldParts.h"

namespace game
{
	namespace
	{
		// Insert uses the bucket counts only when it makes a map's array. After that the capacity
		// stored in the map decides the bucket, so changing a count does not affect a map that
		// already has its buckets.
		constexpr std::uint32_t kCellBuckets = 4096;
		constexpr std::uint32_t kEditorIDBuckets = 1024;
		// Length of a cell's edge in world units. The cell at grid (3, -2) has its origin at
		// (12288, -8192).
		constexpr float kCellSize = 4096.0f;
		// Cells the worldspace loads on demand get form ids from here up.
		constexpr std::uint32_t kFirstLoadedCellID = 0x000B0000;

		RE::OverheadClearTarget* g_clearTarget = nullptr;
		std::uint8_t* g_gateFlag = nullptr;
		RE::EditorIDFormMap** g_editorIDMapCell = nullptr;
		// Goes up by one for each cell that World::LookupCell makes and is not set back, so no two
		// of those cells share a form id.
		std::uint32_t g_nextCellID = kFirstLoadedCellID;

		RE::TESWorldSpace* CurrentWorldSpace(World& world)
		{
			return world.tes != nullptr ? static_cast<RE::TESWorldSpace*>(world.tes->worldSpace) : nullptr;
		}

		// The lookup registered in the image. Only the current worldspace has a map here, so a
		// question about another one gets null instead of a cell from the wrong world.
		RE::TESObjectCELL* LookupCell(RE::TESWorldSpace* worldSpace, std::int16_t x, std::int16_t y)
		{
			World& world = TheWorld();
			if (worldSpace == nullptr || worldSpace != CurrentWorldSpace(world)) {
				return nullptr;
			}
			return world.LookupCell(x, y);
		}

		// These four calls have no effect beyond their log entry. The value is logged as
		// std::to_string writes it, with six decimals: 90 becomes "90.000000".
		void CameraCall(RE::PlayerCamera*) { LogOverheadCall(TheWorld(), "CameraCall"); }
		void GatedCall() { LogOverheadCall(TheWorld(), "GatedCall"); }
		void PlayerCall90(RE::PlayerCharacter*, float value) { LogOverheadCall(TheWorld(), "PlayerCall90", std::to_string(value)); }
		void PlayerCall0(RE::PlayerCharacter*, float value) { LogOverheadCall(TheWorld(), "PlayerCall0", std::to_string(value)); }

		// Adds an entry at the head of its bucket's chain without looking for an equal key. A
		// later entry therefore hides an earlier one with the same key from a search that starts
		// at the head, as World::LookupCell does.
		template <class Map, class Entry>
		void Insert(World& world, Map& map, std::uint32_t buckets, std::uint64_t hash, const Entry& entry)
		{
			if (map.buckets == nullptr) {
				// Chains end at a null pointer, so the new array has to start zeroed: the first
				// node of a bucket takes the old head as its next.
				map.buckets = static_cast<Entry**>(world.AllocatePermanent(sizeof(Entry*) * buckets));
				map.capacity = buckets;
			}
			auto* node = world.Create<Entry>();
			*node = entry;
			Entry*& head = map.buckets[RE::HashBucket(hash, map.capacity)];
			node->next = head;
			head = node;
			++map.size;
		}
	}

	// Records the call together with the switches as they stand at that moment, so the log shows
	// which were set around each step of a shot. A switch whose object does not exist yet is
	// logged as 0.
	void LogOverheadCall(World& world, std::string name, std::string argument)
	{
		OverheadCall call{ std::move(name), std::move(argument) };
		call.clearTargetFlag = g_clearTarget != nullptr ? g_clearTarget->flag : 0;
		call.cameraFlag = world.camera != nullptr ? world.camera->unk160 : 0;
		// The image global holds a pointer to the control state, not the state itself, so both the
		// cell and what it points at are tested before the flag is read.
		const auto* const* controlCell =
			reinterpret_cast<RE::InputControlState* const*>(world.image().AddressOf(RE::ID::g_InputControlState));
		const RE::InputControlState* control = controlCell != nullptr ? *controlCell : nullptr;
		call.inputFlag = control != nullptr ? control->ignoreKeyboardMouse : 0;
		world.overheadCalls.push_back(std::move(call));
	}

	// Files the cell in the current worldspace's map. Without a worldspace, or for a cell with no
	// exterior data, it does nothing, as there are no grid coordinates to make a key from.
	void World::AddLoadedCell(RE::TESObjectCELL* cell)
	{
		RE::TESWorldSpace* worldSpace = CurrentWorldSpace(*this);
		if (worldSpace == nullptr || cell == nullptr || cell->exteriorData == nullptr) {
			return;
		}
		const RE::TESObjectCELL::ExteriorData& data = *cell->exteriorData;
		const std::uint32_t key = RE::CellCoordKey(static_cast<std::int16_t>(data.gridX), static_cast<std::int16_t>(data.gridY));
		Insert(*this, worldSpace->cellMap, kCellBuckets, key, RE::CellCoordMap::Entry{ key, 0, cell, nullptr });
	}

	// Finds a cell or makes it on demand. The bounds limit only the making: a cell put in the map
	// by AddLoadedCell is found even when it lies outside them.
	RE::TESObjectCELL* World::LookupCell(std::int16_t x, std::int16_t y)
	{
		RE::TESWorldSpace* worldSpace = CurrentWorldSpace(*this);
		if (worldSpace == nullptr) {
			return nullptr;
		}
		for (const RE::CellCoordMap::Entry* e = worldSpace->cellMap.buckets != nullptr
		                                            ? worldSpace->cellMap.buckets[RE::HashBucket(RE::CellCoordKey(x, y), worldSpace->cellMap.capacity)]
		                                            : nullptr;
			 e != nullptr; e = e->next) {
			// Different coordinates can fall in one bucket, so the whole key is compared.
			if (e->key == RE::CellCoordKey(x, y)) {
				return e->cell;
			}
		}
		if (!cellBounds.Contains(x, y)) {
			return nullptr;
		}
		// The cell's data is loaded now: an exterior cell without water.
		auto* cell = static_cast<RE::TESObjectCELL*>(AllocatePermanent(sizeof(RE::TESObjectCELL)));
		cell->vtbl = FormVTable(RE::FormType::Cell);
		cell->formID = g_nextCellID++;
		cell->formType = RE::FormType::Cell;
		auto* data = Create<RE::TESObjectCELL::ExteriorData>();
		data->gridX = x;
		data->gridY = y;
		data->worldX = static_cast<float>(x) * kCellSize;
		data->worldY = static_cast<float>(y) * kCellSize;
		cell->exteriorData = data;
		// Comes after the exterior data is filled in, because AddLoadedCell takes the key from it.
		// Once filed, the same cell is returned for every later lookup of these coordinates.
		AddLoadedCell(cell);
		return cell;
	}

	// Fills the grid with the given cell in the middle. With a length of 5 and a centre at (10,
	// 20), columns cover x 8 to 12 and rows y 18 to 22, and the centre lands at index 12. Places
	// outside the world's bounds become null. The cell itself must not be null.
	void LoadGridAround(World& world, RE::TESObjectCELL* cell)
	{
		RE::GridCellArray* grid = world.tes != nullptr ? world.tes->gridCells : nullptr;
		if (grid == nullptr || grid->cells == nullptr || cell->exteriorData == nullptr) {
			return;
		}
		const int side = static_cast<int>(grid->length);
		const int x = cell->exteriorData->gridX;
		const int y = cell->exteriorData->gridY;
		for (int row = 0; row < side; ++row) {
			for (int column = 0; column < side; ++column) {
				grid->cells[column + row * side] =
					world.LookupCell(static_cast<std::int16_t>(x + column - side / 2), static_cast<std::int16_t>(y + row - side / 2));
			}
		}
	}

	void AddEditorIDToMap(World& world, RE::TESForm* form, const char* editorID)
	{
		if (g_editorIDMapCell == nullptr || *g_editorIDMapCell == nullptr || editorID == nullptr || *editorID == '\0') {
			return;
		}
		RE::BSFixedString key;
		// The string pool keeps one entry per distinct text, so equal editor ids get the same data
		// pointer and that pointer can serve as the hash. Ids that differ only in case are
		// separate entries.
		SetGameString(key, editorID);
		Insert(world, **g_editorIDMapCell, kEditorIDBuckets, reinterpret_cast<std::uintptr_t>(key.data),
			RE::EditorIDFormMap::Entry{ key.data, form, nullptr });
	}

	void RegisterOverhead(Image& image)
	{
		image.AddFunction(RE::ID::WorldSpace_LookupCell, reinterpret_cast<const void*>(&LookupCell));
		g_clearTarget = image.AddGlobal<RE::OverheadClearTarget>(RE::ID::g_OverheadClearTarget);
		g_clearTarget->flag = 1;
		g_gateFlag = image.AddGlobal<std::uint8_t>(RE::ID::g_OverheadGateFlag);
		image.AddFunction(RE::ID::OverheadShot_CameraCall, reinterpret_cast<const void*>(&CameraCall));
		image.AddFunction(RE::ID::OverheadShot_GatedCall, reinterpret_cast<const void*>(&GatedCall));
		image.AddFunction(RE::ID::OverheadShot_PlayerCall90, reinterpret_cast<const void*>(&PlayerCall90));
		image.AddFunction(RE::ID::OverheadShot_PlayerCall0, reinterpret_cast<const void*>(&PlayerCall0));
	}

	void RegisterEditorIDMap(Image& image, World& world)
	{
		// The editor-id map exists from the start; the game fills it while it loads.
		g_editorIDMapCell = image.AddGlobal<RE::EditorIDFormMap*>(RE::ID::g_EditorIDFormMap);
		*g_editorIDMapCell = world.Create<RE::EditorIDFormMap>();
	}
}
