// The NIF panel in the main window: "Clear", "LoadPath" and "Load", its one
// node under the player's root and the update after an edit.
#include <gmock/gmock.h>

#include <algorithm>

#include "GraphText.h"
#include "SceneFixture.h"

namespace
{
	// Writes two model files and drives the panel against them: Lantern.nif has a node with one
	// child on top, Extra.nif a string extra data object. The tests load through the panel's own
	// controls, then look both at what the window draws and at what hangs under the player's root.
	// The destroyed-object list and the update counter live in the fake world and run on, so a
	// test takes a reading before the step it measures.
	class NifPanel : public vtltest::SceneFixture
	{
	protected:
		void SetUp() override
		{
			Start();
			// A plain node with a transform of its own and one child.
			auto* root = game::New<RE::NiNode>(game::GameClass::Node);
			// This count keeps the root alive across the save and is given back below, so the
			// tests meet only what the panel reads from the file.
			root->IncRefCount();
			RE::BSFixedString_Set(&root->name, "Lantern");
			// A quarter turn about z, an offset and a scale of 2: no part is the identity, so a
			// load that dropped one of them would fail the comparison.
			root->local = { { { { 0.0f, -1.0f, 0.0f }, { 1.0f, 0.0f, 0.0f }, { 0.0f, 0.0f, 1.0f } } }, { 5.0f, 6.0f, 7.0f }, 2.0f };
			auto* wick = game::New<RE::NiNode>(game::GameClass::Node);
			RE::BSFixedString_Set(&wick->name, "Wick");
			wick->local.translate = { 0.0f, 0.0f, 10.0f };
			game::AttachChild(root, wick);
			ASSERT_TRUE(game::SaveNifFile(root, (folders.game() / "Data" / "Meshes" / "Lantern.nif").string()));
			root->DecRefCount();

			auto* extra = game::New<RE::NiStringExtraData>(game::GameClass::StringExtraData);
			extra->IncRefCount();
			ASSERT_TRUE(game::SaveNifFile(extra, (folders.game() / "Data" / "Meshes" / "Extra.nif").string()));
			extra->DecRefCount();
		}

		bool ClearShown() { return ui.Locate(Panel({ "Clear" })).has_value(); }
		// The file's root is the first child of the panel's node; null while the panel has no
		// node, so tests check it before reading through it.
		RE::NiAVObject* Loaded() { return PanelNode() != nullptr ? PanelNode()->GetFirstChild() : nullptr; }
	};

	// Globals, because the editor is registered as a plain function pointer and can carry no state
	// of its own.
	int g_nodeEdits = 0;
	bool g_reportChange = false;
	bool CountingNodeEditor(void*, void*)
	{
		++g_nodeEdits;
		return g_reportChange;
	}
}

TEST_F(NifPanel, LoadHangsTheFilesNodeInItsOwnNodeBesideThePlayerAndClearTakesItAway)
{
	ASSERT_TRUE(OpenInWindow({ "Nif Editor" }));
	EXPECT_FALSE(ClearShown());
	ASSERT_TRUE(LoadInPanel("Data\\Meshes\\Lantern.nif"));
	RE::NiNode* node = PanelNode();
	ASSERT_NE(node, nullptr);
	EXPECT_EQ(node->parent, PlayerRoot());
	// The panel's node has its own fixed placement; the file's transform stays on the loaded root
	// and is not merged into it.
	EXPECT_EQ(vtltest::Text(node->local), vtltest::Text(RE::NiTransform{ { { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } } }, { 0.0f, 50.0f, 110.0f }, 1.0f }));
	ASSERT_NE(Loaded(), nullptr);
	EXPECT_EQ(vtltest::Name(Loaded()), "Lantern");
	EXPECT_EQ(vtltest::Text(Loaded()->local),
		vtltest::Text(RE::NiTransform{ { { { 0.0f, -1.0f, 0.0f }, { 1.0f, 0.0f, 0.0f }, { 0.0f, 0.0f, 1.0f } } }, { 5.0f, 6.0f, 7.0f }, 2.0f }));
	EXPECT_TRUE(ClearShown());
	EXPECT_TRUE(ui.Locate(Panel({ "", vtlui::PathPart::Pointer(PanelNode()) })).has_value());

	const std::size_t destroyed = world().destroyedSceneObjects.size();
	ASSERT_TRUE(ui.Click(Panel({ "Clear" })));
	EXPECT_EQ(PanelNode(), nullptr);
	EXPECT_FALSE(ClearShown());
	// The node, the loaded root and its child went with their last counts.
	EXPECT_EQ(world().destroyedSceneObjects.size(), destroyed + 3);
}

TEST_F(NifPanel, TwoLoadsLeaveOneNodeAndThePathStaysWhenThePanelIsShownAgain)
{
	ASSERT_TRUE(LoadInPanel("Data\\Meshes\\Lantern.nif"));
	RE::NiNode* first = PanelNode();
	ASSERT_NE(first, nullptr);
	// The panel closes and opens again: the path is still there for "Load".
	ASSERT_TRUE(ui.Click(InWindow({ "Nif Editor" })));
	ASSERT_TRUE(ui.Click(InWindow({ "Nif Editor" })));
	ASSERT_TRUE(ui.Click(Panel({ "Load" })));
	EXPECT_EQ(PanelNodeCount(), 1u);
	EXPECT_NE(PanelNode(), nullptr);
	EXPECT_EQ(vtltest::Name(Loaded()), "Lantern");
	// The old node is gone by now, so its pointer is only compared, not followed. Exactly one
	// entry rules out both a leak and a second destruction.
	EXPECT_EQ(std::count(world().destroyedSceneObjects.begin(), world().destroyedSceneObjects.end(), first), 1);
}

TEST_F(NifPanel, AFileWithoutANodeOnTopOrNoFileAtAllLeavesTheNodeAsItWas)
{
	ASSERT_TRUE(LoadInPanel("Data\\Meshes\\Lantern.nif"));
	RE::NiNode* node = PanelNode();
	// The first file loads but has no node on top, the second does not exist. The same pointer
	// must remain, not a fresh node in its place.
	for (const char* path : { "Data\\Meshes\\Extra.nif", "Data\\Meshes\\Nowhere.nif" }) {
		SCOPED_TRACE(path);
		ASSERT_TRUE(ui.TypeInto(Panel({ "LoadPath", "##TextEdit" }), path));
		ASSERT_TRUE(ui.Click(Panel({ "Load" })));
		EXPECT_EQ(PanelNode(), node);
		EXPECT_EQ(PanelNodeCount(), 1u);
	}
	// A malformed file too: its load fails in the game's log.
	vtltest::WriteFile(folders.game() / "Data" / "Meshes" / "Broken.nif", "VNIF\x01");
	ASSERT_TRUE(ui.TypeInto(Panel({ "LoadPath", "##TextEdit" }), "Data\\Meshes\\Broken.nif"));
	ASSERT_TRUE(ui.Click(Panel({ "Load" })));
	EXPECT_EQ(PanelNode(), node);
	ASSERT_FALSE(world().log.empty());
	// A search from the back capped at position 0 matches only at the start, so the reason after
	// the last colon is left open.
	EXPECT_EQ(world().log.back().rfind("NIF load failed: Data\\Meshes\\Broken.nif: ", 0), 0u);
}

TEST_F(NifPanel, ANonNodeOnTopAttachesNothing)
{
	ASSERT_TRUE(LoadInPanel("Data\\Meshes\\Extra.nif"));
	EXPECT_EQ(PanelNode(), nullptr);
	EXPECT_FALSE(ClearShown());
}

namespace
{
	RE::NiObject* MakesNothing() { return nullptr; }
}

TEST_F(NifPanel, ANodeClassThatMakesNothingLeavesNoNode)
{
	const auto* nodeClass = reinterpret_cast<const RE::RTTI::TypeDescriptor*>(REL::ID(684841).address());
	VTL::ClassInfo* info = VTL::ClassRegistry::GetSingleton().Find(nodeClass);
	ASSERT_NE(info, nullptr);
	// The file itself is good here; what fails is creating the node that would hold its root.
	info->create = &MakesNothing;
	ASSERT_TRUE(LoadInPanel("Data\\Meshes\\Lantern.nif"));
	EXPECT_EQ(PanelNode(), nullptr);
	EXPECT_FALSE(ClearShown());
	EXPECT_THAT(ui.ShownText("Vantorel"), testing::Not(testing::HasSubstr("Nif Editor Object")));
}

TEST_F(NifPanel, WithoutAGameHeapLoadDoesNothing)
{
	ASSERT_TRUE(OpenInWindow({ "Nif Editor" }));
	ASSERT_TRUE(ui.TypeInto(Panel({ "LoadPath", "##TextEdit" }), "Data\\Meshes\\Lantern.nif"));
	// Set only around the click, so that opening the panel and typing the path still have a heap.
	world().faults().noGameHeap = true;
	ASSERT_TRUE(ui.Click(Panel({ "Load" })));
	world().faults().noGameHeap = false;
	EXPECT_EQ(PanelNode(), nullptr);
}

TEST_F(NifPanel, OnlyAChangeUpdatesTheWholeNode)
{
	// A counting editor on the node class: it reports a change when told to.
	const auto* nodeClass = reinterpret_cast<const RE::RTTI::TypeDescriptor*>(REL::ID(684841).address());
	VTL::ClassRegistry::GetSingleton().SetEditor(nodeClass, &CountingNodeEditor);
	ASSERT_TRUE(LoadInPanel("Data\\Meshes\\Lantern.nif"));
	ASSERT_TRUE(ui.Click(Panel({ "", vtlui::PathPart::Pointer(PanelNode()) })));
	const std::uint32_t updates = world().updateNodeCalls;
	// Opening the entry has already drawn the editor, so the count restarts here: three frames
	// then give exactly three calls.
	g_nodeEdits = 0;
	ui.RunFrames(3);
	EXPECT_EQ(g_nodeEdits, 3);
	EXPECT_EQ(world().updateNodeCalls, updates);

	// True for a single frame, so one reported change must give one update.
	g_reportChange = true;
	ui.Frame();
	g_reportChange = false;
	EXPECT_EQ(world().updateNodeCalls, updates + 1);
	EXPECT_EQ(world().lastUpdateData.time, 0.0f);
	EXPECT_EQ(world().lastUpdateData.flags, 1u);
	// The update ran over the panel's node: its child's world is placed under it.
	const RE::NiAVObject* wick = vtltest::FindNode(PanelNode(), "Wick");
	ASSERT_NE(wick, nullptr);
	// Parent first, down the chain. With the usual scale, turn, then offset, Wick's 10 along z
	// becomes 2 * 10 + 7 = 27, which puts it at (5, 6, 27) within the panel's node.
	const RE::NiTransform expected = game::Combine(game::Combine(PanelNode()->world, Loaded()->local), wick->local);
	EXPECT_EQ(vtltest::Text(wick->world), vtltest::Text(expected));
}
