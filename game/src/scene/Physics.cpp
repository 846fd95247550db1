// The physics bodies that the game's world objects wrap: game-heap blocks
// with virtual tables of their own (the body's and its motion's), made with
// their wrappers and freed with them; a rigid body's construction record
// filled from its body, and its body built from a record.
#include <algorithm>
#include <array>
#include <bit>
#include <utility>

#include "scene/Objects.h"
#include "image/Traps.h"
#include "game/World.h"

namespace game
{
	namespace
	{
		constexpr std::size_t kBodySlots = 8;
		constexpr std::size_t kMotionSlots = 8;

		const std::uintptr_t* g_bodyTable = nullptr;
		const std::uintptr_t* g_motionTable = nullptr;

		// No mass is a body nothing moves: inverse mass 0, and back.
		float Inverse(float value) { return value == 0.0f ? 0.0f : 1.0f / value; }

		void SetMass(RE::hkpMotion* motion, float mass)
		{
			TheWorld().setMassCalls.emplace_back(motion, mass);
			motion->inverseMass = Inverse(mass);
		}
	}

	void RegisterPhysics(Image& image)
	{
		g_bodyTable = image.AddVTable(0, detail::Traps<kBodySlots>());
		auto motion = detail::Traps<kMotionSlots>();
		motion[RE::hkpMotion::kSetMass] = reinterpret_cast<const void*>(&SetMass);
		g_motionTable = image.AddVTable(0, motion);
	}

	RE::hkpRigidBody* NewPhysicsBody()
	{
		auto* body = static_cast<RE::hkpRigidBody*>(HeapAllocate(sizeof(RE::hkpRigidBody)));
		body->vtbl = g_bodyTable;
		body->collidable = static_cast<RE::hkpCollidable*>(HeapAllocate(sizeof(RE::hkpCollidable)));
		body->friction = 0.5f;
		body->restitution = 0.4f;
		body->motion.vtbl = g_motionTable;
		std::fill(std::begin(body->motion.inertia), std::end(body->motion.inertia), 1.0f);
		body->motion.inverseMass = 1.0f;
		return body;
	}

	void FreePhysicsBody(RE::hkpRigidBody* body)
	{
		if (body != nullptr) {
			HeapFree(body->collidable);
			HeapFree(body);
		}
	}

	void FillRigidBodyRecord(const RE::hkpRigidBody& body, std::uint8_t* record)
	{
		auto* cinfo = reinterpret_cast<RE::hkpRigidBodyCinfo*>(record);
		for (std::size_t row = 0; row < 3; ++row) {
			for (std::size_t column = 0; column < 4; ++column) {
				cinfo->inertiaTensor[row][column] = row == column ? body.motion.inertia[row] : 0.0f;
			}
		}
		// The set-mass keeps 1 / mass: the mass this gives makes that same
		// inverse again.
		cinfo->mass = Inverse(body.motion.inverseMass);
		cinfo->friction = body.friction;
		cinfo->restitution = body.restitution;
		cinfo->rollingFrictionMultiplier = std::bit_cast<float>(std::uint32_t{ body.rollingFrictionMultiplier } << 16);
	}

	void BuildFromRigidBodyRecord(RE::hkpRigidBody& body, const std::uint8_t* record)
	{
		const auto* cinfo = reinterpret_cast<const RE::hkpRigidBodyCinfo*>(record);
		for (std::size_t axis = 0; axis < 3; ++axis) {
			body.motion.inertia[axis] = cinfo->inertiaTensor[axis][axis];
		}
		body.motion.inverseMass = Inverse(cinfo->mass);
		body.friction = cinfo->friction;
		body.restitution = cinfo->restitution;
		body.rollingFrictionMultiplier = static_cast<std::uint16_t>(std::bit_cast<std::uint32_t>(cinfo->rollingFrictionMultiplier) >> 16);
	}

	void SetRigidBodyShape(RigidBodyObject* body, RE::NiObject* shape)
	{
		if (shape != nullptr) {
			shape->IncRefCount();
		}
		RE::NiObject* old = std::exchange(body->shape, shape);
		if (body->body != nullptr && body->body->collidable != nullptr) {
			body->body->collidable->shape = shape;
		}
		if (old != nullptr) {
			old->DecRefCount();
		}
	}

	void LinkPhysics(RE::NiObject* object)
	{
		const GameClass type = ClassOf(object);
		if (type != GameClass::Count && IsA(type, GameClass::RigidBody)) {
			auto* rigid = static_cast<RigidBodyObject*>(object);
			if (rigid->body != nullptr && rigid->body->collidable != nullptr) {
				rigid->body->collidable->shape = rigid->shape;
			}
		}
	}
}
