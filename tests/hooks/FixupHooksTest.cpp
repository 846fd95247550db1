// The game's own code paths run the fix-up hooks: the flag call, the two
// stream loads, the fade-node set-up, the cell move, the water type's loads
// and the quit.
#include <gmock/gmock.h>

#include <game/Engine.h>
#include <game/Nif.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>

#include "GameHooks.h"
#include "Serialization/Serializer.h"
#include "HooksFixture.h"

using vtltest::HooksFixture;

namespace
{
	constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

	struct FlagCase
	{
		const char* name;
		bool values;  // the holder points to its floats
		float floats[6];
		bool expected;
	};
}

TEST_F(HooksFixture, TheFlagCallCarriesWhetherAnyOfTheSixFloatsIsNotZero)
{
	const FlagCase cases[] = {
		{ "no floats", false, {}, false },
		{ "all 0.0", true, { 0, 0, 0, 0, 0, 0 }, false },
		{ "all -0.0", true, { -0.0f, -0.0f, -0.0f, -0.0f, -0.0f, -0.0f }, false },
		{ "one NaN", true, { 0, 0, kNaN, 0, 0, 0 }, true },
		{ "the first", true, { 1, 0, 0, 0, 0, 0 }, true },
		{ "only the last", true, { 0, 0, 0, 0, 0, 0.25f }, true },  // the game alone would say false
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		auto* holder = world().Create<game::FlagHolder>();
		if (c.values) {
			holder->values = world().Create<game::FlagValues>();
			std::memcpy(holder->values->values, c.floats, sizeof(c.floats));
		}
		int second = 0;
		// The call's own result comes back unchanged.
		EXPECT_TRUE(game::ApplyCallFlag(holder, &second));
		EXPECT_FALSE(game::ApplyCallFlag(holder, nullptr));
		EXPECT_EQ(holder->flag, c.expected);
		EXPECT_EQ(holder->applied, 2u);
	}
}

TEST_F(HooksFixture, StreamLoadsClearTheFlagBitAndLimitTheByte)
{
	struct Case
	{
		game::StreamLoadClass kind;
		std::uint32_t loaded;
		std::uint32_t expected;
	};
	const Case cases[] = {
		{ game::StreamLoadClass::FlagObject, 0x2, 0x0 },
		{ game::StreamLoadClass::FlagObject, 0xFFFFFFFF, 0xFFFFFFFD },
		{ game::StreamLoadClass::FlagObject, 0x5, 0x5 },
		{ game::StreamLoadClass::ByteObject, 0, 0 },
		{ game::StreamLoadClass::ByteObject, 64, 64 },
		{ game::StreamLoadClass::ByteObject, 65, 64 },
		{ game::StreamLoadClass::ByteObject, 255, 64 },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.loaded);
		auto stream = game::NewNifStream();
		// The object's name first (none), then its field.
		stream->input = { 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0 };
		std::memcpy(stream->input.data() + 4, &c.loaded, 4);
		const game::StreamLoadObject* object = game::LoadNifObject(*stream, c.kind);
		if (c.kind == game::StreamLoadClass::FlagObject) {
			EXPECT_EQ(object->flags, c.expected);
		} else {
			EXPECT_EQ(object->value, c.expected);
		}
		// The game's own load ran first: it read its field from the stream.
		EXPECT_EQ(stream->readPosition, c.kind == game::StreamLoadClass::FlagObject ? 8u : 5u);
	}
}

TEST_F(HooksFixture, GivingAReferenceItsThreeDResetsTheFadeNodeFieldOnly)
{
	RE::TESObjectREFR* reference = RE::PlayerCharacter::GetSingleton();

	auto* fade = static_cast<RE::BSFadeNode*>(game::NewNode(true));
	fade->field144 = 7;
	game::Set3D(reference, fade);
	EXPECT_EQ(reference->Get3D(), fade);
	EXPECT_EQ(fade->field144, 0u);  // the game's own set-up would have written 1

	// A root that is not a fade node, and no root at all, are left alone.
	RE::NiNode* plain = game::NewNode(false);
	std::memset(&plain->children, 0x5A, sizeof(plain->children));
	std::vector<std::uint8_t> before(reinterpret_cast<std::uint8_t*>(plain), reinterpret_cast<std::uint8_t*>(plain) + sizeof(RE::NiNode));
	game::Set3D(reference, plain);
	EXPECT_EQ(std::memcmp(before.data(), plain, sizeof(RE::NiNode)), 0);
	game::Set3D(reference, nullptr);
	EXPECT_EQ(reference->Get3D(), nullptr);
	EXPECT_EQ(fade->field144, 0u);
}

TEST_F(HooksFixture, MovingAReferenceToACellSetsItsFloatBeforeTheMove)
{
	RE::TESObjectREFR* player = RE::PlayerCharacter::GetSingleton();
	RE::TESObjectCELL* target = RE::TES::GetSingleton()->gridCells->cells[0];
	ASSERT_NE(player->parentCell, target);
	EXPECT_TRUE(game::MoveReferenceToCell(player, target));
	float value = 0.0f;
	std::memcpy(&value, reinterpret_cast<const std::uint8_t*>(player) + game::kCellMoveFloatOffset, sizeof(value));
	EXPECT_EQ(value, 50000.0f);
	EXPECT_EQ(player->parentCell, target);
	EXPECT_EQ(target->references[target->references.size - 1], player);
}

TEST_F(HooksFixture, AWaterTypeLoadedFromSeveralFilesEndsEachLoadWithoutTexturesAndWithTheThreeValues)
{
	auto* river = static_cast<RE::TESWaterForm*>(RE::GameForm_LookupByFormID(0x0010D3C2));
	ASSERT_NE(river, nullptr);
	ASSERT_NE(river->sourceFiles.array, nullptr);
	ASSERT_EQ(river->sourceFiles.array->count, 3u);
	auto check = [](const RE::TESWaterForm* water) {
		for (const auto& texture : water->noiseTextures) {
			EXPECT_EQ(texture.path.data, nullptr);
		}
		EXPECT_EQ(water->flowNormalsTexture.data, nullptr);
		EXPECT_EQ(water->sunSpecularPower, 1000000.0f);
		EXPECT_EQ(water->reflectivityAmount, 0.0f);
		EXPECT_EQ(water->sunSpecularMagnitude, 0.0f);
	};
	check(river);
	// Each override loads it again; every load ends the same way, and the
	// game's own result comes back.
	for (std::uint32_t i = 0; i < river->sourceFiles.array->count; ++i) {
		SCOPED_TRACE(river->sourceFiles.array->files[i]->fileName);
		river->sunSpecularPower = 1.0f;
		EXPECT_TRUE(world().LoadFormFromFile(river, river->sourceFiles.array->files[i]));
		check(river);
	}
	for (std::uint32_t id : { 0x18u, 0x1A7E6u }) {
		check(static_cast<RE::TESWaterForm*>(RE::GameForm_LookupByFormID(id)));
	}
}

TEST_F(HooksFixture, TheQuitGoesOnToTheGamesOwnSaveAndExportsOnlyWhatIsRecorded)
{
	folders.InstallWriter();
	const auto quarrow = folders.game() / "Data" / "SKSE" / "plugins" / "Quarrow";
	const auto exported = [&] {
		std::vector<std::string> names;
		for (const auto& entry : std::filesystem::directory_iterator(quarrow)) {
			if (entry.path().extension() == ".esp") {
				names.push_back(entry.path().filename().string());
			}
		}
		return names;
	};

	// Nothing recorded: no export, no line.
	EXPECT_EQ(world().quitSaveCalls, 0u);
	host->Quit();
	EXPECT_EQ(world().quitSaveCalls, 1u);
	EXPECT_TRUE(exported().empty());
	EXPECT_EQ(logText.str().find("Calling Quarrow"), std::string::npos);

	// One recorded form: the quit exports it to the dated file, then saves.
	VTL::Serializer::GetSingleton().Serialize(RE::GameForm_LookupByFormID(0x81A));
	EXPECT_TRUE(game::RunQuit());
	EXPECT_EQ(world().quitSaveCalls, 2u);
	const auto names = exported();
	ASSERT_EQ(names.size(), 1u);
	EXPECT_THAT(names[0], testing::MatchesRegex(R"(OnQuitAutoSave_[0-9]{2}-[0-9]{2}-[0-9]{4}_[0-9]{2}-[0-9]{2}-[0-9]{2}\.esp)"));
}

TEST(OnQuitAutoSave, TheFileIsNamedAfterTheUtcTimeInWholeSeconds)
{
	// Far from UTC, so a local-time formatting would show.
	::setenv("TZ", "Pacific/Kiritimati", 1);
	::tzset();
	std::tm when{};
	when.tm_year = 2025 - 1900;
	when.tm_mon = 1;
	when.tm_mday = 3;
	when.tm_hour = 9;
	when.tm_min = 5;
	when.tm_sec = 7;
	const auto at = std::chrono::system_clock::from_time_t(::timegm(&when)) + std::chrono::milliseconds(900);
	EXPECT_EQ(VTL::SSerializer::GetQuitFileName(at), "Data/SKSE/plugins/Quarrow/OnQuitAutoSave_03-02-2025_09-05-07.esp");
}
