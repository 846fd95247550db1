// The guard's 3D in the target panel's scene-graph editor: the effects node's
// extra data and controllers, and its particle system with a modifier of
// every class, two emitter meshes, three colliders and a modifier controller.
#include <gtest/gtest.h>

#include <cstring>

#include <fmt/format.h>
#include <game/Classes.h>

#include "Gui/SceneGraph/NiObjectEditor.h"
#include "TargetFixture.h"
#include "Utils/ClassRegistry.h"

using game::GameClass;

namespace
{
	// Starts each test with the guard's 3D open down to the particle system. SetUp finds the
	// effects node and its first child, and keeps both the game objects and their tree items, so a
	// test can compare what is drawn with the data behind it.
	class TargetScene : public vtltest::TargetFixture
	{
	protected:
		// The steps depend on each other: a tree item can be opened only after its parent is open.
		// A failed ASSERT ends SetUp, and GoogleTest then skips the test body, so the tests may
		// use the pointers unchecked.
		void SetUp() override
		{
			TargetFixture::SetUp();
			// As the plug-in does once the game's data is loaded.
			VTL::RegisterGameClasses();
			VTL::SNiObjectEditor::RegisterEditors();
			Pick(kGuard);
			ASSERT_EQ(Picked(), Guard());
			ASSERT_TRUE(OpenAll({ "3D" }));
			auto* root = static_cast<RE::NiNode*>(Guard()->Get3D());
			// The root's item is identified by the object's address, so its path can be built only
			// at run time.
			const vtlui::Item rootNode = Of({ "3D", "", vtlui::PathPart::Pointer(root) });
			ASSERT_TRUE(Open(rootNode));
			// Counts the children that exist, not the slots. With slots { A, null, Effects } the
			// label ends in ##1 although i is 2.
			int shown = 0;
			for (std::uint16_t i = 0; i < root->children.capacity; ++i) {
				RE::NiAVObject* child = root->children.data[i];
				if (child == nullptr) {
					continue;
				}
				if (std::strcmp(child->name.c_str(), "Effects") == 0) {
					effects = static_cast<RE::NiNode*>(child);
					node = ui.Within(rootNode, { fmt::format("[Child] <NiNode> Effects###Child##{}", shown) });
				}
				++shown;
			}
			// Without a child named "Effects", node would be an empty item and the steps below
			// would have nothing to open.
			ASSERT_NE(effects, nullptr);
			ASSERT_TRUE(Open(node));
			system = static_cast<RE::NiParticleSystem*>(effects->children.data[0]);
			sparks = ui.Within(node, { "[Child] <NiParticleSystem> Sparks###Child##0" });
			ASSERT_TRUE(Open(sparks));
		}

		// The modifier's tree node under the system, by its list position.
		vtlui::Item Modifier(std::uint32_t i) const
		{
			// The class name comes from the object itself and the index from the list, so
			// modifiers of the same class still get separate items. The index must be below the
			// list's size.
			return ui.Within(sparks, { fmt::format("[Modifier] <{}> ##{}", game::RowOf(game::ClassOf(system->modifiers.data[i])).name, i) });
		}
		// Finds the next modifier of exactly this class; derived classes do not match. Returns the
		// list's size when there is none, so compare the result with the size before using it as
		// an index.
		std::uint32_t IndexOf(GameClass type, std::uint32_t from = 0) const
		{
			for (std::uint32_t i = from; i < system->modifiers.size; ++i) {
				if (game::ClassOf(system->modifiers.data[i]) == type) {
					return i;
				}
			}
			return system->modifiers.size;
		}
		bool Drawn(const vtlui::Item& item) { return ui.Reveal(item).has_value(); }
		// A combo that is not drawn gives a fixed text, so the comparison fails with a readable
		// message.
		std::string Preview(const vtlui::Item& combo) { return Drawn(combo) ? ui.ComboPreview(combo) : "(not drawn)"; }
		// The panel is taller than its window: a node is scrolled to first.
		testing::AssertionResult Open(const vtlui::Item& item)
		{
			// This overload hides the fixture's Open inside the class. The check names the missing
			// item in the failure message.
			if (!ui.Reveal(item).has_value()) {
				return testing::AssertionFailure() << item.path << " is not drawn";
			}
			return ui.Open(item);
		}

		// Borrowed from the guard's 3D; the fixture does not own them.
		RE::NiNode* effects{ nullptr };
		RE::NiParticleSystem* system{ nullptr };
		vtlui::Item node;
		vtlui::Item sparks;
	};
}

TEST_F(TargetScene, TheEffectsShowEveryKindOfExtraDataAndTheControllerManagersSequencesAndPalette)
{
	std::vector<GameClass> kinds;
	for (std::uint16_t i = 0; i < effects->extraCount; ++i) {
		const RE::NiExtraData* extra = effects->extra[i];
		// One entry is added per slot, so a position in kinds is also the index in the item's
		// label. The furniture lookup below relies on that.
		kinds.push_back(game::ClassOf(extra));
		EXPECT_TRUE(Drawn(ui.Within(node, { fmt::format("[Extra Data] <{}> {}###Extra Data##{}", game::RowOf(kinds.back()).name, extra->name.c_str(), i) })))
			<< extra->name.c_str();
	}
	for (GameClass kind : { GameClass::StringExtraData, GameClass::IntegerExtraData, GameClass::ObjectFlagsExtraData, GameClass::FurnitureMarker }) {
		EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end()) << game::RowOf(kind).name;
	}
	const auto furniture = std::find(kinds.begin(), kinds.end(), GameClass::FurnitureMarker) - kinds.begin();
	const vtlui::Item markers = ui.Within(node, { fmt::format("[Extra Data] <BSFurnitureMarkerNode> FRN###Extra Data##{}", furniture) });
	ASSERT_TRUE(Open(markers));
	// Drawing the first component of each offset is enough to show that all three markers have a
	// row.
	for (const char* offset : { "Offset##0", "Offset##1", "Offset##2" }) {
		EXPECT_TRUE(Drawn(ui.Component(ui.Within(markers, { offset }), 0))) << offset;
	}

	EXPECT_TRUE(Drawn(ui.Within(node, { "[Contoller] <NiInterpController>##0" })));
	// Controllers share one numbering whatever their class, so the manager is ##1 after the
	// interpolator controller at ##0.
	const vtlui::Item manager = ui.Within(node, { "[Contoller] <NiControllerManager>##1" });
	ASSERT_TRUE(Open(manager));
	for (const char* entry : { "[Contoller Sequence] <NiControllerSequence> ##0", "[Contoller Sequence] <NiControllerSequence> ##1",
			 "[Object Palette] <NiDefaultAVObjectPalette>" }) {
		EXPECT_TRUE(Drawn(ui.Within(manager, { entry }))) << entry;
	}
}

TEST_F(TargetScene, TheParticleSystemListsAModifierOfEveryClassAndTwoOfOneNameEditApart)
{
	for (const game::ClassRow& row : game::ClassRows()) {
		// Goes through the class table instead of a fixed list: a new creatable modifier class
		// fails here until the scene contains one. Classes that cannot be created are left out.
		if (row.creatable && game::IsA(row.type, GameClass::PSysModifier)) {
			EXPECT_LT(IndexOf(row.type), system->modifiers.size) << row.name;
		}
	}
	for (std::uint32_t i = 0; i < system->modifiers.size; ++i) {
		EXPECT_TRUE(Drawn(Modifier(i))) << i;
	}
	EXPECT_TRUE(Drawn(ui.Within(sparks, { "[Particles Data] <NiPSysData>" })));

	const std::uint32_t first = IndexOf(GameClass::PSysGravityModifier);
	// The search resumes just after the first match. If there were no first match, this would also
	// return the size, so the one ASSERT below covers both.
	const std::uint32_t second = IndexOf(GameClass::PSysGravityModifier, first + 1);
	ASSERT_LT(second, system->modifiers.size);
	auto* a = static_cast<RE::NiPSysGravityModifier*>(system->modifiers.data[first]);
	auto* b = static_cast<RE::NiPSysGravityModifier*>(system->modifiers.data[second]);
	// The equal names are the point of the test: the two items can then be told apart only by
	// their index.
	ASSERT_STREQ(a->name.c_str(), b->name.c_str());
	const float strength = a->strength;
	ASSERT_TRUE(Open(Modifier(first)));
	// Both nodes stay open, so two "Strength" fields exist at once and the edit must reach the
	// second alone.
	ASSERT_TRUE(Open(Modifier(second)));
	ASSERT_TRUE(ui.SetValue(ui.Within(Modifier(second), { "Strength" }), "7.5"));
	EXPECT_EQ(b->strength, 7.5f);
	EXPECT_EQ(a->strength, strength);
}

TEST_F(TargetScene, TheMeshEmitterHasTwoShapesTheManagerThreeCollidersAndTheControllerItsModifier)
{
	const vtlui::Item mesh = Modifier(IndexOf(GameClass::PSysMeshEmitter));
	ASSERT_TRUE(Open(mesh));
	EXPECT_EQ(Preview(ui.Within(mesh, { "Emitter Mesh##0" })), "EmberA");
	EXPECT_EQ(Preview(ui.Within(mesh, { "Emitter Mesh##1" })), "EmberB");

	const vtlui::Item colliders = Modifier(IndexOf(GameClass::PSysColliderManager));
	ASSERT_TRUE(Open(colliders));
	// The number is the place in the list, not a count per class: the second spherical collider is
	// ##2 because the planar one takes ##1.
	for (const char* collider : { "[Collider] <NiPSysSphericalCollider>##0", "[Collider] <NiPSysPlanarCollider>##1",
			 "[Collider] <NiPSysSphericalCollider>##2" }) {
		EXPECT_TRUE(Drawn(ui.Within(colliders, { collider }))) << collider;
	}
	EXPECT_FALSE(Drawn(ui.Within(colliders, { "[Collider] <NiPSysSphericalCollider>##3" })));

	const vtlui::Item controller = ui.Within(sparks, { "[Contoller] <NiPSysModifierActiveCtlr>##0" });
	ASSERT_TRUE(Open(controller));
	// The combo shows the name of the modifier that the controller drives.
	EXPECT_EQ(Preview(ui.Within(controller, { "Modifier" })), "Box");
}
