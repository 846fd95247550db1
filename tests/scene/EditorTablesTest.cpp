// The scene-graph editors as tables: the controls of the scene object,
// shader and extra-data editors, each with the field it writes in the game
// object, its speed and its range, and whether the editor reports the change
// to its caller, walked through real frames on a graph of the test's own.
// The material types, texture sets and UV pairs: MaterialTablesTest.cpp.
#include <game/Materials.h>

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "ControlTable.h"
#include "FlagNames.h"
#include "SceneFixture.h"

namespace
{
	using game::GameClass;
	using vtlui::Act;
	using vtlui::Field;
	using vtlui::Node;

	using vtltest::Bit;

	// The objects the rows edit, in the order the table is given them.
	enum Object : int
	{
		// Each value is an index into the array that Table() builds, so a new object has to go to
		// the same place in both. The rows for the root's own controls leave the object out.
		kRoot,
		kBody,
		kProperty,
		kEmissive,
		kMaterial,
		kSparks,
		kBoard,
		kAlpha,
		kCollision,
		kController,
		kInteger,
		kMotion,
		kEffect,
		kMarker,
		kObjectFlags,
		kLod,
		kNote,
		kManager,
	};

	// Where the fields lie in the game's objects.
	constexpr std::size_t kName = 0x10;
	constexpr std::size_t kFlags = 0xF4;
	constexpr std::size_t kFadeAmount = 0x108;
	constexpr std::size_t kBillboardMode = 0x128;
	// The physics body's.
	constexpr std::size_t kRollingFriction = 0xD2;
	// The rolling friction before it is two bytes wide and ends where this float begins: 0xD2 + 2
	// = 0xD4. A write of four bytes there would spill into the friction.
	constexpr std::size_t kFriction = 0xD4;
	constexpr std::size_t kRestitution = 0xD8;
	constexpr std::size_t kInertia = 0x220;
	// Follows the three inertia floats at 0x220, 0x224 and 0x228 directly. It holds 1 / mass, so a
	// mass of 4 is found here as 0.25.
	constexpr std::size_t kInverseMass = 0x22C;

	// ImGui shows the text before the ### and hashes the id from the ### on, so the name can
	// change without closing the node. The number is the child's place under the root, which
	// follows the order of the AttachChild calls in SetUp: Shape 0, Sparks 1, Board 2, Glass 3,
	// Effect 4.
	constexpr const char* kShape = "[Child] <BSTriShape> Shape###Child##0";
	// With two # signs the whole label goes into the id and just the part from ## on stays hidden,
	// so the class name counts here.
	constexpr const char* kShaderProperty = "[Property] <BSLightingShaderProperty>##0";
	constexpr const char* kSparksEntry = "[Child] <NiParticleSystem> Sparks###Child##1";
	constexpr const char* kBoardEntry = "[Child] <NiBillboardNode> Board###Child##2";
	constexpr const char* kGlassEntry = "[Child] <BSTriShape> Glass###Child##3";
	// The three tree nodes down to the effect material, outermost first; the rows use them one by
	// one by index.
	constexpr const char* kEffectMaterial[] = { "[Child] <BSTriShape> Effect###Child##4", "[Property] <BSEffectShaderProperty>##0",
		"[Material] <BSEffectShaderMaterial>" };

	// Measures a field in a live object, so it also works for fields a base class declares, where
	// the layout is not written out as a number. The result counts from the pointer passed in,
	// which therefore has to be the address that Table() hands over for the same object.
	template <class T, class M>
	std::size_t OffsetOf(const T* object, const M* member)
	{
		return static_cast<std::size_t>(reinterpret_cast<const std::uint8_t*>(member) - reinterpret_cast<const std::uint8_t*>(object));
	}

	using FlagList = std::vector<std::pair<const char*, std::uint64_t>>;

	// Brings the 32-bit and 64-bit flag tables to one form for FlagRows: the name on the checkbox
	// and the bit it stands for.
	FlagList Listed(std::span<const vtltest::FlagName> names) { return { names.begin(), names.end() }; }

	// Click rows over the checkboxes of a flags tree, in the tree's order,
	// each turning its bit over in what the rows before it left (`flags`):
	// every box once, then every box back, so that each is clicked while
	// the boxes after it stand both ways. Of a 64-bit field the half that
	// holds the bit is read.
	std::vector<vtlui::ControlRow> FlagRows(const vtlui::RowPath& tree, int object, std::size_t offset, const FlagList& names,
		std::uint64_t flags)
	{
		std::vector<vtlui::ControlRow> rows;
		for (int pass = 0; pass < 2; ++pass) {
			for (const auto& [name, value] : names) {
				// Keeps the running value of the whole field, so the rows hold good only when
				// walked in this order with nothing else writing the field in between. With bits 1
				// and 2 and a start of 0 the four rows expect 1, 3, 2 and 0: after two passes the
				// field is back where it began.
				flags ^= value;
				// Picks the 32-bit word that holds the bit. For bit 59 the half is 1: the row
				// reads 4 bytes further on and expects the flags shifted down by 32, where the bit
				// is number 27. The flags of a 32-bit field all fall in half 0, so nothing past
				// the field is read.
				const int half = (value >> 32) != 0 ? 1 : 0;
				vtlui::RowPath path = tree;
				path.emplace_back(name);
				// The expected value travels as a double, which holds every 32-bit integer
				// exactly.
				rows.push_back({ .path = std::move(path), .act = Act::Click, .object = object,
					.offset = offset + 4 * static_cast<std::size_t>(half), .type = Field::U32,
					.value = static_cast<double>(static_cast<std::uint32_t>(flags >> (32 * half))), .reported = true });
			}
		}
		return rows;
	}

	// A combo's rows as the game names them, in the order the combo lists them.
	using Entries = std::vector<std::pair<const char*, std::uint32_t>>;
	// The values go up to 10 and so take four bits in the alpha property's flags: bits 1 to 4 for
	// the source and 5 to 8 for the destination. Bit 9, the testing switch, comes right after.
	const Entries kBlendModes = { { "kOne", 0 }, { "kZero", 1 }, { "kSrcColor", 2 }, { "kInvSrcColor", 3 }, { "kDestColor", 4 },
		{ "kInvDestColor", 5 }, { "kSrcAlpha", 6 }, { "kInvSrcAlpha", 7 }, { "kDestAlpha", 8 }, { "kInvDestAlpha", 9 },
		{ "kSrcAlphaSat", 10 } };
	// Eight values in three bits, 10 to 12 of the alpha flags, between the testing switch at bit 9
	// and the no-sorter switch at bit 13.
	const Entries kTestFunctions = { { "kAlways", 0 }, { "kLess", 1 }, { "kEqual", 2 }, { "kLessEqual", 3 }, { "kGreater", 4 },
		{ "kNotEqual", 5 }, { "kGreaterEqual", 6 }, { "kNever", 7 } };
	// Bit 0 is the wrap of T and bit 1 the wrap of S, so kWrapSClampT is 2 and kWrapSWrapT is 3.
	const Entries kClampModes = { { "kClampSClampT", 0 }, { "kClampSWrapT", 1 }, { "kWrapSClampT", 2 }, { "kWrapSWrapT", 3 } };

	// A pick row per entry of the combo, from the last to the first, so that
	// each changes a field whose bits start at 0: the value lands `shift`
	// bits up among the bits `others`, which stay.
	std::vector<vtlui::ControlRow> EntryRows(const vtlui::RowPath& combo, int object, std::size_t offset, Field type,
		const Entries& entries, int shift = 0, std::uint32_t others = 0)
	{
		std::vector<vtlui::ControlRow> rows;
		// Backwards, because a pick of the first entry, value 0, would change nothing in a field
		// that is still 0 and there would be no report to see. This way each pick differs from the
		// one before, and the last one leaves the bits at 0 again.
		for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
			// For kSrcAlpha, value 6, with a shift of 5 and 0x2201 as the other bits, the row
			// expects 0x2201 | 0xC0 = 0x22C1. A combo that wrote the whole field or the wrong bits
			// would miss that number.
			rows.push_back({ .path = combo, .act = Act::Combo, .input = entry->first, .object = object, .offset = offset,
				.type = type, .value = static_cast<double>(others | (entry->second << shift)), .reported = true });
		}
		return rows;
	}

	// The root with a collision body, a lit shape, a particle system, a
	// billboard node, a blended shape, two controllers and extra data.
	class EditorTables : public vtltest::RootFixture
	{
	protected:
		void SetUp() override
		{
			// Has to run first: it makes the root that everything below is attached to.
			RootFixture::SetUp();
			// The expected flags in the rows are worked out from 0, so the root must not keep the
			// flags it was made with.
			root->flags = 0;
			// Differs from the 0.25 that the row types, so that the row sees the field change.
			root->fadeAmount = 0.5f;

			body = static_cast<game::RigidBodyObject*>(game::NewObject(GameClass::RigidBody));
			// The fields of the graph are set by plain assignment, which counts nothing, so the
			// count that the holder of each object keeps is added by hand here and below.
			body->IncRefCount();
			collision = game::New<RE::NiCollisionObject>(GameClass::CollisionObject);
			// The way back from the collision object to its node; unlike the other links it takes
			// no count, which would make a ring of the two.
			collision->target = root;
			collision->body = body;
			collision->IncRefCount();
			root->collisionObject = collision;

			auto* shape = game::New<RE::BSTriShape>(GameClass::TriShape);
			// The names are part of the tree labels, so they have to agree with the label
			// constants above.
			RE::BSFixedString_Set(&shape->name, "Shape");
			property = game::New<RE::BSLightingShaderProperty>(GameClass::LightingShaderProperty);
			// Specular, refraction and soft lighting: every material control shows.
			property->flags = Bit(0) | Bit(15) | Bit(57);
			// The colour lies in a block of its own behind a pointer, which is why it is a
			// separate object in the table, with offsets 0, 4 and 8.
			property->emissiveColor = game::NewColor({ 1.0f, 0.5f, 0.0f });
			// The environment-map material has the lighting material's fields and the envmap scale
			// besides, so one object serves all the lighting rows.
			material = static_cast<RE::BSLightingShaderMaterialEnvmap*>(game::NewMaterial(GameClass::EnvmapMaterial));
			game::SetMaterial(property, material);
			property->IncRefCount();
			shape->properties[0] = property;
			game::AttachChild(root, shape);

			sparks = game::New<RE::NiParticleSystem>(GameClass::ParticleSystem);
			RE::BSFixedString_Set(&sparks->name, "Sparks");
			game::AttachChild(root, sparks);

			board = game::New<RE::NiBillboardNode>(GameClass::BillboardNode);
			RE::BSFixedString_Set(&board->name, "Board");
			game::AttachChild(root, board);

			auto* glass = game::New<RE::BSTriShape>(GameClass::TriShape);
			RE::BSFixedString_Set(&glass->name, "Glass");
			// An alpha property in the slot where the other shapes have their shader property: its
			// label ends in ##0 as theirs do.
			alpha = game::New<RE::NiAlphaProperty>(GameClass::AlphaProperty);
			alpha->IncRefCount();
			glass->properties[0] = alpha;
			game::AttachChild(root, glass);

			controller = game::New<RE::NiInterpController>(GameClass::InterpController);
			controller->IncRefCount();
			root->controllers = controller;
			manager = game::New<RE::NiControllerManager>(GameClass::ControllerManager);
			manager->IncRefCount();
			// The controllers form a linked list, and their place in it is the number in their
			// labels: the interpolating controller is ##0, the manager ##1.
			controller->next = manager;

			integer = game::New<RE::NiIntegerExtraData>(GameClass::IntegerExtraData);
			RE::BSFixedString_Set(&integer->name, "Count");
			RE::NiNamedObject_AddExtraData(root, integer);

			motion = game::New<RE::BSPSysLinearMotion>(GameClass::LinearMotion);
			// The order of the two calls sets the numbers in the labels: the linear motion is ##0,
			// the LOD modifier ##1.
			RE::NiParticleSystem_AddModifier(sparks, motion);
			lod = game::New<RE::BSPSysLODModifier>(GameClass::LODModifier);
			RE::NiParticleSystem_AddModifier(sparks, lod);

			auto* effectShape = game::New<RE::BSTriShape>(GameClass::TriShape);
			RE::BSFixedString_Set(&effectShape->name, "Effect");
			auto* effectProperty = game::New<RE::BSEffectShaderProperty>(GameClass::EffectShaderProperty);
			// A second material type beside the lighting one, with its own layout: its clamp mode
			// is a byte at 0x78, not 32 bits at 0x3C.
			effect = static_cast<RE::BSEffectShaderMaterial*>(game::NewMaterial(GameClass::EffectMaterial));
			game::SetMaterial(effectProperty, effect);
			effectProperty->IncRefCount();
			effectShape->properties[0] = effectProperty;
			game::AttachChild(root, effectShape);

			// Listed by name: "Count", "FRN", "Flags", "Note".
			furniture = game::New<RE::BSFurnitureMarkerNode>(GameClass::FurnitureMarker);
			RE::BSFixedString_Set(&furniture->name, "FRN");
			furniture->markers = static_cast<RE::BSFurnitureMarker*>(RE::malloc(sizeof(RE::BSFurnitureMarker)));
			*furniture->markers = { { 1.0f, 2.0f, 3.0f }, 0.5f, 1, 1 };
			// One marker, so its controls carry the suffix ##0. Its starting values differ from
			// what the rows put in, field by field.
			furniture->count = 1;
			RE::NiNamedObject_AddExtraData(root, furniture);
			objectFlags = game::New<RE::BSXFlags>(GameClass::ObjectFlagsExtraData);
			RE::BSFixedString_Set(&objectFlags->name, "Flags");
			RE::NiNamedObject_AddExtraData(root, objectFlags);
			note = game::New<RE::NiStringExtraData>(GameClass::StringExtraData);
			RE::BSFixedString_Set(&note->name, "Note");
			RE::NiNamedObject_AddExtraData(root, note);
			// Adds one for a frame in which the editors reported a change. The table reads the
			// running total through its reports callback, so it can tell from the difference
			// whether a control's change was reported.
			inScene = [this] { reports += editChanged ? 1 : 0; };
			// Draws the finished graph once, so that the first row finds its controls on the
			// screen.
			ui.Frame();
		}

		vtlui::ControlTable Table()
		{
			// In the order of the Object enum, since the rows use its values as indices. The
			// physics body is passed itself and not the object that wraps it, as the friction,
			// inertia and mass offsets count from there. The emissive colour and the furniture
			// marker are likewise the blocks their owners point to.
			const vtlui::ObjectBytes objects[] = { vtlui::Bytes(static_cast<RE::NiNode*>(root)), vtlui::Bytes(body->body),
				vtlui::Bytes(static_cast<RE::BSLightingShaderProperty*>(property)), vtlui::Bytes(property->emissiveColor),
				vtlui::Bytes(static_cast<RE::BSLightingShaderMaterialEnvmap*>(material)), vtlui::Bytes(sparks), vtlui::Bytes(board),
				vtlui::Bytes(alpha), vtlui::Bytes(collision), vtlui::Bytes(controller), vtlui::Bytes(integer), vtlui::Bytes(motion),
				vtlui::Bytes(effect), vtlui::Bytes(furniture->markers), vtlui::Bytes(objectFlags), vtlui::Bytes(lod),
				vtlui::Bytes(note), vtlui::Bytes(manager) };
			// Both callbacks hold the fixture, so the table is for use within the test that made
			// it. Paths in the rows start below the root's tree node; UnderRoot puts the part
			// above in front.
			return vtlui::ControlTable(
				ui, [this](const std::vector<vtlui::PathPart>& path) { return UnderRoot(path); },
				{ std::begin(objects), std::end(objects) }, { .reports = [this] { return reports; } });
		}

		// The class name is looked up from the material itself, so the label follows if SetUp
		// makes another class of material.
		std::string MaterialEntry() const
		{
			return fmt::format("[Material] <{}>", game::RowOf(game::ClassOf(reinterpret_cast<RE::NiObject*>(material))).name);
		}

		// Plain pointers into the graph under the root, kept for their addresses. The counts
		// belong to the graph, so the pointers are good as long as it stands.
		game::RigidBodyObject* body{ nullptr };
		RE::NiCollisionObject* collision{ nullptr };
		RE::BSLightingShaderProperty* property{ nullptr };
		RE::BSLightingShaderMaterialEnvmap* material{ nullptr };
		RE::NiParticleSystem* sparks{ nullptr };
		RE::NiBillboardNode* board{ nullptr };
		RE::NiAlphaProperty* alpha{ nullptr };
		RE::NiInterpController* controller{ nullptr };
		RE::NiIntegerExtraData* integer{ nullptr };
		RE::BSPSysLinearMotion* motion{ nullptr };
		RE::BSPSysLODModifier* lod{ nullptr };
		RE::BSEffectShaderMaterial* effect{ nullptr };
		RE::BSFurnitureMarkerNode* furniture{ nullptr };
		RE::BSXFlags* objectFlags{ nullptr };
		RE::NiStringExtraData* note{ nullptr };
		RE::NiControllerManager* manager{ nullptr };
		// The frames in which the editors reported a change.
		std::uint64_t reports{ 0 };
	};
}

TEST_F(EditorTables, SceneObjectControlsWriteTheirFieldsAtTheirSpeedsInTheirRanges)
{
	// The body's controls lie two tree nodes down, in the body's node inside the collision
	// object's.
	const auto inBody = [](const char* control) {
		return vtlui::RowPath{ Node("[Collision] <NiCollisionObject>"), Node("[Body] <bhkRigidBody>"), control };
	};
	// The rows share one graph and run in order, so a value includes what earlier rows left in its
	// field: the three flag clicks give 0x1, then 0x201, then 0x4000201. The mass row checks both
	// directions: 4 is stored as 0.25, and the control has to show 1 / 0.25 = 4 again. Text rows
	// give no number, as the typed text is what the field has to hold.
	std::vector<vtlui::ControlRow> rows = {
		{ .path = { "Name" }, .act = Act::Text, .input = "Altar", .offset = kName, .type = Field::Text, .reported = true },
		{ .path = { Node("Flags"), "kHidden" }, .act = Act::Click, .offset = kFlags, .type = Field::U32, .value = 0x1,
			.reported = true },
		{ .path = { Node("Flags"), "kSaveExternalGeometryData" }, .act = Act::Click, .offset = kFlags, .type = Field::U32,
			.value = 0x201, .reported = true },
		{ .path = { Node("Flags"), "kPreProcessedNode" }, .act = Act::Click, .offset = kFlags, .type = Field::U32,
			.value = 0x4000201, .reported = true },
		{ .path = { "Fade Amount" }, .input = "0.25", .offset = kFadeAmount, .value = 0.25, .format = "%.3f", .low = 0, .high = 1,
			.reported = true },

		// The body keeps the inverse of the mass that the game's setter is
		// given; the body's editor reports no change.
		{ .path = inBody("Mass"), .input = "4", .object = kBody, .offset = kInverseMass, .value = 0.25,
			.speed = 0.1f, .format = "%.3f",
			.shows = [](double inverse) { return static_cast<double>(1.0f / static_cast<float>(inverse)); } },
		{ .path = inBody("Inertia"), .input = "2.5", .component = 0, .object = kBody, .offset = kInertia, .value = 2.5, .speed = 0.1f,
			.format = "%.3f" },
		{ .path = inBody("Inertia"), .input = "-1.5", .component = 1, .object = kBody, .offset = kInertia + 4, .value = -1.5,
			.speed = 0.1f, .format = "%.3f" },
		{ .path = inBody("Inertia"), .input = "3.5", .component = 2, .object = kBody, .offset = kInertia + 8, .value = 3.5,
			.speed = 0.1f, .format = "%.3f" },
		{ .path = inBody("Friction"), .input = "0.75", .object = kBody, .offset = kFriction, .value = 0.75, .speed = 0.01f,
			.format = "%.3f" },
		{ .path = inBody("Restitution"), .input = "0.125", .object = kBody, .offset = kRestitution, .value = 0.125, .speed = 0.01f,
			.format = "%.3f" },
		// 0.5 is the float 0x3F000000: the field keeps its upper half.
		{ .path = inBody("Rolling Friction Multiplier"), .input = "0.5", .object = kBody, .offset = kRollingFriction,
			.type = Field::U16, .value = 0x3F00 },

		{ .path = { Node(kSparksEntry), "World Space" }, .act = Act::Click, .object = kSparks,
			.offset = OffsetOf(sparks, &sparks->worldSpace), .type = Field::U8, .value = 1, .reported = true },
		{ .path = { Node(kBoardEntry), "Billboard Mode" }, .act = Act::Combo, .input = "RotateAboutUp2", .object = kBoard,
			.offset = kBillboardMode, .type = Field::U16, .value = 9, .reported = true },
		{ .path = { Node(kBoardEntry), "Billboard Mode" }, .act = Act::Combo, .input = "RigidFaceCamera", .object = kBoard,
			.offset = kBillboardMode, .type = Field::U16, .value = 2, .reported = true },
	};
	// Every flag, turned over on what the rows above left.
	const auto flags = FlagRows({ Node("Flags") }, kRoot, kFlags, Listed(vtltest::kSceneObjectFlags), 0x4000201);
	// Placed last because the start value 0x4000201 is what the three flag clicks above leave.
	// Another click on a flag up there changes that number too.
	rows.insert(rows.end(), flags.begin(), flags.end());
	Table().Walk(rows);
}

TEST_F(EditorTables, ShaderControlsWriteTheirFieldsAtTheirSpeedsInTheirRanges)
{
	// The local name hides the fixture's material pointer, which is why the offsets below are
	// taken through this->material.
	const std::string material = MaterialEntry();
	// Prefixes the shape, its shader property and the material, so that a row names just the
	// control and, for a colour, the component's box.
	const auto inMaterial = [&](std::initializer_list<vtlui::RowPart> rest) {
		vtlui::RowPath path{ Node(kShape), Node(kShaderProperty), Node(material) };
		path.insert(path.end(), rest.begin(), rest.end());
		return path;
	};
	const auto inEffect = [](std::initializer_list<vtlui::RowPart> rest) {
		vtlui::RowPath path{ Node(kEffectMaterial[0]), Node(kEffectMaterial[1]), Node(kEffectMaterial[2]) };
		path.insert(path.end(), rest.begin(), rest.end());
		return path;
	};
	// The field is 64 bits wide and the rows read it as two words: bits 0 to 31 at this offset,
	// bits 32 to 63 four bytes later.
	const std::size_t flags = OffsetOf(property, &property->flags);
	const auto at = [&](const auto* field) { return OffsetOf(this->material, field); };
	// Colour boxes take 0 to 255 and the fields hold 0 to 1, so 51 typed is 51 / 255 = 0.2 stored.
	// Each component gets a number of its own, so that a swap of two would show. The flag rows
	// start from bits 0, 15 and 57 of SetUp: the low word becomes 0x8201 with bit 9, the high word
	// 0xA000000 with bit 59.
	std::vector<vtlui::ControlRow> rows = {
		{ .path = { Node(kShape), Node(kShaderProperty), Node("Flags"), "kCastShadows" }, .act = Act::Click, .object = kProperty,
			.offset = flags, .type = Field::U32, .value = static_cast<double>(Bit(0) | Bit(15) | Bit(9)), .reported = true },
		// The upper half of the 64 bits: bit 59 is bit 27 there.
		{ .path = { Node(kShape), Node(kShaderProperty), Node("Flags"), "kBackLighting" }, .act = Act::Click, .object = kProperty,
			.offset = flags + 4, .type = Field::U32, .value = static_cast<double>((Bit(57) | Bit(59)) >> 32), .reported = true },
		{ .path = { Node(kShape), Node(kShaderProperty), "Emissive Color", "##X" }, .input = "34", .object = kEmissive, .offset = 0,
			.value = 34.0 / 255.0, .reported = true },
		{ .path = { Node(kShape), Node(kShaderProperty), "Emissive Color", "##Y" }, .input = "51", .object = kEmissive, .offset = 4,
			.value = 51.0 / 255.0, .reported = true },
		{ .path = { Node(kShape), Node(kShaderProperty), "Emissive Color", "##Z" }, .input = "68", .object = kEmissive, .offset = 8,
			.value = 68.0 / 255.0, .reported = true },
		{ .path = { Node(kShape), Node(kShaderProperty), "Emissive Multiplier" }, .input = "1.5", .object = kProperty,
			.offset = OffsetOf(property, &property->emissiveMultiplier), .value = 1.5, .speed = 0.01f, .format = "%.3f",
			.reported = true },

		{ .path = inMaterial({ "Texture Clamp Mode" }), .act = Act::Combo, .input = "kWrapSClampT", .object = kMaterial,
			.offset = 0x3C, .type = Field::U32, .value = 2, .reported = true },
		{ .path = inMaterial({ "Specular Color", "##X" }), .input = "85", .object = kMaterial, .offset = 0x30 + 0,
			.value = 85.0 / 255.0, .reported = true },
		{ .path = inMaterial({ "Specular Color", "##Y" }), .input = "119", .object = kMaterial, .offset = 0x30 + 4,
			.value = 119.0 / 255.0, .reported = true },
		{ .path = inMaterial({ "Specular Color", "##Z" }), .input = "102", .object = kMaterial, .offset = 0x30 + 8,
			.value = 102.0 / 255.0, .reported = true },
		{ .path = inMaterial({ "Specular Power" }), .input = "40", .object = kMaterial, .offset = 0x58, .value = 40, .speed = 0.01f,
			.format = "%.3f", .reported = true },
		{ .path = inMaterial({ "Specular Color Scale" }), .input = "2.25", .object = kMaterial,
			.offset = at(&this->material->specularColorScale), .value = 2.25, .speed = 0.01f, .format = "%.3f", .reported = true },
		{ .path = inMaterial({ "Alpha" }), .input = "0.25", .object = kMaterial, .offset = 0x60, .value = 0.25, .format = "%.3f",
			.low = 0, .high = 1, .reported = true },
		{ .path = inMaterial({ "Refraction Power" }), .input = "0.375", .object = kMaterial,
			.offset = at(&this->material->refractionPower), .value = 0.375, .speed = 0.01f, .format = "%.3f", .reported = true },
		{ .path = inMaterial({ "Subsurface Light Rolloff" }), .input = "0.625", .object = kMaterial,
			.offset = at(&this->material->subsurfaceLightRolloff), .value = 0.625, .speed = 0.01f, .format = "%.3f",
			.reported = true },
		{ .path = inMaterial({ "Rim Light Power" }), .input = "3", .object = kMaterial, .offset = 0x6C, .value = 3, .speed = 0.01f,
			.format = "%.3f", .reported = true },
		{ .path = inMaterial({ "Envmap Scale" }), .input = "1.75", .object = kMaterial, .offset = 0x70, .value = 1.75, .speed = 0.01f,
			.format = "%.3f", .reported = true },

		{ .path = inEffect({ "Falloff Angle Range" }), .input = "0.5", .component = 0, .object = kEffect, .offset = 0x30, .value = 0.5,
			.speed = 0.1f, .format = "%.3f", .reported = true },
		{ .path = inEffect({ "Falloff Angle Range" }), .input = "0.25", .component = 1, .object = kEffect, .offset = 0x34,
			.value = 0.25, .speed = 0.1f, .format = "%.3f", .reported = true },
		{ .path = inEffect({ "Falloff Opacity Range" }), .input = "0.75", .component = 0, .object = kEffect, .offset = 0x38,
			.value = 0.75, .speed = 0.1f, .format = "%.3f", .reported = true },
		{ .path = inEffect({ "Falloff Opacity Range" }), .input = "0.125", .component = 1, .object = kEffect, .offset = 0x3C,
			.value = 0.125, .speed = 0.1f, .format = "%.3f", .reported = true },
		{ .path = inEffect({ "Base Color", "##X" }), .input = "153", .object = kEffect, .offset = 0x40, .value = 153.0 / 255.0,
			.reported = true },
		{ .path = inEffect({ "Base Color", "##Y" }), .input = "170", .object = kEffect, .offset = 0x44, .value = 170.0 / 255.0,
			.reported = true },
		{ .path = inEffect({ "Base Color", "##Z" }), .input = "187", .object = kEffect, .offset = 0x48, .value = 187.0 / 255.0,
			.reported = true },
		{ .path = inEffect({ "Base Color", "##W" }), .input = "204", .object = kEffect, .offset = 0x4C, .value = 204.0 / 255.0,
			.reported = true },
		{ .path = inEffect({ "Soft Falloff Depth" }), .input = "8", .object = kEffect, .offset = 0x60, .value = 8, .speed = 0.1f,
			.format = "%.3f", .reported = true },
		// The float after the soft falloff depth, which no other control edits.
		{ .path = inEffect({ "Base Color Scale" }), .input = "1.5", .object = kEffect, .offset = 0x64, .value = 1.5, .speed = 0.1f,
			.format = "%.3f", .reported = true },
		{ .path = inEffect({ "Texture Clamp Mode" }), .act = Act::Combo, .input = "kWrapSWrapT", .object = kEffect, .offset = 0x78,
			.type = Field::U8, .value = 3, .reported = true },
	};
	// Every flag, turned over on what the rows above left.
	FlagList names;
	// The position in the name table is the bit number, so the table needs an entry for each of
	// the 64 bits, in order.
	for (int i = 0; i < 64; ++i) {
		names.emplace_back(vtltest::kShaderFlagNames[i], Bit(i));
	}
	// The start value is SetUp's bits 0, 15 and 57 plus bits 9 and 59 from the two rows above. The
	// first of the 128 clicks clears bit 0, so it expects 0x8200 in the low word.
	const auto flagRows = FlagRows({ Node(kShape), Node(kShaderProperty), Node("Flags") }, kProperty, flags, names,
		Bit(0) | Bit(9) | Bit(15) | Bit(57) | Bit(59));
	// After the material rows for a second reason: the clicks turn off the specular, refraction
	// and soft-lighting bits, and the controls that depend on them would be gone.
	rows.insert(rows.end(), flagRows.begin(), flagRows.end());
	// Kept in a variable, as it is asked once more after the walk. The path with ##W is a real one
	// for a colour with alpha: the effect's Base Color has that box, at 0x4C.
	vtlui::ControlTable table = Table();
	table.Walk(rows);
	// The colours of three components have no alpha channel.
	EXPECT_FALSE(table.Drawn({ Node(kShape), Node(kShaderProperty), "Emissive Color", "##W" }));
	EXPECT_FALSE(table.Drawn(inMaterial({ "Specular Color", "##W" })));
}

TEST_F(EditorTables, ExtraDataControlsWriteTheirFieldsAtTheirSpeedsInTheirRanges)
{
	const vtlui::RowPart glass = Node(kGlassEntry);
	// The labels have to match the editor's letter for letter, since ImGui hashes the ids from
	// them.
	const vtlui::RowPart blend = Node("[Property] <NiAlphaProperty>##0");
	const vtlui::RowPart timing = Node("[Contoller] <NiInterpController>##0");
	// SetUp gives the modifiers no names, hence the blank between the class and the number.
	const vtlui::RowPart lines = Node("[Modifier] <BSPSysLinearMotion> ##0");
	const vtlui::RowPart level = Node("[Modifier] <BSPSysLODModifier> ##1");
	// The numbers follow the names in byte order: Count 0, FRN 1, Flags 2, Note 3. FRN precedes
	// Flags because a capital R sorts below a small l.
	const vtlui::RowPart frn = Node("[Extra Data] <BSFurnitureMarkerNode> FRN###Extra Data##1");
	const vtlui::RowPart bsx = Node("[Extra Data] <BSXFlags> Flags###Extra Data##2");
	// Six controls share this 16-bit field. Starting from 0, their rows build it up as 0x1, 0xD,
	// 0xED, 0x2ED, 0x12ED and 0x32ED, so each row also checks that its control leaves the others'
	// bits alone.
	const std::size_t blendFlags = OffsetOf(alpha, &alpha->flags);
	// Another shared 16-bit field: bit 0 is the animation type, bits 1 and 2 the cycle type, where
	// kClamp, value 2, gives 0x4, and the switches follow from bit 3 on. The rows go from 0x1
	// through 0x5 up to 0xFD.
	const std::size_t timingFlags = OffsetOf(controller, &controller->flags);
	// The marker's three floats are typed from z down to x and keep their own offsets 0x08, 0x04
	// and 0x00; heading follows at 0x0C, then two 16-bit types at 0x10 and 0x12. The heading's
	// limits are pi as the nearest float, hence 3.14159274. The last flag clicks leave 0x804 in
	// the collision object and 0x2800 in the object flags.
	std::vector<vtlui::ControlRow> rows = {
		{ .path = { glass, blend, "Alpha Threshold" }, .input = "128", .object = kAlpha, .offset = OffsetOf(alpha, &alpha->threshold),
			.type = Field::U8, .value = 128, .format = "%u", .low = 0, .high = 255, .clamped = true, .reported = true },
		{ .path = { glass, blend, "Enabled Blending" }, .act = Act::Click, .object = kAlpha, .offset = blendFlags, .type = Field::U16,
			.value = 0x1, .reported = true },
		{ .path = { glass, blend, "Source Blend Mode" }, .act = Act::Combo, .input = "kSrcAlpha", .object = kAlpha,
			.offset = blendFlags, .type = Field::U16, .value = 0x1 | (6 << 1), .reported = true },
		{ .path = { glass, blend, "Destination Blend Mode" }, .act = Act::Combo, .input = "kInvSrcAlpha", .object = kAlpha,
			.offset = blendFlags, .type = Field::U16, .value = 0x1 | (6 << 1) | (7 << 5), .reported = true },
		{ .path = { glass, blend, "Enabled Testing" }, .act = Act::Click, .object = kAlpha, .offset = blendFlags, .type = Field::U16,
			.value = 0x1 | (6 << 1) | (7 << 5) | 0x200, .reported = true },
		{ .path = { glass, blend, "Alpha Test Function" }, .act = Act::Combo, .input = "kGreater", .object = kAlpha,
			.offset = blendFlags, .type = Field::U16, .value = 0x1 | (6 << 1) | (7 << 5) | 0x200 | (4 << 10), .reported = true },
		{ .path = { glass, blend, "No Sorter" }, .act = Act::Click, .object = kAlpha, .offset = blendFlags, .type = Field::U16,
			.value = 0x1 | (6 << 1) | (7 << 5) | 0x200 | (4 << 10) | 0x2000, .reported = true },

		{ .path = { Node("[Collision] <NiCollisionObject>"), Node("Flags"), "kNotify" }, .act = Act::Click, .object = kCollision,
			.offset = 0x20, .type = Field::U32, .value = 0x4, .reported = true },
		{ .path = { Node("[Collision] <NiCollisionObject>"), Node("Flags"), "kDismemberLimb" }, .act = Act::Click,
			.object = kCollision, .offset = 0x20, .type = Field::U32, .value = 0x804, .reported = true },

		{ .path = { timing, "Anim Type" }, .act = Act::Combo, .input = "kAppInit", .object = kController, .offset = timingFlags,
			.type = Field::U16, .value = 0x1, .reported = true },
		{ .path = { timing, "Cycle Type" }, .act = Act::Combo, .input = "kClamp", .object = kController, .offset = timingFlags,
			.type = Field::U16, .value = 0x1 | (2 << 1), .reported = true },
		{ .path = { timing, "kActive" }, .act = Act::Click, .object = kController, .offset = timingFlags, .type = Field::U16,
			.value = 0x5 | 0x8, .reported = true },
		{ .path = { timing, "kPlayBackwards" }, .act = Act::Click, .object = kController, .offset = timingFlags, .type = Field::U16,
			.value = 0xD | 0x10, .reported = true },
		{ .path = { timing, "kManagerControlled" }, .act = Act::Click, .object = kController, .offset = timingFlags,
			.type = Field::U16, .value = 0x1D | 0x20, .reported = true },
		{ .path = { timing, "kComputeScaledTime" }, .act = Act::Click, .object = kController, .offset = timingFlags,
			.type = Field::U16, .value = 0x3D | 0x40, .reported = true },
		{ .path = { timing, "kForceUpdate" }, .act = Act::Click, .object = kController, .offset = timingFlags, .type = Field::U16,
			.value = 0x7D | 0x80, .reported = true },
		{ .path = { timing, "Frequency" }, .input = "2.5", .object = kController, .offset = OffsetOf(controller, &controller->frequency),
			.value = 2.5, .speed = 0.1f, .format = "%.3f", .reported = true },
		{ .path = { timing, "Phase" }, .input = "0.75", .object = kController, .offset = OffsetOf(controller, &controller->phase),
			.value = 0.75, .speed = 0.1f, .format = "%.3f", .reported = true },
		{ .path = { timing, "Start Time" }, .input = "1.25", .object = kController,
			.offset = OffsetOf(controller, &controller->startTime), .value = 1.25, .speed = 0.1f, .format = "%.3f", .reported = true },
		{ .path = { timing, "End Time" }, .input = "9.5", .object = kController, .offset = OffsetOf(controller, &controller->endTime),
			.value = 9.5, .speed = 0.1f, .format = "%.3f", .reported = true },
		// The manager's byte after the controller's fields.
		{ .path = { Node("[Contoller] <NiControllerManager>##1"), "Cumulative" }, .act = Act::Click, .object = kManager,
			.offset = 0x48, .type = Field::U8, .value = 1, .reported = true },

		{ .path = { Node("[Extra Data] <NiIntegerExtraData> Count###Extra Data##0"), "Value" }, .input = "42", .object = kInteger,
			.offset = OffsetOf(integer, &integer->value), .type = Field::I32, .value = 42, .speed = 1, .format = "%d",
			.reported = true },

		{ .path = { Node(kSparksEntry), lines, "Linear Velocity" }, .input = "12.5", .object = kMotion,
			.offset = OffsetOf(motion, &motion->linearVelocity), .value = 12.5, .speed = 1, .format = "%.3f", .reported = true },
		{ .path = { Node(kSparksEntry), lines, "Linear Rotation" }, .input = "-3.5", .object = kMotion,
			.offset = OffsetOf(motion, &motion->linearRotation), .value = -3.5, .speed = 1, .format = "%.3f", .reported = true },
		{ .path = { Node(kSparksEntry), lines, "Maximum Distance" }, .input = "250", .object = kMotion,
			.offset = OffsetOf(motion, &motion->maximumDistance), .value = 250, .speed = 1, .format = "%.3f", .reported = true },
		{ .path = { Node(kSparksEntry), level, "LOD Distance Range" }, .input = "100", .component = 0, .object = kLod, .offset = 0x30,
			.value = 100, .speed = 0.1f, .format = "%.3f", .reported = true },
		{ .path = { Node(kSparksEntry), level, "LOD Distance Range" }, .input = "400", .component = 1, .object = kLod, .offset = 0x34,
			.value = 400, .speed = 0.1f, .format = "%.3f", .reported = true },
		{ .path = { Node(kSparksEntry), level, "End Emit Scale" }, .input = "0.5", .object = kLod, .offset = 0x38, .value = 0.5,
			.speed = 0.1f, .format = "%.3f", .reported = true },
		{ .path = { Node(kSparksEntry), level, "Soft Falloff Depth" }, .input = "16", .object = kLod, .offset = 0x3C, .value = 16,
			.speed = 0.1f, .format = "%.3f", .reported = true },

		{ .path = { frn, "Offset##0" }, .input = "-40", .component = 2, .object = kMarker, .offset = 0x08, .value = -40, .speed = 1,
			.format = "%.3f", .reported = true },
		{ .path = { frn, "Offset##0" }, .input = "-0.5", .component = 1, .object = kMarker, .offset = 0x04, .value = -0.5, .speed = 1,
			.format = "%.3f", .reported = true },
		{ .path = { frn, "Offset##0" }, .input = "7", .component = 0, .object = kMarker, .offset = 0x00, .value = 7, .speed = 1,
			.format = "%.3f", .reported = true },
		{ .path = { frn, "Heading##0" }, .input = "1.25", .object = kMarker, .offset = 0x0C, .value = 1.25, .format = "%.3f",
			.low = -3.14159274, .high = 3.14159274, .reported = true },
		{ .path = { frn, "Animation Type##0" }, .act = Act::Combo, .input = "kLean", .object = kMarker, .offset = 0x10,
			.type = Field::U16, .value = 4, .reported = true },
		{ .path = { frn, "Entry Type##0" }, .act = Act::Combo, .input = "kUp", .object = kMarker, .offset = 0x12, .type = Field::U16,
			.value = 16, .reported = true },

		{ .path = { bsx, "kLights" }, .act = Act::Click, .object = kObjectFlags, .offset = OffsetOf(objectFlags, &objectFlags->value),
			.type = Field::U32, .value = 0x800, .reported = true },
		{ .path = { bsx, "kSearchedBreakable" }, .act = Act::Click, .object = kObjectFlags,
			.offset = OffsetOf(objectFlags, &objectFlags->value), .type = Field::U32, .value = 0x2800, .reported = true },

		{ .path = { Node("[Extra Data] <NiStringExtraData> Note###Extra Data##3"), "Value" }, .act = Act::Text, .input = "Lit at dusk",
			.object = kNote, .offset = OffsetOf(note, &note->value), .type = Field::Text, .reported = true },
	};
	// Every flag, turned over on what the rows above left.
	for (const auto& flags : { FlagRows({ Node("[Collision] <NiCollisionObject>"), Node("Flags") }, kCollision, 0x20,
								   Listed(vtltest::kCollisionFlags), 0x804),
			 FlagRows({ bsx }, kObjectFlags, OffsetOf(objectFlags, &objectFlags->value), Listed(vtltest::kObjectFlags), 0x2800) }) {
		// The start values 0x804 and 0x2800 above are what the click rows left, so these rows have
		// to come after them. The two lists touch different objects and could stand in either
		// order.
		rows.insert(rows.end(), flags.begin(), flags.end());
	}
	Table().Walk(rows);
}

TEST_F(EditorTables, EachEntryOfTheBlendTestAndClampCombosWritesItsOwnValue)
{
	const vtlui::RowPath blend = { Node(kGlassEntry), Node("[Property] <NiAlphaProperty>##0") };
	// Takes the path by value, so the control is added to a copy and the shared prefix stays as it
	// is for the next combo.
	const auto in = [](vtlui::RowPath path, const char* control) {
		path.emplace_back(control);
		return path;
	};
	// Blending, testing and no sorter on: each pick keeps them.
	constexpr std::uint32_t others = 0x1 | 0x200 | 0x2000;
	// Gives 0x2201, with the bits of all three combos at 0, which EntryRows needs for its first
	// pick to be a change.
	alpha->flags = others;
	// Set to 0 for the same reason: a material that started out at 3 would already hold
	// kWrapSWrapT, the entry picked first, and that pick would change nothing.
	material->textureClampMode = 0;
	effect->textureClampMode = 0;
	const std::size_t flags = OffsetOf(alpha, &alpha->flags);
	// The first path leads to the lighting material's combo, the second to the effect material's;
	// the control has the same name in both.
	const std::vector<vtlui::RowPath> clamps = {
		{ Node(kShape), Node(kShaderProperty), Node(MaterialEntry()), "Texture Clamp Mode" },
		{ Node(kEffectMaterial[0]), Node(kEffectMaterial[1]), Node(kEffectMaterial[2]), "Texture Clamp Mode" },
	};
	std::vector<vtlui::ControlRow> rows;
	// The three blend combos write one field and still expect the same other bits, because each
	// run ends with the entry of value 0. The source picks leave 0x2201 behind, and the
	// destination picks start from there. The clamp modes fill their fields alone, so they need no
	// shift and no other bits.
	for (const auto& entries : { EntryRows(in(blend, "Source Blend Mode"), kAlpha, flags, Field::U16, kBlendModes, 1, others),
			 EntryRows(in(blend, "Destination Blend Mode"), kAlpha, flags, Field::U16, kBlendModes, 5, others),
			 EntryRows(in(blend, "Alpha Test Function"), kAlpha, flags, Field::U16, kTestFunctions, 10, others),
			 // The lighting material's mode is 32 bits wide, the effect material's 8.
			 EntryRows(clamps[0], kMaterial, 0x3C, Field::U32, kClampModes),
			 EntryRows(clamps[1], kEffect, 0x78, Field::U8, kClampModes) }) {
		rows.insert(rows.end(), entries.begin(), entries.end());
	}
	// Walks 38 rows: 11 for each blend mode, 8 test functions and 4 for each clamp mode.
	Table().Walk(rows);
}
