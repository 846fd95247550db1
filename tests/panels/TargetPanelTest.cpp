// The target panel on the default world's references, through real frames.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "Serialization/Entry.h"
#include "TargetFixture.h"
#include "Utils/GraphTracker.h"

using nlohmann::json;
using vtltest::TargetFixture;

namespace
{
	// Groups the panel tests on the shared fixture and adds nothing of its own. A test typically
	// picks a reference, opens the nodes it needs, acts through the drawn controls, then checks
	// the game object, the shown text and the count from Recorded.
	class TargetPanel : public TargetFixture
	{
	};

	// Builds expected panel text, ending each line, the last included, with a newline as the shown
	// text does: { "AI", "Evaluate Package" } becomes "AI\nEvaluate Package\n".
	std::string Lines(std::initializer_list<const char*> lines)
	{
		std::string text;
		for (const char* line : lines) {
			text += line;
			text += '\n';
		}
		return text;
	}
}

TEST_F(TargetPanel, WithoutATargetThePanelIsItsLineAlone)
{
	// Full equality, so any other control drawn without a target fails here.
	EXPECT_EQ(ui.ShownText("Panels"), "Panels\nTarget is not selected\n");
}

TEST_F(TargetPanel, TheGuardsHeaderAndEnabledTakeItOutOfThePictureAndBack)
{
	Pick(kGuard);
	ASSERT_EQ(Picked(), Guard());
	const std::string shown = ui.ShownText("Panels");
	// The two spaces are deliberate: the reference has no name to print, and the spaces on either
	// side of it remain. The base below has one.
	EXPECT_NE(shown.find("Target: <ActorCharacter>  [1A001]\n"), std::string::npos) << shown;
	EXPECT_NE(shown.find("Base: <NPC> WhiterunGuard [1327C]\n"), std::string::npos) << shown;

	host->RunFrames(1);
	// The pixel is read before the first click so that the hidden and the restored picture can
	// both be compared with it.
	const std::uint32_t drawn = PixelAt(*Guard());
	ASSERT_TRUE(ui.Click(Of({ "Enabled" })));
	EXPECT_TRUE(Guard()->IsDisabled());
	host->RunFrames(1);
	EXPECT_NE(PixelAt(*Guard()), drawn) << "a disabled guard leaves the picture";
	ASSERT_TRUE(ui.Click(Of({ "Enabled" })));
	EXPECT_FALSE(Guard()->IsDisabled());
	host->RunFrames(1);
	EXPECT_EQ(PixelAt(*Guard()), drawn);
	EXPECT_EQ(Recorded(), 0u) << "switching is not recorded";
}

TEST_F(TargetPanel, AMovedReferenceIsRecordedAndSavedWithPlacementScaleAndCellAndAnActorHasNoForm)
{
	Pick(kRock);
	ASSERT_EQ(Picked(), Reference(kRock));
	ASSERT_TRUE(OpenAll({ "Transform" }));
	// Component 0 is X; the guard's edit further down uses component 1, which is Y.
	ASSERT_TRUE(ui.SetValue(ui.Component(Of({ "Transform", "Translation" }), 0), "1750"));
	EXPECT_EQ(Reference(kRock)->position.x, 1750.0f);
	EXPECT_EQ(Recorded(), 1u);
	const json entry = SavedEntry(*Reference(kRock));
	const json expected = { { "Placement", { { "Position", { { "X", 1750.0 }, { "Y", -700.0 }, { "Z", 0.0 } } },
											 { "Rotation", { { "X", 0.0 }, { "Y", 0.0 }, { "Z", 0.0 } } } } },
		{ "Scale", 1.0 }, { "Cell", "00900C:Skyrim.esm" } };
	// Only X was edited. Y, rotation, scale and cell must still be written, because the form entry
	// holds the whole placement and not just the change.
	EXPECT_EQ(entry["Form"], expected);

	// The guard moves and is recorded, but actors have no writer.
	Pick(kGuard);
	ASSERT_TRUE(ui.SetValue(ui.Component(Of({ "Transform", "Translation" }), 1), "300"));
	EXPECT_EQ(Guard()->position.y, 300.0f);
	EXPECT_EQ(Recorded(), 2u);
	EXPECT_TRUE(SavedEntry(*Guard())["Form"].is_null());
}

TEST_F(TargetPanel, ReferenceRecordsDivideTheScaleInSinglePrecisionAndWriteNullWithoutACell)
{
	RE::TESObjectREFR* rock = Reference(kRock);
	// Pairs a stored scale, in hundredths, with the exact number expected in the JSON.
	struct Case
	{
		std::uint16_t scale;
		double written;
	};
	// 33 is the telling case: 33 / 100 as a float, widened to double, is 0.33000001311302185,
	// while a division in double would give 0.33. 150 gives 1.5 exactly under both. Ending on 100
	// leaves the rock at scale 1.0.
	for (const Case c : { Case{ 150, 1.5 }, Case{ 33, 0.33000001311302185 }, Case{ 100, 1.0 } }) {
		rock->refScale = c.scale;
		EXPECT_EQ(VTL::SSerializer::BuildEntry(*rock)["Form"]["Scale"].get<double>(), c.written) << c.scale;
	}
	RE::TESObjectCELL* cell = rock->parentCell;
	rock->parentCell = nullptr;
	// The expected value is the four-letter string "null", not a JSON null.
	EXPECT_EQ(VTL::SSerializer::BuildEntry(*rock)["Form"]["Cell"], "null");
	rock->parentCell = cell;
}

TEST_F(TargetPanel, TheGuardsStateLinesNameItsFields)
{
	Pick(kGuard);
	ASSERT_TRUE(OpenAll({ "ActorState" }));
	// Compares the whole node, so the order of the lines is checked along with their values.
	EXPECT_EQ(Shown({ "ActorState" }),
		Lines({ "ActorState", "movingBack is false", "movingForward is false", "movingRight is false", "movingLeft is false",
			"walking is true", "running is false", "sprinting is false", "sneaking is false", "swimming is false",
			"sitSleepState is kIsSitting", "flyState is kNone", "lifeState is kDead", "knockState is kQueued",
			"meleeAttackState is kBowDrawn", "talkingToPlayer is true", "forceRun is false", "forceSneak is false",
			"headTracking is false", "reanimating is false", "weaponState is kDrawn", "wantBlocking is false",
			"flightBlocked is false", "recoil is true", "allowFlying is false", "staggered is true" }));

	// Values without a name print nothing after "is " (the driver drops a
	// line's trailing space).
	Guard()->actorState1 = 15u << 14 | 7u << 28;
	// With the line above, this fills three bit fields with values that have no name: 15 in the
	// four bits from 14 (sitSleepState), 7 in the four bits from 28 (meleeAttackState) and 7 in
	// the three bits from 5 (weaponState). The other bits become zero, so flyState still prints
	// kNone and shows that only unnamed values go blank.
	Guard()->actorState2 = 7u << 5;
	const std::string shown = Shown({ "ActorState" });
	for (const char* line : { "\nsitSleepState is\n", "\nmeleeAttackState is\n", "\nweaponState is\n", "\nflyState is kNone\n" }) {
		EXPECT_NE(shown.find(line), std::string::npos) << line;
	}
}

TEST_F(TargetPanel, AnActorValueTypedIsWhatTheGameReadsBackAndRecordsWithoutANameAreLabelledOrSkipped)
{
	Pick(kGuard);
	ASSERT_TRUE(OpenAll({ "Actor Values" }));
	ASSERT_TRUE(ui.SetValue(Of({ "Actor Values", 24, "Health" }), "175.5"));
	// Reads the value through the game's own accessor rather than the panel's text, so an edit
	// that changed only the display would fail.
	EXPECT_EQ(game::ActorValue(Guard(), 24), 175.5f);
	EXPECT_EQ(Recorded(), 0u);
	EXPECT_TRUE(IsDrawn({ "Actor Values", 161, "161" })) << "a nameless record is labelled by its index";
	EXPECT_FALSE(IsDrawn({ "Actor Values", 160, "ActorValue160" })) << "an index without a record is skipped";
	// 163 lies beyond the gap at 160, which proves that a missing record is skipped and does not
	// end the list.
	EXPECT_TRUE(IsDrawn({ "Actor Values", 163, "ActorValue163" }));
}

TEST_F(TargetPanel, AIShowsThePackageProcedureAndMovementStateAndEvaluatesThePackage)
{
	Pick(kGuard);
	ASSERT_TRUE(OpenAll({ "AI" }));
	EXPECT_EQ(Shown({ "AI" }), Lines({ "AI", "Evaluate Package", "Package GuardPatrolPackage [1B2C4] is running",
								   "Current procedure index is 3", "Current movement controller state is HighLevelMotionDriven" }));
	// The counter is global, so the test compares it with its value just before the click instead
	// of with a fixed number.
	const std::uint32_t before = game::TheActorData().evaluatePackageCalls.load();
	ASSERT_TRUE(ui.Click(Of({ "AI", "Evaluate Package" })));
	EXPECT_EQ(game::TheActorData().evaluatePackageCalls.load(), before + 1);

	// States past the table's end print nothing; the panel's counts are its own.
	RE::MovementControllerNPC* controller = Guard()->movementController.get();
	// 14 is the last state with a name, 15 is one past it and -1 checks the lower bound. The two
	// outside the table must leave the text after "is" empty.
	for (const std::int32_t state : { 15, -1, 14 }) {
		controller->state = state;
		const std::string shown = Shown({ "AI" });
		const std::string expected = state == 14 ? " HighLevelMotionDrivenControlsDrivenMount" : "";
		EXPECT_NE(shown.find("\nCurrent movement controller state is" + expected + "\n"), std::string::npos) << state << shown;
	}
	// Drawing the node must leave the reference count balanced: one reference too many would leak
	// the controller, one too few would delete it while the guard still uses it.
	EXPECT_EQ(controller->refCount, 1u);
	EXPECT_EQ(game::TheActorData().controllerDeletes.load(), 0u);

	// The process's data block's package comes first.
	RE::AIProcess* process = Guard()->currentProcess;
	// Any form with a distinct name will do here, since the printed name tells which pointer the
	// panel read. GuardPatrolPackage was shown before this one was set.
	process->data->package = Form(0x0010A241);
	EXPECT_NE(Shown({ "AI" }).find("Package SkyrimOvercastRain [10A241] is running"), std::string::npos);
	Guard()->currentProcess = nullptr;
	// Without a process the package, procedure and movement lines all go, but the button stays.
	// The pointer is put back afterwards.
	EXPECT_EQ(Shown({ "AI" }), Lines({ "AI", "Evaluate Package" }));
	Guard()->currentProcess = process;
}

TEST_F(TargetPanel, HeadersOfAnUnknownTypeAndKindsWithoutTheirNodes)
{
	Pick(kRock);
	// A type number without a name must give empty brackets. The real type is restored before the
	// node checks below, so those see an ordinary reference.
	Reference(kRock)->formType = static_cast<RE::FormType>(200);
	ui.Frame();
	const std::string shown = ui.ShownText("Panels");
	EXPECT_NE(shown.find("Target: <>  [1A003]\n"), std::string::npos) << shown;
	Reference(kRock)->formType = RE::FormType::Reference;
	EXPECT_FALSE(IsDrawn({ "Water" }));
	EXPECT_FALSE(IsDrawn({ "Tree" }));
	EXPECT_FALSE(IsDrawn({ "Behavior" })) << "a reference without a graph manager";

	// An activator without water is neither water nor tree.
	Pick(kWaterActivator);
	ASSERT_EQ(Picked(), Reference(kWaterActivator));
	EXPECT_TRUE(IsDrawn({ "Water" }));
	auto* activator = static_cast<RE::TESObjectACTI*>(Reference(kWaterActivator)->baseObject);
	RE::TESWaterForm* water = activator->waterForm;
	// The node depends on the base's water pointer and not only on its class. Clearing it hides
	// "Water" without making "Tree" appear; the pointer is restored at the end.
	activator->waterForm = nullptr;
	EXPECT_FALSE(IsDrawn({ "Water" }));
	EXPECT_FALSE(IsDrawn({ "Tree" }));
	activator->waterForm = water;
}

TEST_F(TargetPanel, AWaterActivatorsWaterTypeIsRecordedForItsBaseAndReloadsTheWater)
{
	Pick(kWaterActivator);
	ASSERT_TRUE(OpenAll({ "Water" }));
	auto* activator = static_cast<RE::TESObjectACTI*>(Reference(kWaterActivator)->baseObject);
	const std::size_t refreshes = world().waterRefreshes.size();
	// Types "lake" as the filter, then chooses the entry by its full name.
	ASSERT_TRUE(ui.ChoosePicker(Of({ "Water", "Water Type" }), "LakeCalmWater", "lake"));
	EXPECT_EQ(activator->waterForm, Form(0x0001A7E6));
	EXPECT_EQ(Recorded(), 1u);
	EXPECT_GT(world().waterRefreshes.size(), refreshes) << "the water objects were reloaded";

	// The water panel below the picker edits and records the water itself.
	ASSERT_TRUE(ui.Open(Of({ "Water", "WaterEditor", "Specular Properties" })));
	// Counted again after the picker's own reload, so the last check can only be met by the edit
	// of the water.
	const std::size_t reloaded = world().waterRefreshes.size();
	ASSERT_TRUE(ui.SetValue(Of({ "Water", "WaterEditor", "Specular Properties", "Sun Specular Power" }), "75"));
	EXPECT_EQ(activator->waterForm->sunSpecularPower, 75.0f);
	// Two different forms were edited, so there are two records; the first one is kept.
	EXPECT_EQ(Recorded(), 2u) << "the activator's base and the water";
	EXPECT_GT(world().waterRefreshes.size(), reloaded);
}

TEST_F(TargetPanel, TheWaterTypePickerListsTheWaterTypesAndNothingElse)
{
	// No "NONE": a null water would take the "Water" node away with it.
	std::vector<const RE::TESForm*> waters;
	for (const RE::TESForm* form : RE::TESDataHandler::GetSingleton()->GetFormArray(RE::FormType::Water)) {
		waters.push_back(form);
	}
	// With fewer than two entries the comparison below would say nothing about order.
	ASSERT_GE(waters.size(), 2u);
	// Compares the characters through string_view; comparing the bare C strings would order them
	// by address.
	std::sort(waters.begin(), waters.end(), [](const RE::TESForm* a, const RE::TESForm* b) {
		return std::string_view(a->GetFormEditorID()) < std::string_view(b->GetFormEditorID());
	});
	std::string expected;
	for (const RE::TESForm* water : waters) {
		// Hexadecimal in capitals without leading zeros: 0x0001A7E6 is printed as [1A7E6].
		expected += fmt::format("{} [{:X}]\n", water->GetFormEditorID(), water->formID);
	}

	Pick(kWaterActivator);
	ASSERT_TRUE(OpenAll({ "Water" }));
	ASSERT_TRUE(ui.Click(Of({ "Water", "Water Type" })));
	ui.Frame();
	const std::string list = ui.FrameWindow(ui.TopPopup(), { "##ComboWithFilter_itemList" });
	const std::string shown = ui.ShownText(list);
	EXPECT_EQ(shown, expected);
	// Leaves the popup without choosing, so looking through the list must record nothing.
	ui.PressKey(ImGuiKey_Escape);
	EXPECT_EQ(Recorded(), 0u);
}

TEST_F(TargetPanel, ATreesNodeShowsItsFourValuesAndUpdatesTheTreeEveryOpenFrame)
{
	// The tree stands in view for the pick.
	Reference(kTree)->position = { -400.0f, 900.0f, 0.0f };
	// The new position has to go through a frame before the pick can find the tree there.
	host->RunFrames(1);
	Pick(kTree);
	ASSERT_EQ(Picked(), Reference(kTree));
	ASSERT_TRUE(OpenAll({ "Tree" }));
	auto* tree = static_cast<RE::TESObjectTREE*>(Reference(kTree)->baseObject);
	ASSERT_TRUE(ui.SetValue(Of({ "Tree", "Leaf Amplitude" }), "3.5"));
	EXPECT_EQ(tree->leafAmplitude, 3.5f);
	// Taken after the edit, so updates caused by typing are left out. Four idle frames must then
	// add exactly four: one per frame, with no change needed.
	const std::uint32_t before = game::TheActorData().treeUpdates.load();
	ui.RunFrames(4);
	EXPECT_EQ(game::TheActorData().treeUpdates.load(), before + 4) << "called with no change";
	EXPECT_EQ(Shown({ "Tree" }).substr(0, 5), "Tree\n");
	EXPECT_EQ(Recorded(), 0u);
}

TEST_F(TargetPanel, TheMainWindowsTargetEditorNodeHoldsThePanel)
{
	// From here the panel is reached through the main window, so paths start at its "Target
	// Editor" node and use In and Click instead of Of.
	panel = nullptr;
	ASSERT_TRUE(Open({ "Target Editor" }));
	ui.Frame();
	EXPECT_EQ(ui.ShownText(In({ "Target Editor" })), "Target Editor\nTarget is not selected\n");
	Pick(kGuard);
	const std::string shown = ui.ShownText(In({ "Target Editor" }));
	// Cuts the text before the first control, so only the headers are compared. If "Enabled" were
	// not drawn, find would return npos, the whole text would be compared and the check would
	// fail.
	EXPECT_EQ(shown.substr(0, shown.find("Enabled")),
		"Target Editor\nTarget: <ActorCharacter>  [1A001]\nBase: <NPC> WhiterunGuard [1327C]\n");
	ASSERT_TRUE(Click({ "Target Editor", "TargetEditor", "Enabled" }));
	EXPECT_TRUE(Guard()->IsDisabled());
}

TEST_F(TargetPanel, AReferenceWith3DHasItsSceneGraphEditorAndOneWithoutHasNoNode)
{
	Pick(kGuard);
	ASSERT_NE(Guard()->Get3D(), nullptr);
	ASSERT_TRUE(OpenAll({ "3D" }));
	const std::string shown = Shown({ "3D" });
	// The node's own line is three characters long; anything more was drawn by the editor inside
	// it.
	EXPECT_GT(shown.size(), std::string("3D\n").size()) << "the editor of the guard's root draws inside";
	Pick(kRock);
	ASSERT_EQ(Picked(), Reference(kRock));
	// Confirms that the rock really has no 3D, so the missing node has that cause and not a failed
	// pick.
	ASSERT_EQ(Reference(kRock)->Get3D(), nullptr);
	EXPECT_FALSE(IsDrawn({ "3D" }));
}
