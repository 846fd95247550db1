// The particle modifier, emitter, collider and controller editors through
// real frames: every control as a table of what it writes where, then the
// rules for targets, meshes, setters, the controller's filter and colliders.
#include <gmock/gmock.h>

#include <cmath>
#include <cstring>

#include "ColourChannels.h"
#include "GraphText.h"
#include "SceneFixture.h"

namespace
{
	using game::GameClass;

	// Packs the floats into raw bytes in memory order, so a field is compared bit for bit and not
	// within a tolerance. F({ 3.0f, 9.0f }) gives eight bytes, those of 3 first, and so covers two
	// neighbouring fields in one comparison.
	std::vector<std::uint8_t> F(std::initializer_list<float> values)
	{
		// Sized once and copied into: g++ 12 at -O3 reports a false overflow
		// (-Wstringop-overflow) in a growing insert of each float's bytes.
		std::vector<std::uint8_t> bytes(values.size() * sizeof(float));
		auto* out = bytes.data();
		for (float v : values) {
			std::memcpy(out, &v, sizeof v);
			out += sizeof v;
		}
		return bytes;
	}
	// Writes each value low byte first, as a little-endian machine stores it: 300 becomes 0x2C,
	// 0x01. One value gives two bytes, and that size is what NumberAt and Check go by to tell a
	// 16-bit field from a float.
	std::vector<std::uint8_t> U16(std::initializer_list<std::uint16_t> values)
	{
		std::vector<std::uint8_t> bytes;
		for (std::uint16_t v : values) {
			bytes.push_back(static_cast<std::uint8_t>(v));
			bytes.push_back(static_cast<std::uint8_t>(v >> 8));
		}
		return bytes;
	}
	// The bits of the integer travel through F as a float that is only copied, so I32(1) is 01 00
	// 00 00 and not the bytes of 1.0f.
	std::vector<std::uint8_t> I32(std::int32_t v) { return F({ std::bit_cast<float>(v) }); }
	std::vector<std::uint8_t> Byte(std::uint8_t v) { return { v }; }

	// The modifiers of the test's particle system, in list order.
	constexpr GameClass kModifiers[] = { GameClass::PSysGravityModifier, GameClass::PSysCylinderEmitter, GameClass::PSysBoxEmitter,
		GameClass::PSysSphereEmitter, GameClass::PSysMeshEmitter, GameClass::PSysSpawnOnDeath, GameClass::PSysSpawnModifier,
		GameClass::PSysBombModifier, GameClass::PSysDragModifier, GameClass::PSysRotationModifier, GameClass::PSysUpdateSkip,
		GameClass::PSysColorModifier, GameClass::PSysGrowFadeModifier, GameClass::PSysFrameAnimation, GameClass::PSysUpdateDeltaTime,
		GameClass::PSysFrequency, GameClass::PSysDirection, GameClass::PSysRadialType, GameClass::PSysUseDirection,
		GameClass::PSysAirFriction, GameClass::PSysDirectionSetter, GameClass::PSysColliderManager };

	// Gives the bytes of the address itself, not of what it points to, so a chooser row passes
	// only if the field holds that very object.
	std::vector<std::uint8_t> P(const void* pointer)
	{
		const auto value = reinterpret_cast<std::uintptr_t>(pointer);
		const auto* b = reinterpret_cast<const std::uint8_t*>(&value);
		return { b, b + sizeof(value) };
	}

	// Says how Check works the control, and so which checks follow: Value and Component rows go on
	// to the shown text and a drag, Click rows to two more clicks, and the others end once the
	// bytes are compared.
	enum class Act
	{
		Value,      // typed into the control
		Component,  // typed into component `component`
		Colour,     // typed into channel `component` of a colour
		// A tick box. The first click has to give the expected byte, and the two that Check adds
		// leave the field at 1.
		Click,
		Combo,      // the entry named `input`
		Choose,     // a chooser's entry `component`, shown as `input`
	};

	// One control of an editor: how to find it, what to do to it, and the bytes that must then lie
	// in the edited object.
	struct Row
	{
		GameClass type;
		const char* label;
		Act act;
		// A channel or vector index for Component and Colour, the place in the list for Choose.
		// The other acts don't use it.
		int component;
		const char* input;
		// Counted in bytes from the start of the object, and for a single component already moved
		// to it: "Initial Color" has channel 0 at 0x4C and channel 3 at 0x4C + 3 * 4 = 0x58.
		std::uint32_t offset;
		// The size matters as well as the content: it sets how many bytes are compared, and two
		// bytes make NumberAt read a 16-bit number.
		std::vector<std::uint8_t> expected;
		// For typed drags: what a pixel dragged adds; for sliders (0 here) the
		// value at the right end of the range, the left end being 0.
		float speed{ 0.1f };
		// Read only when speed is 0. A slider row therefore has to give both, as in 0.0f,
		// 6.2831855f.
		float max{ 0.0f };
	};

	// The ids of a colour's four channel inputs, indexed by Row::component. ImGui does not draw
	// what follows "##", so these are found by id and not by visible text.
	constexpr const char* kChannels[] = { "##X", "##Y", "##Z", "##W" };

	// A small scene with one open particle system that holds one modifier of each class in
	// kModifiers. The root's children are Sparks, Embers, MeshA and MeshB, in that order; the
	// tests rely on it through "##0" in Sparks(), children.data[2] and [3], and the expected
	// chooser lists.
	class ParticleEditors : public vtltest::SceneFixture
	{
	protected:
		void SetUp() override
		{
			drawMainWindow = false;
			Start();
			root = game::New<RE::NiNode>(GameClass::Node);
			// The test's own count on the root, given back in TearDown.
			root->IncRefCount();
			RE::BSFixedString_Set(&root->name, "Root");
			system = game::New<RE::NiParticleSystem>(GameClass::ParticleSystem);
			RE::BSFixedString_Set(&system->name, "Sparks");
			// Attached first, because Sparks() looks for the child with index 0.
			game::AttachChild(root, system);
			other = game::New<RE::NiParticleSystem>(GameClass::ParticleSystem);
			RE::BSFixedString_Set(&other->name, "Embers");
			game::AttachChild(root, other);
			// The shapes come after both systems and so take the places 2 and 3 among the
			// children, where the emitter mesh test picks them up.
			for (const char* name : { "MeshA", "MeshB" }) {
				auto* shape = game::New<RE::BSTriShape>(GameClass::TriShape);
				RE::BSFixedString_Set(&shape->name, name);
				game::AttachChild(root, shape);
			}
			// Added in table order, so that a class has the same index in kModifiers and in the
			// system's list. IndexOf, Modifier and Node all depend on that.
			for (GameClass type : kModifiers) {
				auto* modifier = game::New<RE::NiPSysModifier>(type);
				// Written straight to the field, so modifierTargetCalls is still empty when a test
				// begins and any entry in it comes from the editor.
				modifier->target = system;
				RE::NiParticleSystem_AddModifier(system, modifier);
			}
			edited = root;
			// The scene has to be drawn once before its nodes can be opened, and the root before
			// the system, whose node lies inside it.
			ui.Frame();
			EXPECT_TRUE(ui.Open(InScene({ "", vtlui::PathPart::Pointer(root) })));
			EXPECT_TRUE(ui.Open(Sparks()));
		}

		void TearDown() override
		{
			// The editor has to stop showing the scene, and draw a frame without it, before the
			// count is dropped. Otherwise a frame could still walk a root that has been released.
			edited = nullptr;
			ui.Frame();
			root->DecRefCount();
		}

		// The path from the scene window to the first system. Of a label with "###" ImGui uses
		// only the part from there on as the id, here "###Child##0", so the 0 is what picks the
		// child.
		vtlui::Item Sparks() const { return InScene({ "", vtlui::PathPart::Pointer(root), "[Child] <NiParticleSystem> Sparks###Child##0" }); }
		// The place in kModifiers. A class missing from that table gives its size, one past the
		// last modifier, so Modifier and Node may only be asked for classes listed there.
		std::size_t IndexOf(GameClass type) const { return static_cast<std::size_t>(std::find(std::begin(kModifiers), std::end(kModifiers), type) - std::begin(kModifiers)); }
		RE::NiPSysModifier* Modifier(GameClass type) const { return system->modifiers.data[IndexOf(type)]; }
		// Builds the tree label from the class name in the game's table and the place in the list:
		// the box emitter, third in kModifiers, ends in "##2".
		vtlui::Item Node(GameClass type) const
		{
			return ui.Within(Sparks(), { fmt::format("[Modifier] <{}> ##{}", game::RowOf(type).name, IndexOf(type)) });
		}
		// Opens the modifier's node and returns it for finding controls inside. It uses EXPECT
		// because gtest's ASSERT macros need a function that returns void, so a node that fails to
		// open is reported here and the caller carries on.
		vtlui::Item Open(GameClass type)
		{
			const vtlui::Item node = Node(type);
			EXPECT_TRUE(ui.Open(node));
			return node;
		}
		// Returns a copy, so a result does not move with later frames. The caller has to keep
		// offset plus size inside the object.
		std::vector<std::uint8_t> BytesAt(const void* object, std::uint32_t offset, std::size_t size) const
		{
			const auto* b = static_cast<const std::uint8_t*>(object) + offset;
			return { b, b + size };
		}
		float FloatAt(const void* object, std::uint32_t offset) const
		{
			float v;
			// Copied and not read through a cast pointer, so neither the type nor the alignment of
			// the field matters.
			std::memcpy(&v, static_cast<const std::uint8_t*>(object) + offset, sizeof(v));
			return v;
		}
		float NumberAt(const void* object, const Row& row) const
		{
			// Lets Check do the same arithmetic for both kinds of number. A float holds each
			// 16-bit value exactly, so nothing is lost on the way.
			if (row.expected.size() == 2) {
				std::uint16_t v;
				std::memcpy(&v, static_cast<const std::uint8_t*>(object) + row.offset, sizeof(v));
				return v;
			}
			return FloatAt(object, row.offset);
		}

		// Acts on the row's control in `node`, the editor of `object`: the
		// bytes it writes, a change reported, and for drags and sliders the
		// shown format, the speed and the range.
		void Check(const Row& row, const vtlui::Item& node, void* object)
		{
			const vtlui::Item control = ui.Within(node, { row.label });
			bool changed = false;
			// An action in the interface takes several frames and the change may be reported in
			// just one of them, so the reports are gathered with |= and not read at the end.
			inScene = [&] { changed |= editChanged; };
			// The item that is later read and dragged: the control itself, or for a vector the one
			// component that was typed into.
			vtlui::Item typed = control;
			switch (row.act) {
			case Act::Value:
				ASSERT_TRUE(ui.SetValue(control, row.input));
				break;
			case Act::Component:
				typed = ui.Component(control, row.component);
				ASSERT_TRUE(ui.SetValue(typed, row.input));
				break;
			case Act::Colour:
				// Channels are typed on a scale of 0 to 255 while the field holds 0 to 1: "51" has
				// to be stored as 51 / 255, which is 0.2.
				ASSERT_TRUE(ui.SetValue(ui.Within(control, { kChannels[row.component] }), row.input));
				break;
			case Act::Click:
				ASSERT_TRUE(ui.Click(control));
				break;
			case Act::Combo:
				ASSERT_TRUE(ui.ChooseComboEntry(control, { row.input }));
				break;
			case Act::Choose:
				// The index goes along with the name because an entry's name can be empty, as for
				// the unnamed spawn modifier, which is found as entry 1 shown as "".
				ASSERT_TRUE(ui.ChooseComboEntry(control, { row.component, row.input }));
				break;
			}
			// The lambda refers to the local `changed`, so it is taken out again before that
			// variable ends. The clicks and drags further down do not count towards the report.
			inScene = {};
			EXPECT_TRUE(changed);
			// This is exact: the typed text has to become the same float as the literal in the
			// row, so "0.1" must store the bits of 0.1f.
			EXPECT_EQ(BytesAt(object, row.offset, row.expected.size()), row.expected);
			if (row.act == Act::Click) {
				// A byte the game set to 2 is on: a click writes 0, the next 1.
				static_cast<std::uint8_t*>(object)[row.offset] = 2;
				// Draws the box once with the 2 in place, so the click acts on what the editor now
				// reads from the field.
				ui.Frame();
				ASSERT_TRUE(ui.Click(control));
				EXPECT_EQ(BytesAt(object, row.offset, 1), Byte(0));
				ASSERT_TRUE(ui.Click(control));
				EXPECT_EQ(BytesAt(object, row.offset, 1), Byte(1));
			}
			// Only typed numbers have a format, a speed or a range to look at.
			if (row.act != Act::Value && row.act != Act::Component) {
				return;
			}
			const float value = NumberAt(object, row);
			// Whole 16-bit numbers are shown without decimals and floats with three: 12 reads "12"
			// and 1.5 reads "1.500".
			EXPECT_EQ(ui.ShownValue(typed), row.expected.size() == 2 ? fmt::format("{}", value) : fmt::format("{:.3f}", value));
			if (row.speed > 0.0f) {
				// ImGui lets the first pixels of a drag go before it moves.
				ASSERT_TRUE(ui.Drag(typed, ImVec2(30.0f, 0.0f)));
				// Measured from the typed value, so the result does not depend on what the row
				// typed.
				const float moved = NumberAt(object, row) - value;
				// Thirty pixels at 0.1 each are 3.0 at most, and up to ten may be lost at the
				// start, so 2.0 to 3.0 passes; at speed 1 it is 20 to 30. The 0.001 leaves room
				// for rounding.
				EXPECT_GE(moved, 20.0f * row.speed - 0.001f);
				EXPECT_LE(moved, 30.0f * row.speed + 0.001f);
			} else {
				// A slider stops at its ends. Pulled far to the left it has to read exactly 0,
				// then far to the right its maximum, which shows both limits whatever value was
				// typed before.
				ASSERT_TRUE(ui.Drag(typed, ImVec2(-300.0f, 0.0f)));
				EXPECT_EQ(NumberAt(object, row), 0.0f);
				ASSERT_TRUE(ui.Drag(typed, ImVec2(300.0f, 0.0f)));
				EXPECT_NEAR(NumberAt(object, row), row.max, 0.001f);
			}
		}

		// Kept alive by the test's own count. The systems and shapes hang below it.
		RE::NiNode* root{ nullptr };
		// The system whose modifiers are edited, and the first target of each of them.
		RE::NiParticleSystem* system{ nullptr };
		// A second system with no modifiers, there to be picked as a new target.
		RE::NiParticleSystem* other{ nullptr };
	};
}

// Runs the whole table on one scene, so what a row writes stays for the rows after it. That is
// harmless as long as no two rows share a field, since a Click row expects its box to start
// unticked.
TEST_F(ParticleEditors, EveryControlWritesItsFieldAsTheTableSays)
{
	// Built inside the test because some expected bytes are addresses of this scene's objects.
	// Offsets of nested values are worked out in full: "Colors" starts at 0x30 with 16 bytes a
	// colour, so channel 3 of Colors[2] is at 0x30 + 32 + 12 = 0x5C. Rows with 0.0f and a maximum
	// at the end are sliders; those with 1.0f are drags of one whole step a pixel.
	const Row rows[] = {
		{ GameClass::PSysGravityModifier, "Gravity Object", Act::Choose, 1, "Root", 0x30, P(root) },
		{ GameClass::PSysGravityModifier, "Decay", Act::Value, 0, "1.5", 0x44, F({ 1.5f }) },
		{ GameClass::PSysGravityModifier, "Strength", Act::Value, 0, "-2", 0x48, F({ -2.0f }) },
		{ GameClass::PSysGravityModifier, "Force Type", Act::Combo, 0, "kSpherical", 0x4C, I32(1) },
		{ GameClass::PSysGravityModifier, "Turbulence", Act::Value, 0, "3", 0x50, F({ 3.0f }) },
		{ GameClass::PSysGravityModifier, "Scale", Act::Value, 0, "4", 0x54, F({ 4.0f }) },
		{ GameClass::PSysGravityModifier, "World Aligned", Act::Click, 0, "", 0x58, Byte(1) },
		{ GameClass::PSysGravityModifier, "Order", Act::Combo, 0, "kBSLOD", 0x18, I32(1) },
		{ GameClass::PSysGravityModifier, "Active", Act::Click, 0, "", 0x28, Byte(1) },
		{ GameClass::PSysCylinderEmitter, "Speed", Act::Value, 0, "7", 0x34, F({ 7.0f }) },
		{ GameClass::PSysCylinderEmitter, "Speed Variation", Act::Value, 0, "0.5", 0x38, F({ 0.5f }) },
		{ GameClass::PSysCylinderEmitter, "Declination", Act::Value, 0, "1", 0x3C, F({ 1.0f }), 0.0f, 6.2831855f },
		{ GameClass::PSysCylinderEmitter, "Declination Variation", Act::Value, 0, "2", 0x40, F({ 2.0f }), 0.0f, 6.2831855f },
		{ GameClass::PSysCylinderEmitter, "Planar Angle", Act::Value, 0, "3", 0x44, F({ 3.0f }) },
		{ GameClass::PSysCylinderEmitter, "Planar Angle Variation", Act::Value, 0, "4", 0x48, F({ 4.0f }) },
		{ GameClass::PSysCylinderEmitter, "Initial Color", Act::Colour, 0, "51", 0x4C, F({ 51.0f / 255.0f }) },
		{ GameClass::PSysCylinderEmitter, "Initial Color", Act::Colour, 3, "102", 0x58, F({ 102.0f / 255.0f }) },
		{ GameClass::PSysCylinderEmitter, "Initial Radius", Act::Value, 0, "5", 0x5C, F({ 5.0f }) },
		{ GameClass::PSysCylinderEmitter, "Radius Variation", Act::Value, 0, "6", 0x60, F({ 6.0f }) },
		{ GameClass::PSysCylinderEmitter, "Life Span", Act::Value, 0, "8", 0x64, F({ 8.0f }) },
		{ GameClass::PSysCylinderEmitter, "Life Span Variation", Act::Value, 0, "9", 0x68, F({ 9.0f }) },
		{ GameClass::PSysCylinderEmitter, "Emitter Object", Act::Choose, 1, "Root", 0x70, P(root) },
		{ GameClass::PSysCylinderEmitter, "Radius", Act::Value, 0, "10", 0x78, F({ 10.0f }) },
		{ GameClass::PSysCylinderEmitter, "Height", Act::Value, 0, "11", 0x7C, F({ 11.0f }) },
		{ GameClass::PSysBoxEmitter, "Width", Act::Value, 0, "1", 0x78, F({ 1.0f }) },
		{ GameClass::PSysBoxEmitter, "Height", Act::Value, 0, "2", 0x7C, F({ 2.0f }) },
		{ GameClass::PSysBoxEmitter, "Depth", Act::Value, 0, "3", 0x80, F({ 3.0f }) },
		{ GameClass::PSysSphereEmitter, "Radius", Act::Value, 0, "4", 0x78, F({ 4.0f }) },
		{ GameClass::PSysMeshEmitter, "Velocity Type", Act::Combo, 0, "Direction", 0xA0, I32(2) },
		{ GameClass::PSysMeshEmitter, "Emission Type", Act::Combo, 0, "EdgeSurface", 0xA4, I32(4) },
		{ GameClass::PSysMeshEmitter, "Emission Axis", Act::Component, 1, "-3", 0xAC, F({ -3.0f }) },
		{ GameClass::PSysSpawnOnDeath, "Spawn On Death", Act::Click, 0, "", 0x30, Byte(1) },
		{ GameClass::PSysSpawnOnDeath, "Spawn Modifier", Act::Choose, 1, "", 0x38, P(Modifier(GameClass::PSysSpawnModifier)) },
		{ GameClass::PSysSpawnModifier, "Spawn Generations", Act::Value, 0, "12", 0x30, U16({ 12 }), 1.0f },
		{ GameClass::PSysSpawnModifier, "Spawn Probability", Act::Value, 0, "0.25", 0x34, F({ 0.25f }), 0.0f, 1.0f },
		{ GameClass::PSysSpawnModifier, "Spawn Number Range", Act::Component, 0, "30", 0x38, U16({ 30 }), 1.0f },
		{ GameClass::PSysSpawnModifier, "Spawn Number Range", Act::Component, 1, "40", 0x3A, U16({ 40 }), 1.0f },
		{ GameClass::PSysSpawnModifier, "Spawn Speed Variation", Act::Value, 0, "1", 0x3C, F({ 1.0f }) },
		{ GameClass::PSysSpawnModifier, "Spawn Direction Variation", Act::Value, 0, "2", 0x40, F({ 2.0f }) },
		{ GameClass::PSysSpawnModifier, "Life Span", Act::Value, 0, "3", 0x44, F({ 3.0f }) },
		{ GameClass::PSysSpawnModifier, "Life Span Variation", Act::Value, 0, "4", 0x48, F({ 4.0f }) },
		{ GameClass::PSysBombModifier, "Bomb Object", Act::Choose, 1, "Root", 0x30, P(root) },
		{ GameClass::PSysBombModifier, "Bomb Axis", Act::Component, 2, "5", 0x40, F({ 5.0f }) },
		{ GameClass::PSysBombModifier, "Decay", Act::Value, 0, "6", 0x44, F({ 6.0f }) },
		{ GameClass::PSysBombModifier, "Acceleration", Act::Value, 0, "7", 0x48, F({ 7.0f }) },
		{ GameClass::PSysBombModifier, "Decay Type", Act::Combo, 0, "Exponential", 0x4C, I32(2) },
		{ GameClass::PSysBombModifier, "Symmetry Type", Act::Combo, 0, "Planar", 0x50, I32(2) },
		{ GameClass::PSysDragModifier, "Drag Object", Act::Choose, 1, "Root", 0x30, P(root) },
		{ GameClass::PSysDragModifier, "Drag Axis", Act::Component, 0, "1", 0x38, F({ 1.0f }) },
		{ GameClass::PSysDragModifier, "Percentage", Act::Value, 0, "0.5", 0x44, F({ 0.5f }), 0.0f, 1.0f },
		{ GameClass::PSysDragModifier, "Range", Act::Value, 0, "2", 0x48, F({ 2.0f }) },
		{ GameClass::PSysDragModifier, "Range Falloff", Act::Value, 0, "3", 0x4C, F({ 3.0f }) },
		{ GameClass::PSysRotationModifier, "Angular Speed", Act::Value, 0, "1", 0x30, F({ 1.0f }) },
		{ GameClass::PSysRotationModifier, "Angular Speed Variation", Act::Value, 0, "2", 0x34, F({ 2.0f }) },
		{ GameClass::PSysRotationModifier, "Initial Angle", Act::Value, 0, "3", 0x38, F({ 3.0f }) },
		{ GameClass::PSysRotationModifier, "Initial Angle Variation", Act::Value, 0, "4", 0x3C, F({ 4.0f }) },
		{ GameClass::PSysRotationModifier, "Rotation Axis", Act::Component, 2, "5", 0x48, F({ 5.0f }) },
		{ GameClass::PSysRotationModifier, "Random Rotation Axis", Act::Click, 0, "", 0x4C, Byte(1) },
		{ GameClass::PSysRotationModifier, "Random Angular Speed Sign", Act::Click, 0, "", 0x4D, Byte(1) },
		{ GameClass::PSysColorModifier, "Colors[0]", Act::Colour, 0, "255", 0x30, F({ 1.0f }) },
		{ GameClass::PSysColorModifier, "Colors[1]", Act::Colour, 1, "51", 0x44, F({ 51.0f / 255.0f }) },
		{ GameClass::PSysColorModifier, "Colors[2]", Act::Colour, 3, "102", 0x5C, F({ 102.0f / 255.0f }) },
		{ GameClass::PSysColorModifier, "Fade In Percent", Act::Value, 0, "0.1", 0x60, F({ 0.1f }) },
		{ GameClass::PSysColorModifier, "Fade Out Percent", Act::Value, 0, "0.9", 0x64, F({ 0.9f }) },
		{ GameClass::PSysColorModifier, "Color Percents", Act::Component, 3, "0.75", 0x74, F({ 0.75f }) },
		{ GameClass::PSysGrowFadeModifier, "Grow Time", Act::Value, 0, "1", 0x30, F({ 1.0f }) },
		{ GameClass::PSysGrowFadeModifier, "Grow Generation", Act::Value, 0, "2", 0x34, U16({ 2 }), 1.0f },
		{ GameClass::PSysGrowFadeModifier, "Fade Time", Act::Value, 0, "3", 0x38, F({ 3.0f }) },
		{ GameClass::PSysGrowFadeModifier, "Fade Generation", Act::Value, 0, "4", 0x3C, U16({ 4 }), 1.0f },
		{ GameClass::PSysGrowFadeModifier, "Base Scale", Act::Value, 0, "5", 0x40, F({ 5.0f }) },
		{ GameClass::PSysFrameAnimation, "Start Frame", Act::Value, 0, "1", 0x30, F({ 1.0f }), 1.0f },
		{ GameClass::PSysFrameAnimation, "Start Frame Fudge", Act::Value, 0, "2", 0x34, F({ 2.0f }), 1.0f },
		{ GameClass::PSysFrameAnimation, "End Frame", Act::Value, 0, "3", 0x38, F({ 3.0f }), 1.0f },
		{ GameClass::PSysFrameAnimation, "Loop Start Frame", Act::Value, 0, "4", 0x3C, F({ 4.0f }), 1.0f },
		{ GameClass::PSysFrameAnimation, "Loop Start Frame Fudge", Act::Value, 0, "5", 0x40, F({ 5.0f }), 1.0f },
		{ GameClass::PSysFrameAnimation, "Frame Count", Act::Value, 0, "6", 0x44, F({ 6.0f }), 1.0f },
		{ GameClass::PSysFrameAnimation, "Frame Count Fudge", Act::Value, 0, "7", 0x48, F({ 7.0f }), 1.0f },
		{ GameClass::PSysUpdateDeltaTime, "Update Delta Time", Act::Value, 0, "0.5", 0x30, F({ 0.5f }) },
		{ GameClass::PSysFrequency, "Field Object", Act::Choose, 1, "Root", 0x30, P(root) },
		{ GameClass::PSysFrequency, "Magnitude", Act::Value, 0, "2", 0x38, F({ 2.0f }) },
		{ GameClass::PSysFrequency, "Attenuation", Act::Value, 0, "3", 0x3C, F({ 3.0f }) },
		{ GameClass::PSysFrequency, "Use Max Distance", Act::Click, 0, "", 0x40, Byte(1) },
		{ GameClass::PSysDirection, "Direction", Act::Component, 1, "-1", 0x54, F({ -1.0f }) },
		{ GameClass::PSysRadialType, "Radial Type", Act::Value, 0, "2", 0x50, F({ 2.0f }) },
		{ GameClass::PSysUseDirection, "Use Direction", Act::Click, 0, "", 0x50, Byte(1) },
		{ GameClass::PSysUseDirection, "Direction", Act::Component, 2, "4", 0x5C, F({ 4.0f }) },
		{ GameClass::PSysAirFriction, "Air Friction", Act::Value, 0, "1", 0x78, F({ 1.0f }) },
		{ GameClass::PSysAirFriction, "Inherit Velocity", Act::Value, 0, "2", 0x7C, F({ 2.0f }) },
		{ GameClass::PSysAirFriction, "Inherit Rotation", Act::Click, 0, "", 0x80, Byte(1) },
		{ GameClass::PSysAirFriction, "Component Only", Act::Click, 0, "", 0x81, Byte(1) },
		{ GameClass::PSysAirFriction, "Enable Spread", Act::Click, 0, "", 0x82, Byte(1) },
		{ GameClass::PSysAirFriction, "Spread", Act::Value, 0, "3", 0x84, F({ 3.0f }) },
	};
	for (const Row& row : rows) {
		// The component is part of the trace because a label can stand in two rows, like "Initial
		// Color" for channels 0 and 3.
		SCOPED_TRACE(fmt::format("{} {} {}", game::RowOf(row.type).name, row.label, row.component));
		// A failed ASSERT in Check leaves only Check, so the rows after it still run.
		Check(row, Open(row.type), Modifier(row.type));
	}
}

// The start values are ones that a trip through 8-bit colour would spoil: 0.3 * 255 is 76.5, and
// 1.5 would be cut to 1. An editor that wrote back all four channels after one was typed would
// therefore show up at once.
TEST_F(ParticleEditors, TypingOneChannelOfAColourLeavesTheOthersBitForBit)
{
	// Between steps of 1/255, one above 1.
	const float start[] = { 0.3f, 1.5f, 0.70711f, 0.123f };
	struct Case
	{
		GameClass type;
		const char* label;
		// Where the first of the four floats lies. The three "Colors" are 16 bytes apart.
		std::uint32_t offset;
	};
	const Case cases[] = {
		{ GameClass::PSysCylinderEmitter, "Initial Color", 0x4C },
		{ GameClass::PSysColorModifier, "Colors[0]", 0x30 },
		{ GameClass::PSysColorModifier, "Colors[1]", 0x40 },
		{ GameClass::PSysColorModifier, "Colors[2]", 0x50 },
	};
	for (const Case& c : cases) {
		const vtlui::Item node = Open(c.type);
		auto* colour = reinterpret_cast<float*>(reinterpret_cast<std::uint8_t*>(Modifier(c.type)) + c.offset);
		// Pointers into the modifier itself, so the helper works on the very floats that the
		// editor shows.
		float* const live[] = { colour, colour + 1, colour + 2, colour + 3 };
		bool changed = false;
		inScene = [&] { changed |= editChanged; };
		EXPECT_TRUE(vtlui::TypeEachChannelAlone(ui, ui.Within(node, { c.label }), live, start));
		inScene = {};
		// The label goes into the message because this loop sets no trace.
		EXPECT_TRUE(changed) << c.label;
	}
}

// Follows the controls that every modifier shares, on the gravity modifier: their place on screen,
// the combo for an unknown order, and the target, which is set by a call and not by a write to the
// field.
TEST_F(ParticleEditors, TheTargetGoesThroughTheModifiersSlotAndTheOrderOutsideItsTableShowsNoPreview)
{
	auto* gravity = Modifier(GameClass::PSysGravityModifier);
	// The order table names only 0 and 1. The value is set before the node is first opened, so the
	// combo never draws with a known one.
	gravity->order = 1000;
	const vtlui::Item node = Open(GameClass::PSysGravityModifier);
	// The base's four controls come before the gravity's own.
	const auto name = ui.Locate(ui.Within(node, { "Name" }));
	const auto target = ui.Locate(ui.Within(node, { "Target" }));
	const auto order = ui.Locate(ui.Within(node, { "Order" }));
	const auto active = ui.Locate(ui.Within(node, { "Active" }));
	const auto pull = ui.Locate(ui.Within(node, { "Gravity Object" }));
	// All five must be found before the optionals are read below.
	ASSERT_TRUE(name && target && order && active && pull);
	// Screen y grows downwards, so a smaller Min.y means further up.
	EXPECT_LT(name->Min.y, target->Min.y);
	EXPECT_LT(target->Min.y, order->Min.y);
	EXPECT_LT(order->Min.y, active->Min.y);
	EXPECT_LT(active->Min.y, pull->Min.y);
	EXPECT_EQ(ui.ComboPreview(ui.Within(node, { "Order" })), "");
	// Drawing the combo must not replace an order it has no name for; only a pick may.
	EXPECT_EQ(gravity->order, 1000u);
	EXPECT_EQ(ui.ComboPreview(ui.Within(node, { "Target" })), "Sparks");

	bool changed = false;
	inScene = [&] { changed |= editChanged; };
	ASSERT_TRUE(ui.ChooseComboEntry(ui.Within(node, { "Order" }), { "kBSLOD" }));
	EXPECT_EQ(gravity->order, 1u);
	EXPECT_EQ(ui.ComboPreview(ui.Within(node, { "Order" })), "kBSLOD");
	EXPECT_TRUE(changed);
	// Cleared before each further edit, so that a report from the one before cannot stand in for
	// it.
	changed = false;
	ASSERT_TRUE(ui.TypeInto(ui.Within(node, { "Name" }), "Pull"));
	EXPECT_STREQ(gravity->name.c_str(), "Pull");
	EXPECT_TRUE(changed);
	changed = false;
	// Neither the setup nor the edits so far may have set a target.
	EXPECT_TRUE(world().modifierTargetCalls.empty());
	// Entry 0 is "None" and the systems follow in tree order, so Embers is 2.
	ASSERT_TRUE(ui.ChooseComboEntry(ui.Within(node, { "Target" }), { 2, "Embers" }));
	ASSERT_EQ(world().modifierTargetCalls.size(), 1u);
	// The call has to carry the edited modifier and the newly picked system.
	EXPECT_EQ(world().modifierTargetCalls[0], std::make_pair(gravity, other));
	EXPECT_TRUE(changed);
	// Going through "None" first makes sure that picking Root is a real change of the field.
	ASSERT_TRUE(ui.ChooseComboEntry(ui.Within(node, { "Gravity Object" }), { 0, "None" }));
	ASSERT_TRUE(ui.ChooseComboEntry(ui.Within(node, { "Gravity Object" }), { 1, "Root" }));
	EXPECT_EQ(static_cast<RE::NiPSysGravityModifier*>(gravity)->gravityObject, root);
	inScene = {};
}

// For these values the editor has to call the game and leave the field alone. The two can be told
// apart because the setter stores something other than what it is handed: 1 for an update skip of
// 0, a vector of length 1 for a direction.
TEST_F(ParticleEditors, TheGamesSettersGetTheEditedValuesAndTheFieldsAreLeftToThem)
{
	auto* skip = Modifier(GameClass::PSysUpdateSkip);
	*reinterpret_cast<std::uint16_t*>(reinterpret_cast<std::uint8_t*>(skip) + 0x30) = 5;
	const vtlui::Item skipNode = Open(GameClass::PSysUpdateSkip);
	// One call in each frame the drag changed, and a change reported then.
	std::size_t changedFrames = 0;
	// Counts frames and not edits, since typing a value may report a change in more than one
	// frame.
	inScene = [&] { changedFrames += editChanged ? 1 : 0; };
	ASSERT_TRUE(ui.SetValue(ui.Within(skipNode, { "Update Skip" }), "0"));
	inScene = {};
	EXPECT_GE(changedFrames, 1u);
	// Equal counts rule out both a call in a frame without a change and a change without a call.
	EXPECT_EQ(world().updateSkipCalls.size(), changedFrames);
	// The game's setter keeps at least 1: the editor wrote nothing itself.
	ASSERT_FALSE(world().updateSkipCalls.empty());
	EXPECT_EQ(world().updateSkipCalls.back().second, 0);
	// The setter was handed 0 and the field holds 1. A direct write by the editor after the call
	// would have left 0 here.
	EXPECT_EQ(BytesAt(skip, 0x30, 2), U16({ 1 }));
	ASSERT_TRUE(ui.SetValue(ui.Within(skipNode, { "Update Skip" }), "7"));
	EXPECT_EQ(world().updateSkipCalls.back().second, 7);
	EXPECT_EQ(BytesAt(skip, 0x30, 2), U16({ 7 }));
	// A u16 drag; what the game keeps is what the drag wrote last.
	Check({ GameClass::PSysUpdateSkip, "Update Skip", Act::Value, 0, "9", 0x30, U16({ 9 }), 1.0f }, skipNode, skip);
	// Check ended with a drag, so the value is no longer 9; whatever it is, it has to be the one
	// handed over last.
	EXPECT_EQ(BytesAt(skip, 0x30, 2), U16({ world().updateSkipCalls.back().second }));

	struct Case
	{
		GameClass type;
		std::uint32_t offset;
		// A reference to the recorded list, so calls made after this table is built can be seen
		// through it. A copy would stay empty.
		const std::vector<RE::NiPoint3>& calls;
	};
	const Case cases[] = { { GameClass::PSysAirFriction, 0x60, world().airFrictionDirectionCalls },
		{ GameClass::PSysDirectionSetter, 0x50, world().fieldDirectionCalls } };
	for (const Case& c : cases) {
		SCOPED_TRACE(game::RowOf(c.type).name);
		const vtlui::Item node = Open(c.type);
		// With y and z at 0, typing 3 into x hands over (3, 0, 0), and the game keeps (1, 0, 0).
		ASSERT_TRUE(ui.SetValue(ui.Component(ui.Within(node, { "Direction" }), 0), "3"));
		ASSERT_FALSE(c.calls.empty());
		EXPECT_EQ(c.calls.back().x, 3.0f);
		// Stored as the game makes it: of length 1.
		EXPECT_EQ(BytesAt(Modifier(c.type), c.offset, 12), F({ 1.0f, 0.0f, 0.0f }));
		// The control shows what the game kept and not the 3 that was typed.
		EXPECT_EQ(ui.ShownValue(ui.Component(ui.Within(node, { "Direction" }), 0)), "1.000");
		// A drag at 0.1: each frame hands the setter the direction it keeps
		// plus that frame's move, which add up to the whole drag.
		const std::size_t first = c.calls.size();
		constexpr float pixels = 30.0f;
		ASSERT_TRUE(ui.Drag(ui.Component(ui.Within(node, { "Direction" }), 1), ImVec2(pixels, 0.0f)));
		// The y that the game holds before the next call. It starts at 0 because the direction is
		// (1, 0, 0) at this point.
		float kept = 0.0f;
		float moved = 0.0f;
		for (std::size_t i = first; i < c.calls.size(); ++i) {
			const RE::NiPoint3& call = c.calls[i];
			// The setter shortens the vector after each call, so the stored y cannot be used to
			// measure the drag. With a move of 1 in each of two frames, the first call is (1, 1,
			// 0), which is kept as (0.707, 0.707, 0), and the second is (0.707, 1.707, 0): the
			// moves add up to 2 although y never passes 1.
			moved += call.y - kept;
			kept = call.y / std::sqrt(call.x * call.x + call.y * call.y + call.z * call.z);
		}
		// The whole drag is 30 * 0.1 = 3. It may not be passed, and it may fall short by the
		// pixels ImGui lets go at the start, here up to nine of the thirty.
		EXPECT_LE(moved / (pixels * 0.1f), 1.001f);
		EXPECT_GE(moved / (pixels * 0.1f), 0.7f);
	}
}

// Two fields here are stored along with a value worked out from them: the distance at 0x44 with
// its square at 0x48, and the frequency at 0x50 with its reciprocal at 0x54. An edit has to keep
// each pair in step.
TEST_F(ParticleEditors, MaxDistanceAndFrequencyWriteTheirSecondFields)
{
	auto* field = Modifier(GameClass::PSysFrequency);
	const vtlui::Item node = Open(GameClass::PSysFrequency);
	// The distance is drawn only while its box is ticked.
	EXPECT_FALSE(ui.Locate(ui.Within(node, { "Max Distance" })).has_value());
	ASSERT_TRUE(ui.Click(ui.Within(node, { "Use Max Distance" })));
	ASSERT_TRUE(ui.SetValue(ui.Within(node, { "Max Distance" }), "3"));
	// Reads both floats at once: a typed 3 has to leave 3 and 9.
	EXPECT_EQ(BytesAt(field, 0x44, 8), F({ 3.0f, 9.0f }));
	// Float drags, each second field following what the drag wrote.
	Check({ GameClass::PSysFrequency, "Max Distance", Act::Value, 0, "5", 0x44, F({ 5.0f }) }, node, field);
	// Check ended with a drag, so this shows that the square follows dragged values and not just
	// typed ones.
	EXPECT_EQ(FloatAt(field, 0x48), FloatAt(field, 0x44) * FloatAt(field, 0x44));
	Check({ GameClass::PSysFrequency, "Frequency", Act::Value, 0, "2", 0x50, F({ 2.0f }) }, node, field);
	EXPECT_EQ(FloatAt(field, 0x54), 1.0f / FloatAt(field, 0x50));
	// A byte the game set to 2 counts as on, and unticking it writes 0.
	reinterpret_cast<std::uint8_t*>(field)[0x40] = 2;
	// The box and the distance depend on the byte as it is when the frame is drawn, so one frame
	// has to pass first.
	ui.Frame();
	EXPECT_TRUE(ui.Locate(ui.Within(node, { "Max Distance" })).has_value());
	ASSERT_TRUE(ui.Click(ui.Within(node, { "Use Max Distance" })));
	EXPECT_EQ(BytesAt(field, 0x40, 1), Byte(0));
	EXPECT_FALSE(ui.Locate(ui.Within(node, { "Max Distance" })).has_value());

	// One typed frequency, what has to land in its field, and what has to land in the
	// reciprocal's.
	struct Case
	{
		const char* input;
		float value;
		// Only a frequency above 0 gets its true reciprocal: 4 gives 0.25 and infinity gives 0.
		// For 0, a negative number or not a number the field holds 10000.
		float reciprocal;
	};
	// "*0" multiplies the shown infinity: not a number.
	const Case cases[] = { { "4", 4.0f, 0.25f }, { "0", 0.0f, 10000.0f }, { "-1", -1.0f, 10000.0f },
		{ "1e39", INFINITY, 0.0f }, { "*0", NAN, 10000.0f } };
	// The order counts: "1e39" is too large for a float and leaves infinity in the field, which
	// the "*0" after it needs in order to make its not-a-number.
	for (const Case& c : cases) {
		ASSERT_TRUE(ui.SetValue(ui.Within(node, { "Frequency" }), c.input));
		// Not-a-number is not equal to itself, so EXPECT_EQ could never pass for it.
		if (std::isnan(c.value)) {
			EXPECT_TRUE(std::isnan(FloatAt(field, 0x50))) << c.input;
		} else {
			EXPECT_EQ(FloatAt(field, 0x50), c.value) << c.input;
		}
		EXPECT_EQ(FloatAt(field, 0x54), c.reciprocal) << c.input;
	}
	// An untouched frequency writes nothing and reports no change.
	reinterpret_cast<float*>(field)[0x54 / 4] = 1.0f;
	bool changed = false;
	inScene = [&] { changed |= editChanged; };
	// The 1 just put into the reciprocal does not belong to the frequency, so working it out again
	// in any frame would show. The frequency is still not-a-number, so a change found by comparing
	// it with itself would also be reported here.
	ui.RunFrames(3);
	inScene = {};
	EXPECT_FALSE(changed);
	EXPECT_EQ(FloatAt(field, 0x54), 1.0f);
}

// Each element of the emitter's mesh array owns a count on its shape, and each has a chooser with
// its own index. The test watches the counts through a pick that changes nothing and one that
// empties the slot.
TEST_F(ParticleEditors, TwoEmitterMeshesHaveChoosersOfTheirOwnAndNoneReleasesTheShape)
{
	auto* emitter = static_cast<RE::NiPSysMeshEmitter*>(Modifier(GameClass::PSysMeshEmitter));
	// The two systems are children 0 and 1, so the shapes are 2 and 3.
	auto* meshA = static_cast<RE::BSTriShape*>(root->children.data[2]);
	auto* meshB = static_cast<RE::BSTriShape*>(root->children.data[3]);
	// Taken from RE::malloc and handed to the emitter; the test does not free it.
	emitter->meshes = static_cast<RE::BSTriShape**>(RE::malloc(2 * sizeof(void*)));
	emitter->meshes[0] = meshA;
	emitter->meshes[1] = meshB;
	emitter->meshCount = 2;
	// The pointers were written by hand, so the counts they stand for have to be added by hand as
	// well.
	meshA->IncRefCount();
	meshB->IncRefCount();
	const vtlui::Item node = Open(GameClass::PSysMeshEmitter);
	ASSERT_TRUE(ui.Reveal(ui.Within(node, { "Emitter Mesh##1" })).has_value());
	EXPECT_EQ(ui.ComboPreview(ui.Within(node, { "Emitter Mesh##0" })), "MeshA");
	EXPECT_EQ(ui.ComboPreview(ui.Within(node, { "Emitter Mesh##1" })), "MeshB");
	// Re-picking the shape an element holds keeps it and its count.
	const std::uint32_t countA = meshA->refCount;
	ASSERT_TRUE(ui.ChooseComboEntry(ui.Within(node, { "Emitter Mesh##0" }), { 1, "MeshA" }));
	EXPECT_EQ(meshA->refCount, countA);
	// The tree lets its shape go; "None" takes the emitter's last count.
	root->DetachChild(meshB);
	ui.Frame();
	const std::size_t destroyed = world().destroyedSceneObjects.size();
	ASSERT_TRUE(ui.ChooseComboEntry(ui.Within(node, { "Emitter Mesh##1" }), { 0, "None" }));
	// The slot is emptied but stays in the array, so the count of meshes is still 2.
	EXPECT_EQ(emitter->meshes[1], nullptr);
	EXPECT_EQ(emitter->meshCount, 2u);
	EXPECT_EQ(world().destroyedSceneObjects.size(), destroyed + 1);
	// Only the address is compared, as the object is gone by now.
	EXPECT_EQ(world().destroyedSceneObjects.back(), meshB);
}

// The chooser asks the slot about each modifier and lists just those it takes, which here are the
// two made active below. Their names make the entries easy to find.
TEST_F(ParticleEditors, TheModifierControllerOffersWhatItsSlotAccepts)
{
	auto* controller = game::New<RE::NiPSysModifierCtlr>(GameClass::PSysModifierCtlr);
	// The count that stands for the system's pointer, set by hand in the next line.
	controller->IncRefCount();
	system->controllers = controller;
	Modifier(GameClass::PSysBoxEmitter)->active = true;
	Modifier(GameClass::PSysGrowFadeModifier)->active = true;
	RE::BSFixedString_Set(&Modifier(GameClass::PSysBoxEmitter)->name, "Box");
	RE::BSFixedString_Set(&Modifier(GameClass::PSysGrowFadeModifier)->name, "Grow");
	const vtlui::Item node = ui.Within(Sparks(), { "[Contoller] <NiPSysModifierActiveCtlr>##0" });
	ASSERT_TRUE(ui.Open(node));
	ASSERT_TRUE(ui.Click(ui.Within(node, { "Modifier" })));
	const std::string popup = ui.TopPopup();
	EXPECT_TRUE(ui.Locate(ui.Find(popup, { 1, "Box" })).has_value());
	// Entries are numbered after the filter: Grow is 2 here although it is at index 12 in the
	// system's list.
	EXPECT_TRUE(ui.Locate(ui.Find(popup, { 2, "Grow" })).has_value());
	EXPECT_FALSE(ui.Locate(ui.Find(popup, { 3, "" })).has_value());
	// At least one question for each modifier shows that the refused ones were asked about and not
	// passed over by class.
	EXPECT_GE(world().acceptModifierCalls.size(), std::size(kModifiers));
	// Closes the list, so that the pick below starts from a closed combo.
	ui.PressKey(ImGuiKey_Escape);
	ASSERT_TRUE(ui.ChooseComboEntry(ui.Within(node, { "Modifier" }), { 2, "Grow" }));
	EXPECT_EQ(controller->modifier, Modifier(GameClass::PSysGrowFadeModifier));
}

// The colliders form a list linked through `next`, where each link owns a count on the one after
// it. Removing from the middle and adding at the end or to an empty list must leave those counts
// right.
TEST_F(ParticleEditors, TheColliderListRemovesAndAddsWithBalancedCounts)
{
	auto* manager = static_cast<RE::NiPSysColliderManager*>(Modifier(GameClass::PSysColliderManager));
	const std::vector<RE::NiPSysCollider*> colliders =
		vtltest::LinkColliders(manager, { GameClass::PSysSphereCollider, GameClass::PSysSphereCollider, GameClass::PSysSphereCollider });
	const vtlui::Item node = Open(GameClass::PSysColliderManager);
	const vtlui::Item second = ui.Within(node, { "[Collider] <NiPSysSphericalCollider>##1" });
	ASSERT_TRUE(ui.Open(second));
	ASSERT_TRUE(ui.SetValue(ui.Within(second, { "Radius" }), "6"));
	EXPECT_EQ(BytesAt(colliders[1], 0x48, 4), F({ 6.0f }));
	// The edit must reach only the collider whose node was opened.
	EXPECT_EQ(BytesAt(colliders[0], 0x48, 4), F({ 0.0f }));
	// "Spawn Modifier" only while "Spawn On Collider" is ticked.
	EXPECT_FALSE(ui.Locate(ui.Within(second, { "Spawn Modifier" })).has_value());
	ASSERT_TRUE(ui.Click(ui.Within(second, { "Spawn On Collider" })));
	EXPECT_TRUE(ui.Locate(ui.Within(second, { "Spawn Modifier" })).has_value());

	// The third collider is held by the second's link. After the removal the first one's link
	// holds it instead, so its count has to come out the same.
	const std::uint32_t thirdCount = colliders[2]->refCount;
	const std::size_t destroyed = world().destroyedSceneObjects.size();
	bool changed = false;
	inScene = [&] { changed |= editChanged; };
	ASSERT_TRUE(ui.Click(ui.Within(second, { "Remove" })));
	inScene = {};
	EXPECT_TRUE(changed);
	EXPECT_EQ(colliders[0]->next, colliders[2]);
	EXPECT_EQ(colliders[2]->refCount, thirdCount);
	// Just the second collider was destroyed, so colliders[1] may not be used from here on.
	EXPECT_EQ(world().destroyedSceneObjects.size(), destroyed + 1);
	ui.Frame();
	// The labels count places in the list, so the former third is now "##1" and there is no "##2".
	EXPECT_TRUE(ui.Locate(ui.Within(node, { "[Collider] <NiPSysSphericalCollider>##1" })).has_value());
	EXPECT_FALSE(ui.Locate(ui.Within(node, { "[Collider] <NiPSysSphericalCollider>##2" })).has_value());

	// Added at the end, then as the first of an empty list; no change either way.
	changed = false;
	inScene = [&] { changed |= editChanged; };
	// The combo keeps this choice, and the second "Add Collider" below uses it again.
	ASSERT_TRUE(ui.ChooseComboEntry(ui.Within(node, { "##NewCollider" }), { "NiPSysPlanarCollider" }));
	ASSERT_TRUE(ui.Click(ui.Within(node, { "Add Collider" })));
	ASSERT_NE(colliders[2]->next, nullptr);
	EXPECT_EQ(game::ClassOf(colliders[2]->next), GameClass::PSysPlaneCollider);
	EXPECT_EQ(colliders[2]->next->manager, manager);
	// The new collider's one count is the link that holds it.
	EXPECT_EQ(colliders[2]->next->refCount, 1u);
	// The same object as `manager`; it becomes the empty list in the next line.
	auto* empty = static_cast<RE::NiPSysColliderManager*>(Modifier(GameClass::PSysColliderManager));
	// Takes the whole chain out without touching any count, so the count that the manager held on
	// the first collider now belongs to the test.
	RE::NiPSysCollider* first = std::exchange(empty->colliders, nullptr);
	ui.Frame();
	ASSERT_TRUE(ui.Click(ui.Within(node, { "Add Collider" })));
	ASSERT_NE(empty->colliders, nullptr);
	EXPECT_EQ(game::ClassOf(empty->colliders), GameClass::PSysPlaneCollider);
	EXPECT_EQ(empty->colliders->next, nullptr);
	EXPECT_EQ(empty->colliders->manager, manager);
	EXPECT_EQ(empty->colliders->refCount, 1u);
	inScene = {};
	EXPECT_FALSE(changed);
	// Gives back the count taken over from the manager, now that nothing else refers to the
	// chain's head.
	first->DecRefCount();
}

// Uses the same Check as the modifiers, on one collider of each class linked in a known order.
TEST_F(ParticleEditors, EveryColliderControlWritesItsField)
{
	auto* manager = static_cast<RE::NiPSysColliderManager*>(Modifier(GameClass::PSysColliderManager));
	const std::vector<RE::NiPSysCollider*> colliders =
		vtltest::LinkColliders(manager, { GameClass::PSysSphereCollider, GameClass::PSysPlaneCollider });
	const vtlui::Item node = Open(GameClass::PSysColliderManager);
	// The order of the rows counts: "Spawn Modifier" is drawn only while "Spawn On Collider" is
	// ticked, and the Click row before it leaves that byte at 1.
	const Row rows[] = {
		{ GameClass::PSysSphereCollider, "Bounce", Act::Value, 0, "0.5", 0x10, F({ 0.5f }) },
		{ GameClass::PSysSphereCollider, "Spawn On Collider", Act::Click, 0, "", 0x14, Byte(1) },
		{ GameClass::PSysSphereCollider, "Spawn Modifier", Act::Choose, 1, "", 0x18, P(Modifier(GameClass::PSysSpawnModifier)) },
		{ GameClass::PSysSphereCollider, "Die On Collider", Act::Click, 0, "", 0x15, Byte(1) },
		{ GameClass::PSysSphereCollider, "Radius", Act::Value, 0, "6", 0x48, F({ 6.0f }) },
		{ GameClass::PSysPlaneCollider, "Bounce", Act::Value, 0, "0.25", 0x10, F({ 0.25f }) },
		{ GameClass::PSysPlaneCollider, "Width", Act::Value, 0, "2", 0x48, F({ 2.0f }) },
		{ GameClass::PSysPlaneCollider, "Height", Act::Value, 0, "3", 0x4C, F({ 3.0f }) },
		{ GameClass::PSysPlaneCollider, "X Axis", Act::Component, 1, "4", 0x54, F({ 4.0f }) },
		{ GameClass::PSysPlaneCollider, "Y Axis", Act::Component, 2, "5", 0x64, F({ 5.0f }) },
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(fmt::format("{} {}", game::RowOf(row.type).name, row.label));
		// The place in the linked list above. It is used both in the label and to pick the object
		// whose bytes are read.
		const int index = row.type == GameClass::PSysSphereCollider ? 0 : 1;
		const vtlui::Item collider = ui.Within(node, { fmt::format("[Collider] <{}>##{}", game::RowOf(row.type).name, index) });
		ASSERT_TRUE(ui.Open(collider));
		// The offsets in this table count from the collider, so it is passed in place of its
		// manager.
		Check(row, collider, colliders[index]);
	}
}

// Compares the whole text of each list, so an object of the wrong class fails the test just as a
// missing one does.
TEST_F(ParticleEditors, EachChooserOffersTheObjectsOfItsClass)
{
	auto* emitter = static_cast<RE::NiPSysMeshEmitter*>(Modifier(GameClass::PSysMeshEmitter));
	emitter->meshes = static_cast<RE::BSTriShape**>(RE::malloc(sizeof(void*)));
	// One empty slot is enough to have a mesh chooser drawn; it holds no shape and needs no count.
	emitter->meshes[0] = nullptr;
	emitter->meshCount = 1;
	// An unnamed modifier would be a blank line in the list.
	RE::BSFixedString_Set(&Modifier(GameClass::PSysSpawnModifier)->name, "Spawn");
	constexpr const char* kSystems = "None\nSparks\nEmbers\n";
	// The root comes first, then its children in the order they were attached.
	constexpr const char* kObjects = "None\nRoot\nSparks\nEmbers\nMeshA\nMeshB\n";
	// The particle systems are left out here, although the list for any object has them.
	constexpr const char* kNodes = "None\nRoot\n";
	struct Case
	{
		GameClass type;
		const char* label;
		const char* offered;
	};
	const Case cases[] = {
		{ GameClass::PSysGravityModifier, "Target", kSystems },
		{ GameClass::PSysGravityModifier, "Gravity Object", kObjects },
		{ GameClass::PSysCylinderEmitter, "Emitter Object", kNodes },
		{ GameClass::PSysMeshEmitter, "Emitter Mesh##0", "None\nMeshA\nMeshB\n" },
		{ GameClass::PSysSpawnOnDeath, "Spawn Modifier", "None\nSpawn\n" },
		{ GameClass::PSysBombModifier, "Bomb Object", kNodes },
		{ GameClass::PSysDragModifier, "Drag Object", kObjects },
		{ GameClass::PSysFrequency, "Field Object", kObjects },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.label);
		const vtlui::Item node = Open(c.type);
		ASSERT_TRUE(ui.Click(ui.Within(node, { c.label })));
		EXPECT_EQ(ui.ShownText(ui.TopPopup()), c.offered);
		// A click beside every window closes the list, choosing nothing.
		ASSERT_TRUE(ui.ClickScreen(ImVec2(5.0f, 5.0f)));
		// An open list would take the next click, so the test stops here if it did not close.
		ASSERT_EQ(ui.TopPopup(), "");
	}
	// Opening the target list and closing it again must not set a target.
	EXPECT_TRUE(world().modifierTargetCalls.empty());
}

// Checks each fixed list of names against its numbers. The place of a name is the value it writes,
// so a swapped, missing or extra entry fails.
TEST_F(ParticleEditors, EachNameTableListsItsEntriesInOrderAndEachPickWritesItsValue)
{
	struct Case
	{
		GameClass type;
		const char* label;
		std::uint32_t offset;
		std::vector<const char*> names;  // of the values 0, 1, ...
	};
	const Case cases[] = {
		{ GameClass::PSysBoxEmitter, "Order", 0x18, { "kKillOldParticles", "kBSLOD" } },
		{ GameClass::PSysGravityModifier, "Force Type", 0x4C, { "kPlanar", "kSpherical" } },
		{ GameClass::PSysMeshEmitter, "Velocity Type", 0xA0, { "Normals", "Random", "Direction" } },
		{ GameClass::PSysMeshEmitter, "Emission Type", 0xA4, { "Vertices", "FaceCenter", "EdgeCenter", "FaceSurface", "EdgeSurface" } },
		{ GameClass::PSysBombModifier, "Decay Type", 0x4C, { "None", "Linear", "Exponential" } },
		{ GameClass::PSysBombModifier, "Symmetry Type", 0x50, { "Spherical", "Cylindrical", "Planar" } },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.label);
		const vtlui::Item node = Open(c.type);
		const vtlui::Item combo = ui.Within(node, { c.label });
		ASSERT_TRUE(ui.Click(combo));
		std::string listed;
		for (const char* name : c.names) {
			listed += std::string(name) + "\n";
		}
		// The text has to match in full. These lists have no added "None"; the one under "Decay
		// Type" is the name of its value 0.
		EXPECT_EQ(ui.ShownText(ui.TopPopup()), listed);
		ASSERT_TRUE(ui.ClickScreen(ImVec2(5.0f, 5.0f)));
		// Picked from the last to the first, so every pick changes the field.
		for (std::size_t i = c.names.size(); i-- > 0;) {
			// The index is tested before it is lowered, so five names run from 4 down to 0 and the
			// unsigned counter never goes below 0 inside the loop.
			ASSERT_TRUE(ui.ChooseComboEntry(combo, { c.names[i] }));
			// Compared as four bytes, so the upper bytes of the field have to be 0 as well.
			EXPECT_EQ(BytesAt(Modifier(c.type), c.offset, 4), I32(static_cast<std::int32_t>(i))) << c.names[i];
			EXPECT_EQ(ui.ComboPreview(combo), c.names[i]);
		}
	}
}
