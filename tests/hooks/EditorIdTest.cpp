// The editor ids of the twenty form types: the game sets them through slot 51
// while it loads its data, after the hooks are in, and reads them through
// slot 50.
#include <gmock/gmock.h>

#include "HooksFixture.h"

using vtltest::HooksFixture;

namespace
{
	constexpr RE::FormType kTypes[] = { RE::FormType::Weather, RE::FormType::VolumetricLighting, RE::FormType::Cell,
		RE::FormType::ImageSpace, RE::FormType::Spell, RE::FormType::Climate, RE::FormType::Static, RE::FormType::Activator,
		RE::FormType::LightingMaster, RE::FormType::Region, RE::FormType::ShaderParticleGeometryData, RE::FormType::Light,
		RE::FormType::ReferenceEffect, RE::FormType::SoundRecord, RE::FormType::Water, RE::FormType::ImageAdapter,
		RE::FormType::Tree, RE::FormType::MovableStatic, RE::FormType::MaterialType, RE::FormType::WorldSpace };

	RE::TESForm* Form(std::uint32_t id) { return RE::GameForm_LookupByFormID(id); }
}

TEST_F(HooksFixture, EveryFormOfTheTwentyTypesHasTheEditorIdItsDataGaveIt)
{
	auto* store = RE::TESDataHandler::GetSingleton();
	for (const RE::FormType type : kTypes) {
		SCOPED_TRACE(static_cast<int>(type));
		std::size_t named = 0;
		for (RE::TESForm* form : store->GetFormArray(type)) {
			const auto it = world().dataEditorIDs.find(form->formID);
			const std::string expected = it != world().dataEditorIDs.end() ? it->second : "";
			EXPECT_EQ(form->GetFormEditorID(), expected) << std::hex << form->formID;
			named += !expected.empty();
		}
		EXPECT_GT(named, 0u) << "the default world has a named form of every type";
	}
	// Types the game keeps itself are not affected.
	EXPECT_STREQ(Form(0x38)->GetFormEditorID(), "GameHour");
}

TEST_F(HooksFixture, SettingAnEditorIdAgainKeepsTheSecondAndFormsNeverShareOne)
{
	RE::TESForm* clear = Form(0x81A);
	RE::TESForm* cloudy = Form(0xC821);
	const char* first = clear->GetFormEditorID();
	ASSERT_STREQ(first, "SkyrimClear");

	EXPECT_TRUE(clear->SetFormEditorID("SkyrimClearEdited"));
	EXPECT_STREQ(clear->GetFormEditorID(), "SkyrimClearEdited");
	EXPECT_STREQ(cloudy->GetFormEditorID(), "SkyrimCloudy");
	// A text handed out before stays readable: it is kept, not freed.
	EXPECT_STREQ(first, "SkyrimClear");

	EXPECT_TRUE(clear->SetFormEditorID(nullptr));
	EXPECT_STREQ(clear->GetFormEditorID(), "");
	// An id the game never set reads as "".
	RE::TESForm* unnamed = RE::TES::GetSingleton()->gridCells->cells[0];
	EXPECT_STREQ(unnamed->GetFormEditorID(), "");
}
