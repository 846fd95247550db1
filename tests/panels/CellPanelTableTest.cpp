// The cell panel as a table, on the test room: every control with the field
// it writes in the cell, its lighting data or an extra-data entry, its speed
// (no drag has bounds), and whether a change records the cell, refreshes the
// sky or reloads the water; then the controls that are shown only while
// another is set. The panels it nests record their own forms, never the cell.
#include <game/World.h>

#include "ControlTable.h"
#include "Gui/Panels/CellEditor.h"
#include "PanelFixture.h"
#include "PanelTable.h"

namespace
{
	using vtlui::Act;
	using vtlui::Field;
	using vtlui::Node;
	using Cell = RE::TESObjectCELL;

	constexpr std::uint32_t kRoom = 0x00016DF5;

	// Where the panel's fields lie.
	constexpr std::size_t kName = 0x28;
	constexpr std::size_t kFlags = 0x40;
	constexpr std::size_t kTemplate = 0x130;
	constexpr std::size_t kPayload = 0x10;  // of an extra-data entry
	constexpr std::size_t kStateData = 0xA8;
	constexpr std::size_t kAmbient = 0x28;  // the block inside the lighting data
	constexpr std::size_t kInherits = 0x58;
	constexpr std::size_t kEnvMapPath = 0x18;

	// The objects the rows edit.
	enum Object : int
	{
		kCell,
		kLighting,
		kImageSpaceEntry,
		kSkyRegionEntry,
		kWaterEntry,
		kPresence,
		kImageSpaceState,
		kRoomImageSpace,
		kRoomTemplate,
		kRoomWater,
	};

	// A presence byte of the room's list: its type's bit set or cleared.
	struct Presence
	{
		std::size_t byte;
		std::uint8_t bit;
	};
	constexpr Presence PresenceOf(RE::ExtraDataType type)
	{
		const auto t = static_cast<std::uint32_t>(type);
		return { t / 8, static_cast<std::uint8_t>(1u << (t % 8)) };
	}

	class CellPanelTable : public vtltest::PanelFixture
	{
	protected:
		void SetUp() override
		{
			PanelFixture::SetUp();
			room = Form<Cell>(kRoom);
			panel = [this] { VTL::CellEditor(room); };
			ui.Frame();
		}

		// The first entry of the type in the room's list.
		template <class T>
		T* Entry(RE::ExtraDataType type) const
		{
			for (RE::BSExtraData* entry = room->extraList.data; entry != nullptr; entry = entry->next) {
				if (entry->GetType() == static_cast<std::uint32_t>(type)) {
					return static_cast<T*>(entry);
				}
			}
			ADD_FAILURE() << "the room has no entry of type " << static_cast<std::uint32_t>(type);
			return nullptr;
		}

		vtlui::ControlTable Table(std::vector<vtlui::ObjectBytes> objects)
		{
			vtlui::TableEffects effects = vtltest::RecordEffects(folders.writerFolder() / "QuarrowWrapper.dll", room);
			effects.refreshes = [this] { return world().skyRefreshCalls; };
			// Each reload disables every water reference first.
			effects.reloads = [this] {
				std::uint64_t disables = 0;
				for (const auto& [reference, enabled] : world().enableChanges) {
					disables += enabled ? 0 : 1;
				}
				return disables;
			};
			return vtlui::ControlTable(
				ui, [this](const std::vector<vtlui::PathPart>& path) { return Under("CellEditor", path); }, std::move(objects), effects);
		}

		// The cell's bytes hold its list's lock: a lock the panel leaves
		// taken fails the row.
		vtlui::ControlTable Table()
		{
			auto* state = REL::Relocation<RE::ImageSpaceState*>(REL::ID(RE::ID::g_ImageSpaceState)).get();
			return Table({ vtlui::Bytes(room), vtlui::Bytes(room->lighting),
				vtlui::Bytes(Entry<RE::ExtraCellImageSpace>(RE::ExtraDataType::kCellImageSpace)),
				vtlui::Bytes(Entry<RE::ExtraCellSkyRegion>(RE::ExtraDataType::kCellSkyRegion)),
				vtlui::Bytes(Entry<RE::ExtraCellWaterType>(RE::ExtraDataType::kCellWaterType)), vtlui::Bytes(room->extraList.presence),
				vtlui::Bytes(state), vtlui::Bytes(Form<RE::TESImageSpace>(0x0001A0E2)),
				vtlui::Bytes(Form<RE::BGSLightingTemplate>(0x0003B3D4)), vtlui::Bytes(Form<RE::TESWaterForm>(0x0001A7E6)) });
		}

		// A path under "Lighting".
		static vtlui::RowPath Lighting(std::initializer_list<vtlui::RowPart> rest)
		{
			vtlui::RowPath path{ Node("Lighting") };
			path.insert(path.end(), rest.begin(), rest.end());
			return path;
		}
		static vtlui::RowPath InheritBox(const char* label) { return Lighting({ Node("Inherit"), "InheritFlags", label }); }

		Cell* room{ nullptr };
	};

	// The inherit boxes in the order the table shows them, with their bits.
	struct Box
	{
		const char* label;
		std::int32_t bit;
	};
	constexpr Box kBoxes[] = {
		{ "Ambient Color", 0x1 }, { "Directional Color", 0x2 }, { "Direcitonal Rotation", 0x20 }, { "Directional Fade", 0x40 },
		{ "Fog Color", 0x4 }, { "Fog Near", 0x8 }, { "Fog Far", 0x10 }, { "Fog Power", 0x100 },
		{ "Fog Max", 0x200 }, { "Clip Distance", 0x80 }, { "Light Fade Distances", 0x400 },
	};
}

TEST_F(CellPanelTable, EveryControlWritesItsFieldAtItsSpeedAndRecordsTheCell)
{
	RE::PresenceBitfield& presence = *room->extraList.presence;
	const auto marked = [&](RE::ExtraDataType type, bool set) {
		const Presence p = PresenceOf(type);
		return static_cast<double>(set ? presence.bits[p.byte] | p.bit : presence.bits[p.byte] & ~p.bit);
	};
	const double withoutImageSpace = marked(RE::ExtraDataType::kCellImageSpace, false);
	const double withSkyRegion = marked(RE::ExtraDataType::kCellSkyRegion, true);
	const double withEnvMap = marked(RE::ExtraDataType::kCellWaterEnvMap, true);
	// The room shows its sky and inherits its ambient colour, directional
	// fade and light fade distances.
	ASSERT_EQ(room->cellFlags, Cell::kInterior | Cell::kShowSky);
	ASSERT_EQ(room->lighting->inherits, 0x441);
	auto* clear = Form<RE::TESImageSpace>(0x000A4B9F);
	auto* cave = Form<RE::TESImageSpace>(0x0001A0E2);

	std::vector<vtlui::ControlRow> rows = {
		// First, while nothing has recorded the cell: the panels it nests
		// record their own forms, not the cell, and the cell reloads the
		// water when the water panel asks for it.
		{ .path = { Node("Imagespace"), "ImageSpaceEditor", Node("HDR"), "Eye Adapt Speed" }, .input = "7.5", .object = kRoomImageSpace,
			.offset = 0x20, .value = 7.5 },
		{ .path = Lighting({ Node("Lighting Template"), "##LightingTemplateEditor", Node("Fog"), "Near" }), .input = "333",
			.object = kRoomTemplate, .offset = 0x20 + 0x0C, .value = 333 },
		{ .path = { Node("Water"), "WaterEditor", Node("Water Properties"), Node("Optical Properties"), "Opacity" }, .input = "12",
			.object = kRoomWater, .offset = 0xB8, .type = Field::I8, .value = 12, .reloads = true },
		{ .path = { Node("Water"), "WaterEditor", "Causes Damage" }, .act = Act::Click, .object = kRoomWater, .offset = 0xB9,
			.type = Field::U8, .value = 0x19 },

		{ .path = { "Name" }, .act = Act::Text, .input = "Vantorel Table Room", .offset = kName, .type = Field::Text, .recorded = true },

		{ .path = { Node("Imagespace"), "Imagespace" }, .act = Act::Pick, .input = "SkyrimClearIS", .object = kImageSpaceEntry,
			.offset = kPayload, .type = Field::Pointer, .pointer = clear, .recorded = true },
		// Shown at once: the game's image space in effect is the choice's.
		{ .path = { Node("Imagespace"), "Imagespace" }, .act = Act::Pick, .input = "CaveImageSpace", .object = kImageSpaceState,
			.offset = kStateData, .type = Field::Pointer, .pointer = &cave->data, .recorded = true },
		{ .path = { Node("Imagespace"), "Imagespace" }, .act = Act::Pick, .input = "NONE", .object = kPresence,
			.offset = PresenceOf(RE::ExtraDataType::kCellImageSpace).byte, .type = Field::U8, .value = withoutImageSpace, .recorded = true },

		{ .path = Lighting({ Node("Lighting Template"), "Lighting Template" }), .act = Act::Pick, .input = "DungeonLightingTemplate",
			.offset = kTemplate, .type = Field::Pointer, .pointer = Form(0x000A5E2C), .recorded = true },

		// What the room inherits, taken back so that its controls show.
		{ .path = InheritBox("Ambient Color"), .act = Act::Click, .object = kLighting, .offset = kInherits, .type = Field::I32,
			.value = 0x440, .recorded = true },
		{ .path = InheritBox("Directional Fade"), .act = Act::Click, .object = kLighting, .offset = kInherits, .type = Field::I32,
			.value = 0x400, .recorded = true },
		{ .path = InheritBox("Light Fade Distances"), .act = Act::Click, .object = kLighting, .offset = kInherits, .type = Field::I32,
			.value = 0, .recorded = true },

		{ .path = Lighting({ Node("Ambient"), "Ambient Color", "##X" }), .input = "11", .object = kLighting, .offset = 0x00,
			.type = Field::U8, .value = 11, .recorded = true },
		// Each minus colour before its plus colour, although it comes second in memory.
		{ .path = Lighting({ Node("Ambient"), "##DALC", "##Directional", "X Min", "##Y" }), .input = "12", .object = kLighting,
			.offset = kAmbient + 0x04 + 1, .type = Field::U8, .value = 12, .recorded = true },
		{ .path = Lighting({ Node("Ambient"), "##DALC", "##Directional", "X Max", "##Z" }), .input = "13", .object = kLighting,
			.offset = kAmbient + 0x00 + 2, .type = Field::U8, .value = 13, .recorded = true },
		{ .path = Lighting({ Node("Ambient"), "##DALC", "##Directional", "Y Min", "##X" }), .input = "14", .object = kLighting,
			.offset = kAmbient + 0x0C + 0, .type = Field::U8, .value = 14, .recorded = true },
		{ .path = Lighting({ Node("Ambient"), "##DALC", "##Directional", "Y Max", "##Y" }), .input = "15", .object = kLighting,
			.offset = kAmbient + 0x08 + 1, .type = Field::U8, .value = 15, .recorded = true },
		{ .path = Lighting({ Node("Ambient"), "##DALC", "##Directional", "Z Min", "##Z" }), .input = "16", .object = kLighting,
			.offset = kAmbient + 0x14 + 2, .type = Field::U8, .value = 16, .recorded = true },
		{ .path = Lighting({ Node("Ambient"), "##DALC", "##Directional", "Z Max", "##X" }), .input = "17", .object = kLighting,
			.offset = kAmbient + 0x10 + 0, .type = Field::U8, .value = 17, .recorded = true },
		{ .path = Lighting({ Node("Ambient"), "##DALC", "Specular", "##Y" }), .input = "18", .object = kLighting,
			.offset = kAmbient + 0x18 + 1, .type = Field::U8, .value = 18, .recorded = true },
		{ .path = Lighting({ Node("Ambient"), "##DALC", "Fresnel Power" }), .input = "2.5", .object = kLighting, .offset = kAmbient + 0x1C,
			.value = 2.5, .speed = 0.1f, .format = "%.3f", .recorded = true },

		{ .path = Lighting({ Node("Fog"), "Near Color", "##Z" }), .input = "19", .object = kLighting, .offset = 0x08 + 2, .type = Field::U8,
			.value = 19, .recorded = true },
		{ .path = Lighting({ Node("Fog"), "Far Color", "##X" }), .input = "20", .object = kLighting, .offset = 0x48 + 0, .type = Field::U8,
			.value = 20, .recorded = true },
		{ .path = Lighting({ Node("Fog"), "Near" }), .input = "128.5", .object = kLighting, .offset = 0x0C, .value = 128.5, .speed = 50,
			.format = "%.3f", .recorded = true },
		{ .path = Lighting({ Node("Fog"), "Far" }), .input = "6400", .object = kLighting, .offset = 0x10, .value = 6400, .speed = 50,
			.format = "%.3f", .recorded = true },
		{ .path = Lighting({ Node("Fog"), "Power" }), .input = "0.75", .object = kLighting, .offset = 0x24, .value = 0.75, .speed = 0.1f,
			.format = "%.3f", .recorded = true },
		{ .path = Lighting({ Node("Fog"), "Max" }), .input = "0.5", .object = kLighting, .offset = 0x4C, .value = 0.5, .speed = 0.1f,
			.format = "%.3f", .recorded = true },
		{ .path = Lighting({ Node("Fog"), "Clip Distance" }), .input = "9000", .object = kLighting, .offset = 0x20, .value = 9000,
			.speed = 50, .format = "%.3f", .recorded = true },

		{ .path = Lighting({ Node("Directional"), "Color", "##Y" }), .input = "21", .object = kLighting, .offset = 0x04 + 1,
			.type = Field::U8, .value = 21, .recorded = true },
		{ .path = Lighting({ Node("Directional"), "Rotation" }), .input = "270", .component = 0, .object = kLighting, .offset = 0x14,
			.type = Field::U32, .value = 270, .speed = 10, .format = "%u", .recorded = true },
		{ .path = Lighting({ Node("Directional"), "Rotation" }), .input = "45", .component = 1, .object = kLighting, .offset = 0x18,
			.type = Field::U32, .value = 45, .speed = 10, .format = "%u", .recorded = true },
		{ .path = Lighting({ Node("Directional"), "Fade" }), .input = "0.25", .object = kLighting, .offset = 0x1C, .value = 0.25,
			.speed = 0.1f, .format = "%.3f", .recorded = true },

		{ .path = Lighting({ "Light Fade Distances" }), .input = "1024", .component = 0, .object = kLighting, .offset = 0x50,
			.value = 1024, .speed = 50, .format = "%.3f", .recorded = true },
		{ .path = Lighting({ "Light Fade Distances" }), .input = "8192", .component = 1, .object = kLighting, .offset = 0x54,
			.value = 8192, .speed = 50, .format = "%.3f", .recorded = true },

		{ .path = Lighting({ "Region" }), .act = Act::Pick, .input = "PineForestRegion", .object = kSkyRegionEntry, .offset = kPayload,
			.type = Field::Pointer, .pointer = Form(0x0009AA68), .recorded = true, .refreshed = true },
		{ .path = Lighting({ "Use Sky Lighting" }), .act = Act::Click, .offset = kFlags, .type = Field::U16,
			.value = Cell::kInterior | Cell::kShowSky | Cell::kUseSkyLighting, .recorded = true, .refreshed = true },
		// Off, the sky region's entry is unlinked from the middle of the list.
		{ .path = Lighting({ "Show Sky" }), .act = Act::Click, .offset = kFlags, .type = Field::U16,
			.value = Cell::kInterior | Cell::kUseSkyLighting, .recorded = true, .refreshed = true },
		// On, a new one is linked and marked.
		{ .path = Lighting({ "Show Sky" }), .act = Act::Click, .object = kPresence, .offset = PresenceOf(RE::ExtraDataType::kCellSkyRegion).byte,
			.type = Field::U8, .value = withSkyRegion, .recorded = true, .refreshed = true },
	};
	// Every inherit box in the table's order, each adding its bit.
	std::int32_t inherits = 0;
	for (const Box& box : kBoxes) {
		inherits |= box.bit;
		rows.push_back({ .path = InheritBox(box.label), .act = Act::Click, .object = kLighting, .offset = kInherits, .type = Field::I32,
			.value = static_cast<double>(inherits), .recorded = true });
	}
	const std::vector<vtlui::ControlRow> water = {
		{ .path = { Node("Water"), "Water Type" }, .act = Act::Pick, .input = "DefaultWater", .object = kWaterEntry, .offset = kPayload,
			.type = Field::Pointer, .pointer = Form(0x00000018), .recorded = true, .reloads = true },
		// The room has no map: the first character adds the entry.
		{ .path = { "Water Environment Map", "##TextEdit" }, .act = Act::Text, .input = "Water\\RoomEnv.dds", .object = kPresence,
			.offset = PresenceOf(RE::ExtraDataType::kCellWaterEnvMap).byte, .type = Field::U8, .value = withEnvMap, .recorded = true,
			.reloads = true },
	};
	rows.insert(rows.end(), water.begin(), water.end());
	Table().Walk(rows);

	// Then the entry holds the path, which another replaces.
	auto* map = Entry<RE::ExtraCellWaterEnvMap>(RE::ExtraDataType::kCellWaterEnvMap);
	ASSERT_NE(map, nullptr);
	EXPECT_STREQ(map->waterEnvMap.textureName.c_str(), "Water\\RoomEnv.dds");
	Table({ vtlui::Bytes(map) })
		.Walk(std::vector<vtlui::ControlRow>{
			{ .path = { "Water Environment Map", "##TextEdit" }, .act = Act::Text, .input = "Water\\Pool.dds", .offset = kEnvMapPath,
				.type = Field::Text, .recorded = true, .reloads = true },
		});
}

TEST_F(CellPanelTable, ControlsShownOnlyWhileTheirSwitchIsSet)
{
	// Everything inherited and no sky shown, though the room keeps its sky
	// region's entry.
	room->lighting->inherits = 0x7FF;
	room->cellFlags = Cell::kInterior;
	vtlui::ControlTable table = Table();
	const auto box = [&](const char* label) { return table.Clicking(InheritBox(label)); };
	const vtlui::Action showSky = table.Clicking(Lighting({ "Show Sky" }));
	const vtlui::RowPath templatePicker = Lighting({ Node("Lighting Template"), "Lighting Template" });
	const vtlui::RowPath imageSpacePicker{ Node("Imagespace"), "Imagespace" };
	table.Walk(std::vector<vtlui::ShownWhileRow>{
		// Each value's editor while its value is not inherited: with all
		// others inherited, its node shows for it alone.
		{ Lighting({ Node("Ambient"), "Ambient Color", "##X" }), box("Ambient Color"), box("Ambient Color") },
		{ Lighting({ Node("Ambient"), "##DALC", "Fresnel Power" }), box("Ambient Color"), box("Ambient Color") },
		{ Lighting({ Node("Directional"), "Color", "##X" }), box("Directional Color"), box("Directional Color") },
		{ Lighting({ Node("Directional"), "Rotation", 0 }), box("Direcitonal Rotation"), box("Direcitonal Rotation") },
		{ Lighting({ Node("Directional"), "Fade" }), box("Directional Fade"), box("Directional Fade") },
		{ Lighting({ Node("Fog"), "Near Color", "##X" }), box("Fog Color"), box("Fog Color") },
		{ Lighting({ Node("Fog"), "Far Color", "##X" }), box("Fog Color"), box("Fog Color") },
		{ Lighting({ Node("Fog"), "Near" }), box("Fog Near"), box("Fog Near") },
		{ Lighting({ Node("Fog"), "Far" }), box("Fog Far"), box("Fog Far") },
		{ Lighting({ Node("Fog"), "Power" }), box("Fog Power"), box("Fog Power") },
		{ Lighting({ Node("Fog"), "Max" }), box("Fog Max"), box("Fog Max") },
		{ Lighting({ Node("Fog"), "Clip Distance" }), box("Clip Distance"), box("Clip Distance") },
		{ Lighting({ "Light Fade Distances", 0 }), box("Light Fade Distances"), box("Light Fade Distances") },
		// The sky's region and lighting while the sky shows (the entry kept, then a new one).
		{ Lighting({ "Region" }), showSky, showSky },
		{ Lighting({ "Use Sky Lighting" }), showSky, showSky },
		// The nested panels while their form is set.
		{ Lighting({ Node("Lighting Template"), "##LightingTemplateEditor", "Ambient" }),
			table.Picking(templatePicker, "DungeonLightingTemplate"), table.Picking(templatePicker, "NONE") },
		{ { Node("Imagespace"), "ImageSpaceEditor", "HDR" }, table.Picking(imageSpacePicker, "SkyrimClearIS"),
			table.Picking(imageSpacePicker, "NONE") },
	});
}

// The water type's picker lists the water types alone: a cell with water
// keeps a water type.
TEST_F(CellPanelTable, TheWaterTypePickerOffersNoNone)
{
	vtlui::ControlTable table = Table();
	auto* entry = Entry<RE::ExtraCellWaterType>(RE::ExtraDataType::kCellWaterType);
	ASSERT_NE(entry, nullptr);
	const RE::TESForm* held = entry->water;
	const vtlui::RowPath picker{ Node("Water"), "Water Type" };
	ASSERT_TRUE(table.OpenNodes(picker));
	EXPECT_FALSE(ui.ChoosePicker(table.Find(picker), "NONE"));
	EXPECT_EQ(entry->water, held);
}
