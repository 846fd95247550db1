// The rigid body's and the physics world object's editors in real frames:
// the body's fields at their offsets, the mass through the motion's setter,
// the rolling friction's upper half, the shape through the collidable and
// the constraint list.
#include <gmock/gmock.h>

#include <bit>
#include <cstring>
#include <optional>
#include <utility>

#include "SceneFixture.h"

namespace
{
	class PhysicsEditors : public vtltest::RootFixture
	{
	protected:
		void SetUp() override
		{
			RootFixture::SetUp();
			body = static_cast<game::RigidBodyObject*>(game::NewObject(game::GameClass::RigidBody));
			body->IncRefCount();
			auto* collision = game::New<RE::NiCollisionObject>(game::GameClass::CollisionObject);
			collision->target = root;
			collision->body = body;
			collision->IncRefCount();
			root->collisionObject = collision;
			ui.Frame();
			ASSERT_TRUE(ui.Open(Root({ "[Collision] <NiCollisionObject>" })));
			ASSERT_TRUE(ui.Open(Body({})));
		}

		vtlui::Item Body(vtlui::Path path) const
		{
			return ui.Within(Root({ "[Collision] <NiCollisionObject>", "[Body] <bhkRigidBody>" }), path);
		}

		float FloatAt(std::size_t offset) const
		{
			float value = 0.0f;
			std::memcpy(&value, reinterpret_cast<const std::uint8_t*>(body->body) + offset, sizeof value);
			return value;
		}

		std::uint16_t RollingFriction() const { return body->body->rollingFrictionMultiplier; }

		game::RigidBodyObject* body{ nullptr };
	};

	std::uint16_t UpperHalf(float value) { return static_cast<std::uint16_t>(std::bit_cast<std::uint32_t>(value) >> 16); }
}

TEST_F(PhysicsEditors, NoInverseMassShowsInfinityAndAnEditCallsSetMassOnceWithTheEditedValue)
{
	body->body->motion.inverseMass = 0.0f;
	EXPECT_EQ(ui.ShownValue(Body({ "Mass" })), "inf");
	world().setMassCalls.clear();
	ASSERT_TRUE(ui.SetValue(Body({ "Mass" }), "8"));
	ASSERT_EQ(world().setMassCalls.size(), 1u);
	EXPECT_EQ(world().setMassCalls[0].first, &body->body->motion);
	EXPECT_EQ(world().setMassCalls[0].second, 8.0f);
	// The game's setter keeps the inverse; the control shows the mass again.
	EXPECT_EQ(FloatAt(0x22C), 0.125f);
	EXPECT_EQ(ui.ShownValue(Body({ "Mass" })), "8.000");
	// A mass of 0 is the game's fixed body: no inverse mass. (The field
	// shows infinity again at once, so the Enter that ends the typing
	// sets 0 once more.)
	ASSERT_TRUE(ui.SetValue(Body({ "Mass" }), "0"));
	ASSERT_GT(world().setMassCalls.size(), 1u);
	for (std::size_t i = 1; i < world().setMassCalls.size(); ++i) {
		EXPECT_EQ(world().setMassCalls[i].second, 0.0f);
	}
	EXPECT_EQ(FloatAt(0x22C), 0.0f);
	EXPECT_EQ(ui.ShownValue(Body({ "Mass" })), "inf");
}

TEST_F(PhysicsEditors, EachControlWritesItsFieldOfTheBodyAndTheEditorReportsNoChange)
{
	struct Case
	{
		const char* label;
		int component;  // -1: a single value
		const char* text;
		std::size_t offset;
		float expected;
	};
	const Case cases[] = {
		{ "Mass", -1, "4", 0x22C, 0.25f },
		{ "Inertia", 0, "2.5", 0x220, 2.5f },
		{ "Inertia", 1, "-3", 0x224, -3.0f },
		{ "Inertia", 2, "7.25", 0x228, 7.25f },
		{ "Friction", -1, "0.75", 0xD4, 0.75f },
		{ "Restitution", -1, "1.5", 0xD8, 1.5f },
	};
	bool changed = false;
	inScene = [&] { changed |= editChanged; };
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.label << " " << c.component);
		const vtlui::Item control = c.component < 0 ? Body({ c.label }) : ui.Component(Body({ c.label }), c.component);
		ASSERT_TRUE(ui.SetValue(control, c.text));
		EXPECT_EQ(FloatAt(c.offset), c.expected);
	}
	// The other fields kept their defaults.
	EXPECT_EQ(RollingFriction(), 0u);
	EXPECT_FALSE(changed);
}

TEST_F(PhysicsEditors, TheRollingFrictionKeepsTheUpperHalfOfTheEditedFloat)
{
	struct Case
	{
		const char* text;
		std::uint16_t stored;
		const char* shown;
	};
	const Case cases[] = {
		{ "0.75", UpperHalf(0.75f), "0.750" },
		{ "0.3", UpperHalf(0.3f), "0.299" },   // 0.3's lower half is lost
		{ "1", UpperHalf(1.0f), "1.000" },
		{ "1.001", UpperHalf(1.0f), "1.000" },  // below the field's precision: no change stays
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.text);
		ASSERT_TRUE(ui.SetValue(Body({ "Rolling Friction Multiplier" }), c.text));
		EXPECT_EQ(RollingFriction(), c.stored);
		EXPECT_EQ(ui.ShownValue(Body({ "Rolling Friction Multiplier" })), c.shown);
	}
	// The friction beside it in the body is untouched.
	EXPECT_EQ(FloatAt(0xD4), 0.5f);
}

TEST_F(PhysicsEditors, TheShapeComesThroughTheCollidableAndTheConstraintsSkipEmptySlots)
{
	auto* shape = game::NewObject(game::GameClass::ShapeFourWords);
	game::SetRigidBodyShape(body, shape);
	for (const bool set : { true, false, true }) {
		game::AppendCounted(body->constraints, set ? game::NewObject(game::GameClass::Constraint) : nullptr);
	}
	ui.Frame();
	const vtlui::Item shapeNode = Body({ "[Shape] <bhkShapeFourWords>" });
	ASSERT_TRUE(ui.Open(shapeNode));
	// The shape's editors run: its base's save row.
	EXPECT_TRUE(ui.Locate(ui.Within(shapeNode, { "Save" })).has_value());
	// Entries of one class keep ids of their own; the empty slot takes no index.
	const auto first = ui.Locate(Body({ "[Constraint] <bhkConstraint>##0" }));
	const auto second = ui.Locate(Body({ "[Constraint] <bhkConstraint>##1" }));
	ASSERT_TRUE(first.has_value());
	ASSERT_TRUE(second.has_value());
	EXPECT_NE(first->Min.y, second->Min.y);
	EXPECT_FALSE(ui.Locate(Body({ "[Constraint] <bhkConstraint>##2" })).has_value());

	// A shape the collidable does not name is not shown.
	body->body->collidable->shape = nullptr;
	ui.Frame();
	EXPECT_FALSE(ui.Locate(Body({ "[Shape] <bhkShapeFourWords>" })).has_value());
	EXPECT_TRUE(ui.Locate(Body({ "[Constraint] <bhkConstraint>##0" })).has_value());
}

TEST_F(PhysicsEditors, AWrapperWithoutAPhysicsBodyShowsNoBodyControlsAndNoShape)
{
	game::SetRigidBodyShape(body, game::NewObject(game::GameClass::ShapeFourWords));
	game::FreePhysicsBody(std::exchange(body->body, nullptr));
	ui.Frame();
	for (const char* label : { "Mass", "Inertia", "Friction", "Restitution", "Rolling Friction Multiplier", "[Shape] <bhkShapeFourWords>" }) {
		EXPECT_FALSE(ui.Locate(Body({ label })).has_value()) << label;
	}
	// The wrapper's own editors still ran.
	EXPECT_TRUE(ui.Locate(Body({ "Save" })).has_value());
}

TEST_F(PhysicsEditors, TheGuardsBodyShowsItsOwnValuesItsShapeAndTwoConstraints)
{
	edited = Shrine();
	ui.Frame();
	vtlui::Item node = InScene({ "", vtlui::PathPart::Pointer(Shrine()) });
	ASSERT_TRUE(ui.Open(node));
	for (const char* part : { "[Collision] <NiCollisionObject>", "[Body] <bhkRigidBody>" }) {
		node = ui.Within(node, { part });
		ASSERT_TRUE(ui.Open(node)) << part;
	}
	struct Case
	{
		const char* label;
		const char* shown;
	};
	const Case cases[] = { { "Mass", "40.000" }, { "Friction", "0.800" }, { "Restitution", "0.150" },
		{ "Rolling Friction Multiplier", "0.250" } };
	for (const Case& c : cases) {
		EXPECT_EQ(ui.ShownValue(ui.Within(node, { c.label })), c.shown) << c.label;
	}
	EXPECT_EQ(ui.ShownValue(ui.Component(ui.Within(node, { "Inertia" }), 2)), "4.000");
	EXPECT_TRUE(ui.Locate(ui.Within(node, { "[Shape] <bhkShapeFourWords>" })).has_value());
	EXPECT_TRUE(ui.Locate(ui.Within(node, { "[Constraint] <bhkConstraint>##1" })).has_value());
	EXPECT_FALSE(ui.Locate(ui.Within(node, { "[Constraint] <bhkConstraint>##2" })).has_value());
}

TEST_F(PhysicsEditors, EachDragMovesItsFieldAtItsOwnSpeed)
{
	struct Case
	{
		vtlui::Item control;
		float speed;
		std::size_t offset;
	};
	const Case cases[] = {
		{ ui.Component(Body({ "Inertia" }), 1), 0.1f, 0x224 },
		{ Body({ "Friction" }), 0.01f, 0xD4 },
		{ Body({ "Restitution" }), 0.01f, 0xD8 },
	};
	// The same drag moves every field by its speed times the same distance.
	std::optional<float> dragged;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.control.path);
		const float before = FloatAt(c.offset);
		ASSERT_TRUE(ui.DragFrom(c.control, 0.2f, 0.5f, 40.0f, 0.0f));
		const float moved = (FloatAt(c.offset) - before) / c.speed;
		EXPECT_GT(moved, 10.0f);
		if (!dragged) {
			dragged = moved;
		}
		EXPECT_NEAR(moved, *dragged, 0.5f);
	}
	// The mass, 1 at first, moves at 0.1 too: the setter gets each new mass.
	world().setMassCalls.clear();
	ASSERT_TRUE(ui.DragFrom(Body({ "Mass" }), 0.2f, 0.5f, 40.0f, 0.0f));
	ASSERT_FALSE(world().setMassCalls.empty());
	EXPECT_NEAR((world().setMassCalls.back().second - 1.0f) / 0.1f, *dragged, 0.5f);
	// The rolling friction at 0.01, read as the float whose upper half it
	// keeps: what each frame's write drops of the lower half is lost.
	ASSERT_TRUE(ui.SetValue(Body({ "Rolling Friction Multiplier" }), "0.25"));
	const auto rolling = [&] { return std::bit_cast<float>(std::uint32_t{ RollingFriction() } << 16); };
	const float before = rolling();
	ASSERT_TRUE(ui.DragFrom(Body({ "Rolling Friction Multiplier" }), 0.2f, 0.5f, 40.0f, 0.0f));
	const float moved = (rolling() - before) / 0.01f;
	EXPECT_LE(moved, *dragged + 0.5f);
	EXPECT_GE(moved, 0.7f * *dragged);
}
