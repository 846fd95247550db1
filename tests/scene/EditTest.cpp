// The scene-graph editor's dispatch: a tree node per object, a stream while
// it is open, the editors of the object's bases and class, the root class's
// save, and the combo of classes to create.
#include <gmock/gmock.h>

#include <filesystem>
#include <stdexcept>

#include "GraphText.h"
#include "SceneFixture.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace
{
	// One entry per editor call, in the order of the calls. Globals, because a registered editor
	// is a plain function with nowhere else to leave what it saw.
	std::vector<std::string> g_calls;
	// Runs parallel to the names, null streams included. The pointers serve for comparison alone:
	// the stream is gone once its frame ends.
	std::vector<RE::NiStream*> g_streams;
	std::vector<RE::NiObject*> g_registered;  // what the stream held when the last editor ran

	template <const char* Name>
	bool Recording(void*, void* context)
	{
		g_calls.push_back(Name);
		RE::NiStream* stream = static_cast<VTL::SNiObjectEditor::NiObjectContext*>(context)->stream;
		g_streams.push_back(stream);
		if (stream != nullptr) {
			// Copied out while the stream lives; the array goes with it.
			g_registered.assign(stream->registered, stream->registered + stream->registeredCount);
		}
		return false;
	}
	// Named arrays with static storage, since a string literal cannot be a template argument; each
	// one gives a recorder function of its own.
	constexpr char kObject[] = "NiObject";
	constexpr char kNamed[] = "NiObjectNET";
	constexpr char kScene[] = "NiAVObject";
	constexpr char kNode[] = "NiNode";

	const RE::RTTI::TypeDescriptor* Descriptor(std::uint64_t id)
	{
		return reinterpret_cast<const RE::RTTI::TypeDescriptor*>(REL::ID(id).address());
	}

	class EditTest : public vtltest::SceneFixture
	{
	protected:
		void SetUp() override
		{
			Start();
			g_calls.clear();
			g_streams.clear();
			node = game::New<RE::NiNode>(game::GameClass::GroupNode);
			// The test's own count: what a stream adds and gives back cannot take the last one.
			node->IncRefCount();
			RE::BSFixedString_Set(&node->name, "Group");
		}

		// Left to each test to call, as the save tests need the real editors: the recorder bound
		// to the root class would take the place of the one that draws SavePath and Save.
		void BindRecorders()
		{
			auto& registry = VTL::ClassRegistry::GetSingleton();
			registry.SetEditor(Descriptor(684825), &Recording<kObject>);
			registry.SetEditor(Descriptor(684826), &Recording<kNamed>);
			registry.SetEditor(Descriptor(684827), &Recording<kScene>);
			registry.SetEditor(Descriptor(684841), &Recording<kNode>);
		}

		RE::NiNode* node{ nullptr };
	};
}

TEST_F(EditTest, AClosedNodeRunsNoEditorAndMakesNoStream)
{
	BindRecorders();
	edited = node;
	const std::uint32_t streams = world().streamsConstructed;
	ui.RunFrames(3);
	EXPECT_THAT(g_calls, IsEmpty());
	EXPECT_EQ(world().streamsConstructed, streams);
	EXPECT_FALSE(editChanged);
	// The node was drawn, so the empty lists come from its being closed and not from nothing
	// having been shown.
	EXPECT_TRUE(ui.Locate(InScene({ "", vtlui::PathPart::Pointer(node) })).has_value());
}

TEST_F(EditTest, AnUnregisteredNodeClassRunsItsBasesEditorsInOrderWithAStreamThatHoldsTheTree)
{
	// The premise: the node's own class has no entry, so the editors that run have to be found
	// through its bases.
	ASSERT_EQ(VTL::ClassRegistry::GetSingleton().Find(game::TypeOf(game::GameClass::GroupNode)->descriptor), nullptr);
	BindRecorders();
	auto* child = game::New<RE::NiNode>(game::GameClass::Node);
	game::AttachChild(node, child);
	edited = node;
	ui.Frame();
	ASSERT_TRUE(ui.Click(InScene({ "", vtlui::PathPart::Pointer(node) })));
	// Drops whatever the click itself made the editors record, so that the lists hold a single
	// frame's calls.
	g_calls.clear();
	g_streams.clear();
	const std::uint32_t streams = world().streamsConstructed;
	// Counted with the node already open and the child attached, so that a block the frame leaves
	// behind would show as a difference.
	const std::size_t blocks = game::LiveHeapBlocks();
	ui.Frame();
	// The node class, then its bases nearest first: the order of its base class array.
	EXPECT_THAT(g_calls, ElementsAre("NiNode", "NiAVObject", "NiObjectNET", "NiObject"));
	EXPECT_EQ(world().streamsConstructed, streams + 1);
	ASSERT_EQ(g_streams.size(), 4u);
	EXPECT_NE(g_streams[0], nullptr);
	EXPECT_EQ(std::count(g_streams.begin(), g_streams.end(), g_streams[0]), 4);
	EXPECT_THAT(g_registered, ElementsAre(node, child));
	EXPECT_EQ(game::LiveHeapBlocks(), blocks);  // the stream went with the frame
}

TEST_F(EditTest, WithoutGameHeapTheEditorsRunWithANullStream)
{
	BindRecorders();
	edited = node;
	ui.Frame();
	ASSERT_TRUE(ui.Click(InScene({ "", vtlui::PathPart::Pointer(node) })));
	g_streams.clear();
	// Set for one frame, after the node was opened, and taken back before the next assertion,
	// since a failed ASSERT leaves the test at once.
	world().faults().noGameHeap = true;
	ui.Frame();
	world().faults().noGameHeap = false;
	ASSERT_EQ(g_streams.size(), 4u);
	EXPECT_EQ(g_streams[0], nullptr);
}

TEST_F(EditTest, SaveUsesOnePathForEveryObjectAndLeavesTransformsAndCountsAsTheyWere)
{
	// A plain node keeps its transform in the file; a fade node is written at the identity.
	node->local.translate = { 1.0f, 2.0f, 3.0f };
	auto* fade = game::New<RE::NiNode>(game::GameClass::FadeNode);
	fade->IncRefCount();
	RE::BSFixedString_Set(&fade->name, "Fade");
	fade->local.translate = { 9.0f, 8.0f, 7.0f };
	const std::uint32_t nodeCount = node->refCount;
	const std::uint32_t fadeCount = fade->refCount;

	edited = node;
	ui.Frame();
	ASSERT_TRUE(ui.Click(InScene({ "", vtlui::PathPart::Pointer(node) })));
	ASSERT_TRUE(ui.TypeInto(InScene({ "", vtlui::PathPart::Pointer(node), "SavePath", "##TextEdit" }), "Data\\Meshes\\One.nif"));
	ASSERT_TRUE(ui.Click(InScene({ "", vtlui::PathPart::Pointer(node), "Save" })));
	EXPECT_FALSE(editChanged);
	auto loaded = game::LoadNifFile("Data/Meshes/One.nif");
	ASSERT_EQ(loaded.size(), 1u);
	EXPECT_EQ(static_cast<RE::NiAVObject*>(loaded[0].get())->local.translate.x, 1.0f);

	// The other object shows the same path; "Save" writes it there.
	edited = fade;
	ui.Frame();
	ASSERT_TRUE(ui.Click(InScene({ "", vtlui::PathPart::Pointer(fade) })));
	ASSERT_TRUE(ui.Click(InScene({ "", vtlui::PathPart::Pointer(fade), "Save" })));
	loaded = game::LoadNifFile("Data/Meshes/One.nif");
	ASSERT_EQ(loaded.size(), 1u);
	EXPECT_EQ(vtltest::Name(loaded[0].get()), "Fade");
	// The file has 0 where the object had 9, and the object has 9 afterwards: the identity lasts
	// for the write.
	EXPECT_EQ(static_cast<RE::NiAVObject*>(loaded[0].get())->local.translate.x, 0.0f);
	EXPECT_EQ(fade->local.translate.x, 9.0f);
	EXPECT_EQ(node->refCount, nodeCount);
	EXPECT_EQ(fade->refCount, fadeCount);
}

TEST_F(EditTest, SaveWithoutAStreamSavesNothingAndSaysSo)
{
	edited = node;
	ui.Frame();
	ASSERT_TRUE(ui.Click(InScene({ "", vtlui::PathPart::Pointer(node) })));
	ASSERT_TRUE(ui.TypeInto(InScene({ "", vtlui::PathPart::Pointer(node), "SavePath", "##TextEdit" }), "Data\\Meshes\\None.nif"));
	// The press's frame has no heap; the frames around it do.
	const vtlui::Item save = InScene({ "", vtlui::PathPart::Pointer(node), "Save" });
	ASSERT_TRUE(ui.Hover(save));
	// Pressed and released by hand, one frame each: ImGui's button fires on the release, so the
	// frame with the fault is the one in which the save asks for its stream.
	ui.input().MouseButton(ImGuiMouseButton_Left, true);
	ui.Frame();
	world().faults().noGameHeap = true;
	ui.input().MouseButton(ImGuiMouseButton_Left, false);
	ui.Frame();
	world().faults().noGameHeap = false;
	EXPECT_FALSE(std::filesystem::exists(folders.game() / "Data" / "Meshes" / "None.nif"));
	EXPECT_THAT(LogTexts(), testing::Contains("[error] No game stream for the save to Data\\Meshes\\None.nif"));
}

namespace
{
	bool Throwing(void*, void*) { throw std::runtime_error("editor failed"); }
}

TEST_F(EditTest, AnEditorThatThrowsStillDestroysTheWholeStream)
{
	bool threw = false;
	bool throwing = false;
	// Edit is called from here and not through the fixture's edited object, so that the exception
	// can be caught inside the frame.
	inScene = [&] {
		if (!throwing) {
			(void)VTL::SNiObjectEditor::Edit(node);
			return;
		}
		try {
			(void)VTL::SNiObjectEditor::Edit(node);
		} catch (const std::runtime_error&) {
			// Unwinding skipped the editor's own pops, and ImGui needs its stacks balanced before
			// the window ends.
			threw = true;
			// The tree node and the id the editor was inside.
			ImGui::TreePop();
			ImGui::PopID();
		}
	};
	ui.Frame();
	ASSERT_TRUE(ui.Click(InScene({ "", vtlui::PathPart::Pointer(node) })));
	// Bound after the click, so that the node could open normally. It is the editor of a base,
	// reached when the stream already exists.
	VTL::ClassRegistry::GetSingleton().SetEditor(Descriptor(684826), &Throwing);
	const std::uint32_t count = node->refCount;
	const std::size_t blocks = game::LiveHeapBlocks();
	const std::uint32_t streams = world().streamsConstructed;
	throwing = true;
	ui.Frame();
	EXPECT_TRUE(threw);
	EXPECT_EQ(world().streamsConstructed, streams + 1);
	// The stream's counts on the tree and its game-heap block went with it.
	EXPECT_EQ(node->refCount, count);
	EXPECT_EQ(game::LiveHeapBlocks(), blocks);
}
