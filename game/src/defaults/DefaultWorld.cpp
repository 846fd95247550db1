// The world the game loads when no other data is given: three plug-in files,
// forms of the types the editor's panels edit, a worldspace with a 5 x 5 grid
// of loaded exterior cells, an interior cell, the player and a few references.
#include "world/WorldParts.h"
#include "render/RenderParts.h"
#include "defaults/DefaultsParts.h"
#include "game/ActorData.h"
#include "game/Engine.h"
#include "game/World.h"

namespace game
{
	namespace
	{
		using RE::FormType;

		// A row does not name its plug-in file: LoadDefaultWorld derives it from the top byte of
		// the form id.
		struct FormEntry
		{
			FormType type;
			std::uint32_t formID;
			const char* editorID;
		};

		// Load order: Skyrim.esm 00, Update.esm 01, Dawnguard.esm 02.
		constexpr FormEntry kForms[] = {
			{ FormType::Global, 0x00000038, "GameHour" },
			{ FormType::Global, 0x00000039, "GameDaysPassed" },
			{ FormType::Global, 0x0000003A, "TimeScale" },
			{ FormType::Climate, 0x0000015E, "SkyrimClimate" },
			{ FormType::Climate, 0x0200A25F, "DLC1SoulCairnClimate" },
			{ FormType::Weather, 0x0000081A, "SkyrimClear" },
			{ FormType::Weather, 0x0000C821, "SkyrimCloudy" },
			{ FormType::Weather, 0x0010A241, "SkyrimOvercastRain" },
			{ FormType::Weather, 0x000C8220, "SkyrimStormSnow" },
			{ FormType::Weather, 0x0200D9F2, "DLC1SoulCairnWeather" },
			{ FormType::Water, 0x00000018, "DefaultWater" },
			{ FormType::Water, 0x0001A7E6, "LakeCalmWater" },
			{ FormType::ImageSpace, 0x00000164, "DefaultImageSpace" },
			{ FormType::ImageSpace, 0x0001A0E2, "CaveImageSpace" },
			{ FormType::ImageSpace, 0x000A4B9F, "SkyrimClearIS" },
			{ FormType::LightingMaster, 0x0003B3D4, "CaveLightingTemplate" },
			{ FormType::LightingMaster, 0x000A5E2C, "DungeonLightingTemplate" },
			{ FormType::VolumetricLighting, 0x01001920, "SkyrimClearVL" },
			{ FormType::VolumetricLighting, 0x01001923, "SkyrimCloudyVL" },
			{ FormType::ShaderParticleGeometryData, 0x00108A45, "RainParticles" },
			{ FormType::ShaderParticleGeometryData, 0x0010E3AA, "SnowParticles" },
			{ FormType::ReferenceEffect, 0x0010F5D7, "FXLightningEffect" },
			{ FormType::Region, 0x0001B0E3, "TamrielRegion" },
			{ FormType::Region, 0x0009AA68, "PineForestRegion" },
			{ FormType::Spell, 0x0001B1C1, "WaterDamageSpell" },
			{ FormType::SoundRecord, 0x0003C7B2, "AMBRainLP" },
			{ FormType::SoundRecord, 0x0003C7B3, "AMBWindLP" },
			{ FormType::MaterialType, 0x00012345, "MaterialWater" },
			{ FormType::Static, 0x0001A340, "SkyCloudsStatic" },
			{ FormType::Static, 0x0001A341, "MountainSlab01" },
			{ FormType::Static, 0x0001A342, "RockCliff01" },
			{ FormType::Activator, 0x000B6A2C, "WaterActivator" },
			{ FormType::Tree, 0x0006A8F0, "TreePineForest01" },
			{ FormType::MovableStatic, 0x0001B2A0, "WaterfallMist01" },
			{ FormType::ImageAdapter, 0x000FD6A4, "UnderwaterISAdapter" },
			{ FormType::Light, 0x0001D4EC, "TorchLight" },
			{ FormType::Package, 0x0001B2C4, "GuardPatrolPackage" },
			{ FormType::NPC, 0x00000007, "Player" },
			{ FormType::NPC, 0x0001327C, "WhiterunGuard" },
			{ FormType::WorldSpace, 0x0000003C, "Tamriel" },
			{ FormType::NPC, 0x0001A6B5, "WhiterunCitizen" },
		};

		// The default world's cells with an editor id: its interiors.
		struct NamedCell
		{
			std::uint32_t formID;
			const char* editorID;
		};
		// This table feeds both the creation of the interiors and the lookup in DefaultCellID, so
		// a row added here is enough for both.
		constexpr NamedCell kInteriors[] = { { 0x00016DF5, "VantorelTestRoom" } };

		// Odd, so that the grid has a middle cell: 5 / 2 = 2, and the coordinates run from -2 to 2
		// on both axes.
		constexpr int kGridSide = 5;
		constexpr float kCellSize = 4096.0f;

		// The callers cast the result and mostly use it at once without a check, so a form must be
		// created before the first Find of its id.
		RE::TESForm* Find(World& world, std::uint32_t formID) { return world.LookupForm(formID); }

		// Exterior cells also get their grid data and worldspace and join the world's loaded
		// cells. For an interior x and y are ignored, and the cell is created but not added to the
		// loaded ones. The worldspace form 0x3C must exist before the first exterior cell is made.
		RE::TESObjectCELL* CreateCell(World& world, std::uint32_t formID, const char* editorID, bool interior, int x, int y,
			std::initializer_list<RE::TESFile*> files)
		{
			auto* cell = static_cast<RE::TESObjectCELL*>(world.CreateForm(FormType::Cell, formID, editorID, files));
			cell->cellFlags = interior ? RE::TESObjectCELL::kInterior : RE::TESObjectCELL::kHasWater;
			if (!interior) {
				auto* data = world.Create<RE::TESObjectCELL::ExteriorData>();
				data->gridX = x;
				data->gridY = y;
				// The cell's origin in world units is its grid coordinate times the cell size: x =
				// -2 gives -8192.
				data->worldX = static_cast<float>(x) * kCellSize;
				data->worldY = static_cast<float>(y) * kCellSize;
				cell->exteriorData = data;
				cell->worldSpace = world.LookupForm(0x3C);
				world.AddLoadedCell(cell);
			}
			return cell;
		}
	}

	// Reads only the constant table, so it needs no loaded world. The comparison is exact,
	// including case, and a name outside the table, or an empty one, gives no value. The exterior
	// cells have no editor ids and cannot be found this way.
	std::optional<std::uint32_t> DefaultCellID(std::string_view editorID)
	{
		for (const NamedCell& interior : kInteriors) {
			if (editorID == interior.editorID) {
				return interior.formID;
			}
		}
		return std::nullopt;
	}

	// Builds the world in order of dependence: files, forms, cells, references, then the sky and
	// the contents of the records, and last the scenes and the published pointers. Later steps
	// look up by id what earlier ones created, often without checking, so a step moved forward can
	// meet a form or an object that is not there yet.
	void LoadDefaultWorld(World& world)
	{
		auto* skyrim = world.AddPluginFile("Skyrim.esm", 0x00);
		auto* update = world.AddPluginFile("Update.esm", 0x01);
		auto* dawnguard = world.AddPluginFile("Dawnguard.esm", 0x02);

		for (const auto& entry : kForms) {
			// The top byte of the id is the file's place in the load order: 0x0200A25F >> 24 is 2,
			// hence Dawnguard.esm, and 0x01001920 gives Update.esm. Any other top byte falls to
			// Skyrim.esm.
			RE::TESFile* master = entry.formID >> 24 == 0x02 ? dawnguard : (entry.formID >> 24 == 0x01 ? update : skyrim);
			world.CreateForm(entry.type, entry.formID, entry.editorID, { master });
		}
		// A water type that both later files change: each loads it again.
		world.CreateForm(FormType::Water, 0x0010D3C2, "RiverWater", { skyrim, update, dawnguard });
		// The clock starts at 10:00 with one day passed, and game time runs twenty times as fast
		// as real time. LoadDefaultSky later points the calendar at these same three globals.
		static_cast<RE::TESGlobal*>(Find(world, 0x38))->value = 10.0f;
		static_cast<RE::TESGlobal*>(Find(world, 0x39))->value = 1.0f;
		static_cast<RE::TESGlobal*>(Find(world, 0x3A))->value = 20.0f;

		// Sunrise 5:00 to 7:00, sunset 17:00 to 19:00 (units of 10 minutes).
		auto* climate = static_cast<RE::TESClimate*>(Find(world, 0x15E));
		climate->timing = { 30, 42, 102, 114, 20, 24 };
		auto* soulCairn = static_cast<RE::TESClimate*>(Find(world, 0x0200A25F));
		// In the same units the sunrise here runs from 5:30 to 7:30 and the sunset from 16:30 to
		// 18:30.
		soulCairn->timing = { 33, 45, 99, 111, 0, 0 };

		// Exterior cells around (0, 0), loaded in a 5 x 5 grid, and one interior.
		world.tes = world.Create<RE::TES>();
		world.tes->worldSpace = Find(world, 0x3C);
		auto* grid = world.Create<RE::GridCellArray>();
		grid->length = kGridSide;
		// Room for 25 cell pointers; the loop below fills each slot, so none is left unset.
		grid->cells = static_cast<RE::TESObjectCELL**>(world.AllocatePermanent(sizeof(void*) * kGridSide * kGridSide));
		std::uint32_t cellID = 0x00009000;
		for (int row = 0; row < kGridSide; ++row) {
			for (int column = 0; column < kGridSide; ++column) {
				// Cells lie row by row, and ids rise in the same order from 0x9000 to 0x9018.
				// Column 3 of row 1 is slot 3 + 1 * 5 = 8, with id 0x9008 and grid coordinates (1,
				// -1). Changing the loop order would give the cells other ids.
				grid->cells[column + row * kGridSide] =
					CreateCell(world, cellID++, nullptr, false, column - kGridSide / 2, row - kGridSide / 2, { skyrim });
			}
		}
		world.tes->gridCells = grid;
		// Interiors stay out of the grid, so the loops over its slots, such as the water's below,
		// do not reach them.
		for (const NamedCell& interior : kInteriors) {
			CreateCell(world, interior.formID, interior.editorID, true, 0, 0, { skyrim });
		}

		// The middle slot, 2 + 2 * 5 = 12, is the cell at grid (0, 0).
		RE::TESObjectCELL* centre = grid->cells[kGridSide / 2 + (kGridSide / 2) * kGridSide];
		// The player's base form is 0x7 and the reference itself 0x14. LoadDefaultScenes gives
		// this pointer its 3D, so it must be set before that call.
		world.player = static_cast<RE::PlayerCharacter*>(world.CreateReference(Find(world, 0x7), centre, 0x14, { 0, 0, 0 }, { skyrim }));
		// LoadDefaultScenes finds this reference by its id 0x0001A001 and hangs the shrine's graph
		// on it at this position. With another id here the lookup there would fail and the shrine
		// would quietly be left out.
		world.CreateReference(Find(world, 0x1327C), centre, 0x0001A001, { 512, 256, 0 }, { skyrim });
		world.CreateReference(Find(world, 0x1A341), centre, 0x0001A002, { -900, 1200, 0 }, { skyrim });
		world.CreateReference(Find(world, 0x1A342), centre, 0x0001A003, { 1500, -700, 0 }, { skyrim });
		world.CreateReference(Find(world, 0x18), centre, 0x0001A004, { 0, -2000, -50 }, { skyrim });
		// This one belongs to the grid's first cell, at (-2, -2), whose origin is exactly this
		// position: -2 * 4096 = -8192.
		world.CreateReference(Find(world, 0x6A8F0), grid->cells[0], 0x0001A005, { -8192, -8192, 0 }, { skyrim, dawnguard });
		// Another actor, and a slab that carries extra data of type 109 (the
		// overhead shots disable both).
		world.CreateReference(Find(world, 0x1A6B5), centre, 0x0001A006, { -1500, -300, 0 }, { skyrim });
		RE::TESObjectREFR* marked = world.CreateReference(Find(world, 0x1A341), centre, 0x0001A007, { 800, 1400, 0 }, { skyrim });
		marked->extraList.presence = world.Create<RE::PresenceBitfield>();
		// The bitfield has one bit per extra data type: type 109 is bit 5 of byte 13, as 109 = 13
		// * 8 + 5, so the mask is 0x20. Only the presence bit is set; no extra data entry is added
		// to the list.
		marked->extraList.presence->bits[109 / 8] |= 1u << (109 % 8);

		// The water of the exterior cells: each holds a water object whose
		// shape is a counted scene object.
		for (int i = 0; i < kGridSide * kGridSide; ++i) {
			// The cell's position does not matter here, so one index runs over the whole grid.
			// Each cell gets water objects of its own rather than sharing one set.
			RE::TESObjectCELL* cell = grid->cells[i];
			auto* loaded = world.Create<RE::LoadedCellData>();
			loaded->water = world.Create<RE::CellWaterData>();
			loaded->water->objectCount = 3;
			loaded->water->objects = world.Create<RE::WaterObjectHolder>();
			loaded->water->objects->object = world.Create<RE::WaterObject>();
			loaded->water->objects->object->shape = world.CreateSceneObject(SceneClass::Node, "WaterShape");
			cell->loadedData = loaded;
			cell->waterStateE0 = 1;
			cell->waterStateF8 = 2;
			cell->waterState110 = 3;
		}

		world.camera = world.Create<RE::PlayerCamera>();
		SetUpPlayerCamera(world);

		world.sky = world.Create<RE::Sky>();
		// The sky must exist by now, and the climate already has its timing from above.
		SetClimate(world.sky, climate);
		world.sky->currentWeather = static_cast<RE::TESWeather*>(Find(world, 0x81A));
		// Both pointers name the same form, SkyrimClear, so an edit of the current weather changes
		// the default one too.
		world.sky->defaultWeather = world.sky->currentWeather;

		// From here on records are completed in place. The fill functions look their forms up by
		// id and write to them directly, so every form they name must have been created above.
		LinkDefaultRecords(world);
		FillDefaultVisualRecords(world);
		FillDefaultWater(world);
		FillDefaultCells(world);
		LoadActors(world);
		LoadActorData(world);
		FillDefaultWeathers(world);
		// Needs the sky created above and also creates the calendar, which PublishCalendar relies
		// on further down.
		LoadDefaultSky(world);
		// An object with a flag-carrying update, which the game runs every frame.
		world.flagHolder = world.Create<FlagHolder>();
		world.flagHolder->values = world.Create<FlagValues>();
		world.flagHolder->values->values[2] = 0.5f;

		// Comes after the references, since it uses the player and the position of reference
		// 0x0001A001.
		LoadDefaultScenes(world);
		// Publishing waits until the player, the camera, the sky and the calendar have been set,
		// so that no pointer is handed out before its object exists.
		PublishWorldSingletons(world);
		PublishCalendar(world);
		// Last, when the current weather has been chosen and its colours, fog and clouds have been
		// filled in.
		ApplyWeather(world);
	}
}
