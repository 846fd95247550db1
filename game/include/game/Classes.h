#pragma once
// The game's scene-graph classes as declarative rows: type-descriptor id,
// name, base, size, whether the class-factory map can make it, the virtual
// slots it sets, and the fields its NIF stream saves and loads. From the rows
// the game lays out each class's run-time type information (the compiler's
// and its own NiRTTI record, both under the class's name), its virtual table
// with the locator before entry 0, and the factory map's items.
//
// Objects come from the game heap with a count of 0; slot 1 destroys one
// when its count reaches 0, releasing the counted fields of every class of
// its chain first.

#include <RE/Skyrim.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "game/Rtti.h"

namespace game
{
	enum class GameClass : std::size_t
	{
		Object,
		ObjectNET,
		AVObject,
		Node,
		FadeNode,
		GroupNode,
		Camera,
		Geometry,
		TriShape,
		Particles,
		ParticleSystem,
		ExtraData,
		StringExtraData,
		CollisionObject,
		WorldObject,
		RigidBody,
		Shape,
		ShapeZeroRecord,
		ShapeFourWords,
		ShapeTwoWords,
		ShapeTwoWordsAlt,
		ShapeOneWord,
		ShapeTwoWordsTail,
		ShapeOther,
		SkinInstance,
		DismemberSkinInstance,
		SkinData,
		SkinPartition,
		FlagObject,
		ByteObject,
		Property,
		TimeController,
		InterpController,
		Interpolator,
		PSysModifier,
		PSysSpawnModifier,
		PSysGravityModifier,
		AlphaProperty,
		BillboardNode,
		IntegerExtraData,
		ObjectFlagsExtraData,
		FurnitureMarker,
		ControllerManager,
		ControllerSequence,
		ObjectPalette,
		ParticleData,
		LinearMotion,
		LODModifier,
		PSysEmitter,
		PSysVolumeEmitter,
		PSysCylinderEmitter,
		PSysBoxEmitter,
		PSysSphereEmitter,
		PSysMeshEmitter,
		PSysSpawnOnDeath,
		PSysBombModifier,
		PSysDragModifier,
		PSysRotationModifier,
		PSysUpdateSkip,
		PSysColorModifier,
		PSysGrowFadeModifier,
		PSysFrameAnimation,
		PSysUpdateDeltaTime,
		PSysFieldModifier,
		PSysFrequency,
		PSysDirection,
		PSysRadialType,
		PSysUseDirection,
		PSysAirFriction,
		PSysDirectionSetter,
		PSysModifierCtlr,
		PSysColliderManager,
		PSysCollider,
		PSysSphereCollider,
		PSysPlaneCollider,
		Constraint,
		ShaderProperty,
		LightingShaderProperty,
		EffectShaderProperty,
		TextureSet,
		SourceTexture,
		// Materials: a hierarchy of their own beside the scene objects, with
		// the same table-then-count head.
		ShaderMaterial,
		LightingMaterial,
		EnvmapMaterial,
		EyeMaterial,
		FaceTintMaterial,
		HairTintMaterial,
		MultiLayerParallaxMaterial,
		ParallaxOccMaterial,
		SparkleMaterial,
		GlowmapMaterial,
		EffectMaterial,
		Count,
	};
	inline constexpr std::size_t kGameClassCount = static_cast<std::size_t>(GameClass::Count);

	// How the NIF stream writes a field, and what destroying the object does with it.
	enum class FieldKind
	{
		Bytes,     // `size` plain bytes
		String,    // a game string: its text
		Owned,     // a counted link the object owns (the owned links form a forest)
		Shared,    // a counted link to an object owned elsewhere
		Ref,       // an uncounted link
		Children,  // a node's counted children: the game's 16-bit object array
		ExtraList, // a named object's counted extra data: pointer, 16-bit count and capacity
		BoneList,  // a skin's bones: counted links, as many as its data's bone count
		Array,     // the game's dynamic array of counted links: pointer, capacity, 32-bit size at +0x10
		ObjectArray,  // the game's object array of counted links (16-bit counts, as a node's children)
		Records,   // `size`-byte records on the game heap: pointer, 32-bit count at +8
		ShortArray,  // counted links on the game heap, exactly as many as the 16-bit count at +8
		Record,    // a Havok object's construction record: its save and load are the class's own
		Physics,   // a world object's physics body: made and freed with it, never saved
		Material,  // a counted material, written inside the owner's payload: its class name, then its fields
		Boxed,     // `size` bytes on the game heap that the object owns, or null
		Texture,   // a counted texture the game makes from a path: never written, made again after a load
		MaterialLink,  // a load's link of a material's counted field: `size` is its offset in the material
	};

	struct Field
	{
		std::uint32_t offset;
		FieldKind kind;
		std::uint32_t size{ 0 };                 // Bytes
		GameClass linkClass{ GameClass::Object }; // links: the class the target must be of
	};

	struct Slot
	{
		std::size_t slot;
		const void* function;
	};

	struct ClassRow
	{
		GameClass type;
		GameClass base;               // the root names itself
		std::uint64_t descriptorId;   // its type descriptor's address-library id
		const char* name;             // undecorated; also its NiRTTI name and factory name
		std::size_t size;
		bool creatable;               // the class-factory map knows it
		std::uint64_t vtableId;       // 0: none registered
		std::uint64_t rttiId;         // its NiRTTI record's id, 0: none registered
		std::span<const Slot> slots;  // set on top of the base's
		std::span<const Field> fields;  // its own, after the base's
	};

	std::span<const ClassRow> ClassRows();
	const ClassRow& RowOf(GameClass type);
	// The fields of the class's whole chain, root first.
	const std::vector<Field>& FieldsOf(GameClass type);
	const std::uintptr_t* VTableOf(GameClass type);
	const RE::NiRTTI* RTTIOf(GameClass type);
	const rtti::Class* TypeOf(GameClass type);
	// The class of an object the game made (by its table), or Count.
	GameClass ClassOf(const RE::NiObject* object);
	bool IsA(GameClass type, GameClass base);
	// The create function of a creatable class (what the factory map holds).
	RE::NiObjectCreateFn CreateFunctionOf(GameClass type);

	// Every type-descriptor id the image registers, live and inert.
	std::span<const std::uint64_t> AllDescriptorIds();

	// A new object of the class from the game heap, its count 0.
	RE::NiObject* NewObject(GameClass type);
	template <class T>
	T* New(GameClass type)
	{
		return static_cast<T*>(NewObject(type));
	}

	// The game's own children and extra-data arrays.
	void AttachChild(RE::NiNode* node, RE::NiAVObject* child);
	void AddExtraData(RE::NiObjectNET* object, RE::NiExtraData* extra);
	// Appends to a game array of counted links, taking a count; its storage
	// grows on the game heap.
	void AppendCounted(RE::BSTArray<RE::NiObject*>& array, RE::NiObject* entry);
	template <class T>
	void AppendCounted(RE::BSTArray<T*>& array, T* entry)
	{
		RE::BSTArray<RE::NiObject*> objects{ reinterpret_cast<RE::NiObject**>(array.data), array.capacity, 0, array.size, 0 };
		AppendCounted(objects, entry);
		array.data = reinterpret_cast<T**>(objects.data);
		array.capacity = objects.capacity;
		array.size = objects.size;
	}
	void AppendCounted(RE::NiTObjectArray<RE::NiObject>& array, RE::NiObject* entry);
	void AppendCounted(RE::NiObject**& data, std::uint16_t& count, RE::NiObject* entry);
	// `parent` applied after `local`: the world transform of a child.
	RE::NiTransform Combine(const RE::NiTransform& parent, const RE::NiTransform& local);
	// A node's world transforms from its parent's and its own local one.
	void UpdateWorldTransforms(RE::NiAVObject* object);

	// Blocks of the game heap not yet freed.
	std::size_t LiveHeapBlocks();
}
