// The overhead builder's step on the game's clock and call log: the walk of
// blocks, the interval between shots, the end of a build, a shot's calls in
// order, the obstacles it disables, the clear weather, and the frustum link.
#include <gmock/gmock.h>

#include <VtlWin32Sim.h>

#include <fmt/format.h>

#include <game/Cameras.h>
#include <game/Display.h>
#include <game/Nif.h>
#include <game/World.h>

#include "HooksFixture.h"
#include "Utils/OverheadBuilder.h"

using testing::ElementsAre;
using testing::ElementsAreArray;

namespace
{
	constexpr std::int64_t kSecond = 1'000'000'000;

	class OverheadBuilderTest : public vtltest::HooksFixture
	{
	public:
		VTL::OverheadBuilder& builder = VTL::OverheadBuilder::GetSingleton();

		void Build() { builder.StartBuild(); }

		// Steps one interval apart until the build stops; returns the steps.
		int RunBuild(int limit = 100000)
		{
			int steps = 0;
			while (builder.active && steps < limit) {
				builder.Process(0);
				vtlwin::sim::AdvanceClock(kSecond);
				++steps;
			}
			return steps;
		}

		std::vector<std::string> Names() const
		{
			std::vector<std::string> names;
			for (const auto& call : world().overheadCalls) {
				names.push_back(call.name);
			}
			return names;
		}

		// The "{} {}" progress lines.
		std::vector<std::string> Progress() const
		{
			std::vector<std::string> lines;
			for (const std::string& line : LogLines()) {
				int x = 0;
				int y = 0;
				char rest = 0;
				if (std::sscanf(line.c_str(), "[info] %d %d%c", &x, &y, &rest) == 2) {
					lines.push_back(line.substr(7));
				}
			}
			return lines;
		}

		const game::World& world() const { return host->world(); }
		game::World& world() { return host->world(); }
		RE::TESWeather* Clear() { return static_cast<RE::TESWeather*>(world().LookupForm(0x81A)); }
		RE::EditorIDFormMap*& EditorIDMap()
		{
			return *reinterpret_cast<RE::EditorIDFormMap**>(host->image().AddressOf(RE::ID::g_EditorIDFormMap));
		}
		float Hour() { return RE::TESDataHandler::GetSingleton()->LookupGlobal("GameHour")->value; }
	};
}

TEST_F(OverheadBuilderTest, TheDefaultWalkPhotographs120BlocksColumnByColumnEachOneIntervalAfterItsSetUp)
{
	world().savePictureFiles = false;
	Build();
	const int steps = RunBuild();

	std::vector<std::string> expected;
	std::vector<std::string> progress;
	for (int x = -51; x <= 48; x += 9) {
		for (int y = -61; y <= 20; y += 9) {
			expected.push_back(fmt::format("overhead_{}_{}.png", x, y));
			progress.push_back(fmt::format("{} {}", x, y));
		}
	}
	ASSERT_EQ(expected.size(), 120u);
	EXPECT_EQ(world().savedPictures, expected);
	EXPECT_EQ(world().savedPictures.front(), "overhead_-51_-61.png");
	// The step past the last column saves the last picture and ends the build.
	progress.push_back("57 -61");
	EXPECT_EQ(Progress(), progress);
	EXPECT_EQ(steps, 121);
	EXPECT_FALSE(builder.active);
	EXPECT_FALSE(builder.finished);
	EXPECT_FALSE(builder.firstShot);
}

TEST_F(OverheadBuilderTest, AStepWaitsUntilExactlyOneIntervalHasPassedSinceTheLastSetUp)
{
	world().savePictureFiles = false;
	Build();
	builder.Process(0);  // the first block at once, nothing saved
	EXPECT_TRUE(world().savedPictures.empty());
	EXPECT_EQ(builder.currentCell.y, -52);

	struct Wait
	{
		std::int64_t nanoseconds;
		std::size_t saved;
	};
	const Wait waits[] = { { kSecond - 1, 0 }, { 1, 1 }, { 0, 1 }, { kSecond / 2, 1 }, { kSecond / 2, 2 } };
	for (const Wait& w : waits) {
		vtlwin::sim::AdvanceClock(w.nanoseconds);
		// The elapsed argument is not what counts.
		builder.Process(10'000'000);
		EXPECT_EQ(world().savedPictures.size(), w.saved) << w.nanoseconds;
	}
	EXPECT_EQ(world().savedPictures, (std::vector<std::string>{ "overhead_-51_-61.png", "overhead_-51_-52.png" }));
}

TEST_F(OverheadBuilderTest, SmallRectanglesAndAStaleFinishedSaveWhatTheyShould)
{
	struct Case
	{
		const char* name;
		VTL::CellCoordinates min;
		VTL::CellCoordinates max;
		std::int16_t halfGrid;
		bool staleFinished;
		std::vector<std::string> pictures;
		std::vector<std::string> progress;
	};
	const Case cases[] = {
		// Smaller than a block: one picture, centred at min + half grid.
		{ "min = max", { 3, 4 }, { 3, 4 }, 4, false, { "overhead_7_8.png" }, { "7 8", "16 8" } },
		{ "2 x 2 single cells", { 0, 0 }, { 1, 1 }, 0, false,
			{ "overhead_0_0.png", "overhead_0_1.png", "overhead_1_0.png", "overhead_1_1.png" }, { "0 0", "0 1", "1 0", "1 1", "2 0" } },
		// "Build" leaves `finished`: the first step that finds a cell stops the build.
		{ "stale finished", { 3, 4 }, { 3, 4 }, 4, true, {}, { "7 8" } },
		{ "stale finished, larger", { 0, 0 }, { 20, 20 }, 1, true, {}, { "1 1" } },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		logText.str("");
		world().savedPictures.clear();
		builder.minCell = c.min;
		builder.maxCell = c.max;
		builder.halfGrid = c.halfGrid;
		builder.finished = c.staleFinished;
		Build();
		const int steps = RunBuild();
		EXPECT_EQ(world().savedPictures, c.pictures);
		EXPECT_EQ(Progress(), c.progress);
		EXPECT_EQ(steps, static_cast<int>(c.progress.size()));
		EXPECT_FALSE(builder.active);
	}
}

TEST_F(OverheadBuilderTest, PastTheRectangleWithoutCellsTheWalkGoesOnABlockAFrameWrappingAround16Bits)
{
	world().savePictureFiles = false;
	world().cellBounds = { -10, -10, 10, 10 };
	builder.minCell = { 10, 0 };
	builder.maxCell = { 10, 0 };
	builder.halfGrid = 0;
	Build();
	builder.Process(0);  // sets up (10, 0); the walk is past its last block
	EXPECT_TRUE(builder.finished);
	vtlwin::sim::AdvanceClock(kSecond);

	// No cell from x = 11 on: each frame moves one block on, without waiting.
	const std::int16_t seen[] = { 11, 12, 13 };
	for (const std::int16_t x : seen) {
		EXPECT_EQ(builder.currentCell.x, x);
		builder.Process(0);
		EXPECT_TRUE(builder.active);
	}
	int steps = 3;
	while (builder.currentCell.x != 32767) {
		builder.Process(0);
		++steps;
	}
	builder.Process(0);
	EXPECT_EQ(builder.currentCell.x, -32768);
	EXPECT_EQ(builder.currentCell.y, 0);
	EXPECT_TRUE(world().savedPictures.empty());
	EXPECT_TRUE(builder.active);

	// "Stop" ends it at any time and keeps where it was.
	builder.active = false;
	builder.Process(0);
	EXPECT_EQ(builder.currentCell.x, -32768);
	EXPECT_TRUE(builder.finished);

	// Going on, the first cell after the wrap saves the last picture and stops.
	builder.active = true;
	while (builder.active) {
		builder.Process(0);
	}
	EXPECT_EQ(world().savedPictures, (std::vector<std::string>{ "overhead_10_0.png" }));
	EXPECT_EQ(builder.currentCell.x, -9);
	EXPECT_EQ(builder.pendingFileName, "overhead_-10_0.png");
}

TEST_F(OverheadBuilderTest, AShotMakesTheGameCallsAndWritesInOrder)
{
	struct Case
	{
		const char* name;
		std::uint8_t gate;
		std::vector<std::string> calls;
	};
	const Case cases[] = {
		{ "gate open", 0,
			{ "CameraCall", "SetObjectTypeVisible", "GatedCall", "MoveReferenceToCell", "SetPosition", "PlayerCall90", "PlayerCall0",
				"ForceWeather" } },
		{ "gate closed", 1,
			{ "CameraCall", "SetObjectTypeVisible", "MoveReferenceToCell", "SetPosition", "PlayerCall90", "PlayerCall0", "ForceWeather" } },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		*RE::GetOverheadGateFlag() = c.gate;
		RE::PlayerCamera::GetSingleton()->unk160 = 1;
		RE::OverheadClearTarget::GetSingleton()->flag = 1;
		RE::InputControlState::GetSingleton()->ignoreKeyboardMouse = 0;
		world().overheadCalls.clear();
		builder.minCell = { 2, 3 };
		builder.maxCell = { 30, 30 };
		builder.halfGrid = 1;
		builder.shootingHour = 13.25f;
		Build();
		builder.Process(0);
		EXPECT_EQ(Names(), c.calls);
		const auto& calls = world().overheadCalls;
		ASSERT_FALSE(calls.empty());
		// The input byte and the clear target's byte are written before the
		// first call, the camera's byte after the type is hidden.
		EXPECT_EQ(calls[0].inputFlag, 1);
		EXPECT_EQ(calls[0].clearTargetFlag, 0);
		EXPECT_EQ(calls[0].cameraFlag, 1);
		EXPECT_EQ(calls[1].argument, "0 off");  // object type 0, actors
		EXPECT_EQ(calls[1].cameraFlag, 1);
		EXPECT_EQ(calls[2].cameraFlag, 0);
		EXPECT_EQ(calls[c.gate == 0 ? 5 : 4].argument, "90.000000");
		EXPECT_EQ(calls[c.gate == 0 ? 6 : 5].argument, "0.000000");
		EXPECT_EQ(calls.back().argument, "2074");  // SkyrimClear, 0x81A

		// The player above the centre of the block's centre cell (3, 4).
		RE::PlayerCharacter* player = RE::PlayerCharacter::GetSingleton();
		EXPECT_EQ(player->position.x, 3 * 4096.0f + 2048.0f);
		EXPECT_EQ(player->position.y, 4 * 4096.0f + 2048.0f);
		EXPECT_EQ(player->position.z, 50000.0f);
		ASSERT_NE(player->parentCell, nullptr);
		EXPECT_EQ(player->parentCell->exteriorData->gridX, 3);
		EXPECT_EQ(player->parentCell->exteriorData->gridY, 4);
		// The grid around it is loaded.
		EXPECT_EQ(RE::TES::GetSingleton()->gridCells->cells[0]->exteriorData->gridX, 1);
		EXPECT_EQ(RE::TES::GetSingleton()->gridCells->cells[0]->exteriorData->gridY, 2);
		EXPECT_FLOAT_EQ(Hour(), 13.25f);
		EXPECT_EQ(builder.pendingFileName, "overhead_3_4.png");

		// One interval later the picture is saved before anything else.
		world().overheadCalls.clear();
		vtlwin::sim::AdvanceClock(kSecond);
		builder.Process(0);
		ASSERT_FALSE(calls.empty());
		EXPECT_EQ(calls[0].name, "SaveToFile");
		EXPECT_EQ(calls[0].argument, "overhead_3_4.png");
		builder.active = false;
	}
}

TEST_F(OverheadBuilderTest, DisableObstaclesDisablesNPCsAndReferencesWithExtraDataOfType109)
{
	RE::TESObjectCELL* cell = RE::PlayerCharacter::GetSingleton()->parentCell;
	RE::TESForm* slab = world().LookupForm(0x1A341);
	struct Case
	{
		const char* name;
		RE::TESForm* base;
		int presenceByte;  // -1: no presence bits
		std::uint8_t bit;
		bool disabled;
	};
	const Case cases[] = {
		{ "NPC", world().LookupForm(0x1327C), -1, 0, true },
		{ "type 109", slab, 13, 0x20, true },
		{ "type 109 beside others", slab, 13, 0xFF, true },
		{ "no presence bits", slab, -1, 0, false },
		{ "type 108", slab, 13, 0x10, false },
		{ "type 101", slab, 12, 0x20, false },
		{ "no base", nullptr, 13, 0x20, false },
	};
	std::vector<RE::TESObjectREFR*> references;
	std::uint32_t formID = 0x00FA0000;
	for (const Case& c : cases) {
		RE::TESObjectREFR* r = world().CreateReference(c.base, cell, formID++, { 0, 0, 0 });
		if (c.presenceByte >= 0) {
			r->extraList.presence = world().Create<RE::PresenceBitfield>();
			r->extraList.presence->bits[c.presenceByte] = c.bit;
		}
		references.push_back(r);
	}
	world().enableChanges.clear();
	world().recordReadLocks = true;
	VTL::SOverheadBuilder::DisableObstacles();
	world().recordReadLocks = false;

	for (std::size_t i = 0; i < std::size(cases); ++i) {
		SCOPED_TRACE(cases[i].name);
		RE::TESObjectREFR* r = references[i];
		EXPECT_EQ(r->IsDisabled(), cases[i].disabled);
		// Every reference with a base that is not an NPC is read under its lock.
		std::vector<std::pair<const RE::BSReadWriteLock*, bool>> taken;
		for (const auto& lock : world().readLocks) {
			if (lock.first == &r->extraList.lock) {
				taken.push_back(lock);
			}
		}
		const bool read = cases[i].base != nullptr && cases[i].base->formType != RE::FormType::NPC;
		if (read) {
			EXPECT_THAT(taken, ElementsAre(std::make_pair(&r->extraList.lock, true), std::make_pair(&r->extraList.lock, false)));
		} else {
			EXPECT_TRUE(taken.empty());
		}
	}
	// The default world's own: the guard, the citizen, the player and the marked slab.
	for (const std::uint32_t id : { 0x1A001u, 0x1A006u, 0x14u, 0x1A007u }) {
		EXPECT_TRUE(world().LookupForm(id)->IsDisabled()) << std::hex << id;
	}
	for (const std::uint32_t id : { 0x1A002u, 0x1A003u, 0x1A004u }) {
		EXPECT_FALSE(world().LookupForm(id)->IsDisabled()) << std::hex << id;
	}
}

TEST_F(OverheadBuilderTest, TheClearWeatherIsForcedWhenTheGameHasItAndTheRestOfTheShotIsSetEitherWay)
{
	RE::TESWeather* clear = Clear();
	RE::TESForm* const imageSpaces[4] = { clear->imageSpaces[0], clear->imageSpaces[1], clear->imageSpaces[2], clear->imageSpaces[3] };
	RE::EditorIDFormMap* const map = EditorIDMap();
	RE::Sky* const sky = world().sky;
	struct Case
	{
		const char* name;
		void (*arrange)(OverheadBuilderTest&);
		bool forced;
		bool changed;
	};
	const Case cases[] = {
		{ "the clear weather", [](OverheadBuilderTest&) {}, true, true },
		{ "no editor-id map", [](OverheadBuilderTest& t) { t.EditorIDMap() = nullptr; }, false, false },
		{ "no SkyrimClear", [](OverheadBuilderTest& t) { t.EditorIDMap() = t.world().Create<RE::EditorIDFormMap>(); }, false, false },
		// A missing sky or image space skips only what needs it.
		{ "no sky", [](OverheadBuilderTest& t) { t.world().sky = nullptr; }, false, true },
		{ "an image space missing", [](OverheadBuilderTest& t) { t.Clear()->imageSpaces[2] = nullptr; }, true, true },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		clear->fogDayNear = 0.0f;
		clear->fogDayFar = 0.0f;
		for (int i = 0; i < 4; ++i) {
			clear->imageSpaces[i] = imageSpaces[i];
			static_cast<RE::TESImageSpace*>(imageSpaces[i])->data.hdr.eyeAdaptSpeed = 0.0f;
		}
		EditorIDMap() = map;
		world().sky = sky;
		sky->currentWeather = static_cast<RE::TESWeather*>(world().LookupForm(0xC821));
		RE::TESDataHandler::GetSingleton()->LookupGlobal("GameHour")->value = 1.0f;
		RE::PlayerCharacter::GetSingleton()->position = { 0, 0, 0 };
		c.arrange(*this);
		const std::uint32_t forcedBefore = world().forceWeatherCalls;

		Build();
		builder.Process(0);
		builder.active = false;

		EXPECT_EQ(world().forceWeatherCalls - forcedBefore, c.forced ? 1u : 0u);
		EXPECT_EQ(sky->currentWeather == clear, c.forced);
		EXPECT_EQ(clear->fogDayNear, c.changed ? 1000000.0f : 0.0f);
		EXPECT_EQ(clear->fogDayFar, c.changed ? 1000000.0f : 0.0f);
		for (int i = 0; i < 4; ++i) {
			if (clear->imageSpaces[i] != nullptr) {
				EXPECT_EQ(static_cast<RE::TESImageSpace*>(imageSpaces[i])->data.hdr.eyeAdaptSpeed, c.changed ? 100.0f : 0.0f) << i;
			}
		}
		EXPECT_FLOAT_EQ(Hour(), 12.0f);
		EXPECT_EQ(RE::PlayerCharacter::GetSingleton()->position.z, 50000.0f);
	}
}

TEST_F(OverheadBuilderTest, TheFrustumIsCapturedOnTheFirstCameraFrameAndWrittenIntoTheCameraAfter)
{
	RE::NiCamera* camera = game::PlayerCameraNode(world());
	ASSERT_NE(camera, nullptr);
	const RE::NiFrustum original = camera->viewFrustum;

	// No camera root, or a first child of another class: nothing happens.
	RE::PlayerCamera* playerCamera = RE::PlayerCamera::GetSingleton();
	RE::NiNode* root = playerCamera->cameraRoot;
	playerCamera->cameraRoot = nullptr;
	builder.Process(0);
	EXPECT_TRUE(builder.captureFrustum);
	playerCamera->cameraRoot = game::NewNode(false);
	game::SetChildren(playerCamera->cameraRoot, { game::NewNode(false) });
	builder.Process(0);
	EXPECT_TRUE(builder.captureFrustum);
	EXPECT_EQ(builder.frustumLeft, 1.0f);
	playerCamera->cameraRoot = root;

	builder.Process(0);
	EXPECT_FALSE(builder.captureFrustum);
	EXPECT_EQ(builder.frustumLeft, original.left);
	EXPECT_EQ(builder.frustumRight, original.right);
	EXPECT_EQ(builder.frustumTop, original.top);
	EXPECT_EQ(builder.frustumBottom, original.bottom);
	EXPECT_EQ(builder.frustumNear, original.nearPlane);
	EXPECT_EQ(builder.frustumFar, original.farPlane);
	EXPECT_EQ(builder.orthographic, original.orthographic);

	// From then on the copy, as edited, is the camera's, build or no build.
	builder.frustumLeft = -7.0f;
	builder.frustumRight = 8.0f;
	builder.frustumTop = 9.0f;
	builder.frustumBottom = -10.0f;
	builder.frustumNear = 11.0f;
	builder.frustumFar = 12.0f;
	builder.orthographic = true;
	camera->viewFrustum.left = 99.0f;  // the game's own change is overwritten
	for (int frame = 0; frame < 3; ++frame) {
		builder.Process(0);
		EXPECT_EQ(camera->viewFrustum.left, -7.0f);
		EXPECT_EQ(camera->viewFrustum.right, 8.0f);
		EXPECT_EQ(camera->viewFrustum.top, 9.0f);
		EXPECT_EQ(camera->viewFrustum.bottom, -10.0f);
		EXPECT_EQ(camera->viewFrustum.nearPlane, 11.0f);
		EXPECT_EQ(camera->viewFrustum.farPlane, 12.0f);
		EXPECT_TRUE(camera->viewFrustum.orthographic);
	}
	EXPECT_FALSE(builder.active);
}
