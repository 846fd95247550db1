// The editors of named objects, nodes, geometry, particle systems and
// controllers in real frames: removal from their lists, list ids, the add
// rows, read-only vertex attributes and enum combos on bit ranges.
#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>

#include "FlagNames.h"
#include "GraphText.h"
#include "SceneFixture.h"

namespace
{
	// A null name leaves the object unnamed. No reference is taken here, so the caller must hand
	// the object to a list or count it itself, as the refused entry of the growth test does with
	// IncRefCount and DecRefCount.
	template <class T>
	T* Named(game::GameClass type, const char* name)
	{
		T* object = game::New<T>(type);
		if (name != nullptr) {
			RE::BSFixedString_Set(&object->name, name);
		}
		return object;
	}

	// Furniture data "FRN" with the markers, added to the node.
	RE::BSFurnitureMarkerNode* AddFurniture(RE::NiNode* node, std::initializer_list<RE::BSFurnitureMarker> markers)
	{
		auto* furniture = game::New<RE::BSFurnitureMarkerNode>(game::GameClass::FurnitureMarker);
		RE::BSFixedString_Set(&furniture->name, "FRN");
		// Markers live in the game's heap, and count comes from the same list, so storage and
		// count agree. Tests keep the returned pointer and read markers[0] through it after the
		// edits.
		furniture->markers = static_cast<RE::BSFurnitureMarker*>(RE::malloc(markers.size() * sizeof(RE::BSFurnitureMarker)));
		furniture->count = static_cast<std::uint32_t>(markers.size());
		std::copy(markers.begin(), markers.end(), furniture->markers);
		RE::NiNamedObject_AddExtraData(node, furniture);
		return furniture;
	}

	// A particle system "Sparks" with a linear motion and a LOD modifier, the
	// node's child.
	struct Sparks
	{
		RE::NiParticleSystem* system;
		RE::BSPSysLinearMotion* motion;
		RE::BSPSysLODModifier* lod;
	};
	// The order of the two adds fixes the list ids: the motion is entry 0 and the LOD modifier
	// entry 1, and tests look for "##0" and "##1" after these labels. The three returned pointers
	// are borrowed: the struct counts nothing.
	Sparks AddSparks(RE::NiNode* node)
	{
		auto* system = Named<RE::NiParticleSystem>(game::GameClass::ParticleSystem, "Sparks");
		auto* motion = game::New<RE::BSPSysLinearMotion>(game::GameClass::LinearMotion);
		auto* lod = game::New<RE::BSPSysLODModifier>(game::GameClass::LODModifier);
		RE::NiParticleSystem_AddModifier(system, motion);
		RE::NiParticleSystem_AddModifier(system, lod);
		game::AttachChild(node, system);
		return { system, motion, lod };
	}

	class NodeEditors : public vtltest::RootFixture
	{
	protected:
		// Whether the checkbox shows its tick: ImGui draws the mark in a
		// colour of its own, inside the box.
		bool Ticked(const vtlui::Item& box)
		{
			const auto rect = ui.Reveal(box);
			const ImGuiWindow* window = ui.Window("Scene");
			// An undrawn box is a test failure as well as a false, so it cannot pass for an
			// unticked one where no tick is expected.
			if (!rect || window == nullptr) {
				ADD_FAILURE() << box.path << " is not drawn";
				return false;
			}
			// The colour is matched exactly, and GetColorU32 applies the current style alpha. A
			// mark drawn under a lower alpha, as inside ImGui's disabled state, would not match.
			// The position test is needed too, because ticks of other rows share the colour and
			// lie in the same draw list.
			const ImU32 mark = ImGui::GetColorU32(ImGuiCol_CheckMark);
			return std::any_of(window->DrawList->VtxBuffer.begin(), window->DrawList->VtxBuffer.end(),
				[&](const ImDrawVert& vertex) { return vertex.col == mark && rect->Contains(vertex.pos); });
		}
	};
}

TEST_F(NodeEditors, RemovingAnEntryEmptiesItsSlotAndOnlyAChildsRemovalIsAChange)
{
	struct Case
	{
		const char* entry;
		bool changed;
	};
	// ImGui takes the id from "###" onwards, so the class and name before it are display text and
	// "Extra Data##0" or "Child##0" is what identifies the entry. Both entries are at position 0
	// of their own lists, and the different words keep them apart.
	const Case cases[] = { { "[Extra Data] <NiStringExtraData> Prn###Extra Data##0", false }, { "[Child] <NiNode> Pillar###Child##0", true } };
	auto* prn = Named<RE::NiStringExtraData>(game::GameClass::StringExtraData, "Prn");
	RE::NiNamedObject_AddExtraData(root, prn);
	auto* pillar = Named<RE::NiNode>(game::GameClass::Node, "Pillar");
	game::AttachChild(root, pillar);
	// Taken after the setup, so the difference at the end counts what the two removals destroyed.
	const std::size_t destroyed = world().destroyedSceneObjects.size();
	for (const Case& c : cases) {
		SCOPED_TRACE(c.entry);
		ASSERT_TRUE(ui.Open(Root({ c.entry })));
		bool changed = false;
		// The flag is gathered with |= because a click may span several frames and the edit may be
		// reported in just one of them; a plain assignment would keep the last frame's answer.
		inScene = [&] { changed |= editChanged; };
		ASSERT_TRUE(ui.Click(Root({ c.entry, "Remove" })));
		// The callback holds a reference to this round's local flag, so it is dropped before the
		// flag goes out of scope.
		inScene = {};
		EXPECT_EQ(changed, c.changed);
		EXPECT_FALSE(ui.Locate(Root({ c.entry })).has_value());
	}
	EXPECT_EQ(root->extraCount, 0u);
	// The storage outlives its last entry, and the freed slot must read null rather than keep the
	// old pointer.
	EXPECT_EQ(root->extra[0], nullptr);
	EXPECT_EQ(root->children.size, 0u);
	// Both went with their last count.
	EXPECT_EQ(world().destroyedSceneObjects.size(), destroyed + 2);
}

TEST_F(NodeEditors, EntriesAfterARemovalComeBackTheNextFrameAndTheRemovedNodeStaysClosed)
{
	for (const char* name : { "First", "Second", "Third" }) {
		game::AttachChild(root, Named<RE::NiNode>(game::GameClass::Node, name));
	}
	ASSERT_TRUE(ui.Open(Root({ "[Child] <NiNode> First###Child##0" })));
	ASSERT_TRUE(ui.Open(Root({ "[Child] <NiNode> Second###Child##1" })));
	// Remembered before the removal, so the check below can tell that the same object moved down
	// to slot 0, not just one with the same name.
	auto* second = root->children.data[1];
	// The frame of the press ends the list at the removed entry.
	std::vector<std::string> labels;
	// Each call clears the labels first, so after the click they hold the children of the last
	// frame that ran. With "First" gone from slot 0, the others have already moved down when that
	// frame is read.
	inScene = [&] {
		labels.clear();
		for (std::uint16_t i = 0; i < root->children.size; ++i) {
			labels.push_back(vtltest::Name(root->children.data[i]));
		}
	};
	ASSERT_TRUE(ui.Click(Root({ "[Child] <NiNode> First###Child##0", "Remove" })));
	inScene = {};
	EXPECT_THAT(labels, testing::ElementsAre("Second", "Third"));
	EXPECT_EQ(root->children.data[0], second);
	// The slot the last child left is empty: the editor walks the whole storage.
	EXPECT_EQ(root->children.data[2], nullptr);
	// One more frame is needed before looking for the remaining children, since the frame of the
	// press stops drawing at the removed entry and leaves out what follows it.
	ui.Frame();
	EXPECT_TRUE(ui.Locate(Root({ "[Child] <NiNode> Second###Child##0" })).has_value());
	EXPECT_TRUE(ui.Locate(Root({ "[Child] <NiNode> Third###Child##1" })).has_value());
	// The name before "###" does not count, so this path has the same id as "Second###Child##0".
	// The check therefore says that position 0, which was open under "First", is closed for the
	// node that moved into it.
	EXPECT_FALSE(ui.IsTreeNodeOpen(Root({ "[Child] <NiNode> First###Child##0" })));
	// The ids go by position: "Third" takes the place of the open "Second",
	// not its open node.
	EXPECT_FALSE(ui.IsTreeNodeOpen(Root({ "[Child] <NiNode> Third###Child##1" })));
}

TEST_F(NodeEditors, ExtraDataAfterARemovalMovesDownAndTheRemovedNodeStaysClosed)
{
	std::vector<RE::NiStringExtraData*> entries;
	// Two entries share class and name, so a removal that went by name instead of position could
	// take the wrong one. The pointers kept in entries tell them apart afterwards.
	for (const char* name : { "A", "A", "B" }) {
		entries.push_back(Named<RE::NiStringExtraData>(game::GameClass::StringExtraData, name));
		RE::NiNamedObject_AddExtraData(root, entries.back());
	}
	const std::size_t destroyed = world().destroyedSceneObjects.size();
	// Both "A" nodes are open at the removal. The second one moves from position 1 to 0, and "B"
	// from 2 to 1, so both land on ids that were open and would show as open if the state had
	// stayed.
	ASSERT_TRUE(ui.Open(Root({ "[Extra Data] <NiStringExtraData> A###Extra Data##1" })));
	ASSERT_TRUE(ui.Open(Root({ "[Extra Data] <NiStringExtraData> A###Extra Data##0" })));
	ASSERT_TRUE(ui.Click(Root({ "[Extra Data] <NiStringExtraData> A###Extra Data##0", "Remove" })));
	ASSERT_EQ(root->extraCount, 2u);
	// Positions 0 and 1 now hold the former 1 and 2, in their old order, and the slot past the new
	// count is null.
	EXPECT_EQ(root->extra[0], entries[1]);
	EXPECT_EQ(root->extra[1], entries[2]);
	EXPECT_EQ(root->extra[2], nullptr);
	EXPECT_EQ(world().destroyedSceneObjects.size(), destroyed + 1);
	ui.Frame();
	// The second "A" takes the first one's label and id: it comes closed.
	EXPECT_TRUE(ui.Locate(Root({ "[Extra Data] <NiStringExtraData> A###Extra Data##0" })).has_value());
	EXPECT_FALSE(ui.IsTreeNodeOpen(Root({ "[Extra Data] <NiStringExtraData> A###Extra Data##0" })));
	// The "Remove" button belongs to the node's contents, so its absence confirms on screen what
	// the open state says: a second press at the same place cannot hit the next entry's button.
	EXPECT_FALSE(ui.Locate(Root({ "[Extra Data] <NiStringExtraData> A###Extra Data##0", "Remove" })).has_value());
	EXPECT_TRUE(ui.Locate(Root({ "[Extra Data] <NiStringExtraData> B###Extra Data##1" })).has_value());
	EXPECT_FALSE(ui.IsTreeNodeOpen(Root({ "[Extra Data] <NiStringExtraData> B###Extra Data##1" })));
	// With two entries left, the id of position 2 must be gone along with the old place of "B".
	EXPECT_FALSE(ui.Locate(Root({ "[Extra Data] <NiStringExtraData> B###Extra Data##2" })).has_value());
}

TEST_F(NodeEditors, EntriesOfOneClassAndNameKeepIdsOfTheirOwn)
{
	game::AttachChild(root, Named<RE::NiNode>(game::GameClass::Node, "Twin"));
	game::AttachChild(root, Named<RE::NiNode>(game::GameClass::Node, "Twin"));
	auto* system = Named<RE::NiParticleSystem>(game::GameClass::ParticleSystem, "Sparks");
	game::AttachChild(root, system);
	for (int i = 0; i < 2; ++i) {
		auto* modifier = game::New<RE::NiPSysModifier>(game::GameClass::PSysGravityModifier);
		// The modifiers do get a name, so the labels checked below show that the list leaves it
		// out, not that there was none to show.
		RE::BSFixedString_Set(&modifier->name, "Pull");
		RE::NiParticleSystem_AddModifier(system, modifier);
	}
	ui.Frame();
	const auto first = ui.Locate(Root({ "[Child] <NiNode> Twin###Child##0" }));
	const auto second = ui.Locate(Root({ "[Child] <NiNode> Twin###Child##1" }));
	ASSERT_TRUE(first.has_value());
	ASSERT_TRUE(second.has_value());
	// Two different heights prove that the paths lead to two rows. If both children shared one id,
	// both lookups could end at the same item.
	EXPECT_NE(first->Min.y, second->Min.y);
	ASSERT_TRUE(ui.Open(Root({ "[Child] <NiParticleSystem> Sparks###Child##2" })));
	// A modifier is no named object: its list label shows no name.
	EXPECT_TRUE(ui.Locate(Root({ "[Child] <NiParticleSystem> Sparks###Child##2", "[Modifier] <NiPSysGravityModifier> ##0" })).has_value());
	EXPECT_TRUE(ui.Locate(Root({ "[Child] <NiParticleSystem> Sparks###Child##2", "[Modifier] <NiPSysGravityModifier> ##1" })).has_value());
}

TEST_F(NodeEditors, TwoControllersOfOneClassOpenAndEditEachOnItsOwn)
{
	auto* system = Named<RE::NiParticleSystem>(game::GameClass::ParticleSystem, "Sparks");
	game::AttachChild(root, system);
	RE::NiTimeController* controllers[2];
	for (auto*& controller : controllers) {
		controller = game::New<RE::NiPSysModifierCtlr>(game::GameClass::PSysModifierCtlr);
		// The controllers are linked by hand: the system points to the first and the first to the
		// second. Each gets one count for the pointer that holds it, and the same starting
		// frequency, so a write to the wrong one shows.
		controller->IncRefCount();
		controller->frequency = 1.0f;
	}
	system->controllers = controllers[0];
	controllers[0]->next = controllers[1];
	const vtlui::Item sparks = Root({ "[Child] <NiParticleSystem> Sparks###Child##0" });
	ASSERT_TRUE(ui.Open(sparks));
	// These labels use "##", not "###": the whole text goes into the id and the part from "##" on
	// is hidden. The index thus separates two nodes that read the same.
	const vtlui::Item nodes[] = { ui.Within(sparks, { "[Contoller] <NiPSysModifierActiveCtlr>##0" }),
		ui.Within(sparks, { "[Contoller] <NiPSysModifierActiveCtlr>##1" }) };
	// The second opens alone, and its "Frequency" is its own.
	ASSERT_TRUE(ui.Open(nodes[1]));
	EXPECT_FALSE(ui.IsTreeNodeOpen(nodes[0]));
	// Both frequencies are checked after each edit: 2.5 must reach the second while the first
	// stays at 1, then 4 must reach the first while the second stays at 2.5.
	ASSERT_TRUE(ui.SetValue(ui.Within(nodes[1], { "Frequency" }), "2.5"));
	EXPECT_EQ(controllers[1]->frequency, 2.5f);
	EXPECT_EQ(controllers[0]->frequency, 1.0f);
	ASSERT_TRUE(ui.Open(nodes[0]));
	ASSERT_TRUE(ui.SetValue(ui.Within(nodes[0], { "Frequency" }), "4"));
	EXPECT_EQ(controllers[0]->frequency, 4.0f);
	EXPECT_EQ(controllers[1]->frequency, 2.5f);
	// The index is hidden: both show the class alone.
	EXPECT_THAT(ui.ShownText(sparks), testing::HasSubstr("[Contoller] <NiPSysModifierActiveCtlr>\n"));
}

TEST_F(NodeEditors, RenamingAnObjectKeepsItsNodeOpenAndEveryCharacterLands)
{
	auto* pillar = Named<RE::NiNode>(game::GameClass::Node, "Pillar");
	game::AttachChild(root, pillar);
	// Extra data at the child's position, drawn in the same id scope.
	auto* prn = Named<RE::NiStringExtraData>(game::GameClass::StringExtraData, "Prn");
	RE::NiNamedObject_AddExtraData(root, prn);
	// This path keeps the old name "Pillar" through the whole test. It still finds the node after
	// the rename because the id starts at "###" and does not contain the name as a key.
	const vtlui::Item child = Root({ "[Child] <NiNode> Pillar###Child##0" });
	ASSERT_TRUE(ui.Open(child));
	struct Case
	{
		vtlui::Item node;
		RE::NiNode* object;
		const char* name;
		const char* shown;  // the node's label as drawn
	};
	const Case cases[] = {
		{ InScene({ "", vtlui::PathPart::Pointer(root) }), root, "Altar Stone", "<NiNode> Altar Stone" },
		{ child, pillar, "Old Column", "[Child] <NiNode> Old Column" },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		// The label changes while the text is typed. An id built from the name would change with
		// the first character, closing the node and taking the input box away, and the rest of the
		// text would be lost.
		ASSERT_TRUE(ui.TypeInto(ui.Within(c.node, { "Name" }), c.name));
		EXPECT_STREQ(c.object->name.c_str(), c.name);
		EXPECT_TRUE(ui.IsTreeNodeOpen(c.node));
		// The line break after the expected label makes the match exact, so leftovers of the old
		// name behind the new one would fail.
		EXPECT_THAT(ui.ShownText(c.node), testing::StartsWith(std::string(c.shown) + "\n"));
	}
	// Extra data and a child at one position of one scope keep ids apart:
	// the open child leaves the extra data closed, and opening it leaves the
	// child open.
	const vtlui::Item extra = Root({ "[Extra Data] <NiStringExtraData> Prn###Extra Data##0" });
	EXPECT_FALSE(ui.IsTreeNodeOpen(extra));
	ASSERT_TRUE(ui.Open(extra));
	EXPECT_TRUE(ui.Locate(ui.Within(extra, { "Value" })).has_value());
	EXPECT_TRUE(ui.IsTreeNodeOpen(child));
}

TEST_F(NodeEditors, AnAddToAFullExtraDataListAddsNothingAndReleasesWhatItMade)
{
	// The choice is made while the list is still small and well formed. Only the press of the add
	// button is meant to meet the full list.
	ASSERT_TRUE(ui.ChooseComboEntry(Root({ "##NewExtraData" }), { "NiStringExtraData" }));
	// A full list whose slots are empty but the last: the editor skips empty
	// slots, so the add row stays in view.
	auto* last = Named<RE::NiStringExtraData>(game::GameClass::StringExtraData, "Last");
	last->IncRefCount();
	// 0xFFFF slots are 65535 entries, the last at index 0xFFFE. That is the largest count 16 bits
	// can hold, so one more would wrap to 0.
	root->extra = static_cast<RE::NiExtraData**>(RE::malloc(sizeof(RE::NiExtraData*) * 0xFFFF));
	std::fill_n(root->extra, 0xFFFF, nullptr);
	root->extra[0xFFFE] = last;
	root->extraCount = root->extraCapacity = 0xFFFF;
	// The new list is drawn once before the counts are taken, so blocks that its first drawing may
	// need do not blur the comparison after the press.
	ui.Frame();
	const std::size_t blocks = game::LiveHeapBlocks();
	const std::size_t destroyed = world().destroyedSceneObjects.size();
	ASSERT_TRUE(ui.Click(Root({ "Add Extra Data" })));
	EXPECT_EQ(root->extraCount, 0xFFFFu);
	EXPECT_EQ(root->extra[0xFFFE], last);
	// A single count on the last entry shows that the refused add neither released it nor took
	// another reference.
	EXPECT_EQ(last->refCount, 1u);
	// The object the press made went again.
	ASSERT_EQ(world().destroyedSceneObjects.size(), destroyed + 1);
	EXPECT_NE(world().destroyedSceneObjects.back(), last);
	EXPECT_EQ(game::LiveHeapBlocks(), blocks);
}

TEST_F(NodeEditors, ACountWithoutStorageListsNothingAndWritesNothing)
{
	// One corrupt object of each kind: storage null, count 2.
	auto* system = Named<RE::NiParticleSystem>(game::GameClass::ParticleSystem, "Sparks");
	game::AttachChild(root, system);
	auto* emitter = game::New<RE::NiPSysMeshEmitter>(game::GameClass::PSysMeshEmitter);
	auto* spare = game::New<RE::NiParticleSystem>(game::GameClass::ParticleSystem);
	// The spare system has no name and is the second child, so its path has nothing between the
	// class and "###Child##1". Its empty modifier list can be corrupted without disturbing the
	// emitter in the other system.
	game::AttachChild(root, spare);
	RE::NiParticleSystem_AddModifier(system, emitter);
	auto* manager = game::New<RE::NiControllerManager>(game::GameClass::ControllerManager);
	manager->IncRefCount();
	manager->objectPalette = game::NewObject(game::GameClass::ObjectPalette);
	manager->objectPalette->IncRefCount();
	root->controllers = manager;
	auto* collision = game::New<RE::NiCollisionObject>(game::GameClass::CollisionObject);
	collision->IncRefCount();
	collision->target = root;
	root->collisionObject = collision;
	auto* body = game::New<RE::bhkWorldObject>(game::GameClass::RigidBody);
	body->IncRefCount();
	collision->body = body;

	const vtlui::Item sparks = Root({ "[Child] <NiParticleSystem> Sparks###Child##0" });
	const vtlui::Item meshes = ui.Within(sparks, { "[Modifier] <NiPSysMeshEmitter> ##0" });
	const vtlui::Item sequences = Root({ "[Contoller] <NiControllerManager>##0" });
	const vtlui::Item constraints = Root({ "[Collision] <NiCollisionObject>", "[Body] <bhkRigidBody>" });
	const vtlui::Item others = Root({ "[Child] <NiParticleSystem> ###Child##1" });
	// The nodes are opened while the counts are still 0, parents before what lies inside them: the
	// system before its emitter and the collision object before its body.
	for (const vtlui::Item& node : { sparks, meshes, sequences, Root({ "[Collision] <NiCollisionObject>" }), constraints, others }) {
		ASSERT_TRUE(ui.Open(node)) << node.path;
	}
	struct Case
	{
		const char* kind;
		// For the extra data the path begins at "###", because an entry that must not exist has no
		// class or name to write, and the id does not need them.
		vtlui::Item first;  // the id the first entry would have
		vtlui::Item after;  // drawn after the list
		std::function<void(bool)> corrupt;  // false: as it was
		std::function<bool()> untouched;
	};
	const Case cases[] = {
		{ "extra data", Root({ "###Extra Data##0" }), Root({ "Add Extra Data" }), [&](bool on) { root->extraCount = on ? 2 : 0; },
			[&] { return root->extra == nullptr && root->extraCount == 2; } },
		{ "emitter meshes", ui.Within(meshes, { "Emitter Mesh##0" }), ui.Within(meshes, { "Velocity Type" }),
			[&](bool on) { emitter->meshCount = on ? 2 : 0; }, [&] { return emitter->meshes == nullptr && emitter->meshCount == 2; } },
		{ "sequences", ui.Within(sequences, { "[Contoller Sequence] <NiControllerSequence> ##0" }),
			ui.Within(sequences, { "[Object Palette] <NiDefaultAVObjectPalette>" }), [&](bool on) { manager->sequences.size = on ? 2 : 0; },
			[&] { return manager->sequences.data == nullptr && manager->sequences.size == 2; } },
		{ "constraints", ui.Within(constraints, { "[Constraint] <bhkConstraint>##0" }), constraints,
			[&](bool on) { body->constraints.size = on ? 2 : 0; }, [&] { return body->constraints.data == nullptr && body->constraints.size == 2; } },
		{ "modifiers", ui.Within(others, { "[Modifier] <NiPSysMeshEmitter> ##0" }), ui.Within(others, { "Add Modifier" }),
			[&](bool on) { spare->modifiers.size = on ? 2 : 0; }, [&] { return spare->modifiers.data == nullptr && spare->modifiers.size == 2; } },
	};
	// The game's own registration with the frame's stream walks the lists as
	// they stand: the editors run without a stream while they are corrupt.
	for (const Case& c : cases) {
		SCOPED_TRACE(c.kind);
		c.corrupt(true);
		// The fault covers just the frames drawn with the corrupt count and is lifted right after
		// the lookups, so the following case starts with the heap available.
		world().faults().noGameHeap = true;
		ui.RunFrames(2);
		EXPECT_FALSE(ui.Locate(c.first).has_value());
		// Finding the control after the list shows that drawing went past it. Without this, an
		// editor that gave up at the corrupt list would also pass the check that no entry is
		// drawn.
		EXPECT_TRUE(ui.Locate(c.after).has_value());
		world().faults().noGameHeap = false;
		EXPECT_TRUE(c.untouched());
		// The count goes back to 0 before the next case, so one list at a time is corrupt and a
		// failure belongs to the kind named in the trace.
		c.corrupt(false);
	}
	// An add to the corrupt extra-data list takes nothing, and what it made goes.
	ASSERT_TRUE(ui.ChooseComboEntry(Root({ "##NewExtraData" }), { "NiStringExtraData" }));
	root->extraCount = 2;
	world().faults().noGameHeap = true;
	const std::size_t blocks = game::LiveHeapBlocks();
	const std::size_t destroyed = world().destroyedSceneObjects.size();
	ASSERT_TRUE(ui.Click(Root({ "Add Extra Data" })));
	world().faults().noGameHeap = false;
	// Storage stays null and the count stays 2: the add does not allocate a list to match the
	// count. As with the full list, one object is destroyed and the block count is as before.
	EXPECT_EQ(root->extra, nullptr);
	EXPECT_EQ(root->extraCount, 2u);
	EXPECT_EQ(world().destroyedSceneObjects.size(), destroyed + 1);
	EXPECT_EQ(game::LiveHeapBlocks(), blocks);
	// The null storage gets its matching count back before the test ends, so later walks over the
	// root's extra data find an empty list.
	root->extraCount = 0;
}

TEST_F(NodeEditors, EachAddRowAddsWhatItsComboChoseAndReportsNoChange)
{
	auto* system = Named<RE::NiParticleSystem>(game::GameClass::ParticleSystem, "Sparks");
	game::AttachChild(root, system);
	auto* prn = Named<RE::NiStringExtraData>(game::GameClass::StringExtraData, "Prn");
	RE::NiNamedObject_AddExtraData(root, prn);
	ASSERT_TRUE(ui.Open(Root({ "[Child] <NiParticleSystem> Sparks###Child##0" })));
	bool changed = false;
	inScene = [&] { changed |= editChanged; };

	// Pressed with no choice: nothing.
	ASSERT_TRUE(ui.Click(Root({ "Add Child" })));
	EXPECT_EQ(root->children.size, 1u);

	ASSERT_TRUE(ui.ChooseComboEntry(Root({ "##NewChild" }), { "BSTriShape" }));
	ASSERT_TRUE(ui.Click(Root({ "Add Child" })));
	ASSERT_EQ(root->children.size, 2u);
	EXPECT_EQ(game::ClassOf(root->children.data[1]), game::GameClass::TriShape);
	// The add must set the child's link to its parent as well as the parent's list.
	EXPECT_EQ(root->children.data[1]->parent, root);

	ASSERT_TRUE(ui.ChooseComboEntry(Root({ "##NewExtraData" }), { "NiStringExtraData" }));
	ASSERT_TRUE(ui.Click(Root({ "Add Extra Data" })));
	ASSERT_EQ(root->extraCount, 2u);
	// The unnamed data is named and sorted in before "Prn".
	EXPECT_STREQ(root->extra[0]->name.c_str(), "ExtraData1");
	EXPECT_EQ(root->extra[1], prn);
	// One count means that the list is the sole holder; the reference that the add row had while
	// making the object is gone.
	EXPECT_EQ(root->extra[0]->refCount, 1u);

	const vtlui::Item sparks = Root({ "[Child] <NiParticleSystem> Sparks###Child##0" });
	ASSERT_TRUE(ui.ChooseComboEntry(ui.Within(sparks, { "##NewModifier" }), { "NiPSysSpawnModifier" }));
	ASSERT_TRUE(ui.Click(ui.Within(sparks, { "Add Modifier" })));
	// The recorded call shows that the row adds through the game's AddModifier function, not by
	// writing into the modifier list itself.
	ASSERT_EQ(world().addModifierCalls.size(), 1u);
	EXPECT_EQ(world().addModifierCalls[0].first, system);
	ASSERT_EQ(system->modifiers.size, 1u);
	EXPECT_EQ(game::ClassOf(system->modifiers.data[0]), game::GameClass::PSysSpawnModifier);
	inScene = {};
	// The flag gathered over all the presses stays false. Adding a child thus differs from
	// removing one, which does report a change.
	EXPECT_FALSE(changed);
}

TEST_F(NodeEditors, TheVertexAttributesAreShownAndNeverChangeTheDescriptor)
{
	auto* shape = Named<RE::BSTriShape>(game::GameClass::TriShape, "Cloth");
	// The attributes are the descriptor's bits from 44 up; below them lies other data.
	constexpr std::uint64_t attributes = 0x1 | 0x8 | 0x400;
	// The shift binds tighter than the or: 0x409 << 44 with the low 44 bits all set gives
	// 0x409FFFFFFFFFFF. The full low part makes a wrong shift visible, as it would tick boxes that
	// should be empty, and a write that cleared lower bits would change the value.
	shape->vertexDesc = attributes << 44 | 0xFFFFFFFFFFFull;
	shape->triangleCount = 12;
	shape->vertexCount = 30;
	game::AttachChild(root, shape);
	const vtlui::Item cloth = Root({ "[Child] <BSTriShape> Cloth###Child##0" });
	ASSERT_TRUE(ui.Open(cloth));
	ASSERT_TRUE(ui.Open(ui.Within(cloth, { "Vertex Descriptor" })));
	const std::uint64_t before = shape->vertexDesc;
	const std::pair<const char*, std::uint64_t> rows[] = { { "VF_VERTEX", 0x1 }, { "VF_UV", 0x2 }, { "VF_UV_2", 0x4 },
		{ "VF_NORMAL", 0x8 }, { "VF_TANGENT", 0x10 }, { "VF_COLORS", 0x20 }, { "VF_SKINNED", 0x40 }, { "VF_LANDDATA", 0x80 },
		{ "VF_EYEDATA", 0x100 }, { "VF_INSTANCEDATA", 0x200 }, { "VF_FULLPREC", 0x400 } };
	for (const auto& [attribute, value] : rows) {
		SCOPED_TRACE(attribute);
		const vtlui::Item box = ui.Within(cloth, { "Vertex Descriptor", attribute });
		// For example, "VF_UV" is 0x2 and 0x409 & 0x2 is 0, so its box is empty, while "VF_NORMAL"
		// is 0x8 and ticked. The click after it must leave all 64 bits alone, whichever way the
		// box stood.
		EXPECT_EQ(Ticked(box), (attributes & value) != 0);
		ASSERT_TRUE(ui.Click(box));
		EXPECT_EQ(shape->vertexDesc, before);
	}
	const std::string shown = ui.ShownText(cloth);
	EXPECT_THAT(shown, testing::HasSubstr("12 triangles\n30 vertices"));
}

TEST_F(NodeEditors, ACycleTypeOfThreeShowsNoPreviewAndAPickReplacesOnlyItsBits)
{
	auto* controller = game::New<RE::NiInterpController>(game::GameClass::InterpController);
	controller->IncRefCount();
	// The flags are 0xF. The cycle type is in bits 1 and 2, and 0x6 >> 1 is 3, one past the last
	// row of its table (0 to 2), so there is no preview. Bit 0 is the anim type, here 1.
	controller->flags = 0x6 | 0x8 | 0x1;
	root->controllers = controller;
	const vtlui::Item node = Root({ "[Contoller] <NiInterpController>##0" });
	ASSERT_TRUE(ui.Open(node));
	EXPECT_EQ(ui.ComboPreview(ui.Within(node, { "Cycle Type" })), "");
	EXPECT_EQ(ui.ComboPreview(ui.Within(node, { "Anim Type" })), "kAppInit");
	ASSERT_TRUE(ui.ChooseComboEntry(ui.Within(node, { "Cycle Type" }), { "kReverse" }));
	// Picking kReverse writes 1 into bits 1 and 2, so 0xF becomes 0xB: the old 3 is cleared first,
	// and 0x8 and 0x1 stay. An or without the clearing would leave 0xF. The flag click then adds
	// 0x10, giving 0x1B.
	EXPECT_EQ(controller->flags, 0x2 | 0x8 | 0x1);
	ASSERT_TRUE(ui.Click(ui.Within(node, { "kPlayBackwards" })));
	EXPECT_EQ(controller->flags, 0x2 | 0x8 | 0x10 | 0x1);
	EXPECT_EQ(ui.ComboPreview(ui.Within(node, { "Cycle Type" })), "kReverse");
}


TEST_F(NodeEditors, AddedExtraDataStaysSortedByNameBytesAndUnnamedDataGetsAFreeName)
{
	struct Case
	{
		const char* name;  // null: unnamed
		std::vector<std::string> after;
	};
	// The cases build on one list, each row showing it after one more add. Names compare as bytes:
	// 'B' 0x42, 'E' 0x45, 'b' 0x62, then 0xC3, which would come first if it were read as a
	// negative signed char. The generated number is the count before the add, 2 and later 4, and
	// an empty name is treated like a missing one. Equal names may stand side by side.
	const Case cases[] = {
		{ "b", { "b" } },
		{ "B", { "B", "b" } },
		{ nullptr, { "B", "ExtraData2", "b" } },
		{ "\xC3\x84", { "B", "ExtraData2", "b", "\xC3\x84" } },  // a byte above 0x7F sorts last
		{ "", { "B", "ExtraData2", "ExtraData4", "b", "\xC3\x84" } },
		{ "b", { "B", "ExtraData2", "ExtraData4", "b", "b", "\xC3\x84" } },
	};
	for (const Case& c : cases) {
		auto* extra = game::New<RE::NiStringExtraData>(game::GameClass::StringExtraData);
		if (c.name != nullptr) {
			RE::BSFixedString_Set(&extra->name, c.name);
		}
		RE::NiNamedObject_AddExtraData(root, extra);
		// The object starts with no counted holder, so the 1 is the list's own reference.
		EXPECT_EQ(extra->refCount, 1u);
		std::vector<std::string> names;
		for (std::uint16_t i = 0; i < root->extraCount; ++i) {
			names.emplace_back(root->extra[i]->name.c_str());
		}
		EXPECT_EQ(names, c.after);
		// Capacity may run ahead of the count but must not fall behind it, whatever growth the add
		// chose.
		EXPECT_GE(root->extraCapacity, root->extraCount);
	}
}

TEST_F(NodeEditors, AnExtraDataListGrowsUpToItsCountLimitAndThenTakesNoMore)
{
	// A full list of one entry held many times over, as a long list would stand.
	auto* shared = Named<RE::NiStringExtraData>(game::GameClass::StringExtraData, "A");
	// Fills from the current count up to the new one and takes one count per slot, as if the list
	// held the object that often. Entries below the current count are kept, which lets the second
	// call leave "B" at 0x8000. The capacity must already reach the target, since nothing grows
	// here.
	const auto fill = [&](std::uint16_t to) {
		for (std::uint16_t i = root->extraCount; i < to; ++i) {
			shared->IncRefCount();
			root->extra[i] = shared;
		}
		root->extraCount = to;
	};
	root->extra = static_cast<RE::NiExtraData**>(RE::malloc(sizeof(RE::NiExtraData*) * 0x8000));
	root->extraCapacity = 0x8000;
	fill(0x8000);

	auto* last = Named<RE::NiStringExtraData>(game::GameClass::StringExtraData, "B");
	RE::NiNamedObject_AddExtraData(root, last);
	// Twice 0x8000 is 0x10000, which would wrap to 0 in 16 bits, so the growth must stop at
	// 0xFFFF. "B" sorts after all the "A" entries and therefore lands at the end, at index 0x8000.
	EXPECT_EQ(root->extraCapacity, 0xFFFFu);
	ASSERT_EQ(root->extraCount, 0x8001u);
	EXPECT_EQ(root->extra[0x8000], last);

	fill(0xFFFF);
	auto* refused = Named<RE::NiStringExtraData>(game::GameClass::StringExtraData, "C");
	RE::NiNamedObject_AddExtraData(root, refused);
	EXPECT_EQ(root->extraCount, 0xFFFFu);
	// A count of 0 shows that the full list took no reference, which leaves the object to the
	// caller.
	EXPECT_EQ(refused->refCount, 0u);
	EXPECT_EQ(root->extra[0x8000], last);
	// Raising the count to 1 and dropping it again lets the release at zero destroy the refused
	// object, which nothing else holds.
	refused->IncRefCount();
	refused->DecRefCount();
}

TEST_F(NodeEditors, AFurnitureTypeOfCombinedBitsShowsNoPreviewAndAPickReplacesTheWholeField)
{
	auto* furniture = game::New<RE::BSFurnitureMarkerNode>(game::GameClass::FurnitureMarker);
	RE::BSFixedString_Set(&furniture->name, "FRN");
	furniture->markers = static_cast<RE::BSFurnitureMarker*>(RE::malloc(2 * sizeof(RE::BSFurnitureMarker)));
	furniture->count = 2;
	// The last two numbers are the animation type and the entry type. Marker 0 has animation 1 and
	// entry 5, marker 1 animation 6 and entry 16, so each marker has one value that matches a row
	// and one that combines two bits and matches none.
	furniture->markers[0] = { { 1.0f, 2.0f, 3.0f }, 0.5f, 1, 1 | 4 };
	furniture->markers[1] = { { 0.0f, 0.0f, 0.0f }, 0.0f, 2 | 4, 16 };
	RE::NiNamedObject_AddExtraData(root, furniture);
	const vtlui::Item node = Root({ "[Extra Data] <BSFurnitureMarkerNode> FRN###Extra Data##0" });
	ASSERT_TRUE(ui.Open(node));
	struct Case
	{
		const char* combo;
		const char* preview;
	};
	const Case cases[] = { { "Animation Type##0", "kSit" }, { "Entry Type##0", "" }, { "Animation Type##1", "" }, { "Entry Type##1", "kUp" } };
	for (const Case& c : cases) {
		EXPECT_EQ(ui.ComboPreview(ui.Within(node, { c.combo })), c.preview) << c.combo;
	}
	ASSERT_TRUE(ui.ChooseComboEntry(ui.Within(node, { "Entry Type##0" }), { "kLeft" }));
	// The field was 5 and becomes 8, not 13: these combos store the picked value as it is, unlike
	// the controller's, which replaces a bit range inside its flags. The same holds for marker 1,
	// where 6 becomes 2.
	EXPECT_EQ(furniture->markers[0].entryType, 8);
	ASSERT_TRUE(ui.ChooseComboEntry(ui.Within(node, { "Animation Type##1" }), { "kSleep" }));
	EXPECT_EQ(furniture->markers[1].animationType, 2);
	// Component 2 is z. The negative value goes to marker 1, and the z of marker 0 must keep its
	// 3, since both rows differ just by the index in their label.
	ASSERT_TRUE(ui.SetValue(ui.Component(ui.Within(node, { "Offset##1" }), 2), "-40"));
	EXPECT_EQ(furniture->markers[1].offset.z, -40.0f);
	EXPECT_EQ(furniture->markers[0].offset.z, 3.0f);
}

TEST_F(NodeEditors, TheExtraDataAndModifierControlsWriteTheirFields)
{
	auto* flags = game::New<RE::BSXFlags>(game::GameClass::ObjectFlagsExtraData);
	RE::BSFixedString_Set(&flags->name, "BSX");
	flags->value = 0x3;
	RE::NiNamedObject_AddExtraData(root, flags);
	auto* billboard = Named<RE::NiBillboardNode>(game::GameClass::BillboardNode, "Board");
	// The table of billboard modes goes from 5 to 9, so 7 matches no row and the preview is empty.
	billboard->mode = 7;
	game::AttachChild(root, billboard);
	const vtlui::Item bsx = Root({ "[Extra Data] <BSXFlags> BSX###Extra Data##0" });
	ASSERT_TRUE(ui.Open(bsx));
	// The integer's own "Value" first, then the flags.
	ASSERT_TRUE(ui.SetValue(ui.Within(bsx, { "Value" }), "5"));
	EXPECT_EQ(flags->value, 5);
	ASSERT_TRUE(ui.Click(ui.Within(bsx, { "kLights" })));
	// The number and the checkboxes edit one integer. Typing 5 replaces the 3; kLights adds 0x800
	// for 0x805; kAnimated is bit 0x1, which 5 has set, so its click clears it and leaves 0x804.
	EXPECT_EQ(flags->value, 5 | 0x800);
	ASSERT_TRUE(ui.Click(ui.Within(bsx, { "kAnimated" })));
	EXPECT_EQ(flags->value, 4 | 0x800);

	const vtlui::Item board = Root({ "[Child] <NiBillboardNode> Board###Child##0" });
	ASSERT_TRUE(ui.Open(board));
	EXPECT_EQ(ui.ComboPreview(ui.Within(board, { "Billboard Mode" })), "");
	ASSERT_TRUE(ui.ChooseComboEntry(ui.Within(board, { "Billboard Mode" }), { "RotateAboutUp2" }));
	EXPECT_EQ(billboard->mode, 9);
	ASSERT_TRUE(ui.Open(ui.Within(board, { "Flags" })));
	ASSERT_TRUE(ui.Click(ui.Within(board, { "Flags", "kHidden" })));
	// The whole field is compared, so the click must set this bit and no other.
	EXPECT_EQ(billboard->flags, RE::NiAVObject::kHidden);
	ASSERT_TRUE(ui.SetValue(ui.Within(board, { "Fade Amount" }), "0.25"));
	EXPECT_EQ(billboard->fadeAmount, 0.25f);
}

TEST_F(NodeEditors, AControllerManagerListsItsSequencesWithIdsOfTheirOwnAndItsPalette)
{
	auto* manager = game::New<RE::NiControllerManager>(game::GameClass::ControllerManager);
	manager->IncRefCount();
	root->controllers = manager;
	for (int i = 0; i < 2; ++i) {
		// The two sequences are unnamed objects of one class, so the index after "##" is all that
		// separates their labels.
		game::AppendCounted(manager->sequences, game::NewObject(game::GameClass::ControllerSequence));
	}
	manager->objectPalette = game::NewObject(game::GameClass::ObjectPalette);
	manager->objectPalette->IncRefCount();
	const vtlui::Item node = Root({ "[Contoller] <NiControllerManager>##0" });
	ASSERT_TRUE(ui.Open(node));
	EXPECT_TRUE(ui.Locate(ui.Within(node, { "[Contoller Sequence] <NiControllerSequence> ##0" })).has_value());
	EXPECT_TRUE(ui.Locate(ui.Within(node, { "[Contoller Sequence] <NiControllerSequence> ##1" })).has_value());
	EXPECT_TRUE(ui.Locate(ui.Within(node, { "[Object Palette] <NiDefaultAVObjectPalette>" })).has_value());
	ASSERT_TRUE(ui.Click(ui.Within(node, { "Cumulative" })));
	EXPECT_TRUE(manager->cumulative);
}

TEST_F(NodeEditors, ABlendModeOutsideTheTableShowsNoPreviewAndAPickKeepsTheOtherBits)
{
	auto* shape = Named<RE::BSTriShape>(game::GameClass::TriShape, "Glass");
	auto* alpha = game::New<RE::NiAlphaProperty>(game::GameClass::AlphaProperty);
	alpha->IncRefCount();
	// Three ranges lie between single flags: source blend in bits 1 to 4 (13), destination blend
	// in bits 5 to 8 (6) and test function in bits 10 to 12 (7). Bits 0, 9 and 13 are set as
	// neighbours that a wrong mask would hit. The whole is 0x3EDB, and 13 has no row in the blend
	// table.
	alpha->flags = static_cast<std::uint16_t>(0x1 | (13 << 1) | (6 << 5) | 0x200 | (7 << 10) | 0x2000);
	shape->properties[1] = alpha;
	game::AttachChild(root, shape);
	const vtlui::Item glass = Root({ "[Child] <BSTriShape> Glass###Child##0" });
	ASSERT_TRUE(ui.Open(glass));
	const vtlui::Item node = ui.Within(glass, { "[Property] <NiAlphaProperty>##0" });
	ASSERT_TRUE(ui.Open(node));
	EXPECT_EQ(ui.ComboPreview(ui.Within(node, { "Source Blend Mode" })), "");
	EXPECT_EQ(ui.ComboPreview(ui.Within(node, { "Destination Blend Mode" })), "kSrcAlpha");
	EXPECT_EQ(ui.ComboPreview(ui.Within(node, { "Alpha Test Function" })), "kNever");
	struct Case
	{
		const char* combo;
		const char* entry;
		std::uint16_t expected;
	};
	// The bits outside the three ranges, 0x2201, must appear in each expected value.
	const std::uint16_t others = 0x1 | 0x200 | 0x2000;
	// Each case starts from the result of the one before. Source 13 to 7 gives 0x3ECF, destination
	// 6 to 10 gives 0x3F4F, and test function 7 to 4 gives 0x334F. A pick that did not clear its
	// range first, or shifted by one bit, would miss these values.
	const Case cases[] = {
		{ "Source Blend Mode", "kInvSrcAlpha", static_cast<std::uint16_t>(others | (7 << 1) | (6 << 5) | (7 << 10)) },
		{ "Destination Blend Mode", "kSrcAlphaSat", static_cast<std::uint16_t>(others | (7 << 1) | (10 << 5) | (7 << 10)) },
		{ "Alpha Test Function", "kGreater", static_cast<std::uint16_t>(others | (7 << 1) | (10 << 5) | (4 << 10)) },
	};
	for (const Case& c : cases) {
		ASSERT_TRUE(ui.ChooseComboEntry(ui.Within(node, { c.combo }), { c.entry })) << c.combo;
		EXPECT_EQ(alpha->flags, c.expected) << c.combo;
	}
	ASSERT_TRUE(ui.Click(ui.Within(node, { "No Sorter" })));
	EXPECT_EQ(alpha->flags & 0x2000, 0);
	ASSERT_TRUE(ui.SetValue(ui.Within(node, { "Alpha Threshold" }), "128"));
	EXPECT_EQ(alpha->threshold, 128);
}

TEST_F(NodeEditors, EveryNameTableShowsItsRowsInOrderAndEachRowWritesItsValue)
{
	auto* collision = game::New<RE::NiCollisionObject>(game::GameClass::CollisionObject);
	collision->IncRefCount();
	collision->target = root;
	root->collisionObject = collision;
	auto* bsx = Named<RE::BSXFlags>(game::GameClass::ObjectFlagsExtraData, "BSX");
	RE::NiNamedObject_AddExtraData(root, bsx);
	auto* controller = game::New<RE::NiInterpController>(game::GameClass::InterpController);
	controller->IncRefCount();
	root->controllers = controller;
	// The first click on a row expects its bit to be added to the field, so the bits under test
	// have to be clear at the start.
	root->flags = 0;
	ASSERT_TRUE(ui.Open(Root({ "Flags" })));
	ASSERT_TRUE(ui.Open(Root({ "[Collision] <NiCollisionObject>" })));
	ASSERT_TRUE(ui.Open(Root({ "[Collision] <NiCollisionObject>", "Flags" })));
	ASSERT_TRUE(ui.Open(Root({ "[Extra Data] <BSXFlags> BSX###Extra Data##0" })));
	ASSERT_TRUE(ui.Open(Root({ "[Contoller] <NiInterpController>##0" })));

	struct FlagCase
	{
		vtlui::Item within;
		std::span<const vtltest::FlagName> rows;
		// Read through a function, so that the field's present value is fetched after each click,
		// and widened to one type because the four fields are of different types.
		std::function<std::uint32_t()> field;
	};
	const FlagCase flagCases[] = {
		{ Root({ "Flags" }), vtltest::kSceneObjectFlags, [&] { return root->flags; } },
		{ Root({ "[Collision] <NiCollisionObject>", "Flags" }), vtltest::kCollisionFlags, [&] { return collision->flags; } },
		{ Root({ "[Extra Data] <BSXFlags> BSX###Extra Data##0" }), vtltest::kObjectFlags,
			[&] { return static_cast<std::uint32_t>(bsx->value); } },
		{ Root({ "[Contoller] <NiInterpController>##0" }), vtltest::kControllerFlags, [&] { return std::uint32_t{ controller->flags }; } },
	};
	for (const FlagCase& c : flagCases) {
		SCOPED_TRACE(c.within.path);
		const std::uint32_t before = c.field();
		// Rows follow each other one line apart: none missing, none between.
		std::vector<float> tops;
		for (const auto& [name, value] : c.rows) {
			const auto at = ui.Reveal(ui.Within(c.within, { name }));
			ASSERT_TRUE(at.has_value()) << name;
			// Bringing a row into view may scroll the window, so screen positions of two rows are
			// not comparable. Adding the scroll offset turns them into positions within the
			// content.
			tops.push_back(at->Min.y + ui.Window("Scene")->Scroll.y);
		}
		// The first gap is the measure for the rest: a row missing from the expected table, or a
		// control drawn between two rows, would make one gap larger. This needs at least two rows
		// in the table.
		for (std::size_t i = 1; i < tops.size(); ++i) {
			EXPECT_FLOAT_EQ(tops[i] - tops[i - 1], tops[1] - tops[0]) << c.rows[i].first;
		}
		// Without this, rows that all stood at one height would pass, as their gaps would be equal
		// at 0.
		EXPECT_GT(tops[1], tops[0]);
		for (const auto& [name, value] : c.rows) {
			SCOPED_TRACE(name);
			const vtlui::Item box = ui.Within(c.within, { name });
			ASSERT_TRUE(ui.Click(box));
			// The first click must add exactly the row's bit and the second take it away, so the
			// field is back at its start before the next row. Two rows with swapped values would
			// fail here.
			EXPECT_EQ(c.field(), before | value);
			ASSERT_TRUE(ui.Click(box));
			EXPECT_EQ(c.field(), before);
		}
	}
}

TEST_F(NodeEditors, EveryEnumComboListsItsRowsInOrderAndAPickWritesItsValue)
{
	using Rows = std::vector<std::pair<const char*, std::uint32_t>>;
	auto* board = Named<RE::NiBillboardNode>(game::GameClass::BillboardNode, "Board");
	game::AttachChild(root, board);
	auto* controller = game::New<RE::NiInterpController>(game::GameClass::InterpController);
	controller->IncRefCount();
	// 0x8 lies outside both ranges that the two controller combos write, and is looked for again
	// at the end.
	controller->flags = 0x8;
	root->controllers = controller;
	auto* furniture = AddFurniture(root, { { { 0.0f, 0.0f, 0.0f }, 0.0f, 0, 0 } });
	const vtlui::Item boardNode = Root({ "[Child] <NiBillboardNode> Board###Child##0" });
	const vtlui::Item controllerNode = Root({ "[Contoller] <NiInterpController>##0" });
	const vtlui::Item furnitureNode = Root({ "[Extra Data] <BSFurnitureMarkerNode> FRN###Extra Data##0" });
	for (const vtlui::Item& node : { boardNode, controllerNode, furnitureNode }) {
		ASSERT_TRUE(ui.Open(node)) << node.path;
	}
	struct Case
	{
		vtlui::Item combo;
		Rows rows;
		// Decodes the field by itself, so it can be compared with the row's value: for the cycle
		// type, flags of 0xC give (0xC >> 1) & 3 = 2, which is kClamp.
		std::function<std::uint32_t()> field;
	};
	const Case cases[] = {
		{ ui.Within(boardNode, { "Billboard Mode" }),
			{ { "AlwaysFaceCamera", 0 }, { "RotateAboutUp", 1 }, { "RigidFaceCamera", 2 }, { "AlwaysFaceCenter", 3 },
				{ "RigidFaceCenter", 4 }, { "BSRotateAboutUp", 5 }, { "RotateAboutUp2", 9 } },
			[&] { return std::uint32_t{ board->mode }; } },
		{ ui.Within(controllerNode, { "Anim Type" }), { { "kAppTime", 0 }, { "kAppInit", 1 } },
			[&] { return std::uint32_t{ controller->flags & 0x1u }; } },
		{ ui.Within(controllerNode, { "Cycle Type" }), { { "kLoop", 0 }, { "kReverse", 1 }, { "kClamp", 2 } },
			[&] { return std::uint32_t{ (controller->flags >> 1) & 0x3u }; } },
		{ ui.Within(furnitureNode, { "Animation Type##0" }), { { "kSit", 1 }, { "kSleep", 2 }, { "kLean", 4 } },
			[&] { return std::uint32_t{ furniture->markers[0].animationType }; } },
		{ ui.Within(furnitureNode, { "Entry Type##0" }),
			{ { "kFront", 1 }, { "kBehind", 2 }, { "kRight", 4 }, { "kLeft", 8 }, { "kUp", 16 } },
			[&] { return std::uint32_t{ furniture->markers[0].entryType }; } },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.combo.path);
		ASSERT_TRUE(ui.Click(c.combo));
		std::string names;
		for (const auto& row : c.rows) {
			names += std::string(row.first) + "\n";
		}
		// The popup's whole text is compared, one name per line, so a missing row, an extra one or
		// a changed order fails.
		EXPECT_EQ(ui.ShownText(ui.TopPopup()), names);
		// The popup is closed again before the picks, because ChooseComboEntry is given the closed
		// combo and opens it for itself.
		ui.PressKey(ImGuiKey_Escape);
		for (const auto& [name, value] : c.rows) {
			ASSERT_TRUE(ui.ChooseComboEntry(c.combo, { name })) << name;
			EXPECT_EQ(c.field(), value) << name;
			// The preview is read back after the write, which checks the table in the other
			// direction: from the stored value to its name.
			EXPECT_EQ(ui.ComboPreview(c.combo), name);
		}
	}
	// The controller's other bits stayed as they were.
	EXPECT_EQ(controller->flags & ~0x7u, 0x8u);
}

TEST_F(NodeEditors, TheTimingMotionAndDistanceControlsWriteTheirFloatsAndNestedObjectsShowUnderTheirLabels)
{
	const auto [system, motion, lod] = AddSparks(root);
	system->particleData = game::NewObject(game::GameClass::ParticleData);
	// The nested objects are put into their fields by hand, so each gets the count that stands for
	// its holder.
	system->particleData->IncRefCount();
	auto* skin = game::NewObject(game::GameClass::SkinInstance);
	skin->IncRefCount();
	system->skinInstance = static_cast<RE::NiSkinInstance*>(skin);
	auto* controller = game::New<RE::NiInterpController>(game::GameClass::InterpController);
	controller->IncRefCount();
	controller->interpolator = game::NewObject(game::GameClass::Interpolator);
	controller->interpolator->IncRefCount();
	system->controllers = controller;
	auto* text = Named<RE::NiStringExtraData>(game::GameClass::StringExtraData, "Prn");
	RE::NiNamedObject_AddExtraData(root, text);

	const vtlui::Item sparks = Root({ "[Child] <NiParticleSystem> Sparks###Child##0" });
	const vtlui::Item timing = ui.Within(sparks, { "[Contoller] <NiInterpController>##0" });
	const vtlui::Item linear = ui.Within(sparks, { "[Modifier] <BSPSysLinearMotion> ##0" });
	const vtlui::Item distance = ui.Within(sparks, { "[Modifier] <BSPSysLODModifier> ##1" });
	// The system comes first because the other three nodes lie inside it and are not drawn while
	// it is closed.
	for (const vtlui::Item& node : { sparks, timing, linear, distance }) {
		ASSERT_TRUE(ui.Open(node)) << node.path;
	}
	for (const char* nested : { "[Particles Data] <NiPSysData>", "[Skin] <NiSkinInstance>" }) {
		EXPECT_TRUE(ui.Locate(ui.Within(sparks, { nested })).has_value()) << nested;
	}
	EXPECT_TRUE(ui.Locate(ui.Within(timing, { "[Interpolator] <NiInterpolator>" })).has_value());

	bool changed = false;
	inScene = [&] { changed |= editChanged; };
	struct Case
	{
		vtlui::Item control;
		const char* text;
		// Points straight into the live object, so a control wired to a neighbouring field leaves
		// its expected value unwritten. The expected numbers are exact in binary, which allows a
		// plain comparison.
		const float* field;
		float expected;
	};
	const Case cases[] = {
		{ ui.Within(timing, { "Frequency" }), "2.5", &controller->frequency, 2.5f },
		{ ui.Within(timing, { "Phase" }), "-1", &controller->phase, -1.0f },
		{ ui.Within(timing, { "Start Time" }), "3", &controller->startTime, 3.0f },
		{ ui.Within(timing, { "End Time" }), "12.5", &controller->endTime, 12.5f },
		{ ui.Within(linear, { "Linear Velocity" }), "40", &motion->linearVelocity, 40.0f },
		{ ui.Within(linear, { "Linear Rotation" }), "-2", &motion->linearRotation, -2.0f },
		{ ui.Within(linear, { "Maximum Distance" }), "900", &motion->maximumDistance, 900.0f },
		{ ui.Component(ui.Within(distance, { "LOD Distance Range" }), 0), "100", &lod->lodDistanceRange[0], 100.0f },
		{ ui.Component(ui.Within(distance, { "LOD Distance Range" }), 1), "2000", &lod->lodDistanceRange[1], 2000.0f },
		{ ui.Within(distance, { "End Emit Scale" }), "0.5", &lod->endEmitScale, 0.5f },
		{ ui.Within(distance, { "Soft Falloff Depth" }), "8", &lod->softFalloffDepth, 8.0f },
	};
	for (const Case& c : cases) {
		// Cleared before each edit, so the report belongs to this control and not to an earlier
		// one.
		changed = false;
		ASSERT_TRUE(ui.SetValue(c.control, c.text)) << c.control.path;
		EXPECT_EQ(*c.field, c.expected) << c.control.path;
		EXPECT_TRUE(changed) << c.control.path;
	}

	changed = false;
	ASSERT_TRUE(ui.Click(ui.Within(sparks, { "World Space" })));
	EXPECT_TRUE(system->worldSpace);
	EXPECT_TRUE(changed);

	changed = false;
	ASSERT_TRUE(ui.TypeInto(Root({ "Name" }), "X"));
	EXPECT_STREQ(root->name.c_str(), "X");
	EXPECT_TRUE(changed);
	inScene = {};
	const vtlui::Item prn = Root({ "[Extra Data] <NiStringExtraData> Prn###Extra Data##0" });
	ASSERT_TRUE(ui.Open(prn));
	ASSERT_TRUE(ui.TypeInto(ui.Within(prn, { "Value" }), "Lantern"));
	EXPECT_STREQ(text->value.c_str(), "Lantern");
}

TEST_F(NodeEditors, TheHeadingSliderEndsAtMinusAndPlusPi)
{
	auto* furniture = AddFurniture(root, { { { 0.0f, 0.0f, 0.0f }, 0.0f, 1, 1 } });
	const vtlui::Item node = Root({ "[Extra Data] <BSFurnitureMarkerNode> FRN###Extra Data##0" });
	ASSERT_TRUE(ui.Open(node));
	const vtlui::Item heading = ui.Within(node, { "Heading##0" });
	// The slider keeps what its "%.3f" shows: pi to three places.
	ASSERT_TRUE(ui.DragFrom(heading, 0.3f, 0.5f, 600.0f, 0.0f));
	EXPECT_EQ(furniture->markers[0].heading, 3.142f);
	EXPECT_EQ(ui.ShownValue(heading), "3.142");
	ASSERT_TRUE(ui.DragFrom(heading, 0.3f, 0.5f, -600.0f, 0.0f));
	EXPECT_EQ(furniture->markers[0].heading, -3.142f);
}

TEST_F(NodeEditors, EachDragMovesItsFieldAtItsOwnSpeed)
{
	const auto [system, motion, lod] = AddSparks(root);
	auto* controller = game::New<RE::NiInterpController>(game::GameClass::InterpController);
	controller->IncRefCount();
	root->controllers = controller;
	auto* furniture = AddFurniture(root, { { { 0.0f, 0.0f, 0.0f }, 0.0f, 1, 1 } });
	auto* integer = Named<RE::NiIntegerExtraData>(game::GameClass::IntegerExtraData, "Int");
	RE::NiNamedObject_AddExtraData(root, integer);

	const vtlui::Item sparks = Root({ "[Child] <NiParticleSystem> Sparks###Child##0" });
	const vtlui::Item timing = Root({ "[Contoller] <NiInterpController>##0" });
	const vtlui::Item linear = ui.Within(sparks, { "[Modifier] <BSPSysLinearMotion> ##0" });
	const vtlui::Item distance = ui.Within(sparks, { "[Modifier] <BSPSysLODModifier> ##1" });
	const vtlui::Item markers = Root({ "[Extra Data] <BSFurnitureMarkerNode> FRN###Extra Data##0" });
	const vtlui::Item value = Root({ "[Extra Data] <NiIntegerExtraData> Int###Extra Data##1" });
	for (const vtlui::Item& node : { sparks, timing, linear, distance, markers, value }) {
		ASSERT_TRUE(ui.Open(node)) << node.path;
	}
	struct Case
	{
		vtlui::Item control;
		// The amount the field is expected to change per unit of drag, used below to bring all the
		// controls to one scale.
		float speed;
		std::function<float()> field;
	};
	const Case cases[] = {
		{ ui.Within(timing, { "Frequency" }), 0.1f, [&] { return controller->frequency; } },
		{ ui.Within(timing, { "Phase" }), 0.1f, [&] { return controller->phase; } },
		{ ui.Within(timing, { "Start Time" }), 0.1f, [&] { return controller->startTime; } },
		{ ui.Within(timing, { "End Time" }), 0.1f, [&] { return controller->endTime; } },
		{ ui.Within(linear, { "Linear Velocity" }), 1.0f, [&] { return motion->linearVelocity; } },
		{ ui.Within(linear, { "Linear Rotation" }), 1.0f, [&] { return motion->linearRotation; } },
		{ ui.Within(linear, { "Maximum Distance" }), 1.0f, [&] { return motion->maximumDistance; } },
		{ ui.Component(ui.Within(distance, { "LOD Distance Range" }), 1), 0.1f, [&] { return lod->lodDistanceRange[1]; } },
		{ ui.Within(distance, { "End Emit Scale" }), 0.1f, [&] { return lod->endEmitScale; } },
		{ ui.Within(distance, { "Soft Falloff Depth" }), 0.1f, [&] { return lod->softFalloffDepth; } },
		{ ui.Component(ui.Within(markers, { "Offset##0" }), 0), 1.0f, [&] { return furniture->markers[0].offset.x; } },
		{ ui.Within(value, { "Value" }), 1.0f, [&] { return static_cast<float>(integer->value); } },
	};
	// The same drag moves every field by its speed times the same distance.
	std::optional<float> distanceDragged;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.control.path);
		ASSERT_TRUE(ui.Reveal(c.control).has_value());
		const float before = c.field();
		ASSERT_TRUE(ui.DragFrom(c.control, 0.2f, 0.5f, 40.0f, 0.0f));
		// Dividing by the speed makes the moves comparable: 3.5 at speed 0.1 and 35 at speed 1
		// would both give 35. A control with the wrong speed is off by a factor of ten.
		const float moved = (c.field() - before) / c.speed;
		// Guards against a drag that does nothing: if no field moved, all the distances would
		// agree at 0.
		EXPECT_GT(moved, 10.0f);
		if (!distanceDragged) {
			distanceDragged = moved;
		}
		// The tolerance leaves room for rounding, such as that of the integer field, which can
		// move by whole numbers alone.
		EXPECT_NEAR(moved, *distanceDragged, 0.5f);
	}
}

TEST_F(NodeEditors, ByteSwitchesReadAnyNonZeroByteAsOnAndWriteZeroOrOne)
{
	auto* system = Named<RE::NiParticleSystem>(game::GameClass::ParticleSystem, "Sparks");
	game::AttachChild(root, system);
	auto* manager = game::New<RE::NiControllerManager>(game::GameClass::ControllerManager);
	manager->IncRefCount();
	root->controllers = manager;
	struct Case
	{
		vtlui::Item control;
		// A raw byte pointer is needed to plant a 2, since assigning 2 to a bool stores true,
		// which is 1.
		std::uint8_t* byte;
	};
	const vtlui::Item sparks = Root({ "[Child] <NiParticleSystem> Sparks###Child##0" });
	const vtlui::Item controller = Root({ "[Contoller] <NiControllerManager>##0" });
	ui.Frame();
	ASSERT_TRUE(ui.Open(sparks));
	ASSERT_TRUE(ui.Open(controller));
	const Case cases[] = {
		{ ui.Within(sparks, { "World Space" }), reinterpret_cast<std::uint8_t*>(&system->worldSpace) },
		{ ui.Within(controller, { "Cumulative" }), reinterpret_cast<std::uint8_t*>(&manager->cumulative) },
	};
	for (const Case& c : cases) {
		// A loaded file may hold any byte; a bool toggle of 2 would stay on.
		*c.byte = 2;
		ASSERT_TRUE(ui.Click(c.control)) << c.control.path;
		// The 2 reads as on, so the first click must turn the switch off and write 0. The second
		// must write exactly 1, not bring back the 2 or set other bits.
		EXPECT_EQ(*c.byte, 0) << c.control.path;
		ASSERT_TRUE(ui.Click(c.control)) << c.control.path;
		EXPECT_EQ(*c.byte, 1) << c.control.path;
	}
}
