// The record entry of one form, its form key and the reference collectors,
// against the running game's forms and plug-in files.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "Serialization/Encodings.h"
#include "Serialization/Entry.h"
#include "Serialization/References.h"
#include "Serialization/Serializer.h"
#include "SerializerFixture.h"

using nlohmann::json;
using testing::UnorderedElementsAre;
using vtltest::SerializerFixture;
namespace SS = VTL::SSerializer;

class Entry : public SerializerFixture
{
};

namespace
{
	std::vector<std::string> Names(const json& references) { return references.get<std::vector<std::string>>(); }
	std::vector<std::string> Names(const SS::FileNames& names) { return { names.begin(), names.end() }; }
}

TEST_F(Entry, FormKeysPadTheIdAndNameThePluginOfItsLoadIndex)
{
	auto* light = world().AddPluginFile("Light.esl", 0x03);  // listed with the regular files, at an index of its own
	(void)light;
	struct Case
	{
		std::uint32_t formID;
		const char* key;
		const char* master;
	};
	const Case cases[] = {
		{ 0x00000D62, "000D62:Skyrim.esm", "Skyrim.esm" },
		{ 0x0100ABCD, "00ABCD:Update.esm", "Update.esm" },
		{ 0x02FFFFFF, "FFFFFF:Dawnguard.esm", "Dawnguard.esm" },
		{ 0x03000001, "000001:Light.esl", "Light.esl" },
		// No loaded regular plug-in at the index: a light plug-in's form, a form
		// made while the game runs, an index past the load order.
		{ 0xFE000801, "000801:", "" },
		{ 0xFF000800, "000800:", "" },
		{ 0x7F000123, "000123:", "" },
	};
	for (const auto& c : cases) {
		RE::TESForm* form = world().CreateForm(RE::FormType::Static, c.formID, nullptr);
		EXPECT_EQ(SS::GetFormKey(form), c.key);
		EXPECT_EQ(SS::GetMasterName(c.formID), c.master);
	}
	EXPECT_EQ(SS::GetFormKey(nullptr), "null");
}

TEST_F(Entry, AnEntryNamesMasterOverrideAndKeyAndTypesWithoutAWriterHoldNoRecord)
{
	// A placed tree that Dawnguard changed: defined by Skyrim, live in Dawnguard.
	EXPECT_EQ(SS::BuildEntry(*Form(0x0001A005)),
		json::parse(R"({"Form":{"Cell":"009000:Skyrim.esm","Placement":{"Position":{"X":-8192.0,"Y":-8192.0,"Z":0.0},)"
					R"("Rotation":{"X":0.0,"Y":0.0,"Z":0.0}},"Scale":1.0},"FormKey":"01A005:Skyrim.esm","Master":"Skyrim.esm",)"
					R"("Override":"Dawnguard.esm","References":[]})"));
	// Actors have no writer.
	EXPECT_EQ(SS::BuildEntry(*Form(0x0001A001)),
		json::parse(R"({"Form":null,"FormKey":"01A001:Skyrim.esm","Master":"Skyrim.esm","Override":"Skyrim.esm","References":[]})"));
	// An actor: no record, no references.
	EXPECT_EQ(SS::ToJsonText(SS::BuildEntry(*Form(0x0001A001)), -1),
		R"({"Form":null,"FormKey":"01A001:Skyrim.esm","Master":"Skyrim.esm","Override":"Skyrim.esm","References":[]})");

	// A form without defining files, and a form made while the game runs.
	RE::TESForm* loose = world().CreateForm(RE::FormType::Static, 0x00000D62, nullptr);
	EXPECT_EQ(SS::BuildEntry(*loose),
		json::parse(R"({"Form":null,"FormKey":"000D62:Skyrim.esm","Master":"Skyrim.esm","Override":"","References":[]})"));
	RE::TESForm* made = world().CreateForm(RE::FormType::Static, 0xFF000800, nullptr);
	EXPECT_EQ(SS::BuildEntry(*made), json::parse(R"({"Form":null,"FormKey":"000800:","Master":"","Override":"","References":[]})"));
}

TEST_F(Entry, PluginNamesInTheGamesCodePageBecomeUTF8)
{
	RE::TESFile* file = world().AddPluginFile("Caf\xE9.esp", 0x03);
	RE::TESForm* form = world().CreateForm(RE::FormType::Static, 0x03000801, nullptr, { file });
	const json entry = SS::BuildEntry(*form);
	EXPECT_EQ(entry["Master"], "Caf\xC3\xA9.esp");
	EXPECT_EQ(entry["Override"], "Caf\xC3\xA9.esp");
	EXPECT_EQ(entry["FormKey"], "000801:Caf\xC3\xA9.esp");
	EXPECT_NO_THROW(SS::ToJsonText(entry, -1));
}

TEST_F(Entry, AWeatherNamesTheFilesOfItsImageSpacesLightingPrecipitationStaticsAndSounds)
{
	// Image spaces from Skyrim, Dawnguard's own and Skyrim's changed by
	// Dawnguard; lighting from Update; statics and sounds from Skyrim. One
	// sound id finds no form, another a static, neither counts.
	auto* rain = Form<RE::TESWeather>(0x0010A241);
	EXPECT_THAT(Names(SS::GetReferences(*rain)), UnorderedElementsAre("Skyrim.esm", "Dawnguard.esm", "Update.esm"));
	const json entry = SS::BuildEntry(*rain);
	EXPECT_EQ(entry["Master"], "Skyrim.esm");
	EXPECT_EQ(entry["Override"], "Update.esm");
	EXPECT_THAT(Names(entry["References"]), UnorderedElementsAre("Skyrim.esm", "Dawnguard.esm", "Update.esm"));

	// Each kind of reference counts on its own.
	struct Case
	{
		const char* what;
		void (*point)(RE::TESWeather&, RE::TESForm*);
	};
	const Case cases[] = {
		{ "image space", [](RE::TESWeather& w, RE::TESForm* f) { w.imageSpaces[3] = f; } },
		{ "precipitation", [](RE::TESWeather& w, RE::TESForm* f) { w.precipitation = f; } },
		{ "volumetric lighting", [](RE::TESWeather& w, RE::TESForm* f) { w.volumetricLighting[2] = f; } },
		{ "sky static", [](RE::TESWeather& w, RE::TESForm* f) { w.skyStatics.push_back(f); } },
	};
	auto* empty = static_cast<RE::TESWeather*>(world().CreateForm(RE::FormType::Weather, 0x00000D63, nullptr, { world().file("Skyrim.esm") }));
	EXPECT_EQ(SS::BuildEntry(*empty)["References"], json::array());
	RE::TESForm* dawnguardForm = Form(0x0200BD11);
	for (const auto& c : cases) {
		auto* weather = static_cast<RE::TESWeather*>(world().CreateForm(RE::FormType::Weather, 0x00000D64, nullptr));
		c.point(*weather, dawnguardForm);
		EXPECT_THAT(Names(SS::GetReferences(*weather)), UnorderedElementsAre("Dawnguard.esm")) << c.what;
	}
}

TEST_F(Entry, AWeatherNamesEachFileOnceAndSkipsSoundsThatAreNotSoundDescriptors)
{
	// Clear: the same image space four times, one lighting four times.
	EXPECT_THAT(Names(SS::GetReferences(*Form<RE::TESWeather>(0x0000081A))), UnorderedElementsAre("Skyrim.esm", "Update.esm"));

	auto* weather = static_cast<RE::TESWeather*>(world().CreateForm(RE::FormType::Weather, 0x00000D65, nullptr));
	RE::TESWeather::WeatherSound missing{ 0x00ABCDEF, 0 }, notASound{ 0x0200BD11, 0 };
	weather->sounds.head.item = &missing;
	RE::BSSimpleList<RE::TESWeather::WeatherSound*>::Node second{ &notASound, nullptr };
	weather->sounds.head.next = &second;
	EXPECT_TRUE(SS::GetReferences(*weather).empty());

	// A sound descriptor of a file of its own is named.
	RE::TESFile* sounds = world().AddPluginFile("Sounds.esp", 0x03);
	world().CreateForm(RE::FormType::SoundRecord, 0x03000801, nullptr, { sounds });
	RE::TESWeather::WeatherSound found{ 0x03000801, 1 };
	second.item = &found;
	EXPECT_THAT(Names(SS::GetReferences(*weather)), UnorderedElementsAre("Sounds.esp"));
	// A referenced form that no file defines names nothing.
	weather->precipitation = world().CreateForm(RE::FormType::ShaderParticleGeometryData, 0xFF000801, nullptr);
	EXPECT_THAT(Names(SS::GetReferences(*weather)), UnorderedElementsAre("Sounds.esp"));
}

TEST_F(Entry, ACellNamesTheFilesOfItsExtraDataAndLightingTemplate)
{
	// Image space changed by Dawnguard, region of Skyrim, water changed by
	// Update, lighting template of Skyrim.
	auto* room = Form<RE::TESObjectCELL>(0x00016DF5);
	EXPECT_THAT(Names(SS::BuildEntry(*room)["References"]), UnorderedElementsAre("Dawnguard.esm", "Skyrim.esm", "Update.esm"));
	// Each lookup let the list's lock go again.
	EXPECT_EQ(room->extraList.lock.lockCount, 0u);

	// An exterior cell has none of them.
	auto* outside = Form<RE::TESObjectCELL>(0x00009000);
	EXPECT_EQ(SS::BuildEntry(*outside)["References"], json::array());

	struct Case
	{
		RE::ExtraDataType type;
		const char* file;
	};
	const Case cases[] = {
		{ RE::ExtraDataType::kCellImageSpace, "Dawnguard.esm" },
		{ RE::ExtraDataType::kCellSkyRegion, "Skyrim.esm" },
		{ RE::ExtraDataType::kCellWaterType, "Update.esm" },
	};
	const RE::TESForm* forms[] = { Form(0x0001A0E2), Form(0x0001B0E3), Form(0x0001A7E6) };
	for (std::size_t i = 0; i < std::size(cases); ++i) {
		auto* cell = static_cast<RE::TESObjectCELL*>(world().CreateForm(RE::FormType::Cell, 0x00009100 + static_cast<std::uint32_t>(i), nullptr));
		world().AddCellExtraForm(cell, cases[i].type, const_cast<RE::TESForm*>(forms[i]));
		EXPECT_THAT(Names(SS::GetReferences(*cell)), UnorderedElementsAre(cases[i].file)) << cases[i].file;
	}
	// An entry that holds no form, or one the presence bits do not announce,
	// names nothing.
	auto* cell = static_cast<RE::TESObjectCELL*>(world().CreateForm(RE::FormType::Cell, 0x00009200, nullptr));
	world().AddCellExtraForm(cell, RE::ExtraDataType::kCellImageSpace, nullptr);
	world().AddCellExtraForm(cell, RE::ExtraDataType::kCellWaterType, Form(0x0001A7E6));
	cell->extraList.presence->bits[0] &= static_cast<std::uint8_t>(~(1u << 3));
	EXPECT_TRUE(SS::GetReferences(*cell).empty());
	cell->lightingTemplate = Form(0x0003B3D4);
	EXPECT_THAT(Names(SS::GetReferences(*cell)), UnorderedElementsAre("Skyrim.esm"));
}

TEST_F(Entry, AWaterTypeNamesTheFilesOfItsImageSpaceMaterialSoundAndSpell)
{
	EXPECT_THAT(Names(SS::GetReferences(*Form<RE::TESWaterForm>(0x00000018))), UnorderedElementsAre("Skyrim.esm"));
	// Lake: only a Dawnguard image space; itself changed by Update.
	const json lake = SS::BuildEntry(*Form(0x0001A7E6));
	EXPECT_EQ(lake["Override"], "Update.esm");
	EXPECT_THAT(Names(lake["References"]), UnorderedElementsAre("Dawnguard.esm"));
	EXPECT_EQ(SS::BuildEntry(*Form(0x0010D3C2))["References"], json::array());

	RE::TESFile* file = world().AddPluginFile("Water.esp", 0x03);
	RE::TESForm* own = world().CreateForm(RE::FormType::Spell, 0x03000801, nullptr, { file });
	for (RE::TESForm* RE::TESWaterForm::*field : { &RE::TESWaterForm::imageSpace, &RE::TESWaterForm::materialType,
			 &RE::TESWaterForm::openSound, &RE::TESWaterForm::contactSpell }) {
		auto* water = static_cast<RE::TESWaterForm*>(world().CreateForm(RE::FormType::Water, 0x00000D70, nullptr));
		water->*field = own;
		EXPECT_THAT(Names(SS::GetReferences(*water)), UnorderedElementsAre("Water.esp"));
	}
}
