// The helpers the editors share, against the running game.
#include <array>

#include "GameHelpers.h"
#include "OverlayFixture.h"

using vtltest::OverlayFixture;

namespace
{
	// A form of the test's own whose editor-id getter answers `editorID`.
	template <const char* EditorID>
	struct LabelledForm
	{
		// Being static, this can stand in a virtual table slot as a plain function. It takes the
		// form as its first argument, as a virtual call passes it, and ignores it.
		static const char* Get(const RE::TESForm*) { return EditorID; }

		LabelledForm(std::uint32_t formID)
		{
			// Every slot but the editor-id getter stays zero, so a test form can answer that one
			// virtual call and no other.
			slots.fill(0);
			slots[RE::TESForm::kGetFormEditorID] = reinterpret_cast<std::uintptr_t>(&Get);
			// The form points into this object's own array, so a copied LabelledForm would still
			// use the table of the one it was copied from.
			form.vtbl = slots.data();
			form.formID = formID;
		}

		std::array<std::uintptr_t, 64> slots{};
		RE::TESForm form{};
	};

	// The names are arrays at namespace scope because a string literal cannot be a template
	// argument for a pointer.
	constexpr char kDefaultWater[] = "DefaultWater";
	constexpr char kNone[] = "";

	class Helpers : public OverlayFixture
	{
	protected:
		float Hour() { return RE::TESDataHandler::GetSingleton()->LookupGlobal("GameHour")->value; }

		// Sets the current climate's timing (hours) and tells the sky to read it again.
		void SetClimateHours(float sunriseBegin, float sunriseEnd, float sunsetBegin, float sunsetEnd)
		{
			RE::Sky* sky = RE::GetSkyState();
			// The unit is ten minutes, six to the hour, whatever the lambda's name suggests.
			// Adding 0.5 rounds to the nearest step: 5.5 hours becomes 33 and 23.5 becomes 141,
			// well within a byte.
			const auto tenths = [](float hours) { return static_cast<std::uint8_t>(hours * 6.0f + 0.5f); };
			sky->currentClimate->timing.sunriseBegin = tenths(sunriseBegin);
			sky->currentClimate->timing.sunriseEnd = tenths(sunriseEnd);
			sky->currentClimate->timing.sunsetBegin = tenths(sunsetBegin);
			sky->currentClimate->timing.sunsetEnd = tenths(sunsetEnd);
			// Without these flags the sky would go on using the times it read before. They are
			// added with OR, so other pending updates are kept.
			sky->updateFlags |= RE::Sky::kSunriseEndChanged | RE::Sky::kSunsetBeginChanged;
		}
	};
}

TEST_F(Helpers, FormLabelsAreTheEditorIdAndTheFormIdInUpperCaseHex)
{
	LabelledForm<kDefaultWater> water(0x18);
	EXPECT_EQ(VTL::GetFormLabel(&water.form), "DefaultWater [18]");
	LabelledForm<kNone> unnamed(0x1A2B3);
	EXPECT_EQ(VTL::GetFormLabel(&unnamed.form), " [1A2B3]");
	LabelledForm<kDefaultWater> high(0xFF000800);
	// The id is printed as unsigned with no padding: 0x18 gives two digits and an id with the top
	// bit set gives all eight.
	EXPECT_EQ(VTL::GetFormLabel(&high.form), "DefaultWater [FF000800]");
	// A game form whose type keeps its editor id.
	EXPECT_EQ(VTL::GetFormLabel(world().LookupForm(0x38)), "GameHour [38]");
}

TEST_F(Helpers, TheTimeOfDayIsTheMiddleOfItsWindowNotReducedModulo24)
{
	struct Case
	{
		const char* what;
		float sunriseBegin, sunriseEnd, sunsetBegin, sunsetEnd;  // dawn is half an hour before sunrise, dusk after sunset
		std::int32_t period;
		float hour;
	};
	// Each hour is the middle of its window, with night running into the next day. Dusk 20.5 to
	// dawn 5.5 + 24 = 29.5 gives 25.0, and dusk 23.99 to dawn 29.0 gives 26.495.
	const Case cases[] = {
		{ "sunrise: dawn 5.0 to sunrise end 7.0", 5.5f, 7.0f, 17.0f, 19.0f, 0, 6.0f },
		{ "day: sunrise end to sunset begin", 5.5f, 7.0f, 17.0f, 19.0f, 1, 12.0f },
		{ "sunset: sunset begin to dusk 19.5", 5.5f, 7.0f, 17.0f, 19.0f, 2, 18.25f },
		{ "night: dusk 20.5 to dawn 5.5", 6.0f, 7.0f, 17.0f, 20.0f, 3, 25.0f },
		{ "night: dusk kept at 23.99 to dawn 5.0", 5.5f, 7.0f, 17.0f, 23.5f, 3, 26.495f },
		{ "period 7", 5.5f, 7.0f, 17.0f, 19.0f, 7, 0.0f },
		{ "period -1", 5.5f, 7.0f, 17.0f, 19.0f, -1, 0.0f },
	};
	for (const auto& c : cases) {
		SetClimateHours(c.sunriseBegin, c.sunriseEnd, c.sunsetBegin, c.sunsetEnd);
		// The case before period 7 leaves the hour at 26.495, so the expected 0.0 shows that an
		// unknown period writes zero and does not leave the hour alone.
		VTL::SetTimeOfDay(RE::GetSkyState(), c.period);
		EXPECT_NEAR(Hour(), c.hour, 1e-3) << c.what;
	}
}

TEST_F(Helpers, TheGameHourIsSetOnlyOnTheGlobalOfThatExactName)
{
	VTL::SetGameHour(13.5f);
	EXPECT_FLOAT_EQ(Hour(), 13.5f);
	// The pointer is taken before the rename. Afterwards Hour() could not be used, since it finds
	// the global by the very name that is gone.
	auto* global = RE::TESDataHandler::GetSingleton()->LookupGlobal("GameHour");
	global->SetFormEditorID("gamehour");
	VTL::SetGameHour(2.0f);
	EXPECT_FLOAT_EQ(global->value, 13.5f);
}

TEST_F(Helpers, ReloadingWaterRebuildsTheLoadedExteriorGridBetweenItsTwoPasses)
{
	// A temporary water reference is disabled and stays so.
	auto* temporary = world().CreateReference(world().LookupForm(0x18), Reference(kWater)->parentCell, 0xFF000001, { 0, 0, 0 });
	temporary->formFlags |= RE::TESForm::kTemporary;
	RE::TESObjectCELL** cells = world().tes->gridCells->cells;
	cells[7]->loadedData->water->objectCount = 2;  // too few: its shape stays
	RE::NiRefObject* keptShape = cells[7]->loadedData->water->objects->object->shape;
	// The class registration at data load made and destroyed objects of its own.
	const std::size_t destroyedBefore = world().destroyedSceneObjects.size();

	VTL::ReloadWaterObjects();

	// The water activator is a water reference too.
	const RE::TESObjectREFR* activator = Reference(0x0001A00A);
	// The order counts: every water reference is disabled before the first is enabled again. The
	// temporary one appears in the first pass only.
	const std::vector<std::pair<const RE::TESObjectREFR*, bool>> expected = { { Reference(kWater), false }, { activator, false },
		{ temporary, false }, { Reference(kWater), true }, { activator, true } };
	EXPECT_EQ(world().enableChanges, expected);
	ASSERT_EQ(world().waterRefreshes.size(), 25u);
	for (int i = 0; i < 25; ++i) {
		EXPECT_EQ(world().waterRefreshes[i], std::make_pair(cells[i], false)) << i;  // row-major
		// These fields start at 1 in a loaded cell, so zero shows that the reload reset them, in
		// cell 7 too.
		EXPECT_EQ(cells[i]->waterStateE0, 0u);
		EXPECT_EQ(cells[i]->waterStateF8, 0u);
		EXPECT_EQ(cells[i]->waterState110, 0u);
		EXPECT_EQ(cells[i]->loadedData->water->objects->object->shape, i == 7 ? keptShape : nullptr) << i;
	}
	// Of the 25 cells, all but cell 7 lose their shape, hence 24. Subtracting the earlier count
	// leaves out objects destroyed before the reload.
	EXPECT_EQ(world().destroyedSceneObjects.size() - destroyedBefore, 24u);  // each shape's only count was released
}

TEST_F(Helpers, ReloadingWaterInAnInteriorRunsBothPassesAndLeavesTheGridAlone)
{
	RE::TESObjectCELL* interior = static_cast<RE::TESObjectCELL*>(world().LookupForm(0x16DF5));
	const RE::TESObjectREFR* pool = Reference(0x0001A010);  // the room's own pool
	ASSERT_EQ(pool->parentCell, interior);
	// The world's interior cell and the player's own cell are set together, so that both agree on
	// where the player is.
	world().tes->interiorCell = interior;
	world().player->parentCell = interior;
	const std::size_t destroyedBefore = world().destroyedSceneObjects.size();

	VTL::ReloadWaterObjects();

	const std::vector<std::pair<const RE::TESObjectREFR*, bool>> expected = { { pool, false }, { pool, true } };
	EXPECT_EQ(world().enableChanges, expected);
	EXPECT_TRUE(world().waterRefreshes.empty());
	EXPECT_EQ(world().destroyedSceneObjects.size(), destroyedBefore);
	// The exterior grid is still loaded here, so the untouched 1 shows that the reload skipped it
	// on purpose and not for lack of cells.
	EXPECT_EQ(world().tes->gridCells->cells[0]->waterStateE0, 1u);
}

TEST_F(Helpers, ReloadingWaterWithAGridWithoutItsCellArrayLeavesTheGridAlone)
{
	RE::GridCellArray* grid = world().tes->gridCells;
	RE::TESObjectCELL** cells = grid->cells;
	// Only the array pointer is cleared, and the grid keeps its length, so the length alone cannot
	// tell the helper that there are no cells to visit.
	grid->cells = nullptr;
	const std::size_t destroyedBefore = world().destroyedSceneObjects.size();

	VTL::ReloadWaterObjects();

	EXPECT_TRUE(world().waterRefreshes.empty());
	EXPECT_EQ(world().destroyedSceneObjects.size(), destroyedBefore);
	// The array has to go back before the world is used again, as other code walks the grid
	// through this pointer.
	grid->cells = cells;
	EXPECT_EQ(cells[0]->waterStateE0, 1u);
}

TEST_F(Helpers, SceneObjectLabelsNameTheClassAndTheNameOfNamedClasses)
{
	struct Case
	{
		game::SceneClass type;
		const char* name;
		const char* label;
	};
	// A class that can carry a name keeps the space after the bracket even when the name is null.
	// The collision object has no name, so its label ends at the bracket.
	const Case cases[] = {
		{ game::SceneClass::Node, "Root", "<NiNode> Root" },
		{ game::SceneClass::Node, nullptr, "<NiNode> " },
		{ game::SceneClass::StringExtraData, "Prn", "<NiStringExtraData> Prn" },
		{ game::SceneClass::CollisionObject, nullptr, "<NiCollisionObject>" },
	};
	for (const auto& c : cases) {
		EXPECT_EQ(VTL::GetNiObjectLabel(world().CreateSceneObject(c.type, c.name)), c.label);
	}
}
