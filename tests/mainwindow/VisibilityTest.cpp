// The main window's "SavePath" with "Save", and its "Visibility" node: the
// object types, grass, the distant nodes, the effects and the editor's
// switches, each acting on the running game.
#include <gmock/gmock.h>

#include <game/Nif.h>

#include "Core/ShaderCache.h"
#include "Target.h"
#include "MainWindowFixture.h"

using testing::ElementsAre;
using vtltest::LogLine;
using vtltest::MainWindowFixture;

namespace
{
	// Reads the mask through the game's pointer on each call, so it gives the value as it stands
	// after a click. A set bit means the type is hidden.
	std::uint32_t HiddenMask() { return *RE::GetObjectTypeHiddenMask(); }

	// The default world's references of a base form type.
	std::vector<RE::TESObjectREFR*> ReferencesOf(game::World& world, RE::FormType type)
	{
		// The grid is a square stored as one array, so a side of 5 means 25 cells to walk. Each
		// cell is dereferenced unchecked, so the whole grid must be loaded.
		std::vector<RE::TESObjectREFR*> found;
		const auto* grid = world.tes->gridCells;
		for (std::uint32_t i = 0; i < grid->length * grid->length; ++i) {
			for (RE::TESObjectREFR* reference : grid->cells[i]->references) {
				// A reference without a base form has no type to compare and is passed over.
				if (reference->baseObject != nullptr && reference->baseObject->formType == type) {
					found.push_back(reference);
				}
			}
		}
		return found;
	}

	// The pool picks the set of counts and the shader type indexes into it. Tests that compare
	// counts run a frame after the click, so that the queue is built under the new setting.
	std::uint32_t QueuedPasses(std::size_t pool, std::int32_t shaderType) { return game::CountQueuedPasses(pool)[shaderType]; }
}

class SaveTest : public MainWindowFixture
{
protected:
	// Save hands its data to a writer library. With the spy installed in its place, the test can
	// read back what each call was given.
	void BeforeData() override { folders.InstallWriter(VTL_SPY_WRITER_PATH); }
};

TEST_F(SaveTest, SaveWithNothingRecordedHandsTheWriterNullToDataAndTheFieldsName)
{
	// The click comes before the SpyWriter below is made, yet calls() must count it, so the record
	// is kept outside that object.
	ASSERT_TRUE(Click({ "Save" }));
	const auto spy = std::make_unique<vtltest::SpyWriter>(folders.writerFolder() / "QuarrowWrapper.dll");
	ASSERT_TRUE(spy->loaded());
	const std::string cwd = std::filesystem::current_path().string();
	ASSERT_EQ(spy->calls(), 1);
	EXPECT_EQ(spy->json(0), "null");
	// The path is compared as plain text, so the forward slash before "Data" and the backslash
	// after it both matter.
	EXPECT_EQ(spy->path(0), cwd + "/Data\\VerudavEzudivArozev.esp");
	const auto lines = log->lines();
	const LogLine call{ "info", "Calling Quarrow for null to " + cwd + "/Data\\VerudavEzudivArozev.esp" };
	// Other lines may precede the writer's in the log, so the search finds where the call begins.
	// The success line must then follow it directly.
	const auto first = std::find_if(lines.begin(), lines.end(), [](const LogLine& line) { return line.text.starts_with("Calling"); });
	ASSERT_NE(first, lines.end());
	EXPECT_EQ(*first, call);
	EXPECT_EQ(*(first + 1), (LogLine{ "info", "Successfully exported" }));

	// The field's text is the name.
	ASSERT_TRUE(ui.TypeInto(In({ "SavePath", "##TextEdit" }), "Mine.esp"));
	ASSERT_TRUE(Click({ "Save" }));
	// The spy's record carries on from the first save, so this call is number two and sits at
	// index 1.
	ASSERT_EQ(spy->calls(), 2);
	EXPECT_EQ(spy->path(1), cwd + "/Data\\Mine.esp");
}

TEST_F(MainWindowFixture, ObjectTypeBoxesShowTheGameMaskAndHideTypesFromTheFrame)
{
	ASSERT_TRUE(Open({ "Visibility", "Objects" }));
	// The "Static" box hides trees as well as statics. Both lists are joined so that the checks
	// and the pass count below cover everything the one box removes.
	auto statics = ReferencesOf(world(), RE::FormType::Static);
	const auto trees = ReferencesOf(world(), RE::FormType::Tree);
	statics.insert(statics.end(), trees.begin(), trees.end());
	ASSERT_FALSE(statics.empty());
	// Each static or tree queues one pass of this kind, so hiding them must lower this baseline by
	// exactly statics.size(), and showing them must restore it.
	const std::uint32_t lightingBefore = QueuedPasses(0, 6);
	EXPECT_TRUE(game::IsDrawn(*statics[0]));

	// A rock of the player's cell, in the picture.
	const auto rock = static_cast<RE::TESObjectREFR*>(world().LookupForm(0x1A003));
	EXPECT_EQ(PixelAt(*rock), 0x8C8478u);

	ASSERT_TRUE(Click({ "Visibility", "Objects", "Static" }));
	// Only bit 3 is compared, because the mask is not empty at this point: the bit for "Marker" is
	// already set.
	EXPECT_EQ(HiddenMask() & (1u << 3), 1u << 3);
	host->RunFrames(1);
	for (const RE::TESObjectREFR* reference : statics) {
		EXPECT_FALSE(game::IsDrawn(*reference));
	}
	EXPECT_EQ(QueuedPasses(0, 6), lightingBefore - statics.size());
	EXPECT_EQ(PixelAt(*rock), game::kGroundColour);

	ASSERT_TRUE(Click({ "Visibility", "Objects", "Static" }));
	EXPECT_EQ(HiddenMask() & (1u << 3), 0u);
	host->RunFrames(1);
	EXPECT_TRUE(game::IsDrawn(*statics[0]));
	EXPECT_EQ(QueuedPasses(0, 6), lightingBefore);
	EXPECT_EQ(PixelAt(*rock), 0x8C8478u);

	// The boxes read the mask every frame: "Marker" starts hidden by the game,
	// and a type the game hides by other means shows unchecked, so clicking
	// either shows it.
	*RE::GetObjectTypeHiddenMask() |= 1u << 4;
	// A frame has to pass after the mask is written directly, so that the "Dynamic" box has read
	// bit 4 before it is clicked.
	ui.Frame();
	ASSERT_TRUE(Click({ "Visibility", "Objects", "Marker" }));
	ASSERT_TRUE(Click({ "Visibility", "Objects", "Dynamic" }));
	// Comparing the whole mask shows that each click cleared its own bit, and that the two
	// "Static" clicks left nothing behind.
	EXPECT_EQ(HiddenMask(), 0u);
}

TEST_F(MainWindowFixture, TheWaterBoxSwitchesTheTypeAndTheWaterSystem)
{
	const auto water = ReferencesOf(world(), RE::FormType::Water);
	ASSERT_FALSE(water.empty());
	ASSERT_TRUE(Open({ "Visibility", "Objects" }));
	ASSERT_TRUE(Click({ "Visibility", "Objects", "Water" }));
	// Water has two switches, its bit in the type mask and the water system's own visible flag.
	// One click must move both.
	EXPECT_EQ(HiddenMask() & (1u << 6), 1u << 6);
	EXPECT_FALSE(game::Display().waterSystem->visible);
	EXPECT_FALSE(game::IsDrawn(*water[0]));
	host->RunFrames(1);
	EXPECT_EQ(QueuedPasses(0, 3), 1u);  // the water LOD only

	ASSERT_TRUE(Click({ "Visibility", "Objects", "Water" }));
	EXPECT_TRUE(game::Display().waterSystem->visible);
	EXPECT_TRUE(game::IsDrawn(*water[0]));
	// Two clicks make two calls, so the box calls the game when it changes and not on every frame
	// it is drawn.
	EXPECT_EQ(game::Display().waterVisibilityCalls, 2u);
}

TEST_F(MainWindowFixture, GrassIsPlantedOrRemovedAndItsFadeDistanceApplied)
{
	auto& display = game::Display();
	ASSERT_TRUE(Open({ "Visibility", "Objects" }));
	ASSERT_TRUE(Click({ "Visibility", "Objects", "Grass" }));
	// Switching grass off must clear the enabled flag and also hide the node. The call counter
	// shows that the game's disable ran once for the click.
	EXPECT_FALSE(display.grass->enabled);
	EXPECT_TRUE(display.grass->node->IsHidden());
	EXPECT_EQ(display.grassDisables, 1u);
	host->RunFrames(1);
	EXPECT_FALSE(game::IsGrassDrawn());
	EXPECT_EQ(QueuedPasses(0, 1), 0u);

	ASSERT_TRUE(Click({ "Visibility", "Objects", "Grass" }));
	EXPECT_TRUE(display.grass->enabled);
	EXPECT_FALSE(display.grass->node->IsHidden());
	EXPECT_EQ(display.grassEnables, 1u);
	host->RunFrames(1);
	EXPECT_EQ(QueuedPasses(0, 1), 25u);  // one per loaded cell

	const float before = *RE::GetGrassFadeDistance();
	ASSERT_TRUE(ui.Drag(In({ "Visibility", "Objects", "Fade Distance" }), ImVec2(40.0f, 0.0f)));
	const float distance = *RE::GetGrassFadeDistance();
	const float offset = *RE::GetGrassFadeOffset();
	// How far the value moves per dragged pixel is not fixed here, only that it grows. The checks
	// below therefore use the distance read back after the drag.
	EXPECT_GT(distance, before);
	EXPECT_FLOAT_EQ(display.grass->fadeEnd, distance + offset);
	// The fade ends at distance plus offset: a distance of 7000 with an offset of 1000 would give
	// 0, 0, 7000, 8000.
	EXPECT_THAT(display.grassFade, ElementsAre(0.0f, 0.0f, distance, distance + offset));
}

TEST_F(MainWindowFixture, DistantNodeBoxesSwitchTheNodesHiddenBit)
{
	ASSERT_TRUE(Open({ "Visibility", "Objects" }));
	// The labels must stay in the order of RE::LODNode, since one index picks the label, the node
	// and the enum value.
	const char* const labels[] = { "Tree LOD", "Water LOD", "Land LOD", "Objects LOD", "Clouds LOD" };
	for (std::size_t i = 0; i < RE::kLODNodeCount; ++i) {
		RE::NiNode* node = game::Display().lodNodes[i];
		ASSERT_TRUE(Click({ "Visibility", "Objects", labels[i] }));
		EXPECT_TRUE(node->IsHidden()) << labels[i];
		EXPECT_FALSE(game::IsLODNodeDrawn(static_cast<RE::LODNode>(i)));
		// The second click restores the node before the next is tried, so each box is tested alone
		// and all the nodes are shown again for the pass count at the end.
		ASSERT_TRUE(Click({ "Visibility", "Objects", labels[i] }));
		EXPECT_FALSE(node->IsHidden()) << labels[i];
	}
	host->RunFrames(1);
	EXPECT_EQ(QueuedPasses(0, 9), 1u);  // the tree LOD's distant-tree pass
}

TEST_F(MainWindowFixture, EffectBoxesAreTheGamesSwitches)
{
	// The fog lies over the ground's most distant rows, below the horizon
	// two fifths down the picture.
	const int distance = game::Renderer::kHeight * 2 / 5 + game::kFogRows / 2;
	ASSERT_TRUE(Open({ "Visibility", "Effects" }));
	EXPECT_TRUE(game::IsFogDrawn());
	// The sampled row is in the middle of the fog. In a picture 720 rows high the horizon is row
	// 288, and half of the fog's rows are added to that.
	EXPECT_NE(Pixel(1000, distance), game::kGroundColour);
	ASSERT_TRUE(Click({ "Visibility", "Effects", "Fog" }));
	EXPECT_FALSE(*RE::GetFogEnabled());
	EXPECT_FALSE(game::IsFogDrawn());
	host->RunFrames(1);
	EXPECT_EQ(Pixel(1000, distance), game::kGroundColour);

	// HDR is switched off when the hooks go in; the other two image-space
	// effects queue one pass each.
	host->RunFrames(1);
	EXPECT_EQ(QueuedPasses(1, 5), 2u);
	ASSERT_TRUE(Click({ "Visibility", "Effects", "HDR" }));
	ASSERT_TRUE(Click({ "Visibility", "Effects", "Volumetric Lighting" }));
	ASSERT_TRUE(Click({ "Visibility", "Effects", "End of Frame ImageSpaceEffect" }));
	EXPECT_TRUE(*RE::GetHDREnabled());
	EXPECT_FALSE(*RE::GetVolumetricLightingEnabled());
	EXPECT_FALSE(*RE::GetEndOfFrameImageSpaceEnabled());
	host->RunFrames(1);
	// From two passes, HDR coming on adds one and the other two effects going off take two away: 2
	// + 1 - 2 = 1.
	EXPECT_EQ(QueuedPasses(1, 5), 1u);
}

TEST_F(MainWindowFixture, ShaderClassBoxesShowWhileCustomShadersAreOnAndKeepTheirBits)
{
	auto& cache = VTL::ShaderCache::Instance();
	ASSERT_TRUE(Open({ "Visibility", "Editor" }));
	EXPECT_FALSE(Drawn({ "Visibility", "Editor", "Use Custom Pixel Shaders" }));

	ASSERT_TRUE(Click({ "Visibility", "Editor", "Use Custom Shaders" }));
	EXPECT_TRUE(cache.isEnabled.load());
	ASSERT_TRUE(Click({ "Visibility", "Editor", "Use Custom Pixel Shaders" }));
	// The mask records what is switched off, so unchecking a box sets its bit. Pixel is bit 1 and
	// compute bit 2, which gives 0b010 and then 0b110.
	EXPECT_EQ(cache.disabledClasses.load(), 0b010u);
	ASSERT_TRUE(Click({ "Visibility", "Editor", "Use Custom Compute Shaders" }));
	EXPECT_EQ(cache.disabledClasses.load(), 0b110u);

	ASSERT_TRUE(Click({ "Visibility", "Editor", "Use Custom Shaders" }));
	EXPECT_FALSE(cache.isEnabled.load());
	EXPECT_FALSE(Drawn({ "Visibility", "Editor", "Use Custom Vertex Shaders" }));
	// The main switch only hides the class boxes. Their mask must survive it, or the user's choice
	// would be lost on switching back.
	EXPECT_EQ(cache.disabledClasses.load(), 0b110u);

	// Back on, the boxes show their old state: clicking Pixel switches it on.
	ASSERT_TRUE(Click({ "Visibility", "Editor", "Use Custom Shaders" }));
	ASSERT_TRUE(Click({ "Visibility", "Editor", "Use Custom Pixel Shaders" }));
	// Clearing the pixel bit from 0b110 leaves 0b100, so compute stays off. Had the box come back
	// checked, the click would have left pixel off.
	EXPECT_EQ(cache.disabledClasses.load(), 0b100u);

	EXPECT_TRUE(cache.isAsync.load());
	ASSERT_TRUE(Click({ "Visibility", "Editor", "Async Shaders Loading" }));
	EXPECT_FALSE(cache.isAsync.load());

	auto* target = VTL::Target::GetSingleton();
	EXPECT_TRUE(target->highlight);
	ASSERT_TRUE(Click({ "Visibility", "Editor", "Target Highlight" }));
	EXPECT_FALSE(target->highlight);
}
