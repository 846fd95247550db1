// A file saved from below a skin's root parent: the save writes the root
// parent and its tree, but no counted link of the file holds them, so the
// load lets them go. The skin's uncounted link to the root parent must not
// outlive its target: the load clears it and says so, and the NIF panel then
// opens, edits and releases the loaded graph.
#include <gmock/gmock.h>

#include <game/Objects.h>

#include <cstdlib>
#include <filesystem>
#include <utility>

#include "GraphText.h"
#include "SceneFixture.h"

using testing::AllOf;
using testing::EndsWith;
using testing::StartsWith;

namespace
{
	namespace fs = std::filesystem;

	// The nif_file fuzz target's copy of the panel's save, kept as a found fault.
	const fs::path kCorpusFile = fs::path(VTL_SOURCE_DIR) / "tests" / "fuzz" / "corpus" / "nif_file" / "skin-root-parent-not-kept.nif";

	class RootParentLink : public vtltest::SceneFixture
	{
	protected:
		// Body (with a collision object that names it) > Torso > Cloth.
		void SetUp() override
		{
			Start();
			body = Named<RE::NiNode>(game::GameClass::Node, "Body");
			body->IncRefCount();
			auto* collision = game::New<RE::NiCollisionObject>(game::GameClass::CollisionObject);
			collision->target = body;
			collision->IncRefCount();
			body->collisionObject = collision;
			torso = Named<RE::NiNode>(game::GameClass::Node, "Torso");
			torso->local.translate = { 0.0f, 0.0f, 20.0f };
			game::AttachChild(body, torso);
			cloth = Named<RE::BSGeometry>(game::GameClass::TriShape, "Cloth");
			game::AttachChild(torso, cloth);
		}

		// Cloth's skin, with its root parent and bones.
		void Skin(RE::NiAVObject* rootParent, std::vector<RE::NiAVObject*> bones)
		{
			auto* data = game::New<RE::NiSkinData>(game::GameClass::SkinData);
			data->bones = static_cast<std::uint32_t>(bones.size());
			cloth->skinInstance = game::NewSkinInstance(false, data, nullptr, rootParent, bones);
		}

		void TearDown() override
		{
			edited = nullptr;
			ui.Frame();
			body->DecRefCount();
		}

		template <class T>
		static T* Named(game::GameClass type, const char* name)
		{
			T* object = game::New<T>(type);
			RE::BSFixedString_Set(&object->name, name);
			return object;
		}

		// "Save" of the Torso in the scene-graph editor.
		testing::AssertionResult SaveTorso()
		{
			edited = torso;
			ui.Frame();
			const vtlui::Item node = InScene({ "", vtlui::PathPart::Pointer(torso) });
			if (auto opened = ui.Open(node); !opened) {
				return opened;
			}
			if (auto typed = ui.TypeInto(ui.Within(node, { "SavePath", "##TextEdit" }), "Data\\Meshes\\Torso.nif"); !typed) {
				return typed;
			}
			if (auto saved = ui.Click(ui.Within(node, { "Save" })); !saved) {
				return saved;
			}
			edited = nullptr;
			ui.Frame();
			return testing::AssertionSuccess();
		}

		RE::NiNode* body{ nullptr };
		RE::NiNode* torso{ nullptr };
		RE::BSGeometry* cloth{ nullptr };
	};
}

TEST_F(RootParentLink, ALoadKeepsALinkOnlyToWhatItKeeps)
{
	struct Case
	{
		const char* name;
		bool fromBody;           // saved from the Body, else from the Torso
		bool skeletonRoot;       // the root parent is a skeleton's node that the skin holds as a bone
		const char* rootParent;  // the loaded skin's root parent, null for none
		bool logged;             // one line says the link was cleared
	};
	const Case cases[] = {
		{ "saved below the root parent", false, false, nullptr, true },
		{ "saved from the root parent", true, false, "Body", false },
		{ "the root parent held as a bone", false, true, "Skeleton", false },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		RE::NiNode* skeleton = Named<RE::NiNode>(game::GameClass::Node, "Skeleton");
		skeleton->IncRefCount();
		if (c.skeletonRoot) {
			Skin(skeleton, { skeleton });
		} else {
			Skin(body, {});
		}
		const std::string file = (folders.game() / "case.nif").string();
		ASSERT_TRUE(game::SaveNifFile(c.fromBody ? static_cast<RE::NiObject*>(body) : torso, file));
		world().log.clear();
		{
			const auto top = game::LoadNifFile(file);
			ASSERT_EQ(top.size(), 1u);
			const auto* loaded = static_cast<const RE::NiAVObject*>(top[0].get());
			const auto* shape = static_cast<const RE::BSGeometry*>(vtltest::FindNode(loaded, "Cloth"));
			ASSERT_NE(shape, nullptr);
			const RE::NiSkinInstance* skin = shape->skinInstance;
			ASSERT_NE(skin, nullptr);
			if (c.rootParent == nullptr) {
				EXPECT_EQ(skin->rootParent, nullptr);
			} else {
				ASSERT_NE(skin->rootParent, nullptr);
				EXPECT_EQ(vtltest::Name(skin->rootParent), c.rootParent);
			}
			if (c.fromBody) {
				// A link between blocks that stay keeps its target.
				EXPECT_EQ(skin->rootParent, loaded);
				EXPECT_EQ(loaded->collisionObject->target, loaded);
			}
			if (c.skeletonRoot) {
				EXPECT_EQ(skin->rootParent, skin->bones[0]);
			}
			// Blocks: Torso 0, Cloth 1, the skin 2, its data 3, Body 4 and its
			// collision object 5, whose link to Body goes with both unsaid.
			if (c.logged) {
				EXPECT_THAT(world().log, testing::ElementsAre(AllOf(StartsWith("NIF load cleared a link: " + file + ": block 2, offset "),
											 EndsWith(", to block 4, which the load does not keep"))));
			} else {
				EXPECT_THAT(world().log, testing::IsEmpty());
			}
		}
		std::exchange(cloth->skinInstance, nullptr)->DecRefCount();
		skeleton->DecRefCount();
	}
}

TEST_F(RootParentLink, TheNifPanelOpensEditsAndReleasesAGraphSavedWithoutItsSkinsRootParent)
{
	Skin(body, {});
	ASSERT_TRUE(SaveTorso());
	const std::size_t blocks = game::LiveHeapBlocks();
	ASSERT_TRUE(LoadInPanel("Data\\Meshes\\Torso.nif"));
	ASSERT_NE(PanelNode(), nullptr);
	auto* loaded = static_cast<RE::NiNode*>(PanelNode()->GetFirstChild());
	ASSERT_NE(loaded, nullptr);
	EXPECT_EQ(vtltest::Name(loaded), "Torso");
	const auto* shape = static_cast<const RE::BSGeometry*>(vtltest::FindNode(loaded, "Cloth"));
	ASSERT_NE(shape, nullptr);
	ASSERT_NE(shape->skinInstance, nullptr);
	EXPECT_EQ(shape->skinInstance->rootParent, nullptr);

	// Open: the editor registers the graph with its stream every frame, the
	// skin's hook taking the null root parent for none.
	const vtlui::Item node = Panel({ "", vtlui::PathPart::Pointer(PanelNode()) });
	ASSERT_TRUE(ui.Open(node));
	const vtlui::Item torsoNode = ui.Within(node, { "[Child] <NiNode> Torso###Child##0" });
	ASSERT_TRUE(ui.Open(torsoNode));
	const vtlui::Item shapeNode = ui.Within(torsoNode, { "[Child] <BSTriShape> Cloth###Child##0" });
	ASSERT_TRUE(ui.Open(shapeNode));
	ASSERT_TRUE(ui.Open(ui.Within(shapeNode, { "[Skin] <NiSkinInstance>" })));
	ui.RunFrames(2);
	// An edit of the skinned shape, which updates the whole node.
	const std::uint32_t updates = world().updateNodeCalls;
	ASSERT_TRUE(ui.Open(ui.Within(shapeNode, { "Flags" })));
	ASSERT_TRUE(ui.Click(ui.Within(shapeNode, { "Flags", "kHidden" })));
	EXPECT_EQ(shape->flags, RE::NiAVObject::kHidden);
	EXPECT_EQ(world().updateNodeCalls, updates + 1);

	// Release: everything the load made goes, and nothing more.
	ASSERT_TRUE(ui.Click(Panel({ "Clear" })));
	ui.RunFrames(2);
	EXPECT_EQ(PanelNode(), nullptr);
	EXPECT_EQ(game::LiveHeapBlocks(), blocks);
}

// The fuzz corpus keeps the panel's file as the game writes it today;
// VTL_WRITE_CORPUS=1 with this test's filter writes it again.
TEST_F(RootParentLink, TheFuzzCorpusHoldsThePanelsFile)
{
	Skin(body, {});
	ASSERT_TRUE(SaveTorso());
	const std::string saved = vtltest::ReadFile(folders.game() / "Data" / "Meshes" / "Torso.nif");
	if (std::getenv("VTL_WRITE_CORPUS") != nullptr) {
		vtltest::WriteFile(kCorpusFile, saved);
	}
	ASSERT_TRUE(fs::exists(kCorpusFile));
	EXPECT_TRUE(vtltest::ReadFile(kCorpusFile) == saved)
		<< kCorpusFile << " is not what the save writes now: run this test again with VTL_WRITE_CORPUS=1";
}
