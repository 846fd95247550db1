// A graph with an object of every class the editors reach, each field set,
// saved by the game's stream and loaded back: the two compared field by
// field through the classes' own field lists.
#include <gmock/gmock.h>

#include <filesystem>

#include <game/Materials.h>

#include "GraphText.h"
#include "SceneFixture.h"

namespace
{
	using game::FieldKind;
	using game::GameClass;

	// Offsets are in bytes from the start of the object, as the class's field list gives them, so
	// one helper reaches a field of any class without its C++ type.
	std::uint8_t* Bytes(RE::NiObject* object, std::uint32_t offset) { return reinterpret_cast<std::uint8_t*>(object) + offset; }

	// Every plain field gets bytes of its own.
	RE::NiObject* Filled(GameClass type, std::uint8_t seed)
	{
		RE::NiObject* object = game::NewObject(type);
		// Only plain bytes get a pattern. Strings, links and arrays hold pointers that the save
		// follows, so they stay as NewObject left them until the test sets them.
		for (const game::Field& field : game::FieldsOf(type)) {
			if (field.kind == FieldKind::Bytes) {
				for (std::uint32_t i = 0; i < field.size; ++i) {
					// With seed 14 and offset 16 the bytes run 30, 37, 44 and so on, wrapping at
					// 256. The odd step keeps the bytes of a field distinct for 256 bytes, so a
					// shifted or swapped byte shows.
					Bytes(object, field.offset)[i] = static_cast<std::uint8_t>(seed + field.offset + i * 7);
				}
			}
		}
		return object;
	}

	class ClassRoundTrip : public vtltest::SceneFixture
	{
	};
}

// A new class needs both an object in the graph and an entry in the list after it. The comparison
// alone would miss a class that never got registered, as its rows would be absent from both sides.
TEST_F(ClassRoundTrip, EveryFieldOfEveryClassTheEditorsReachComesBack)
{
	drawMainWindow = false;
	Start();
	std::uint8_t seed = 1;
	// The first object gets seed 14, the next 27, wrapping at 256, so two objects of one class
	// still differ in their bytes.
	const auto make = [&](GameClass type) { return Filled(type, seed += 13); };

	auto* root = static_cast<RE::NiNode*>(make(GameClass::Node));
	// This is the test's own reference to the root, given back on the last line.
	root->IncRefCount();
	RE::BSFixedString_Set(&root->name, "Root");

	auto* system = static_cast<RE::NiParticleSystem*>(make(GameClass::ParticleSystem));
	RE::BSFixedString_Set(&system->name, "Sparks");
	system->particleData = make(GameClass::ParticleData);
	// Assigning the link adds no reference, so the count for the owner is raised by hand, here and
	// at the other links set directly.
	system->particleData->IncRefCount();
	// The gravity modifier must stay second: its link is set below through modifiers.data[1].
	for (GameClass type : { GameClass::PSysSpawnModifier, GameClass::PSysGravityModifier, GameClass::LinearMotion, GameClass::LODModifier }) {
		auto* modifier = static_cast<RE::NiPSysModifier*>(make(type));
		RE::BSFixedString_Set(&modifier->name, game::RowOf(type).name);
		// Links back up the graph, such as this one and gravityObject, take no count. A counted
		// one would make a cycle of references.
		modifier->target = system;
		RE::NiParticleSystem_AddModifier(system, modifier);
	}
	static_cast<RE::NiPSysGravityModifier*>(system->modifiers.data[1])->gravityObject = root;
	game::AttachChild(root, system);
	game::AttachChild(root, static_cast<RE::NiAVObject*>(make(GameClass::BillboardNode)));
	game::AttachChild(root, static_cast<RE::NiAVObject*>(make(GameClass::TriShape)));

	auto* controller = static_cast<RE::NiInterpController*>(make(GameClass::InterpController));
	controller->interpolator = make(GameClass::Interpolator);
	controller->interpolator->IncRefCount();
	controller->target = root;
	auto* manager = static_cast<RE::NiControllerManager*>(make(GameClass::ControllerManager));
	// Two entries let the comparison see the order of the array as well as its contents.
	for (int i = 0; i < 2; ++i) {
		game::AppendCounted(manager->sequences, make(GameClass::ControllerSequence));
	}
	manager->objectPalette = make(GameClass::ObjectPalette);
	manager->objectPalette->IncRefCount();
	manager->IncRefCount();
	// Controllers form a chain through next: the root holds the first one, and the manager is
	// reached only through it.
	controller->next = manager;
	controller->IncRefCount();
	root->controllers = controller;

	for (GameClass type : { GameClass::IntegerExtraData, GameClass::ObjectFlagsExtraData, GameClass::StringExtraData }) {
		auto* extra = static_cast<RE::NiExtraData*>(make(type));
		RE::NiNamedObject_AddExtraData(root, extra);
	}
	auto* furniture = static_cast<RE::BSFurnitureMarkerNode*>(make(GameClass::FurnitureMarker));
	furniture->markers = static_cast<RE::BSFurnitureMarker*>(RE::malloc(2 * sizeof(RE::BSFurnitureMarker)));
	// The two markers differ in every member, so exchanged records or members show up.
	furniture->markers[0] = { { 1.0f, 2.0f, 3.0f }, 0.5f, 1, 4 };
	furniture->markers[1] = { { -4.0f, 5.0f, -6.0f }, -1.5f, 2, 16 };
	// The count has to match the two records allocated above, since the pointer alone does not
	// tell how many there are.
	furniture->count = 2;
	RE::NiNamedObject_AddExtraData(root, furniture);
	auto* collision = static_cast<RE::NiCollisionObject*>(make(GameClass::CollisionObject));
	collision->target = root;
	collision->IncRefCount();
	root->collisionObject = collision;
	auto* body = static_cast<game::RigidBodyObject*>(make(GameClass::RigidBody));
	game::SetRigidBodyShape(body, make(GameClass::ShapeFourWords));
	// The null in the middle checks that an empty link keeps its place between two set ones.
	for (const bool set : { true, false, true }) {
		game::AppendCounted(body->constraints, set ? make(GameClass::Constraint) : nullptr);
	}
	body->IncRefCount();
	collision->body = body;

	// A shape per material class, each lit through a property of its own;
	// the lighting materials link their texture sets, the last two one set.
	RE::BSShaderTextureSet* set = nullptr;
	for (GameClass materialType : { GameClass::EnvmapMaterial, GameClass::EyeMaterial, GameClass::FaceTintMaterial, GameClass::HairTintMaterial,
			 GameClass::MultiLayerParallaxMaterial, GameClass::ParallaxOccMaterial, GameClass::SparkleMaterial, GameClass::GlowmapMaterial,
			 GameClass::EffectMaterial }) {
		auto* shape = static_cast<RE::BSGeometry*>(make(GameClass::TriShape));
		const bool effect = materialType == GameClass::EffectMaterial;
		auto* property = static_cast<RE::BSShaderProperty*>(make(effect ? GameClass::EffectShaderProperty : GameClass::LightingShaderProperty));
		auto* material = reinterpret_cast<RE::BSShaderMaterial*>(make(materialType));
		if (effect) {
			auto* effectMaterial = static_cast<RE::BSEffectShaderMaterial*>(material);
			// Both paths are set before MakeMaterialTextures, which is handed nothing but the
			// material.
			RE::BSFixedString_Set(&effectMaterial->sourceTexturePath, "Glass.dds");
			RE::BSFixedString_Set(&effectMaterial->greyscaleTexturePath, "Palette.dds");
			game::MakeMaterialTextures(material);
		} else {
			static_cast<RE::BSLightingShaderProperty*>(property)->emissiveColor = game::NewColor({ 0.25f, 0.5f, 0.75f });
			// The glowmap material makes no set, so `set` still points to the one from the sparkle
			// material a turn earlier. It must therefore follow another lighting material: at the
			// head of the list it would get null.
			if (materialType != GameClass::GlowmapMaterial) {
				set = static_cast<RE::BSShaderTextureSet*>(make(GameClass::TextureSet));
				for (int i = 0; i < RE::BSShaderTextureSet::kSlots; ++i) {
					// Class name and slot number make each path unique, so a slot that moved or a
					// set linked to the wrong material changes the rows.
					RE::BSFixedString_Set(&set->textures[i], fmt::format("{}{}.dds", game::RowOf(materialType).name, i).c_str());
				}
			}
			game::SetTextureSet(static_cast<RE::BSLightingShaderMaterialBase*>(material), set);
		}
		game::SetMaterial(property, material);
		property->IncRefCount();
		shape->properties[0] = property;
		if (effect) {
			// The effect blends through an alpha property in the second slot.
			shape->properties[1] = make(GameClass::AlphaProperty);
			shape->properties[1]->IncRefCount();
		}
		game::AttachChild(root, shape);
	}

	// The rows are taken before the save, so a change the save left in the file would show in the
	// comparison too.
	const auto saved = vtltest::FieldRows(root);
	// Every class laid out for the editors is in the graph.
	for (GameClass type : { GameClass::ParticleSystem, GameClass::PSysSpawnModifier, GameClass::PSysGravityModifier, GameClass::BillboardNode,
			 GameClass::TriShape, GameClass::InterpController, GameClass::Interpolator, GameClass::ControllerManager,
			 GameClass::ControllerSequence, GameClass::ObjectPalette, GameClass::ParticleData, GameClass::LinearMotion, GameClass::LODModifier,
			 GameClass::IntegerExtraData, GameClass::ObjectFlagsExtraData, GameClass::FurnitureMarker, GameClass::CollisionObject,
			 GameClass::RigidBody, GameClass::Constraint, GameClass::AlphaProperty,
			 GameClass::LightingShaderProperty, GameClass::EffectShaderProperty, GameClass::TextureSet, GameClass::EnvmapMaterial,
			 GameClass::EyeMaterial, GameClass::FaceTintMaterial, GameClass::HairTintMaterial, GameClass::MultiLayerParallaxMaterial,
			 GameClass::ParallaxOccMaterial, GameClass::SparkleMaterial, GameClass::GlowmapMaterial, GameClass::EffectMaterial }) {
		// The spaces on both sides make the whole class name match, not a longer name that
		// contains it.
		EXPECT_THAT(saved, testing::Contains(testing::HasSubstr(std::string(" ") + game::RowOf(type).name + " "))) << game::RowOf(type).name;
	}
	const std::string file = (folders.game() / "Data" / "Meshes" / "Every.nif").string();
	std::filesystem::create_directories(folders.game() / "Data" / "Meshes");
	ASSERT_TRUE(game::SaveNifFile(root, file));
	auto loaded = game::LoadNifFile(file);
	// Everything hangs from the root by links, so the file has one top-level object.
	ASSERT_EQ(loaded.size(), 1u);
	EXPECT_EQ(vtltest::FieldRows(loaded[0].get()), saved);
	// The loaded body's collidable holds the shape its link names.
	const auto* loadedRoot = static_cast<RE::NiAVObject*>(loaded[0].get());
	ASSERT_NE(loadedRoot->collisionObject, nullptr);
	const auto* loadedBody = static_cast<const game::RigidBodyObject*>(loadedRoot->collisionObject->body);
	ASSERT_NE(loadedBody, nullptr);
	ASSERT_NE(loadedBody->shape, nullptr);
	// The two pointers are compared directly: the body and its collidable must share one shape
	// object, not hold equal copies.
	EXPECT_EQ(loadedBody->body->collidable->shape, loadedBody->shape);
	// loadedRoot and loadedBody are bare pointers into the loaded graph and must not be used after
	// this.
	loaded.clear();
	root->DecRefCount();
}
