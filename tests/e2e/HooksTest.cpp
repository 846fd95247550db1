// The host loads the built plug-in; at message 1 it patches the game's image,
// and from then on the game's own code paths run the plug-in's replacements.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <regex>

#include <game/Engine.h>
#include <game/Nif.h>
#include <game/Shaders.h>
#include <game/World.h>

#include "TestGame.h"

using testing::HasSubstr;
using testing::Not;

namespace
{
	constexpr std::uint64_t kEditorIDTables[] = { 235511, 261397, 241857, 234281, 231278, 234260, 234000, 233543, 235736,
		234764, 234671, 233531, 234655, 236622, 235712, 236451, 228888, 234556, 233231, 254154 };

	bool InPlugin(std::uintptr_t address)
	{
		Dl_info info{};
		return ::dladdr(reinterpret_cast<void*>(address), &info) != 0 && info.dli_fname != nullptr &&
		       std::string(info.dli_fname).ends_with("/Data/SKSE/Plugins/Vantorel.dll");
	}

	// The thunk a patched site leads to, through its stub; 0 when the site is
	// no call or jump to a 14-byte absolute jump.
	std::uintptr_t ThunkBehind(std::uintptr_t site, std::uint8_t opcode)
	{
		const auto* bytes = reinterpret_cast<const std::uint8_t*>(site);
		if (bytes[0] != opcode) {
			return 0;
		}
		std::int32_t rel = 0;
		std::memcpy(&rel, bytes + 1, sizeof(rel));
		const auto* stub = bytes + 5 + rel;
		if (stub[0] != 0xFF || stub[1] != 0x25 || stub[2] != 0 || stub[3] != 0 || stub[4] != 0 || stub[5] != 0) {
			return 0;
		}
		std::uintptr_t target = 0;
		std::memcpy(&target, stub + 6, sizeof(target));
		return target;
	}

	class HooksEndToEnd : public testing::Test
	{
	protected:
		void SetUp() override
		{
			folders.InstallPlugin();
			host = std::make_unique<game::Host>(vtltest::Options(folders));
			host->Start();
		}

		std::uintptr_t At(std::uint64_t id, std::size_t offset = 0) { return host->image().AddressOf(id) + offset; }
		std::uintptr_t Entry(std::uint64_t table, std::size_t slot) { return reinterpret_cast<const std::uintptr_t*>(At(table))[slot]; }

		vtltest::TempFolders folders;
		std::unique_ptr<game::Host> host;
	};
}

TEST_F(HooksEndToEnd, AfterStartTheSitesAndTablesLeadIntoThePlugin)
{
	struct Site
	{
		std::uint64_t id;
		std::size_t offset;
		std::uint8_t opcode;
	};
	const Site sites[] = { { RE::ID::bhkRigidBody_SaveBinary, 0xE8, 0xE8 }, { RE::ID::bhkShape_SaveBinary, 0x45, 0xE8 },
		{ RE::ID::BSShader_BeginTechnique, 0, 0xE9 }, { RE::ID::Main_Quit, 0x35, 0xE8 }, { RE::ID::TESObjectREFR_Set3D, 0x1F6, 0xE8 },
		{ RE::ID::MoveReferenceToCell, 0x26A, 0xE8 }, { RE::ID::CallFlag_Apply, 0x2D8, 0xE8 } };
	for (const auto& s : sites) {
		SCOPED_TRACE(s.id);
		EXPECT_TRUE(InPlugin(ThunkBehind(At(s.id, s.offset), s.opcode)));
	}
	// One body behind two thunks, each site keeping its own previous target.
	EXPECT_NE(ThunkBehind(At(RE::ID::bhkRigidBody_SaveBinary, 0xE8), 0xE8), ThunkBehind(At(RE::ID::bhkShape_SaveBinary, 0x45), 0xE8));

	std::size_t entries = 0;
	for (const std::uint64_t table : kEditorIDTables) {
		entries += InPlugin(Entry(table, 50)) + InPlugin(Entry(table, 51));
	}
	EXPECT_EQ(entries, 40u);
	for (const auto& [table, slot] : { std::pair{ RE::ID::TESWaterForm_VTable, 6 }, std::pair{ RE::ID::NiSkinInstance_VTable, 26 },
			 std::pair{ RE::ID::BSDismemberSkinInstance_VTable, 26 }, std::pair{ RE::ID::StreamLoad_FlagObject_VTable, 24 },
			 std::pair{ RE::ID::StreamLoad_ByteObject_VTable, 24 } }) {
		EXPECT_TRUE(InPlugin(Entry(table, slot))) << table;
	}

	EXPECT_EQ(*reinterpret_cast<const std::uint8_t*>(At(RE::ID::g_StartupSwitch)), 0);
	EXPECT_EQ(*reinterpret_cast<const std::uint8_t*>(At(RE::ID::g_HDREnabled)), 0);
	EXPECT_EQ(reinterpret_cast<const RE::ImageSpaceState*>(At(RE::ID::g_ImageSpaceState))->effect->enabled, 0);

	const auto log = vtltest::ReadFile(folders.log());
	EXPECT_THAT(log, HasSubstr("HOOKS"));
	EXPECT_THAT(log, Not(HasSubstr("[error]")));
	EXPECT_THAT(log, Not(HasSubstr("[critical]")));
}

TEST_F(HooksEndToEnd, TheGamesOwnPathsRunThePluginsReplacements)
{
	auto& world = host->world();

	// Data loaded after message 1: the twenty types have their editor ids.
	for (const std::uint32_t id : { 0x81Au, 0x18u, 0x10D3C2u, 0x16DF5u, 0x1A340u, 0x3Cu, 0xFD6A4u, 0x1B2A0u }) {
		EXPECT_STREQ(RE::VCall<const char*>(world.LookupForm(id), 50), world.dataEditorIDs.at(id).c_str()) << std::hex << id;
	}
	auto* river = static_cast<RE::TESWaterForm*>(world.LookupForm(0x10D3C2));
	EXPECT_EQ(river->noiseTextures[0].path.data, nullptr);
	EXPECT_EQ(river->sunSpecularPower, 1000000.0f);

	// The game placed its references through its own move, which the hook
	// fixes up: every reference of the player's cell carries the moved float.
	for (RE::TESObjectREFR* reference : world.player->parentCell->references) {
		float value = 0.0f;
		std::memcpy(&value, reinterpret_cast<const std::uint8_t*>(reference) + game::kCellMoveFloatOffset, sizeof(value));
		EXPECT_EQ(value, 50000.0f) << std::hex << reference->formID;
	}
	// Its own flag-carrying update runs each frame: the hook's flag (one of six
	// floats set) replaces the game's own (the first float only).
	ASSERT_NE(world.flagHolder, nullptr);
	world.flagHolder->flag = false;

	// Frames begin techniques through the hook, which binds the game's shaders.
	host->RunFrames(2);
	EXPECT_TRUE(world.flagHolder->flag);
	EXPECT_EQ(game::ShaderState().ownTechniqueBegins, 0u);
	EXPECT_EQ(game::ShaderState().vertexShaderSets, 2 * game::ShaderState().shaders.size() + game::ShaderState().passTechniques);
	EXPECT_GT(game::ShaderState().passTechniques, 0u) << "the frames' passes begin theirs too";
	EXPECT_NE(game::ShaderState().pixelShader, nullptr);

	RE::TESObjectREFR* player = world.player;
	auto* fade = static_cast<RE::BSFadeNode*>(game::NewNode(true));
	game::Set3D(player, fade);
	EXPECT_EQ(fade->field144, 0u);
	EXPECT_TRUE(game::MoveReferenceToCell(player, player->parentCell));
	float moved = 0.0f;
	std::memcpy(&moved, reinterpret_cast<const std::uint8_t*>(player) + game::kCellMoveFloatOffset, sizeof(moved));
	EXPECT_EQ(moved, 50000.0f);
	auto* holder = world.Create<game::FlagHolder>();
	holder->values = world.Create<game::FlagValues>();
	holder->values->values[5] = 1.0f;
	game::ApplyCallFlag(holder, nullptr);
	EXPECT_TRUE(holder->flag);

	auto stream = game::NewNifStream();
	stream->input = { 0xFF, 0xFF, 0xFF, 0xFF, 0x03, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 200 };  // each: no name, its field
	EXPECT_EQ(game::LoadNifObject(*stream, game::StreamLoadClass::FlagObject)->flags, 0x1u);
	EXPECT_EQ(game::LoadNifObject(*stream, game::StreamLoadClass::ByteObject)->value, 64);

	RE::NiNode* bone = game::NewNode(false);
	RE::NiSkinInstance* skin = game::NewSkinInstance(false, game::NewSkinData(1), nullptr, game::NewNode(false), { bone });
	auto save = game::NewNifStream();
	game::SaveNif(*save, skin);
	EXPECT_EQ(save->registered().back(), bone);
	auto bodyStream = game::NewNifStream();
	game::SaveObject(*bodyStream, game::NewRigidBody());
	EXPECT_EQ(bodyStream->out.bytes.size(), 8u + 240u);  // its constraint count and shape link, then the record

	host->Quit();
	EXPECT_EQ(world.quitSaveCalls, 1u);
	// The skin instance's bone count and bone went to the plug-in's log.
	EXPECT_THAT(vtltest::ReadFile(folders.log()), HasSubstr("[info] 1\n"));
}

TEST(HooksEndToEndDeath, NoTrampolineSpaceEndsTheGameWithTheReport)
{
	// Forked, so the child writes the log in this test's folders; no thread runs yet.
	GTEST_FLAG_SET(death_test_style, "fast");
	vtltest::TempFolders folders;
	folders.InstallPlugin();
	auto options = vtltest::Options(folders);
	options.faults.noTrampolineInterface = true;
	options.faults.noFreeMemoryNearImage = true;
	EXPECT_EXIT(
		{
			game::Host host(std::move(options));
			host.Start();
		},
		testing::ExitedWithCode(1), R"(\[message box\] Fatal error: failed to create trampoline)");
	const auto lines = vtltest::ReadLines(folders.log());
	ASSERT_FALSE(lines.empty());
	EXPECT_TRUE(std::regex_match(lines.back(), std::regex(R"(^\[\d\d:\d\d:\d\d\] \[critical\] \S+Trampoline\.cpp\(\d+\): failed to create trampoline$)")))
		<< lines.back();
}
