// The particle editors as tables: every control of the modifiers, emitters,
// field modifiers, colliders and the modifier controller, with the field it
// writes in the game object, its speed and its range, and that its change is
// reported by the editor, walked through real frames on a particle system of
// the test's own; then the controls shown only while a switch is on. The
// directions handed to the game's setter, which keeps them of length 1, are
// walked for their field only; the setters, the collider list's removal and
// adding have tests of their own.
#include <cstddef>
#include <initializer_list>
#include <iterator>

#include "ControlTable.h"
#include "SceneFixture.h"

namespace
{
	using game::GameClass;
	using vtlui::Act;
	using vtlui::ControlRow;
	using vtlui::Field;
	using vtlui::Node;
	using vtlui::RowPath;
	using vtlui::RowPart;

	// The label ends in the child's number, 0: SetUp attaches Sparks ahead of Embers and the two
	// shapes.
	constexpr const char* kSparks = "[Child] <NiParticleSystem> Sparks###Child##0";

	// The system's modifiers in list order, with the labels of their tree
	// nodes: a modifier is no named object, its list label shows no name.
	struct Modifier
	{
		// The key that Of searches by, and the class SetUp creates the modifier from.
		GameClass type;
		const char* node;
	};
	// An entry's position here is used three ways: as the number that ends its label, as the
	// modifier's index in the system's list and as the object number of its rows. The spawn
	// modifier, for instance, is entry 6, labelled ##6, and Of gives 6 for it. An entry put in the
	// middle moves those after it, so their labels have to be renumbered too. A class may stand
	// here only once, because Of stops at the first match.
	constexpr Modifier kModifiers[] = {
		{ GameClass::PSysGravityModifier, "[Modifier] <NiPSysGravityModifier> ##0" },
		{ GameClass::PSysCylinderEmitter, "[Modifier] <NiPSysCylinderEmitter> ##1" },
		{ GameClass::PSysBoxEmitter, "[Modifier] <NiPSysBoxEmitter> ##2" },
		{ GameClass::PSysSphereEmitter, "[Modifier] <NiPSysSphereEmitter> ##3" },
		{ GameClass::PSysMeshEmitter, "[Modifier] <NiPSysMeshEmitter> ##4" },
		{ GameClass::PSysSpawnOnDeath, "[Modifier] <BSPSysSpawnOnDeathModifier> ##5" },
		{ GameClass::PSysSpawnModifier, "[Modifier] <NiPSysSpawnModifier> ##6" },
		{ GameClass::PSysBombModifier, "[Modifier] <NiPSysBombModifier> ##7" },
		{ GameClass::PSysDragModifier, "[Modifier] <NiPSysDragModifier> ##8" },
		{ GameClass::PSysRotationModifier, "[Modifier] <NiPSysRotationModifier> ##9" },
		{ GameClass::PSysUpdateSkip, "[Modifier] <BSPSysUpdateSkipModifier> ##10" },
		{ GameClass::PSysColorModifier, "[Modifier] <BSPSysSimpleColorModifier> ##11" },
		{ GameClass::PSysGrowFadeModifier, "[Modifier] <NiPSysGrowFadeModifier> ##12" },
		{ GameClass::PSysFrameAnimation, "[Modifier] <BSPSysFrameAnimationModifier> ##13" },
		{ GameClass::PSysUpdateDeltaTime, "[Modifier] <BSPSysUpdateDeltaTimeModifier> ##14" },
		{ GameClass::PSysFrequency, "[Modifier] <NiPSysTurbulenceFieldModifier> ##15" },
		{ GameClass::PSysDirection, "[Modifier] <NiPSysGravityFieldModifier> ##16" },
		{ GameClass::PSysRadialType, "[Modifier] <NiPSysRadialFieldModifier> ##17" },
		{ GameClass::PSysUseDirection, "[Modifier] <NiPSysDragFieldModifier> ##18" },
		{ GameClass::PSysAirFriction, "[Modifier] <NiPSysAirFieldModifier> ##19" },
		{ GameClass::PSysDirectionSetter, "[Modifier] <BSWindModifier> ##20" },
		{ GameClass::PSysColliderManager, "[Modifier] <NiPSysColliderManager> ##21" },
	};
	// There are 22 entries, numbered 0 to 21, so the objects that are no modifiers start at 22.
	constexpr int kModifierCount = static_cast<int>(std::size(kModifiers));

	// The objects the rows edit: the modifiers in list order, then these.
	enum Object : int
	{
		// These continue the modifiers' numbers: 22 for the array, then 23, 24 and 25. Table
		// pushes its objects in this same order, and a row finds its object by this number alone,
		// so the two have to change together.
		kMeshes = kModifierCount,  // the mesh emitter's array of shapes
		kController,
		kSphereCollider,
		kPlaneCollider,
	};

	// The modifier of the class, as the object the rows edit.
	constexpr int Of(GameClass type)
	{
		// A linear search that can run at compile time, which lets the tests hold the results as
		// constants. A class that is not in the table gives kModifierCount, which is one past the
		// last entry and equal to kMeshes, so callers pass only classes listed above.
		int i = 0;
		while (i < kModifierCount && kModifiers[i].type != type) {
			++i;
		}
		return i;
	}

	// In the order in which SetUp links the colliders: index 0 is the sphere and index 1 the
	// plane, as InCollider expects.
	constexpr const char* kColliders[] = { "[Collider] <NiPSysSphericalCollider>##0", "[Collider] <NiPSysPlanarCollider>##1" };
	constexpr const char* kControllerNode = "[Contoller] <NiPSysModifierActiveCtlr>##0";

	// Kept as a float: widened to Slider's double, it is still the float nearest to two pi, not
	// the closer double.
	constexpr float kTwoPi = 6.2831855f;

	// Builds the way to a control from the system's tree node down. The entries of `nodes` are
	// wrapped as tree nodes, while those of `control` are appended as they are. InCollider(1, {
	// "Width" }) thus gives four parts: Sparks, the collider manager, the plane collider and
	// "Width".
	RowPath Path(std::initializer_list<RowPart> nodes, std::initializer_list<RowPart> control)
	{
		RowPath path{ Node(kSparks) };
		for (const RowPart& node : nodes) {
			path.push_back(Node(node.part));
		}
		path.insert(path.end(), control.begin(), control.end());
		return path;
	}
	// A control of the modifier of the class; a colour's channel as a second part.
	RowPath In(GameClass type, std::initializer_list<RowPart> control)
	{
		// In(PSysColorModifier, { "Colors[0]", "##X" }) leads through Sparks and the node ending
		// in ##11 to the X channel of the first colour.
		return Path({ kModifiers[Of(type)].node }, control);
	}
	// Goes one tree node deeper than In, because a collider is listed beneath its manager. The
	// index is that of kColliders, 0 or 1.
	RowPath InCollider(int index, std::initializer_list<RowPart> control)
	{
		return Path({ kModifiers[Of(GameClass::PSysColliderManager)].node, kColliders[index] }, control);
	}

	// The kinds of control the editors draw; each change is reported by the editor.

	// A float drag, "%.3f" without bounds, or component `component` of a vector drag.
	ControlRow Drag(RowPath path, const char* input, int object, std::size_t offset, double value, float speed, int component = -1)
	{
		// For a vector, `offset` is the place of the component itself, not of the vector's start:
		// the Bomb Axis row has component 1 at 0x3C, so its vector begins at 0x38. A `component`
		// of -1 stands for a plain float. The field type is left at the row's default.
		return { .path = std::move(path), .input = input, .component = component, .object = object, .offset = offset, .value = value,
			.speed = speed, .format = "%.3f", .reported = true };
	}
	// An unsigned 16-bit drag in the default format, without bounds.
	ControlRow U16Drag(RowPath path, const char* input, int object, std::size_t offset, double value, float speed, int component = -1)
	{
		// Components lie two bytes apart here: Spawn Number Range has component 0 at 0x38 and
		// component 1 at 0x3A.
		return { .path = std::move(path), .input = input, .component = component, .object = object, .offset = offset,
			.type = Field::U16, .value = value, .speed = speed, .format = "%u", .reported = true };
	}
	// A slider from 0, "%.3f"; typed values pass its ends.
	ControlRow Slider(RowPath path, const char* input, int object, std::size_t offset, double value, double high)
	{
		// No speed is given, unlike for a drag; the row states the range instead, such as 0 to 1
		// for a probability or 0 to kTwoPi for a declination.
		return { .path = std::move(path), .input = input, .object = object, .offset = offset, .value = value, .format = "%.3f",
			.low = 0, .high = high, .reported = true };
	}
	// A checkbox on a byte, clicked on.
	ControlRow Box(RowPath path, int object, std::size_t offset)
	{
		// A click flips the box, so the expected 1 holds only if the byte was 0 before. That is
		// why the Active row is on the gravity modifier and not on the spawn modifier, which SetUp
		// makes active.
		return { .path = std::move(path), .act = Act::Click, .object = object, .offset = offset, .type = Field::U8, .value = 1,
			.reported = true };
	}
	// A name table's combo on a 32-bit field.
	ControlRow Combo(RowPath path, const char* entry, int object, std::size_t offset, Field type, double value)
	{
		// The caller names the field's type because the combos differ: Order is written as an
		// unsigned 32-bit value, the other types as signed ones.
		return { .path = std::move(path), .act = Act::Combo, .input = entry, .object = object, .offset = offset, .type = type,
			.value = value, .reported = true };
	}
	// A chooser of an object of the tree, its entries numbered from "None", 0.
	ControlRow Chooser(RowPath path, int entry, const char* name, int object, std::size_t offset, const void* pointer)
	{
		// The entry number depends on what a chooser offers, not on the object alone. MeshB is 4
		// among all the objects of the tree but 2 among the shapes. `pointer` is the address the
		// field must hold after the choice.
		return { .path = std::move(path), .act = Act::Combo, .input = name, .entry = entry, .object = object, .offset = offset,
			.type = Field::Pointer, .pointer = pointer, .reported = true };
	}
	// A colour channel typed as a byte, written as a float.
	ControlRow Channel(RowPath path, const char* input, int object, std::size_t offset, double value)
	{
		// The value is the typed byte divided by 255, so "153" is expected as 0.6 and "255" as 1.
		// `offset` is that of the single channel, four bytes for each channel past the first.
		return { .path = std::move(path), .input = input, .object = object, .offset = offset, .value = value, .reported = true };
	}

	// The root holds "Sparks" with one modifier of each class, a controller
	// and two colliders, "Embers" and the shapes "MeshA" and "MeshB", which
	// the mesh emitter holds. Only the spawn modifier, "Spawn", is active.
	class ParticleEditorTables : public vtltest::RootFixture
	{
	protected:
		// Builds the whole scene before the first frame. The steps depend on each other: the
		// modifiers must be in the list before Edited can find the spawn modifier, the mesh
		// emitter and the collider manager, and the shapes must exist before the emitter's array
		// takes them.
		void SetUp() override
		{
			RootFixture::SetUp();
			sparks = game::New<RE::NiParticleSystem>(GameClass::ParticleSystem);
			RE::BSFixedString_Set(&sparks->name, "Sparks");
			// The order of attaching decides the entry numbers in the choosers. Those offering any
			// object count Root 1, Sparks 2, MeshA 3, MeshB 4 and Embers 5; the shapes come before
			// Embers because they are met through the mesh emitter of Sparks. The Target chooser
			// offers particle systems, so there Embers is 2.
			game::AttachChild(root, sparks);
			embers = game::New<RE::NiParticleSystem>(GameClass::ParticleSystem);
			RE::BSFixedString_Set(&embers->name, "Embers");
			game::AttachChild(root, embers);
			// Taken by reference so that the new shape lands in the array; the element's own
			// address then tells the first from the second for its name.
			for (auto*& mesh : meshes) {
				mesh = game::New<RE::BSTriShape>(GameClass::TriShape);
				RE::BSFixedString_Set(&mesh->name, &mesh == &meshes[0] ? "MeshA" : "MeshB");
				game::AttachChild(root, mesh);
			}
			for (const Modifier& entry : kModifiers) {
				// Created with the game class of the entry but held as the base type, so the
				// pointer's C++ type says nothing of the object's real size.
				auto* modifier = game::New<RE::NiPSysModifier>(entry.type);
				modifier->target = sparks;
				// Edited relies on the list keeping the order of these calls, which is the order
				// of kModifiers.
				RE::NiParticleSystem_AddModifier(sparks, modifier);
			}
			spawn = Edited(GameClass::PSysSpawnModifier);
			RE::BSFixedString_Set(&spawn->name, "Spawn");
			// The controller's chooser offers active modifiers only, so this makes Spawn its one
			// entry after "None".
			spawn->active = true;

			auto* emitter = static_cast<RE::NiPSysMeshEmitter*>(Edited(GameClass::PSysMeshEmitter));
			// Room for two pointers from the game's own allocator, as the array becomes part of a
			// game object. Table watches the same two pointers as object kMeshes.
			emitter->meshes = static_cast<RE::BSTriShape**>(RE::malloc(2 * sizeof(void*)));
			for (std::uint16_t i = 0; i < 2; ++i) {
				// The array holds plain pointers, so storing one counts no reference by itself.
				// Each element needs its own, since choosing another shape in the editor gives up
				// the reference of the old one.
				meshes[i]->IncRefCount();
				emitter->meshes[i] = meshes[i];
			}
			emitter->meshCount = 2;

			controller = game::New<RE::NiPSysModifierCtlr>(GameClass::PSysModifierCtlr);
			// The system's field is a plain pointer as well, so the reference it stands for is
			// counted by hand.
			controller->IncRefCount();
			sparks->controllers = controller;

			// The sphere goes first and the plane second; kColliders, the Object numbers and Table
			// all build on this order.
			colliders = vtltest::LinkColliders(static_cast<RE::NiPSysColliderManager*>(Edited(GameClass::PSysColliderManager)),
				{ GameClass::PSysSphereCollider, GameClass::PSysPlaneCollider });
			// Runs while a frame is drawn and adds one when the edit reported a change in it. The
			// count only grows, so a change shows as a difference between two readings.
			inScene = [this] { reports += editChanged ? 1 : 0; };
			// Draws the finished scene once, so that the tests start from a tree that has been on
			// screen.
			ui.Frame();
		}

		// Looks the modifier up by its place in the list, so it holds for classes in kModifiers
		// and only while the list keeps its order. Callers cast the result down to the class they
		// asked for.
		RE::NiPSysModifier* Edited(GameClass type) const { return sparks->modifiers.data[Of(type)]; }

		// Gives the walk the memory of the objects that the rows write to, together with a way to
		// find controls under the root and to read the report count. It reads the current
		// pointers, so it can be called only after SetUp, and its callbacks use the fixture, which
		// must outlive the table.
		vtlui::ControlTable Table()
		{
			std::vector<vtlui::ObjectBytes> objects;
			for (const Modifier& entry : kModifiers) {
				// The size comes from the game's class table because Edited returns the base type;
				// the base's size would leave out the fields a derived class adds, such as those
				// from 0x78 on in the emitters.
				objects.push_back({ Edited(entry.type), game::RowOf(entry.type).size });
			}
			// The memory the emitter points to, not the emitter: offsets 0 and 8 in the rows are
			// its first and second element. The emitter's own fields are reached through its
			// modifier number.
			objects.push_back({ static_cast<RE::NiPSysMeshEmitter*>(Edited(GameClass::PSysMeshEmitter))->meshes, 2 * sizeof(void*) });
			objects.push_back(vtlui::Bytes(controller));
			// The colliders are held as their base type too, so their sizes are also looked up by
			// class.
			objects.push_back({ colliders[0], game::RowOf(GameClass::PSysSphereCollider).size });
			objects.push_back({ colliders[1], game::RowOf(GameClass::PSysPlaneCollider).size });
			vtlui::TableEffects effects;
			effects.reports = [this] { return reports; };
			return vtlui::ControlTable(
				ui, [this](const std::vector<vtlui::PathPart>& path) { return UnderRoot(path); }, std::move(objects), effects);
		}

		RE::NiParticleSystem* sparks{ nullptr };
		RE::NiParticleSystem* embers{ nullptr };
		RE::BSTriShape* meshes[2]{};
		RE::NiPSysModifier* spawn{ nullptr };
		RE::NiPSysModifierCtlr* controller{ nullptr };
		// Index 0 is the sphere and index 1 the plane.
		std::vector<RE::NiPSysCollider*> colliders;
		// The frames in which the edit reported a change.
		std::uint64_t reports{ 0 };
	};
}

// The controls that come from the modifier base are walked once, on the gravity modifier, and the
// other modifiers add only their own. Of a vector one component is enough to fix its place: Drag
// Axis has component 2 at 0x40, so the vector starts at 0x38.
TEST_F(ParticleEditorTables, ModifierControlsWriteTheirFieldsAtTheirSpeedsInTheirRanges)
{
	using enum GameClass;
	// This is 0, the first entry of kModifiers.
	constexpr int gravity = Of(PSysGravityModifier);
	Table().Walk(std::vector<ControlRow>{
		// The modifier base's controls, on the gravity modifier.
		{ .path = In(PSysGravityModifier, { "Name" }), .act = Act::Text, .input = "Pull", .object = gravity, .offset = 0x10,
			.type = Field::Text, .reported = true },
		Chooser(In(PSysGravityModifier, { "Target" }), 2, "Embers", gravity, 0x20, embers),
		Combo(In(PSysGravityModifier, { "Order" }), "kBSLOD", gravity, 0x18, Field::U32, 1),
		Box(In(PSysGravityModifier, { "Active" }), gravity, 0x28),
		Chooser(In(PSysGravityModifier, { "Gravity Object" }), 3, "MeshA", gravity, 0x30, meshes[0]),
		Drag(In(PSysGravityModifier, { "Decay" }), "1.5", gravity, 0x44, 1.5, 0.1f),
		Drag(In(PSysGravityModifier, { "Strength" }), "-2", gravity, 0x48, -2, 0.1f),
		Combo(In(PSysGravityModifier, { "Force Type" }), "kSpherical", gravity, 0x4C, Field::I32, 1),
		Drag(In(PSysGravityModifier, { "Turbulence" }), "3", gravity, 0x50, 3, 0.1f),
		Drag(In(PSysGravityModifier, { "Scale" }), "4", gravity, 0x54, 4, 0.1f),
		Box(In(PSysGravityModifier, { "World Aligned" }), gravity, 0x58),

		Box(In(PSysSpawnOnDeath, { "Spawn On Death" }), Of(PSysSpawnOnDeath), 0x30),
		Chooser(In(PSysSpawnOnDeath, { "Spawn Modifier" }), 1, "Spawn", Of(PSysSpawnOnDeath), 0x38, spawn),

		U16Drag(In(PSysSpawnModifier, { "Spawn Generations" }), "12", Of(PSysSpawnModifier), 0x30, 12, 1.0f),
		Slider(In(PSysSpawnModifier, { "Spawn Probability" }), "0.25", Of(PSysSpawnModifier), 0x34, 0.25, 1.0),
		U16Drag(In(PSysSpawnModifier, { "Spawn Number Range" }), "30", Of(PSysSpawnModifier), 0x38, 30, 1.0f, 0),
		U16Drag(In(PSysSpawnModifier, { "Spawn Number Range" }), "40", Of(PSysSpawnModifier), 0x3A, 40, 1.0f, 1),
		Drag(In(PSysSpawnModifier, { "Spawn Speed Variation" }), "1.25", Of(PSysSpawnModifier), 0x3C, 1.25, 0.1f),
		Drag(In(PSysSpawnModifier, { "Spawn Direction Variation" }), "2.5", Of(PSysSpawnModifier), 0x40, 2.5, 0.1f),
		Drag(In(PSysSpawnModifier, { "Life Span" }), "3", Of(PSysSpawnModifier), 0x44, 3, 0.1f),
		Drag(In(PSysSpawnModifier, { "Life Span Variation" }), "0.75", Of(PSysSpawnModifier), 0x48, 0.75, 0.1f),

		Chooser(In(PSysBombModifier, { "Bomb Object" }), 1, "Root", Of(PSysBombModifier), 0x30, root),
		Drag(In(PSysBombModifier, { "Bomb Axis" }), "5", Of(PSysBombModifier), 0x3C, 5, 0.1f, 1),
		Drag(In(PSysBombModifier, { "Decay" }), "6", Of(PSysBombModifier), 0x44, 6, 0.1f),
		Drag(In(PSysBombModifier, { "Acceleration" }), "7", Of(PSysBombModifier), 0x48, 7, 0.1f),
		Combo(In(PSysBombModifier, { "Decay Type" }), "Linear", Of(PSysBombModifier), 0x4C, Field::I32, 1),
		Combo(In(PSysBombModifier, { "Symmetry Type" }), "Planar", Of(PSysBombModifier), 0x50, Field::I32, 2),

		Chooser(In(PSysDragModifier, { "Drag Object" }), 5, "Embers", Of(PSysDragModifier), 0x30, embers),
		Drag(In(PSysDragModifier, { "Drag Axis" }), "1", Of(PSysDragModifier), 0x40, 1, 0.1f, 2),
		Slider(In(PSysDragModifier, { "Percentage" }), "0.5", Of(PSysDragModifier), 0x44, 0.5, 1.0),
		Drag(In(PSysDragModifier, { "Range" }), "2", Of(PSysDragModifier), 0x48, 2, 0.1f),
		Drag(In(PSysDragModifier, { "Range Falloff" }), "3", Of(PSysDragModifier), 0x4C, 3, 0.1f),

		Drag(In(PSysRotationModifier, { "Angular Speed" }), "1", Of(PSysRotationModifier), 0x30, 1, 0.1f),
		Drag(In(PSysRotationModifier, { "Angular Speed Variation" }), "2", Of(PSysRotationModifier), 0x34, 2, 0.1f),
		Drag(In(PSysRotationModifier, { "Initial Angle" }), "3", Of(PSysRotationModifier), 0x38, 3, 0.1f),
		Drag(In(PSysRotationModifier, { "Initial Angle Variation" }), "4", Of(PSysRotationModifier), 0x3C, 4, 0.1f),
		Drag(In(PSysRotationModifier, { "Rotation Axis" }), "5", Of(PSysRotationModifier), 0x40, 5, 0.1f, 0),
		Box(In(PSysRotationModifier, { "Random Rotation Axis" }), Of(PSysRotationModifier), 0x4C),
		Box(In(PSysRotationModifier, { "Random Angular Speed Sign" }), Of(PSysRotationModifier), 0x4D),
	});
}

TEST_F(ParticleEditorTables, TimingAndColourControlsWriteTheirFieldsAtTheirSpeeds)
{
	using enum GameClass;
	// The three colours lie 16 bytes apart from 0x30, with 4 bytes to a channel. Colors[1] Y is at
	// 0x30 + 0x10 + 4 = 0x44, and Colors[2] W at 0x30 + 0x20 + 0xC = 0x5C. The rows take a
	// different channel each time, so a mix-up of colour or channel would show. Color Percents
	// works alike: component 3 is at 0x68 + 0xC = 0x74.
	constexpr int colour = Of(PSysColorModifier);
	// The frame numbers are floats but drag at speed 1, where the other float drags of this test
	// use 0.1.
	constexpr int frames = Of(PSysFrameAnimation);
	Table().Walk(std::vector<ControlRow>{
		// Through the game's setter, which keeps what it is given but 0.
		U16Drag(In(PSysUpdateSkip, { "Update Skip" }), "9", Of(PSysUpdateSkip), 0x30, 9, 1.0f),

		Channel(In(PSysColorModifier, { "Colors[0]", "##X" }), "255", colour, 0x30, 1.0),
		Channel(In(PSysColorModifier, { "Colors[0]", "##Z" }), "153", colour, 0x38, 153.0 / 255.0),
		Channel(In(PSysColorModifier, { "Colors[1]", "##Y" }), "51", colour, 0x44, 51.0 / 255.0),
		Channel(In(PSysColorModifier, { "Colors[2]", "##W" }), "102", colour, 0x5C, 102.0 / 255.0),
		Drag(In(PSysColorModifier, { "Fade In Percent" }), "0.125", colour, 0x60, 0.125, 0.1f),
		Drag(In(PSysColorModifier, { "Fade Out Percent" }), "0.875", colour, 0x64, 0.875, 0.1f),
		Drag(In(PSysColorModifier, { "Color Percents" }), "0.25", colour, 0x68, 0.25, 0.1f, 0),
		Drag(In(PSysColorModifier, { "Color Percents" }), "0.75", colour, 0x74, 0.75, 0.1f, 3),

		Drag(In(PSysGrowFadeModifier, { "Grow Time" }), "1", Of(PSysGrowFadeModifier), 0x30, 1, 0.1f),
		U16Drag(In(PSysGrowFadeModifier, { "Grow Generation" }), "2", Of(PSysGrowFadeModifier), 0x34, 2, 1.0f),
		Drag(In(PSysGrowFadeModifier, { "Fade Time" }), "3", Of(PSysGrowFadeModifier), 0x38, 3, 0.1f),
		U16Drag(In(PSysGrowFadeModifier, { "Fade Generation" }), "4", Of(PSysGrowFadeModifier), 0x3C, 4, 1.0f),
		Drag(In(PSysGrowFadeModifier, { "Base Scale" }), "5", Of(PSysGrowFadeModifier), 0x40, 5, 0.1f),

		Drag(In(PSysFrameAnimation, { "Start Frame" }), "1", frames, 0x30, 1, 1.0f),
		Drag(In(PSysFrameAnimation, { "Start Frame Fudge" }), "2", frames, 0x34, 2, 1.0f),
		Drag(In(PSysFrameAnimation, { "End Frame" }), "3", frames, 0x38, 3, 1.0f),
		Drag(In(PSysFrameAnimation, { "Loop Start Frame" }), "4", frames, 0x3C, 4, 1.0f),
		Drag(In(PSysFrameAnimation, { "Loop Start Frame Fudge" }), "5", frames, 0x40, 5, 1.0f),
		Drag(In(PSysFrameAnimation, { "Frame Count" }), "6", frames, 0x44, 6, 1.0f),
		Drag(In(PSysFrameAnimation, { "Frame Count Fudge" }), "7", frames, 0x48, 7, 1.0f),

		Drag(In(PSysUpdateDeltaTime, { "Update Delta Time" }), "0.5", Of(PSysUpdateDeltaTime), 0x30, 0.5, 0.1f),
	});
}

// The cylinder carries the rows of the controls it shares with the other emitters; the box and the
// sphere are walked only for their own, which start at 0x78 like the cylinder's.
TEST_F(ParticleEditorTables, EmitterControlsWriteTheirFieldsAtTheirSpeedsInTheirRanges)
{
	using enum GameClass;
	// The emitter's and the volume emitter's controls, on the cylinder.
	constexpr int cylinder = Of(PSysCylinderEmitter);
	// The mesh emitter itself, for its types and its axis; its two shapes are rows on kMeshes.
	constexpr int mesh = Of(PSysMeshEmitter);
	// The two Emitter Mesh rows depend on their order. The array starts as MeshA, MeshB; setting
	// element 1 to MeshA leaves MeshA met first, so MeshB is still entry 2 for element 0. Setting
	// element 0 to MeshB first would leave only MeshB in the array, and MeshA would no longer be
	// entry 1.
	Table().Walk(std::vector<ControlRow>{
		Drag(In(PSysCylinderEmitter, { "Speed" }), "7", cylinder, 0x34, 7, 0.1f),
		Drag(In(PSysCylinderEmitter, { "Speed Variation" }), "0.5", cylinder, 0x38, 0.5, 0.1f),
		Slider(In(PSysCylinderEmitter, { "Declination" }), "1", cylinder, 0x3C, 1, kTwoPi),
		Slider(In(PSysCylinderEmitter, { "Declination Variation" }), "2", cylinder, 0x40, 2, kTwoPi),
		Drag(In(PSysCylinderEmitter, { "Planar Angle" }), "3", cylinder, 0x44, 3, 0.1f),
		Drag(In(PSysCylinderEmitter, { "Planar Angle Variation" }), "4", cylinder, 0x48, 4, 0.1f),
		Channel(In(PSysCylinderEmitter, { "Initial Color", "##X" }), "51", cylinder, 0x4C, 51.0 / 255.0),
		Channel(In(PSysCylinderEmitter, { "Initial Color", "##W" }), "102", cylinder, 0x58, 102.0 / 255.0),
		Drag(In(PSysCylinderEmitter, { "Initial Radius" }), "5", cylinder, 0x5C, 5, 0.1f),
		Drag(In(PSysCylinderEmitter, { "Radius Variation" }), "6", cylinder, 0x60, 6, 0.1f),
		Drag(In(PSysCylinderEmitter, { "Life Span" }), "8", cylinder, 0x64, 8, 0.1f),
		Drag(In(PSysCylinderEmitter, { "Life Span Variation" }), "9", cylinder, 0x68, 9, 0.1f),
		Chooser(In(PSysCylinderEmitter, { "Emitter Object" }), 1, "Root", cylinder, 0x70, root),
		Drag(In(PSysCylinderEmitter, { "Radius" }), "10", cylinder, 0x78, 10, 0.1f),
		Drag(In(PSysCylinderEmitter, { "Height" }), "11", cylinder, 0x7C, 11, 0.1f),

		Drag(In(PSysBoxEmitter, { "Width" }), "1", Of(PSysBoxEmitter), 0x78, 1, 0.1f),
		Drag(In(PSysBoxEmitter, { "Height" }), "2", Of(PSysBoxEmitter), 0x7C, 2, 0.1f),
		Drag(In(PSysBoxEmitter, { "Depth" }), "3", Of(PSysBoxEmitter), 0x80, 3, 0.1f),

		Drag(In(PSysSphereEmitter, { "Radius" }), "4", Of(PSysSphereEmitter), 0x78, 4, 0.1f),

		// Each element of the array its own chooser; the shapes' counts follow.
		// Offered in the order the tree meets them, the emitter's shapes first.
		Chooser(In(PSysMeshEmitter, { "Emitter Mesh##1" }), 1, "MeshA", kMeshes, 8, meshes[0]),
		Chooser(In(PSysMeshEmitter, { "Emitter Mesh##0" }), 2, "MeshB", kMeshes, 0, meshes[1]),
		Combo(In(PSysMeshEmitter, { "Velocity Type" }), "Random", mesh, 0xA0, Field::I32, 1),
		Combo(In(PSysMeshEmitter, { "Emission Type" }), "FaceSurface", mesh, 0xA4, Field::I32, 3),
		Drag(In(PSysMeshEmitter, { "Emission Axis" }), "-3", mesh, 0xB0, -3, 0.1f, 2),
	});
}

// Some fields here are written along with a second one derived from them, which `also` checks. A
// Max Distance of 3 stores its square, 9, at 0x48, and a Frequency of 4 stores its reciprocal,
// 0.25, at 0x54. The smallest frequency typed, 2^-14, would have the reciprocal 16384, so finding
// 10000 shows that the limit is in force.
TEST_F(ParticleEditorTables, FieldModifierControlsWriteTheirFieldsAtTheirSpeeds)
{
	using enum GameClass;
	// The field modifier's controls, on the turbulence field.
	constexpr int turbulence = Of(PSysFrequency);
	// Typing 3 into the first component of the air field's direction is expected to read 1: with
	// the other two components at 0, scaling to length 1 turns (3, 0, 0) into (1, 0, 0). The wind
	// modifier's row does the same with 5 in the third component.
	constexpr int air = Of(PSysAirFriction);
	// Switches come before what they reveal: Use Max Distance before Max Distance, Use Direction
	// before that modifier's Direction, and Enable Spread before Spread. The revealed controls are
	// drawn only while the box is ticked, so with the rows swapped the walk would not find them.
	Table().Walk(std::vector<ControlRow>{
		Chooser(In(PSysFrequency, { "Field Object" }), 4, "MeshB", turbulence, 0x30, meshes[1]),
		Drag(In(PSysFrequency, { "Magnitude" }), "2", turbulence, 0x38, 2, 0.1f),
		Drag(In(PSysFrequency, { "Attenuation" }), "3", turbulence, 0x3C, 3, 0.1f),
		Box(In(PSysFrequency, { "Use Max Distance" }), turbulence, 0x40),
		{ .path = In(PSysFrequency, { "Max Distance" }), .input = "3", .object = turbulence, .offset = 0x44, .value = 3,
			.also = { { .offset = 0x48, .value = 9 } }, .speed = 0.1f, .format = "%.3f", .reported = true },
		{ .path = In(PSysFrequency, { "Frequency" }), .input = "4", .object = turbulence, .offset = 0x50, .value = 4,
			.also = { { .offset = 0x54, .value = 0.25 } }, .speed = 0.1f, .format = "%.3f", .reported = true },
		// The reciprocal down to 0.0001, below it 10000: 2^-11 and 2^-14, whose
		// reciprocals floats hold exactly.
		{ .path = In(PSysFrequency, { "Frequency" }), .input = "0.00048828125", .object = turbulence, .offset = 0x50,
			.value = 0.00048828125, .also = { { .offset = 0x54, .value = 2048 } }, .reported = true },
		{ .path = In(PSysFrequency, { "Frequency" }), .input = "0.00006103515625", .object = turbulence, .offset = 0x50,
			.value = 0.00006103515625, .also = { { .offset = 0x54, .value = 10000 } }, .reported = true },

		Drag(In(PSysDirection, { "Direction" }), "-1", Of(PSysDirection), 0x54, -1, 0.1f, 1),
		Drag(In(PSysRadialType, { "Radial Type" }), "2", Of(PSysRadialType), 0x50, 2, 0.1f),
		Box(In(PSysUseDirection, { "Use Direction" }), Of(PSysUseDirection), 0x50),
		Drag(In(PSysUseDirection, { "Direction" }), "4", Of(PSysUseDirection), 0x5C, 4, 0.1f, 2),

		// The game's setter keeps a direction of length 1.
		{ .path = In(PSysAirFriction, { "Direction" }), .input = "3", .component = 0, .object = air, .offset = 0x60, .value = 1,
			.reported = true },
		Drag(In(PSysAirFriction, { "Air Friction" }), "1", air, 0x78, 1, 0.1f),
		Drag(In(PSysAirFriction, { "Inherit Velocity" }), "2", air, 0x7C, 2, 0.1f),
		Box(In(PSysAirFriction, { "Inherit Rotation" }), air, 0x80),
		Box(In(PSysAirFriction, { "Component Only" }), air, 0x81),
		Box(In(PSysAirFriction, { "Enable Spread" }), air, 0x82),
		Drag(In(PSysAirFriction, { "Spread" }), "3", air, 0x84, 3, 0.1f),

		{ .path = In(PSysDirectionSetter, { "Direction" }), .input = "5", .component = 2, .object = Of(PSysDirectionSetter),
			.offset = 0x58, .value = 1, .reported = true },
	});
}

// Every test gets a fresh fixture, so the gravity modifier made active by another test is inactive
// here, and Spawn is the controller's only choice.
TEST_F(ParticleEditorTables, ColliderAndControllerControlsWriteTheirFieldsAtTheirSpeeds)
{
	// Spawn On Collider is ticked before Spawn Modifier is chosen, as the chooser shows only while
	// the box is on. The axes again give the offset of one component: X Axis has component 1 at
	// 0x54 and so starts at 0x50, and Y Axis has component 2 at 0x64 and starts at 0x5C.
	Table().Walk(std::vector<ControlRow>{
		Drag(InCollider(0, { "Bounce" }), "0.5", kSphereCollider, 0x10, 0.5, 0.1f),
		Box(InCollider(0, { "Spawn On Collider" }), kSphereCollider, 0x14),
		Chooser(InCollider(0, { "Spawn Modifier" }), 1, "Spawn", kSphereCollider, 0x18, spawn),
		Box(InCollider(0, { "Die On Collider" }), kSphereCollider, 0x15),
		Drag(InCollider(0, { "Radius" }), "6", kSphereCollider, 0x48, 6, 0.1f),

		Drag(InCollider(1, { "Bounce" }), "0.25", kPlaneCollider, 0x10, 0.25, 0.1f),
		Drag(InCollider(1, { "Width" }), "2", kPlaneCollider, 0x48, 2, 0.1f),
		Drag(InCollider(1, { "Height" }), "3", kPlaneCollider, 0x4C, 3, 0.1f),
		Drag(InCollider(1, { "X Axis" }), "4", kPlaneCollider, 0x54, 4, 0.1f, 1),
		Drag(InCollider(1, { "Y Axis" }), "5", kPlaneCollider, 0x64, 5, 0.1f, 2),

		// Offered only the modifiers the controller accepts: the active ones.
		Chooser(Path({ kControllerNode }, { "Modifier" }), 1, "Spawn", kController, 0x58, spawn),
	});
}

TEST_F(ParticleEditorTables, SwitchedControlsShowOnlyWhileTheirSwitchIsOn)
{
	using enum GameClass;
	// Kept in a variable, unlike in the other tests, because the steps made by `toggling` come
	// from the same table that walks them.
	vtlui::ControlTable table = Table();
	// Makes a step that clicks a checkbox. The same click serves for `set` and `clear`, since it
	// ticks an empty box and empties a ticked one; this needs the switches to be off at the start,
	// as they are in a new scene.
	const auto toggling = [&](RowPath path) { return table.Clicking(std::move(path)); };
	// Each row pairs a control with the box that governs it, covering the four switches that the
	// walks above have to tick first. The drag field's Direction is a vector, so its path goes one
	// part further, to 0.
	table.Walk(std::vector<vtlui::ShownWhileRow>{
		{ .shown = In(PSysFrequency, { "Max Distance" }), .set = toggling(In(PSysFrequency, { "Use Max Distance" })),
			.clear = toggling(In(PSysFrequency, { "Use Max Distance" })) },
		{ .shown = In(PSysUseDirection, { "Direction", 0 }), .set = toggling(In(PSysUseDirection, { "Use Direction" })),
			.clear = toggling(In(PSysUseDirection, { "Use Direction" })) },
		{ .shown = In(PSysAirFriction, { "Spread" }), .set = toggling(In(PSysAirFriction, { "Enable Spread" })),
			.clear = toggling(In(PSysAirFriction, { "Enable Spread" })) },
		{ .shown = InCollider(0, { "Spawn Modifier" }), .set = toggling(InCollider(0, { "Spawn On Collider" })),
			.clear = toggling(InCollider(0, { "Spawn On Collider" })) },
	});
}
