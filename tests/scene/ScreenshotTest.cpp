// Pictures a person can read: the NIF panel with a loaded graph open, the
// combat behaviour trees, and the game's picture with the loaded file beside
// the player. The files land in the build folder's screenshots/.
#include <gtest/gtest.h>

#include <game/Renderer.h>

#include <filesystem>

#include "GraphText.h"
#include "Pictures.h"
#include "SceneFixture.h"

namespace
{
	namespace fs = std::filesystem;

	// No picture is compared with a stored one. A test passes when enough pixels of a window's
	// rectangle differ from the backdrop, so details of the drawing may change freely.
	class SceneShot : public vtltest::SceneFixture
	{
	protected:
		// A failed capture is recorded with EXPECT_TRUE and the path is returned all the same,
		// because ASSERT_TRUE cannot be used in a function that returns a value.
		fs::path Shot(const char* name)
		{
			fs::create_directories(VTL_SCREENSHOT_DIR);
			const fs::path file = fs::path(VTL_SCREENSHOT_DIR) / name;
			EXPECT_TRUE(ui.input().Screenshot(file));
			return file;
		}

		// Pixels of the main window (at (20, 10), 560 x 700) that are not its background.
		static int Drawn(const fs::path& file) { return DrawnIn(vtltest::ReadPng(file), 20, 580, { 1270, 715 }); }
		// Pixels of the "Scene" window (at (600, 10), 660 x 700) that are not the background.
		static int DrawnInScene(const fs::path& file) { return DrawnIn(vtltest::ReadPng(file), 600, 1260, { 300, 715 }); }

		// The backdrop's colour is read from one point, which must lie outside both windows;
		// inside one, the count would be taken against the wrong colour. The main window's
		// rectangle has 560 x 700 = 392,000 pixels, so the tests' limit of 20,000 is about 5% of
		// it.
		static int DrawnIn(const vtltest::Picture& shot, int left, int right, POINT outside)
		{
			const std::uint32_t background = shot.at(outside.x, outside.y);
			int drawn = 0;
			for (int y = 10; y < 710; ++y) {
				for (int x = left; x < right; ++x) {
					drawn += shot.at(x, y) != background ? 1 : 0;
				}
			}
			return drawn;
		}
	};
}

TEST_F(SceneShot, ALoadedGraphInTheNifPanelAndTheCombatTrees)
{
	Start(true, true);
	const fs::path shipped = fs::path(VTL_SOURCE_DIR) / "game" / "data" / "Meshes" / "Shrine.nif";
	fs::create_directories(folders.game() / "Data" / "Meshes");
	fs::copy_file(shipped, folders.game() / "Data" / "Meshes" / "Shrine.nif");
	ASSERT_TRUE(LoadInPanel("Data\\Meshes\\Shrine.nif"));
	ASSERT_NE(PanelNode(), nullptr);
	// The row takes its id from the node's address, so it can be looked up only after the load has
	// made the node.
	ASSERT_TRUE(ui.Click(Panel({ "", vtlui::PathPart::Pointer(PanelNode()) })));
	// At x = 900 the mouse is right of the main window, which ends at x = 580, so no row is
	// pictured as hovered.
	ui.input().MouseMove(ImVec2(900.0f, 600.0f));
	ui.RunFrames(2);
	EXPECT_GT(Drawn(Shot("nif-panel-loaded.png")), 20000);

	// The game's own picture: a file whose nodes lie apart, marked beside the player.
	fs::copy_file(fs::path(VTL_SOURCE_DIR) / "game" / "data" / "Meshes" / "Lantern.nif", folders.game() / "Data" / "Meshes" / "Lantern.nif");
	ASSERT_TRUE(ui.TypeInto(Panel({ "LoadPath", "##TextEdit" }), "Data\\Meshes\\Lantern.nif"));
	ASSERT_TRUE(ui.Click(Panel({ "Load" })));
	host->RunFrames(1);
	fs::create_directories(VTL_SCREENSHOT_DIR);
	const fs::path picture = fs::path(VTL_SCREENSHOT_DIR) / "nif-beside-player.png";
	ASSERT_TRUE(host->renderer().Screenshot(picture));
	const vtltest::Picture shot = vtltest::ReadPng(picture);
	int marks = 0;
	for (const std::uint32_t rgba : shot.pixels) {
		// The pixel has red in its lowest byte and the mark colour has it in the third, so red and
		// blue change places: 0xFF0040FF becomes 0xFF4000.
		const std::uint32_t rgb = ((rgba & 0xFF) << 16) | (rgba & 0xFF00) | ((rgba >> 16) & 0xFF);
		marks += rgb == game::kNodeMarkColour ? 1 : 0;
	}
	EXPECT_GT(marks, 16 * 5);  // the player's and the lantern's five, some overlapping

	// LoadInPanel left this node open; the click folds it and gives the viewer its room.
	ASSERT_TRUE(ui.Click(InWindow({ "Nif Editor" })));
	ASSERT_TRUE(OpenInWindow({ "Combat Behavior Trees Viewer" }));
	const vtlui::Item viewer = InWindow({ "Combat Behavior Trees Viewer" });
	for (const char* tree : { "Melee", "Ranged" }) {
		ASSERT_TRUE(ui.Click({ viewer.window, ImHashStr(tree, 0, viewer.id), tree }));
	}
	// Each id is hashed with its parent's id as the seed, as ImGui's id stack does, so a "Root"
	// under Melee has another id than a "Root" under Ranged.
	const ImGuiID melee = ImHashStr("Melee", 0, viewer.id);
	const ImGuiID root = ImHashStr("Root [CombatBehaviorSelector]", 0, melee);
	ASSERT_TRUE(ui.Click({ viewer.window, root, "Root" }));
	ASSERT_TRUE(ui.Click({ viewer.window, ImHashStr("Retreat [CombatBehaviorSelector]", 0, root), "Retreat" }));
	ui.input().MouseMove(ImVec2(900.0f, 600.0f));
	ui.RunFrames(2);
	EXPECT_GT(Drawn(Shot("combat-behavior-trees.png")), 20000);
}

TEST_F(SceneShot, AParticleSystemWithItsModifiersOpen)
{
	Start(true, true);
	drawMainWindow = false;
	auto* root = game::New<RE::NiNode>(game::GameClass::Node);
	root->IncRefCount();
	RE::BSFixedString_Set(&root->name, "Campfire");
	auto* system = game::New<RE::NiParticleSystem>(game::GameClass::ParticleSystem);
	RE::BSFixedString_Set(&system->name, "Sparks");
	game::AttachChild(root, system);
	for (game::GameClass type : { game::GameClass::PSysGravityModifier, game::GameClass::PSysSpawnModifier, game::GameClass::PSysRotationModifier }) {
		auto* modifier = game::New<RE::NiPSysModifier>(type);
		RE::BSFixedString_Set(&modifier->name, game::RowOf(type).name);
		modifier->target = system;
		modifier->active = true;
		RE::NiParticleSystem_AddModifier(system, modifier);
	}
	edited = root;
	ui.Frame();
	const vtlui::Item node = InScene({ "", vtlui::PathPart::Pointer(root) });
	ASSERT_TRUE(ui.Open(node));
	// ImGui hashes a label only from "###" on, so the id of this node rests on "###Child##0", its
	// place among the children, and not on the name Sparks.
	const vtlui::Item sparks = ui.Within(node, { "[Child] <NiParticleSystem> Sparks###Child##0" });
	ASSERT_TRUE(ui.Open(sparks));
	ASSERT_TRUE(ui.Open(ui.Within(sparks, { "[Modifier] <NiPSysGravityModifier> ##0" })));
	ui.input().MouseMove(ImVec2(300.0f, 600.0f));
	ui.RunFrames(2);
	EXPECT_GT(DrawnInScene(Shot("particle-modifiers.png")), 20000);
	// The window must stop editing the node before the test gives its count back, or a later frame
	// could draw freed memory.
	edited = nullptr;
	ui.Frame();
	root->DecRefCount();
}

TEST_F(SceneShot, AShapesPropertyMaterialAndTextureSetOpen)
{
	Start(true, true);
	drawMainWindow = false;
	auto* face = const_cast<RE::NiAVObject*>(vtltest::FindNode(Shrine(), "Face"));
	ASSERT_NE(face, nullptr);
	edited = face;
	ui.Frame();
	// Wide enough for the deepest labels ("Subsurface Light Rolloff") to show whole.
	ImGui::SetWindowPos("Scene", ImVec2(300.0f, 10.0f));
	// The window now covers x 300 to 1260, while DrawnInScene still counts from x = 600, so only
	// its right part is measured.
	ImGui::SetWindowSize("Scene", ImVec2(960.0f, 700.0f));
	const vtlui::Item node = InScene({ "", vtlui::PathPart::Pointer(face) });
	ASSERT_TRUE(ui.Open(node));
	const vtlui::Item property = ui.Within(node, { "[Property] <BSLightingShaderProperty>##0" });
	ASSERT_TRUE(ui.Open(property));
	const vtlui::Item material = ui.Within(property, { "[Material] <BSLightingShaderMaterialFacegenTint>" });
	ASSERT_TRUE(ui.Open(material));
	const vtlui::Item set = ui.Within(material, { "[Texture Set] <BSShaderTextureSet>" });
	ASSERT_TRUE(ui.Open(set));
	// The set's last field ("Softlight Mask") and the material's controls below it in view.
	ASSERT_TRUE(ui.Reveal(ui.Within(material, { "Rim Light Power" })).has_value());
	ASSERT_TRUE(ui.Reveal(ui.Within(set, { 0, "0", "Browse" })).has_value());
	// The widened window starts at x = 300, so the mouse goes further left than in the other
	// tests.
	ui.input().MouseMove(ImVec2(150.0f, 600.0f));
	ui.RunFrames(2);
	EXPECT_GT(DrawnInScene(Shot("shader-material-texture-set.png")), 20000);
	edited = nullptr;
	ui.Frame();
}
