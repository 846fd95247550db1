// A reference's 3D saved through the scene-graph editor's "Save" and loaded
// back through the NIF panel: the loaded graph against the original, field by
// field, with the streaming hooks in and without them.
#include <gmock/gmock.h>

#include <bit>
#include <filesystem>
#include <optional>

#include "GraphText.h"
#include "SceneFixture.h"

using testing::Contains;

namespace
{
	// Keeps the sign, the exponent and the top seven bits of the fraction. 0.5f is 0x3F000000, so
	// it gives 0x3F00 and loses nothing, because its lower half is zero.
	std::uint16_t UpperHalf(float value) { return static_cast<std::uint16_t>(std::bit_cast<std::uint32_t>(value) >> 16); }

	// Compared as a string with the text of a transform row, so the order of rotation rows,
	// translation and scale and the three decimals must match what GraphRows prints.
	constexpr const char* kIdentity = "(1.000 0.000 0.000) (0.000 1.000 0.000) (0.000 0.000 1.000) t(0.000 0.000 0.000) s1.000";

	// What the loaded graph shows for a row: the original's text, another text,
	// or anything but the original's.
	struct Expect
	{
		enum Kind
		{
			Same,
			Is,
			Differs
		} kind;
		// Read for Is alone; Same and Differs compare with the original's row and leave it null.
		const char* text{ nullptr };
	};
	constexpr Expect kSame{ Expect::Same };
	// Satisfied by any text unlike the original's, also by the empty string that Compare reads for
	// a row the loaded graph does not have.
	constexpr Expect kLacks{ Expect::Differs };
	constexpr Expect Is(const char* text) { return { Expect::Is, text }; }

	struct Row
	{
		// The key of the row in the maps from GraphRows. Compare requires it among the original's
		// rows.
		const char* name;
		Expect withHooks;
		Expect withoutHooks;  // what a save (and load) without the hooks gives
	};
	const Row kRows[] = {
		{ "root name", kSame, kSame },
		{ "root class", kSame, kSame },
		{ "root transform", Is(kIdentity), Is(kIdentity) },  // the fade node is saved at the identity
		{ "root flags", kSame, kSame },
		{ "children", kSame, kSame },
		{ "pillar children", kSame, kSame },
		{ "pillar transform", kSame, kSame },
		{ "pillar flags", kSame, kSame },
		{ "cap transform", kSame, kSame },
		{ "hidden flags", kSame, kSame },
		{ "cloth transform", kSame, kSame },
		{ "root extra data", kSame, kSame },
		{ "pillar extra data", kSame, kSame },
		// The load hooks clear bit 0x2 of the flag word and limit the byte to 64.
		{ "stream flags at 0x18", Is("5"), kSame },
		{ "stream byte at 0x32", Is("64"), kSame },
		{ "collision target", kSame, kSame },
		{ "rigid body record (240 bytes)", kSame, kLacks },
		// Without the record the load makes the game's default body.
		{ "body inverse mass", kSame, Is("1") },
		{ "body inertia", kSame, Is("1 1 1") },
		{ "body friction", kSame, Is("0.5") },
		{ "body restitution", kSame, Is("0.4") },
		{ "body rolling friction multiplier", kSame, Is("0000") },
		{ "shape class", kSame, kSame },
		{ "shape record", kSame, kLacks },
		{ "constraints", kSame, kSame },
		{ "collidable shape", kSame, kSame },
		{ "skin instance", kSame, kSame },
		{ "skin data bones", kSame, kSame },
		{ "skin partition", kSame, kSame },
		{ "skin root parent", kSame, kSame },
		{ "bones", kSame, kLacks },  // outside the graph: only the skin hook registers them
		{ "effects fields", kSame, kSame },
	};

	// Every object the graph holds, with its count.
	void Collect(const RE::NiObject* object, std::map<const RE::NiObject*, std::uint32_t>& counts)
	{
		// The map doubles as the visited set. Stopping at a known object ends cycles and records a
		// shared object once; null slots of the lists below end here too.
		if (object == nullptr || counts.contains(object)) {
			return;
		}
		// Must be entered before the fields are walked, or a link leading back to this object
		// would recurse without end.
		counts[object] = object->refCount;
		const game::GameClass type = game::ClassOf(object);
		for (const game::Field& field : game::FieldsOf(type)) {
			// Field offsets count bytes from the start of the object, hence the byte pointer.
			const auto* at = reinterpret_cast<const std::uint8_t*>(object) + field.offset;
			switch (field.kind) {
			case game::FieldKind::Owned:
			case game::FieldKind::Shared:
				Collect(*reinterpret_cast<RE::NiObject* const*>(at), counts);
				break;
			case game::FieldKind::Children: {
				const auto& children = *reinterpret_cast<const RE::NiTObjectArray<RE::NiAVObject>*>(at);
				for (std::uint16_t i = 0; i < children.size; ++i) {
					Collect(children.data[i], counts);
				}
				break;
			}
			case game::FieldKind::ExtraList: {
				const auto* named = static_cast<const RE::NiObjectNET*>(object);
				for (std::uint16_t i = 0; i < named->extraCount; ++i) {
					Collect(named->extra[i], counts);
				}
				break;
			}
			case game::FieldKind::BoneList: {
				const auto* skin = static_cast<const RE::NiSkinInstance*>(object);
				// The number of bones is kept in the skin data, not in the instance, so a skin
				// without data has no length to walk by and its bones are passed over.
				for (std::uint32_t i = 0; skin->skinData != nullptr && i < skin->skinData->bones; ++i) {
					Collect(skin->bones[i], counts);
				}
				break;
			}
			default:
				// Fields of the remaining kinds are not followed; an object reached through them
				// alone stays out of the map.
				break;
			}
		}
	}

	// A test calls Start first, which decides whether the streaming hooks are in, then
	// SaveAndLoad, which fills both row maps, then Compare with the same choice of hooks.
	class RoundTrip : public vtltest::SceneFixture
	{
	protected:
		// Saves the shrine's 3D through "Save" and loads it through the panel.
		void SaveAndLoad()
		{
			RE::NiNode* shrine = Shrine();
			// The rows are text taken before the save, so whatever the save does to the live graph
			// cannot alter what the loaded one is measured against.
			original = vtltest::GraphRows(shrine);
			liveTransform = shrine->local;
			std::map<const RE::NiObject*, std::uint32_t> before;
			Collect(shrine, before);

			// The frame lets the scene-graph editor draw the shrine before its node is looked up
			// by pointer.
			edited = shrine;
			ui.Frame();
			const vtlui::Item node = InScene({ "", vtlui::PathPart::Pointer(shrine) });
			ASSERT_TRUE(ui.Open(node));
			ASSERT_TRUE(ui.TypeInto(ui.Within(node, { "SavePath", "##TextEdit" }), "Data\\Meshes\\Shrine.nif"));
			ASSERT_TRUE(ui.Click(ui.Within(node, { "Save" })));
			ASSERT_TRUE(std::filesystem::exists(folders.game() / "Data" / "Meshes" / "Shrine.nif"));
			EXPECT_FALSE(std::filesystem::exists(folders.game() / "Data" / "Meshes" / "Shrine.nif.tmp"));

			// The live graph: its transform and every count as they were.
			EXPECT_EQ(vtltest::Text(shrine->local), vtltest::Text(liveTransform));
			std::map<const RE::NiObject*, std::uint32_t> after;
			Collect(shrine, after);
			// Compares the objects as well as their counts: a reference the save kept or dropped
			// fails here, and so does an object that joined or left the graph.
			EXPECT_EQ(after, before);

			edited = nullptr;
			ASSERT_TRUE(LoadInPanel("Data\\Meshes\\Shrine.nif"));
			RE::NiNode* panel = PanelNode();
			ASSERT_NE(panel, nullptr);
			ASSERT_EQ(panel->children.size, 1u);
			// The panel hangs the loaded root under a node of its own. The rows start at that
			// child, so the "root" rows of both maps describe the same object.
			loaded = vtltest::GraphRows(static_cast<RE::NiNode*>(panel->children.data[0]));
		}

		// The loaded graph's rigid body, under the panel's node.
		const game::RigidBodyObject* LoadedBody()
		{
			const RE::NiNode* panel = PanelNode();
			// Null when the panel does not hold exactly one child or that child has no collision
			// object. The result may also be null when the collision object names no body.
			if (panel == nullptr || panel->children.size != 1 || panel->children.data[0]->collisionObject == nullptr) {
				return nullptr;
			}
			return static_cast<const game::RigidBodyObject*>(panel->children.data[0]->collisionObject->body);
		}

		void Compare(bool hooks)
		{
			for (const Row& row : kRows) {
				SCOPED_TRACE(row.name);
				const Expect& expect = hooks ? row.withHooks : row.withoutHooks;
				// Indexing a map with a missing key adds an empty string, so a misspelled name
				// under Same would compare two empty texts and pass. This check stops that.
				ASSERT_TRUE(original.contains(row.name));
				switch (expect.kind) {
				case Expect::Same:
					EXPECT_EQ(loaded[row.name], original[row.name]);
					break;
				case Expect::Is:
					EXPECT_EQ(loaded[row.name], expect.text);
					break;
				case Expect::Differs:
					EXPECT_NE(loaded[row.name], original[row.name]);
					break;
				}
			}
		}

		std::map<std::string, std::string> original;
		std::map<std::string, std::string> loaded;
		RE::NiTransform liveTransform{};
	};
}

TEST_F(RoundTrip, WithTheHooksTheLoadedGraphHasEveryFieldOfTheSavedOne)
{
	Start(true);
	SaveAndLoad();
	Compare(true);
	// The fade root was moved to the identity only while it was written.
	EXPECT_NE(original["root transform"], kIdentity);
	// The effects hold an object of every class they are there to show.
	using game::GameClass;
	const std::string& effects = original["effects fields"];
	for (GameClass type : { GameClass::StringExtraData, GameClass::IntegerExtraData, GameClass::ObjectFlagsExtraData,
			 GameClass::FurnitureMarker, GameClass::InterpController, GameClass::Interpolator, GameClass::ControllerManager,
			 GameClass::ControllerSequence, GameClass::ObjectPalette, GameClass::ParticleSystem, GameClass::ParticleData, GameClass::PSysModifierCtlr,
			 GameClass::PSysSphereCollider, GameClass::PSysPlaneCollider, GameClass::TriShape }) {
		// The spaces on both sides make the whole class name match, not a part of a longer one.
		EXPECT_THAT(effects, testing::HasSubstr(fmt::format(" {} ", game::RowOf(type).name))) << game::RowOf(type).name;
	}
	for (const game::ClassRow& row : game::ClassRows()) {
		// Taken from the class table, so a creatable modifier class added there fails this test
		// until the effects hold an object of it.
		if (row.creatable && game::IsA(row.type, GameClass::PSysModifier)) {
			EXPECT_THAT(effects, testing::HasSubstr(fmt::format(" {} ", row.name))) << row.name;
		}
	}
}

TEST_F(RoundTrip, WithoutTheHooksTheSaveLacksTheRecordsAndTheBones)
{
	Start(false);
	SaveAndLoad();
	Compare(false);
}

TEST_F(RoundTrip, AnOpenSkinnedGraphLogsItsBonesAtEveryRegistration)
{
	Start(true);
	edited = Shrine();
	ui.Frame();
	ASSERT_TRUE(ui.Click(InScene({ "", vtlui::PathPart::Pointer(Shrine()) })));
	// Counted after the click, so the lines logged while the node was being opened are left out.
	const std::size_t before = log->lines().size();
	ui.RunFrames(3);
	const auto lines = log->lines();
	std::vector<std::string> added;
	for (std::size_t i = before; i < lines.size(); ++i) {
		added.push_back(lines[i].text);
	}
	const auto* skin = static_cast<RE::BSGeometry*>(const_cast<RE::NiAVObject*>(vtltest::FindNode(Shrine(), "Cloth")))->skinInstance;
	// One registration logs three lines: the number of bones, then the address of each of the two.
	const std::vector<std::string> frame = { "2", fmt::format("{}", static_cast<const void*>(skin->bones[0])),
		fmt::format("{}", static_cast<const void*>(skin->bones[1])) };
	std::vector<std::string> expected;
	for (int i = 0; i < 3; ++i) {
		expected.insert(expected.end(), frame.begin(), frame.end());
	}
	// Three frames give nine lines. The whole list is compared, so an extra line, a missing one or
	// another order fails.
	EXPECT_EQ(added, expected);
}

TEST_F(RoundTrip, EveryPhysicsValueEditedThroughTheBodysEditorComesBackFromTheFile)
{
	Start(true);
	edited = Shrine();
	ui.Frame();
	vtlui::Item body = InScene({ "", vtlui::PathPart::Pointer(Shrine()) });
	ASSERT_TRUE(ui.Open(body));
	for (const char* part : { "[Collision] <NiCollisionObject>", "[Body] <bhkRigidBody>" }) {
		body = ui.Within(body, { part });
		ASSERT_TRUE(ui.Open(body)) << part;
	}
	// Each value away from both the shrine's and the default body's.
	struct Edit
	{
		const char* label;
		int component;  // -1: a single value
		const char* text;
	};
	// Inertia is edited in its middle component alone, which lets the checks after the load show
	// that its neighbours kept their values.
	const Edit edits[] = { { "Mass", -1, "12.5" }, { "Friction", -1, "0.75" }, { "Restitution", -1, "0.25" },
		{ "Rolling Friction Multiplier", -1, "0.5" }, { "Inertia", 1, "6.5" } };
	for (const Edit& e : edits) {
		SCOPED_TRACE(e.label);
		const vtlui::Item control = ui.Within(body, { e.label });
		ASSERT_TRUE(ui.SetValue(e.component < 0 ? control : ui.Component(control, e.component), e.text));
	}
	const RE::hkpRigidBody* live = static_cast<const game::RigidBodyObject*>(Shrine()->collisionObject->body)->body;
	// The live body is checked before the save, so an edit that did not arrive is not mistaken for
	// a value the file lost. A mass of 12.5 is stored as its inverse, 0.08.
	ASSERT_EQ(live->motion.inverseMass, 1.0f / 12.5f);
	ASSERT_EQ(live->friction, 0.75f);
	ASSERT_EQ(live->restitution, 0.25f);
	ASSERT_EQ(live->rollingFrictionMultiplier, UpperHalf(0.5f));
	ASSERT_EQ(live->motion.inertia[1], 6.5f);

	// Takes the original's rows now, after the edits, so Compare measures the loaded graph against
	// the edited values.
	SaveAndLoad();
	Compare(true);
	// Hides the fixture's map of the same name for the rest of the test.
	const game::RigidBodyObject* loaded = LoadedBody();
	ASSERT_NE(loaded, nullptr);
	ASSERT_NE(loaded->body, nullptr);
	EXPECT_EQ(loaded->body->motion.inverseMass, 1.0f / 12.5f);
	EXPECT_EQ(loaded->body->friction, 0.75f);
	EXPECT_EQ(loaded->body->restitution, 0.25f);
	EXPECT_EQ(loaded->body->rollingFrictionMultiplier, UpperHalf(0.5f));
	// Components 0 and 2 were not edited and still have the shrine's 2 and 4; the default body
	// would have 1 in both.
	EXPECT_EQ(loaded->body->motion.inertia[0], 2.0f);
	EXPECT_EQ(loaded->body->motion.inertia[1], 6.5f);
	EXPECT_EQ(loaded->body->motion.inertia[2], 4.0f);
	// The loaded body's editor shows the edited values again.
	edited = nullptr;
	ui.Frame();
	vtlui::Item shown = Panel({ "", vtlui::PathPart::Pointer(PanelNode()) });
	ASSERT_TRUE(ui.Open(shown));
	for (const char* part : { "[Child] <BSFadeNode> ShrineRoot###Child##0", "[Collision] <NiCollisionObject>", "[Body] <bhkRigidBody>" }) {
		shown = ui.Within(shown, { part });
		ASSERT_TRUE(ui.Open(shown)) << part;
	}
	struct Shown
	{
		vtlui::Item control;
		const char* text;
	};
	// The mass is shown from the loaded inverse: 1 / 0.08 gives 12.500 again.
	const Shown values[] = { { ui.Within(shown, { "Mass" }), "12.500" }, { ui.Within(shown, { "Friction" }), "0.750" },
		{ ui.Within(shown, { "Restitution" }), "0.250" }, { ui.Within(shown, { "Rolling Friction Multiplier" }), "0.500" },
		{ ui.Component(ui.Within(shown, { "Inertia" }), 1), "6.500" } };
	for (const Shown& value : values) {
		ASSERT_TRUE(ui.Reveal(value.control).has_value()) << value.control.path;
		EXPECT_EQ(ui.ShownValue(value.control), value.text) << value.control.path;
	}
}
