// The choosers of another object of the edited tree: "None", then the
// stream's registered objects of the class or a class derived from it, in
// registration order, through real frames.
#include <gmock/gmock.h>

#include <algorithm>
#include <map>

#include "Gui/SceneGraph/TargetSelectors.h"
#include "SceneFixture.h"

using testing::ElementsAre;

namespace
{
	using namespace VTL::SNiObjectEditor;

	// T types the returned pointer while type chooses the class that is created, so the two must
	// agree. The extra count stands for the test's own raw pointer.
	template <class T>
	T* Named(game::GameClass type, const char* name)
	{
		T* object = game::New<T>(type);
		object->IncRefCount();
		RE::BSFixedString_Set(&object->name, name);
		return object;
	}

	// Builds one small scene and its stream, then drives a single chooser over them. Show installs
	// the closure that draws the chooser in each frame, Choose and Offered operate it through the
	// simulated input, and picked and the test's target variable hold the outcome.
	class TargetSelector : public vtltest::SceneFixture
	{
	protected:
		void SetUp() override
		{
			drawMainWindow = false;
			Start();
			// Root > Sparks (Spawn, Gravity), Holder > Embers, Mesh.
			root = Named<RE::NiNode>(game::GameClass::Node, "Root");
			sparks = Named<RE::NiParticleSystem>(game::GameClass::ParticleSystem, "Sparks");
			holder = Named<RE::NiNode>(game::GameClass::Node, "Holder");
			embers = Named<RE::NiParticleSystem>(game::GameClass::ParticleSystem, "Embers");
			mesh = Named<RE::BSTriShape>(game::GameClass::TriShape, "Mesh");
			spawn = Named<RE::NiPSysModifier>(game::GameClass::PSysSpawnModifier, "Spawn");
			gravity = Named<RE::NiPSysModifier>(game::GameClass::PSysGravityModifier, "Gravity");
			game::AttachChild(root, sparks);
			game::AttachChild(root, holder);
			game::AttachChild(holder, embers);
			game::AttachChild(root, mesh);
			RE::NiParticleSystem_AddModifier(sparks, spawn);
			RE::NiParticleSystem_AddModifier(sparks, gravity);
			stream = CreateStream();
			// Has to follow the attaching above, because registration covers what hangs below root
			// by then. The resulting order is what the tests expect, for example Sparks before
			// Embers and Spawn before Gravity.
			RE::RegisterStreamables(root, stream);
			context = { root, stream };
		}

		void TearDown() override
		{
			// The closure holds a reference to a local variable of the test body, which is gone by
			// now, and draws from the stream destroyed next. Clearing it first keeps a later frame
			// from using either.
			inScene = {};
			DestroyStream(stream);
		}

		// Binds the chooser to the caller's variable by reference, so a choice is written straight
		// into it and the variable must outlive the frames drawn. A second Show replaces the
		// first. The default filter refuses nothing.
		template <class T>
		void Show(T*& target, TargetFilter<T> filter = {})
		{
			// The chooser stands on the left of || so that it is drawn in every frame. With picked
			// on the left, the first pick would short-circuit the call and the chooser would
			// vanish. The result is latched because a pick is reported in one frame and read after
			// several.
			inScene = [this, &target, filter] { picked = TargetCombo<T>("Target", &context, target, &ObjectName<T>, filter) || picked; };
			ui.Frame();
		}

		// The entries of the open list, top to bottom, looked for among `names`.
		std::vector<std::string> Entries(const std::vector<std::string>& names)
		{
			std::vector<std::pair<float, std::string>> shown;
			const std::string popup = ui.TopPopup();
			// An entry is identified by its row and its label together, so each name is tried at
			// each row. Eight rows are enough for "None" and the seven objects of the scene.
			for (int i = 0; i < 8; ++i) {
				for (const std::string& name : names) {
					if (const auto rect = ui.Locate(ui.Find(popup, { i, name.c_str() }))) {
						shown.emplace_back(rect->Min.y, name);
					}
				}
			}
			// Hits were collected by row number. Sorting by the upper edge gives the order seen on
			// screen instead.
			std::sort(shown.begin(), shown.end());
			std::vector<std::string> order;
			for (const auto& [y, name] : shown) {
				order.push_back(name);
			}
			return order;
		}

		// Clears picked first, so that afterwards it tells of this choice alone. The index counts
		// rows with "None" as 0: in None, Sparks, Embers the last one is 2.
		testing::AssertionResult Choose(int index, const char* name)
		{
			picked = false;
			return ui.ChooseComboEntry(InScene({ "Target" }), { index, name });
		}

		// Opens the list, reads it and closes it again. A list that does not open gives a marker
		// text, which makes the caller's comparison fail with a readable reason. An entry with an
		// empty label is not among the names looked for and so is not reported.
		std::vector<std::string> Offered()
		{
			if (!ui.Click(InScene({ "Target" }))) {
				return { "(not opened)" };
			}
			auto entries = Entries({ "None", "Root", "Sparks", "Holder", "Embers", "Mesh", "Spawn", "Gravity" });
			// Closes without choosing, so the target stays as it was and the next click opens the
			// list anew.
			ui.PressKey(ImGuiKey_Escape);
			return entries;
		}

		// A snapshot of the reference counts by object address, to be compared as a whole before
		// and after an action.
		std::map<const RE::NiObject*, std::uint32_t> Counts() const
		{
			std::map<const RE::NiObject*, std::uint32_t> counts;
			for (const RE::NiObject* object : std::initializer_list<const RE::NiObject*>{ root, sparks, holder, embers, mesh, spawn, gravity }) {
				counts[object] = object->refCount;
			}
			return counts;
		}

		RE::NiNode* root{ nullptr };
		RE::NiParticleSystem* sparks{ nullptr };
		RE::NiNode* holder{ nullptr };
		RE::NiParticleSystem* embers{ nullptr };
		RE::BSTriShape* mesh{ nullptr };
		RE::NiPSysModifier* spawn{ nullptr };
		RE::NiPSysModifier* gravity{ nullptr };
		RE::NiStream* stream{ nullptr };
		NiObjectContext context{};
		bool picked{ false };
	};
}

TEST_F(TargetSelector, OffersNoneThenTheObjectsOfTheClassInRegistrationOrder)
{
	RE::NiParticleSystem* target = nullptr;
	Show(target);
	EXPECT_EQ(ui.ComboPreview(InScene({ "Target" })), "None");
	EXPECT_THAT(Offered(), ElementsAre("None", "Sparks", "Embers"));
	EXPECT_FALSE(picked);
}

TEST_F(TargetSelector, OffersAnObjectWhoseBaseClassIsTheOneLookedFor)
{
	RE::NiAVObject* scene = nullptr;
	Show(scene);
	EXPECT_THAT(Offered(), ElementsAre("None", "Root", "Sparks", "Holder", "Embers", "Mesh"));
	// The class looked for follows from the type of the target pointer. Narrowing from NiAVObject
	// to NiNode drops Sparks, Embers and Mesh from the same stream.
	RE::NiNode* node = nullptr;
	Show(node);
	EXPECT_THAT(Offered(), ElementsAre("None", "Root", "Holder"));
	RE::NiPSysModifier* modifier = nullptr;
	Show(modifier);
	EXPECT_THAT(Offered(), ElementsAre("None", "Spawn", "Gravity"));
	RE::NiPSysSpawnModifier* spawnOnly = nullptr;
	Show(spawnOnly);
	EXPECT_THAT(Offered(), ElementsAre("None", "Spawn"));
	RE::BSTriShape* shape = nullptr;
	Show(shape);
	EXPECT_THAT(Offered(), ElementsAre("None", "Mesh"));
}

TEST_F(TargetSelector, NoneAndARepickOfTheTargetBothReportAChange)
{
	RE::NiParticleSystem* target = embers;
	Show(target);
	EXPECT_EQ(ui.ComboPreview(InScene({ "Target" })), "Embers");
	ASSERT_TRUE(Choose(0, "None"));
	EXPECT_TRUE(picked);
	EXPECT_EQ(target, nullptr);
	ASSERT_TRUE(Choose(1, "Sparks"));
	EXPECT_TRUE(picked);
	EXPECT_EQ(target, sparks);
	// Sparks is already the target. Choose has reset picked, so its being true again comes from
	// this second pick.
	ASSERT_TRUE(Choose(1, "Sparks"));
	EXPECT_TRUE(picked);
	EXPECT_EQ(target, sparks);
	EXPECT_EQ(ui.ComboPreview(InScene({ "Target" })), "Sparks");
}

TEST_F(TargetSelector, ATargetOutsideTheStreamKeepsItsPreviewUntilAnotherIsPicked)
{
	// Named but neither attached nor registered, so the list cannot offer it. The preview still
	// shows its name because that is read from the target itself.
	auto* elsewhere = Named<RE::NiParticleSystem>(game::GameClass::ParticleSystem, "Elsewhere");
	RE::NiParticleSystem* target = elsewhere;
	Show(target);
	EXPECT_EQ(ui.ComboPreview(InScene({ "Target" })), "Elsewhere");
	EXPECT_THAT(Offered(), ElementsAre("None", "Sparks", "Embers"));
	EXPECT_EQ(target, elsewhere);
	ASSERT_TRUE(Choose(2, "Embers"));
	EXPECT_EQ(target, embers);
	// Gives back the count taken in Named. By now the target is embers, so no later frame reads
	// this object.
	elsewhere->DecRefCount();
}

TEST_F(TargetSelector, WithoutAStreamOrWithAnEmptyOneOnlyNoneIsOffered)
{
	RE::NiParticleSystem* target = nullptr;
	context.stream = nullptr;
	Show(target);
	EXPECT_THAT(Offered(), ElementsAre("None"));
	RE::NiStream* empty = CreateStream();
	// The closure passes the address of context, so the new stream takes effect in the next frame
	// without another Show.
	context.stream = empty;
	EXPECT_THAT(Offered(), ElementsAre("None"));
	// Put back before the empty stream is destroyed, so that the chooser is not left with a
	// dangling stream.
	context.stream = stream;
	DestroyStream(empty);
}

TEST_F(TargetSelector, TheFilterLeavesOutWhatItRefusesAndAnUnnamedObjectShowsAnEmptyText)
{
	RE::BSFixedString_Set(&spawn->name, nullptr);
	RE::NiPSysModifier* target = nullptr;
	// T is spelled out because it cannot be deduced from a lambda.
	Show<RE::NiPSysModifier>(target, [this](RE::NiPSysModifier* m) { return m != gravity; });
	// Spawn is in the list too, but with an empty label that Offered does not look for. The lines
	// below find it at row 1.
	EXPECT_THAT(Offered(), ElementsAre("None"));
	ASSERT_TRUE(ui.Click(InScene({ "Target" })));
	EXPECT_TRUE(ui.Locate(ui.Find(ui.TopPopup(), { 1, "" })).has_value());
	EXPECT_FALSE(ui.Locate(ui.Find(ui.TopPopup(), { 2, "Gravity" })).has_value());
	ui.PressKey(ImGuiKey_Escape);
	ASSERT_TRUE(Choose(1, ""));
	EXPECT_EQ(target, spawn);
	EXPECT_EQ(ui.ComboPreview(InScene({ "Target" })), "");
}

TEST_F(TargetSelector, EachObjectIsHeldByOneMoreCountWhileItIsTested)
{
	const auto before = Counts();
	std::map<const RE::NiObject*, std::uint32_t> seen;
	RE::NiPSysModifier* target = nullptr;
	Show<RE::NiPSysModifier>(target, [&seen](RE::NiPSysModifier* m) {
		seen[m] = m->refCount;
		return true;
	});
	EXPECT_THAT(Offered(), ElementsAre("None", "Spawn", "Gravity"));
	// The map is keyed by object, so tests repeated over several frames overwrite the same two
	// entries.
	ASSERT_EQ(seen.size(), 2u);
	EXPECT_EQ(seen[spawn], before.at(spawn) + 1);
	EXPECT_EQ(seen[gravity], before.at(gravity) + 1);
	// The count added for the filter call has been given back once the list is closed.
	EXPECT_EQ(Counts(), before);
}

TEST_F(TargetSelector, ChoosingChangesNoReferenceCount)
{
	const auto before = Counts();
	// The target is a plain pointer. Setting it to Holder and then back to null must neither take
	// nor drop a count.
	RE::NiAVObject* target = nullptr;
	Show(target);
	EXPECT_THAT(Offered(), ElementsAre("None", "Root", "Sparks", "Holder", "Embers", "Mesh"));
	ASSERT_TRUE(Choose(3, "Holder"));
	EXPECT_EQ(target, holder);
	ASSERT_TRUE(Choose(0, "None"));
	EXPECT_EQ(Counts(), before);
}
