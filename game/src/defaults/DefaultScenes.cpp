// The scene graphs of the default world's player and references: names,
// transforms, extra data, a rigid body with its physics body, shape and
// constraints, a skin whose bones sit in a skeleton outside the graph, both
// stream-load classes, the shrine's effects (DefaultEffectScenes.cpp) and its
// shaded shapes (DefaultShaderScenes.cpp).
#include <bit>
#include <cmath>

#include "world/WorldParts.h"
#include "defaults/DefaultsParts.h"
#include "scene/Objects.h"
#include "game/Engine.h"
#include "game/World.h"

namespace game
{
	namespace
	{
		template <class T>
		T* Named(GameClass type, const char* name)
		{
			T* object = New<T>(type);
			SetGameString(object->name, name);
			return object;
		}

		RE::NiTransform Placed(RE::NiPoint3 at, float turn, float scale)
		{
			const float c = std::cos(turn), s = std::sin(turn);
			return { { { { c, -s, 0.0f }, { s, c, 0.0f }, { 0.0f, 0.0f, 1.0f } } }, at, scale };
		}

		void Give3D(RE::TESObjectREFR* reference, RE::NiAVObject* root)
		{
			root->IncRefCount();  // the reference's count
			UpdateWorldTransforms(root);
			Set3D(reference, root);
		}

		RE::NiNode* PlayerScene()
		{
			auto* root = Named<RE::NiNode>(GameClass::FadeNode, "PlayerRoot");
			auto* body = Named<RE::NiNode>(GameClass::Node, "PlayerBody");
			body->local.translate = { 0.0f, 0.0f, 60.0f };
			AttachChild(root, body);
			return root;
		}

		// A reference's graph with every kind of field the stream saves.
		RE::NiNode* StaticScene(RE::NiPoint3 at)
		{
			auto* root = Named<RE::NiNode>(GameClass::FadeNode, "ShrineRoot");
			root->local = Placed(at, 0.5f, 1.25f);

			auto* pillar = Named<RE::NiNode>(GameClass::Node, "Pillar");
			pillar->local = Placed({ 32.0f, 0.0f, 64.0f }, 0.25f, 1.5f);
			pillar->flags = 0x0000000E;
			auto* cap = Named<RE::NiNode>(GameClass::Node, "Cap");
			cap->local.translate = { 0.0f, 0.0f, 96.0f };
			AttachChild(pillar, cap);
			auto* hidden = Named<RE::NiNode>(GameClass::Node, "Hidden");
			hidden->flags = RE::NiAVObject::kHidden;
			hidden->local.translate = { -48.0f, 16.0f, 0.0f };
			AttachChild(root, pillar);
			AttachChild(root, hidden);

			// The skinned shape: its bones hang in a skeleton of their own, which
			// nothing of this graph holds but the skin.
			auto* skeleton = Named<RE::NiNode>(GameClass::Node, "Skeleton");
			skeleton->IncRefCount();  // the game's own count
			auto* shape = Named<RE::BSGeometry>(GameClass::TriShape, "Cloth");
			shape->local.translate = { 0.0f, -24.0f, 40.0f };
			auto* skin = New<RE::NiSkinInstance>(GameClass::DismemberSkinInstance);
			auto* data = New<RE::NiSkinData>(GameClass::SkinData);
			data->bones = 2;
			data->IncRefCount();
			skin->skinData = data;
			auto* partition = New<RE::NiSkinPartition>(GameClass::SkinPartition);
			partition->IncRefCount();
			skin->skinPartition = partition;
			skin->rootParent = root;
			skin->bones = static_cast<RE::NiAVObject**>(HeapAllocate(sizeof(void*) * 3));
			for (std::uint32_t i = 0; i < 2; ++i) {
				auto* bone = Named<RE::NiNode>(GameClass::Node, i == 0 ? "BoneUpper" : "BoneLower");
				bone->local.translate = { 0.0f, 0.0f, 30.0f * static_cast<float>(i + 1) };
				AttachChild(skeleton, bone);
				bone->IncRefCount();
				skin->bones[i] = bone;
			}
			skin->IncRefCount();
			shape->skinInstance = skin;
			AttachChild(root, shape);

			auto* prn = Named<RE::NiStringExtraData>(GameClass::StringExtraData, "Prn");
			SetGameString(prn->value, "ShrineAltar");
			AddExtraData(root, prn);
			auto* flags = Named<StreamLoadObject>(GameClass::FlagObject, "StreamFlags");
			flags->flags = 0x7;
			AddExtraData(root, flags);
			auto* level = Named<StreamLoadObject>(GameClass::ByteObject, "StreamLevel");
			level->value = 200;
			AddExtraData(root, level);
			auto* tag = Named<RE::NiStringExtraData>(GameClass::StringExtraData, "Tag");
			SetGameString(tag->value, "Stone");
			AddExtraData(pillar, tag);

			auto* collision = New<RE::NiCollisionObject>(GameClass::CollisionObject);
			collision->target = root;
			auto* body = static_cast<RigidBodyObject*>(NewObject(GameClass::RigidBody));
			auto* box = static_cast<HavokObject*>(NewObject(GameClass::ShapeFourWords));
			for (std::size_t i = 0; i < kCinfoRecordSize; ++i) {
				body->record[i] = static_cast<std::uint8_t>(i * 7 + 1);
				box->record[i] = static_cast<std::uint8_t>(i * 3 + 2);
			}
			SetRigidBodyShape(body, box);
			// A stone's body: heavier than the default, slow to roll, and
			// held by two constraints (the empty slot between them is the
			// game's: a constraint that was removed).
			RE::hkpRigidBody* physics = body->body;
			physics->friction = 0.8f;
			physics->restitution = 0.15f;
			physics->rollingFrictionMultiplier = static_cast<std::uint16_t>(std::bit_cast<std::uint32_t>(0.25f) >> 16);
			physics->motion.inertia[0] = 2.0f;
			physics->motion.inertia[1] = 3.0f;
			physics->motion.inertia[2] = 4.0f;
			physics->motion.inverseMass = 1.0f / 40.0f;
			AppendCounted(body->constraints, NewObject(GameClass::Constraint));
			AppendCounted(body->constraints, nullptr);
			AppendCounted(body->constraints, NewObject(GameClass::Constraint));
			body->IncRefCount();
			collision->body = body;
			collision->IncRefCount();
			root->collisionObject = collision;
			AttachChild(root, ShaderShapes());
			return root;
		}
	}

	void LoadDefaultScenes(World& world)
	{
		Give3D(world.player, PlayerScene());
		LoadCombatTrees(world);
		if (RE::TESForm* form = world.LookupForm(0x0001A001)) {
			auto* reference = static_cast<RE::TESObjectREFR*>(form);
			RE::NiNode* shrine = StaticScene(reference->position);
			AttachChild(shrine, EffectNodes());
			Give3D(reference, shrine);
		}
	}
}
