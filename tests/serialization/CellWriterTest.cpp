// The cell's record: its six keys from the cell and three of its extra
// data, an interior's lighting object and water environment map.
#include <gmock/gmock.h>

#include <cstring>
#include <set>
#include <string>

#include "CellExtraData.h"
#include "Serialization/CellWriter.h"
#include "Serialization/Encodings.h"
#include "Serialization/LightingWriter.h"
#include "Serialization/Entry.h"
#include "SerializerFixture.h"

using nlohmann::json;
namespace SS = VTL::SSerializer;

namespace
{
	// Gathers only the key names, so a test can compare which keys a record has without regard to
	// their values or order.
	std::set<std::string> Keys(const json& object)
	{
		std::set<std::string> keys;
		for (const auto& [key, value] : object.items()) {
			keys.insert(key);
		}
		return keys;
	}

	// The keys common to every cell in these tests; "Lighting" and "WaterEnvironmentMap" are added
	// to copies where a cell should have them.
	const std::set<std::string> kSixKeys = { "Flags", "ImageSpace", "LightingTemplate", "Name", "SkyAndWeatherFromRegion", "Water" };
}

class CellWriter : public vtltest::SerializerFixture
{
protected:
	// The counter gives each cell of a test its own form ID, 0x9300, 0x9301 and so on. The cell
	// keeps only a pointer to the lighting block, so the block must outlive it and later changes
	// to the block show in the record.
	RE::TESObjectCELL* NewCell(std::uint16_t flags, RE::LightingDataBlock* lighting = nullptr)
	{
		auto* cell = static_cast<RE::TESObjectCELL*>(world().CreateForm(RE::FormType::Cell, 0x00009300 + next++, nullptr));
		cell->cellFlags = flags;
		cell->lighting = lighting;
		return cell;
	}

	// Both fields must be back at zero. A lookup that returns early without releasing the list's
	// lock would leave one of them set.
	static bool Unlocked(const RE::TESObjectCELL& cell)
	{
		return cell.extraList.lock.lockCount == 0 && cell.extraList.lock.writerThread == 0;
	}

	std::uint32_t next{ 0 };
	// Zeroed for each test, since the framework builds a new fixture object every time; cells made
	// with its address share it.
	RE::LightingDataBlock block{};
};

// Flag bit 0x1 makes a cell an interior: 0x2 alone gives the exterior set, while 0x1 asks for
// lighting and, if there is one, the map.
TEST_F(CellWriter, EachKindOfCellWritesItsKeySet)
{
	RE::TESObjectCELL* exterior = NewCell(0x2);
	RE::TESObjectCELL* interior = NewCell(0x1, &block);
	RE::TESObjectCELL* mapped = NewCell(0x1, &block);
	RE::ExtraCellWaterEnvMap* map = VTL::AddCellWaterEnvMap(*mapped);
	RE::BSFixedString_Set(&map->waterEnvMap.textureName, "Water\\Cubemap.dds");
	RE::TESObjectCELL* unlit = NewCell(0x1);

	std::set<std::string> withLighting = kSixKeys;
	withLighting.insert("Lighting");
	// Builds on the lighting set because the mapped cell has a lighting block as well.
	std::set<std::string> withMap = withLighting;
	withMap.insert("WaterEnvironmentMap");

	EXPECT_EQ(Keys(json(*exterior)), kSixKeys);
	EXPECT_EQ(Keys(json(*interior)), withLighting);
	EXPECT_EQ(Keys(json(*mapped)), withMap);
	EXPECT_EQ(json(*mapped)["WaterEnvironmentMap"], "Water\\Cubemap.dds");
	// An interior without its lighting block: no "Lighting", and a warning.
	EXPECT_EQ(Keys(json(*unlit)), kSixKeys);
	EXPECT_THAT(log->lines(), testing::Contains(testing::Field(&vtltest::LogLine::level, "warning")));
	// An exterior cell never writes the map, whatever its extra data holds.
	RE::ExtraCellWaterEnvMap* outside = VTL::AddCellWaterEnvMap(*exterior);
	RE::BSFixedString_Set(&outside->waterEnvMap.textureName, "Water\\Cubemap.dds");
	EXPECT_EQ(Keys(json(*exterior)), kSixKeys);
	// The store's entry carries the cell writer's record.
	EXPECT_EQ(SS::BuildEntry(*interior)["Form"], json(*interior));
}

TEST_F(CellWriter, TheSixKeysComeFromTheCellAndItsExtraData)
{
	// Every flag except the interior bit, 0xFFFE or 65534. The cell therefore counts as an
	// exterior and the whole record can be compared with six keys; the number also shows that the
	// flags are written unmasked and unsigned.
	RE::TESObjectCELL* cell = NewCell(0xFFFF & ~0x1);
	RE::BSFixedString_Set(&cell->fullName, "Riverwood Inn");
	cell->lightingTemplate = Form(0x0003B3D4);
	// The top byte of a form ID picks the plug-in and the lower 24 bits are padded to six digits:
	// 0x0200BD11 becomes "00BD11:Dawnguard.esm".
	world().AddCellExtraForm(cell, RE::ExtraDataType::kCellImageSpace, Form(0x0200BD11));
	world().AddCellExtraForm(cell, RE::ExtraDataType::kCellSkyRegion, Form(0x0001B0E3));
	world().AddCellExtraForm(cell, RE::ExtraDataType::kCellWaterType, Form(0x0001A7E6));
	EXPECT_EQ(json(*cell), json::parse(R"({
		"Flags": 65534,
		"ImageSpace": "00BD11:Dawnguard.esm",
		"LightingTemplate": "03B3D4:Skyrim.esm",
		"Name": "Riverwood Inn",
		"SkyAndWeatherFromRegion": "01B0E3:Skyrim.esm",
		"Water": "01A7E6:Skyrim.esm"
	})"));
	EXPECT_TRUE(Unlocked(*cell));

	// An entry that holds none, and a cell without any: "null" each.
	RE::TESObjectCELL* bare = NewCell(0);
	// Puts an entry in the list that points to no form, whereas the region and water entries are
	// absent altogether. Both cases must give the string "null", not a JSON null.
	world().AddCellExtraForm(bare, RE::ExtraDataType::kCellImageSpace, nullptr);
	const json record = json(*bare);
	for (const char* key : { "ImageSpace", "LightingTemplate", "SkyAndWeatherFromRegion", "Water" }) {
		EXPECT_EQ(record[key], "null") << key;
	}
	// A name that was never set is an empty string, unlike the missing forms above.
	EXPECT_EQ(record["Name"], "");

	// An entry whose type is not marked present is not found.
	cell->extraList.presence->ClearType(static_cast<std::uint32_t>(RE::ExtraDataType::kCellSkyRegion));
	EXPECT_EQ(json(*cell)["SkyAndWeatherFromRegion"], "null");
	// Only the region's mark was cleared, so the water entry in the same list is still found.
	EXPECT_EQ(json(*cell)["Water"], "01A7E6:Skyrim.esm");
	EXPECT_TRUE(Unlocked(*cell));
}

// The expected object starts from the keys shared with LightingDataKeys, then gets the two values
// that must come from the cell's own block: its ambient colours and its inherit flags as a signed
// number.
TEST_F(CellWriter, TheLightingObjectTakesTheBlocksOwnAmbientColoursAndItsSignedInherits)
{
	auto* bytes = reinterpret_cast<std::uint8_t*>(&block);
	for (std::size_t i = 0; i < sizeof(block); ++i) {
		// Gives neighbouring bytes different values, so a colour read from the wrong offset shows.
		// The ambient colours start at byte 40, which holds 41, so the first is 41, 42, 43 with
		// alpha 44 and is written "44, 41, 42, 43".
		bytes[i] = static_cast<std::uint8_t>(i + 1);
	}
	block.fogNear = 0.1f;
	block.directionalXY = 4294967295u;
	block.directionalAmbient.fresnelPower = 2.5f;
	// All bits set: read as unsigned this would be written as 4294967295.
	block.inherits = -1;
	RE::TESObjectCELL* cell = NewCell(0x1, &block);
	// The template's own block differs from the cell's; the cell's is written.
	auto* lighting = Form<RE::BGSLightingTemplate>(0x0003B3D4);
	cell->lightingTemplate = lighting;

	const json written = json(*cell)["Lighting"];
	json expected = SS::LightingDataKeys(block);
	EXPECT_EQ(expected.size(), 14u);
	expected["AmbientColors"] = json::parse(R"({
		"DirectionalXPlus": "44, 41, 42, 43",
		"DirectionalXMinus": "48, 45, 46, 47",
		"DirectionalYPlus": "52, 49, 50, 51",
		"DirectionalYMinus": "56, 53, 54, 55",
		"DirectionalZPlus": "60, 57, 58, 59",
		"DirectionalZMinus": "64, 61, 62, 63",
		"Specular": "68, 65, 66, 67",
		"Scale": 2.5
	})");
	expected["Inherits"] = -1;
	EXPECT_EQ(written, expected);
	// Guards the test itself: if the template had equal colours, the comparison above could not
	// tell which block was read.
	EXPECT_NE(written["AmbientColors"], json(lighting->directionalAmbient));
	// The dumped text pins the exact digits. These literals also check values that the expected
	// object took from LightingDataKeys rather than from this test.
	EXPECT_EQ(written["Inherits"].dump(), "-1");
	EXPECT_EQ(written["DirectionalRotationXY"].dump(), "4294967295");
	EXPECT_EQ(written["FogNear"].dump(), "0.10000000149011612");
	EXPECT_EQ(written["AmbientColor"], "4, 1, 2, 3");
}

TEST_F(CellWriter, ARemovalFindsTheEntryAgainAndLeavesAListWithoutItAlone)
{
	RE::TESObjectCELL* cell = NewCell(0x1, &block);
	RE::BSExtraData* region = world().AddCellExtraForm(cell, RE::ExtraDataType::kCellSkyRegion, Form(0x0001B0E3));
	// Added last but first in the list, as new entries go to the head; the region entry is now
	// second.
	RE::BSExtraData* water = world().AddCellExtraForm(cell, RE::ExtraDataType::kCellWaterType, Form(0x0001A7E6));
	// The second of two entries: its predecessor takes its next.
	EXPECT_TRUE(VTL::RemoveExtraData(cell->extraList, region));
	EXPECT_EQ(cell->extraList.data, water);
	EXPECT_EQ(water->next, nullptr);
	// The presence mark has to go with the entry, because lookups rely on it.
	EXPECT_FALSE(cell->extraList.presence->HasType(static_cast<std::uint32_t>(RE::ExtraDataType::kCellSkyRegion)));
	// Gone already: nothing changes, the water's mark stays.
	EXPECT_FALSE(VTL::RemoveExtraData(cell->extraList, region));
	EXPECT_TRUE(cell->extraList.presence->HasType(static_cast<std::uint32_t>(RE::ExtraDataType::kCellWaterType)));
	EXPECT_EQ(cell->extraList.data, water);
	EXPECT_TRUE(Unlocked(*cell));
	// The head: the list moves on.
	EXPECT_TRUE(VTL::RemoveExtraData(cell->extraList, water));
	// The water entry was the only one left, so its null next becomes the head and the list is
	// empty.
	EXPECT_EQ(cell->extraList.data, nullptr);
	EXPECT_EQ(json(*cell)["Water"], "null");
}
