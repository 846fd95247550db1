// The game's scene-graph classes: their rows, run-time type information,
// virtual tables, class-factory map, and the operations every object shares
// (destroy, register with a stream, attach and detach children).
#include "game/Classes.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include "scene/Objects.h"
#include "image/Traps.h"
#include "game/Heap.h"
#include "game/World.h"

namespace game
{
	namespace
	{
		using C = GameClass;
		using K = FieldKind;

		// A class's enum value is also its position in kRows, g_classes, kRTTIGetters and
		// kCreators. RegisterClasses checks that the rows follow this order before it uses them.
		constexpr std::size_t Index(GameClass type) { return static_cast<std::size_t>(type); }

		// ---- fields ------------------------------------------------------

		constexpr Field kObjectNETFields[] = {
			{ 0x10, K::String },
			{ 0x20, K::ExtraList, 0, C::ExtraData },
			{ 0x18, K::Owned, 0, C::TimeController },
		};
		// Offsets count from the start of the object, not from the end of the base. The list holds
		// this class's own fields; ChainFields puts those of the bases in front.
		constexpr Field kAVObjectFields[] = {
			{ 0x40, K::Owned, 0, C::CollisionObject },
			{ 0x48, K::Bytes, sizeof(RE::NiTransform) },
			{ 0xF4, K::Bytes, 4 },
			{ 0x108, K::Bytes, 4 },
		};
		// The fade, group and billboard node rows derive from Node, so they get this child list
		// without naming it again.
		constexpr Field kNodeFields[] = { { 0x110, K::Children, 0, C::AVObject } };
		constexpr Field kCameraFields[] = { { 0x150, K::Bytes, sizeof(RE::NiFrustum) } };
		constexpr Field kGeometryFields[] = {
			{ 0x120, K::Owned, 0, C::Property },
			{ 0x128, K::Owned, 0, C::Property },
			{ 0x130, K::Owned, 0, C::SkinInstance },
			{ 0x150, K::Bytes, 8 },
		};
		constexpr Field kTriShapeFields[] = { { 0x160, K::Bytes, 8 } };
		// The entry at 0x10 names the controller class itself, so controllers can form a chain.
		// The run at 0x18 stops just before 0x2C, which makes 20 bytes. ObjectNET lists its
		// controller as Owned while the controller lists an ObjectNET as Ref: the two point at
		// each other, and one direction of the cycle is marked as owning.
		constexpr Field kTimeControllerFields[] = {
			{ 0x10, K::Owned, 0, C::TimeController },
			{ 0x18, K::Bytes, 0x2C - 0x18 },
			{ 0x40, K::Ref, 0, C::ObjectNET },
		};
		constexpr Field kInterpControllerFields[] = { { 0x48, K::Owned, 0, C::Interpolator } };
		constexpr Field kInterpolatorFields[] = { { 0x10, K::Bytes, 8 } };
		constexpr Field kParticleDataFields[] = { { 0x10, K::Bytes, 8 } };  // its particle counts
		constexpr Field kParticlesFields[] = { { 0x160, K::Owned, 0, C::ParticleData } };
		constexpr Field kParticleSystemFields[] = {
			{ 0x170, K::Array, 0, C::PSysModifier },
			{ 0x188, K::Bytes, 1 },
		};
		// The modifier's link to its system is a Ref, while the system lists its modifiers as an
		// Array, so here too the back link has a kind of its own.
		constexpr Field kPSysModifierFields[] = {
			{ 0x10, K::String },
			{ 0x18, K::Bytes, 4 },
			{ 0x20, K::Ref, 0, C::ParticleSystem },
			{ 0x28, K::Bytes, 1 },
		};
		constexpr Field kPSysSpawnModifierFields[] = { { 0x30, K::Bytes, 0x50 - 0x30 } };
		// The run covers 0x44 up to but not including 0x59, which is 21 bytes.
		constexpr Field kPSysGravityModifierFields[] = {
			{ 0x30, K::Ref, 0, C::AVObject },
			{ 0x44, K::Bytes, 0x59 - 0x44 },
		};
		constexpr Field kAlphaPropertyFields[] = { { 0x30, K::Bytes, 3 } };
		constexpr Field kBillboardNodeFields[] = { { 0x128, K::Bytes, 2 } };
		constexpr Field kIntegerExtraDataFields[] = { { 0x18, K::Bytes, 4 } };
		constexpr Field kFurnitureMarkerFields[] = { { 0x18, K::Records, sizeof(RE::BSFurnitureMarker) } };
		constexpr Field kControllerManagerFields[] = {
			{ 0x48, K::Bytes, 1 },
			{ 0x50, K::ObjectArray, 0, C::ControllerSequence },
			{ 0x68, K::Owned, 0, C::ObjectPalette },
		};
		constexpr Field kNamedFields[] = { { 0x10, K::String } };
		constexpr Field kThreeFloats[] = { { 0x30, K::Bytes, 12 } };
		constexpr Field kFourFloats[] = { { 0x30, K::Bytes, 16 } };
		// The size is in hex: 0x34 + 0x38 ends at 0x6C, inside the 0x70 bytes of the emitter's
		// row. The fields of both classes derived directly from it start at 0x70 or later.
		constexpr Field kPSysEmitterFields[] = { { 0x34, K::Bytes, 0x38 } };
		constexpr Field kPSysVolumeEmitterFields[] = { { 0x70, K::Ref, 0, C::Node } };
		// The volume emitter is 0x78 bytes long, so the cylinder, box and sphere emitters all
		// begin their own fields at 0x78.
		constexpr Field kPSysCylinderEmitterFields[] = { { 0x78, K::Bytes, 0x8 } };
		constexpr Field kPSysBoxEmitterFields[] = { { 0x78, K::Bytes, 0xC } };
		constexpr Field kPSysSphereEmitterFields[] = { { 0x78, K::Bytes, 0x4 } };
		// This emitter derives from PSysEmitter directly, so it has no volume node at 0x70. Its
		// last run ends at 0xA0 + 0x14 = 0xB4, within the row's 0xB8.
		constexpr Field kPSysMeshEmitterFields[] = { { 0x78, K::ShortArray, 0, C::TriShape }, { 0xA0, K::Bytes, 0x14 } };
		constexpr Field kPSysSpawnOnDeathFields[] = { { 0x30, K::Bytes, 0x1 }, { 0x38, K::Ref, 0, C::PSysSpawnModifier } };
		constexpr Field kPSysBombModifierFields[] = { { 0x30, K::Ref, 0, C::Node }, { 0x38, K::Bytes, 0x1C } };
		constexpr Field kPSysDragModifierFields[] = { { 0x30, K::Ref, 0, C::AVObject }, { 0x38, K::Bytes, 0x18 } };
		constexpr Field kPSysRotationModifierFields[] = { { 0x30, K::Bytes, 0x1E } };
		constexpr Field kPSysUpdateSkipFields[] = { { 0x30, K::Bytes, 0x2 } };
		// 0x30 + 0x48 = 0x78 reaches exactly the size in the class's row; a longer run would leave
		// the object's block.
		constexpr Field kPSysColorModifierFields[] = { { 0x30, K::Bytes, 0x48 } };
		constexpr Field kPSysGrowFadeModifierFields[] = { { 0x30, K::Bytes, 0x14 } };
		constexpr Field kPSysFrameAnimationFields[] = { { 0x30, K::Bytes, 0x1C } };
		constexpr Field kPSysUpdateDeltaTimeFields[] = { { 0x30, K::Bytes, 0x4 } };
		// The shared part ends at 0x38 + 0x14 = 0x4C. The row gives 0x50 bytes, so the field
		// modifiers derived from it place their own values from 0x50 on.
		constexpr Field kPSysFieldModifierFields[] = { { 0x30, K::Ref, 0, C::AVObject }, { 0x38, K::Bytes, 0x14 } };
		constexpr Field kPSysFrequencyFields[] = { { 0x50, K::Bytes, 0x8 } };
		constexpr Field kPSysDirectionFields[] = { { 0x50, K::Bytes, 0xC } };
		constexpr Field kPSysRadialTypeFields[] = { { 0x50, K::Bytes, 0x4 } };
		constexpr Field kPSysUseDirectionFields[] = { { 0x50, K::Bytes, 0x10 } };
		constexpr Field kPSysAirFrictionFields[] = { { 0x60, K::Bytes, 0x28 } };
		constexpr Field kPSysDirectionSetterFields[] = { { 0x50, K::Bytes, 0xC } };
		constexpr Field kPSysModifierCtlrFields[] = { { 0x58, K::Ref, 0, C::PSysModifier } };
		// The manager owns a collider, and a collider owns another at 0x38, so one pointer here
		// leads to a chain. The collider's pointer back to the manager is a Ref.
		constexpr Field kPSysColliderManagerFields[] = { { 0x30, K::Owned, 0, C::PSysCollider } };
		constexpr Field kPSysColliderFields[] = { { 0x10, K::Bytes, 0x8 }, { 0x18, K::Ref, 0, C::PSysSpawnModifier }, { 0x30, K::Ref, 0, C::PSysColliderManager }, { 0x38, K::Owned, 0, C::PSysCollider } };
		constexpr Field kPSysSphereColliderFields[] = { { 0x48, K::Bytes, 0x4 } };
		constexpr Field kPSysPlaneColliderFields[] = { { 0x48, K::Bytes, 0x20 } };
		constexpr Field kExtraDataFields[] = { { 0x10, K::String } };
		constexpr Field kStringExtraDataFields[] = { { 0x18, K::String } };
		// The scene object is a Ref because AVObject already lists its collision object as Owned.
		// The body side, the WorldObject, hangs from this object.
		constexpr Field kCollisionObjectFields[] = {
			{ 0x10, K::Ref, 0, C::AVObject },
			{ 0x18, K::Owned, 0, C::WorldObject },
			{ 0x20, K::Bytes, 4 },
		};
		// HavokObject is a struct of this program, so its offsets come from offsetof and follow
		// any change to its layout. The shape rows derived from Shape leave their own lists empty
		// and inherit this one.
		constexpr Field kHavokFields[] = { { offsetof(HavokObject, record), K::Record } };
		// The record is named again because WorldObject derives from Object, not from Shape, and
		// so inherits nothing from kHavokFields.
		constexpr Field kWorldObjectFields[] = {
			{ offsetof(HavokObject, body), K::Physics },
			{ offsetof(HavokObject, record), K::Record },
			{ offsetof(WorldObject, constraints), K::Array, 0, C::Constraint },
		};
		constexpr Field kRigidBodyFields[] = { { offsetof(RigidBodyObject, shape), K::Owned, 0, C::Shape } };
		// The dismember skin instance has the same size and an empty list of its own, so these
		// four entries describe it as well.
		constexpr Field kSkinInstanceFields[] = {
			{ 0x10, K::Owned, 0, C::SkinData },
			{ 0x18, K::Owned, 0, C::SkinPartition },
			{ 0x20, K::Ref, 0, C::AVObject },
			{ 0x28, K::BoneList, 0, C::AVObject },
		};
		constexpr Field kSkinDataFields[] = { { 0x58, K::Bytes, 4 } };
		constexpr Field kShaderPropertyFields[] = { { 0x30, K::Bytes, 8 }, { 0x38, K::Material } };
		constexpr Field kLightingPropertyFields[] = { { 0x40, K::Boxed, sizeof(RE::NiColor) }, { 0x48, K::Bytes, 4 } };
		// Eight strings, one pointer apart: the last is at 0x10 + 7 * 8 = 0x48.
		constexpr Field kTextureSetFields[] = { { 0x10, K::String }, { 0x18, K::String }, { 0x20, K::String }, { 0x28, K::String },
			{ 0x30, K::String }, { 0x38, K::String }, { 0x40, K::String }, { 0x48, K::String } };
		constexpr Field kSourceTextureFields[] = { { 0x10, K::String } };
		// The run ends at 0x10 + 0x20 = 0x30, where the lighting and the effect material both
		// begin their own fields.
		constexpr Field kShaderMaterialFields[] = { { 0x10, K::Bytes, 0x20 } };
		constexpr Field kLightingMaterialFields[] = {
			{ 0x30, K::Bytes, 0x10 },
			{ 0x40, K::Shared, 0, C::TextureSet },  // materials may share a set
			{ 0x48, K::Texture },
			{ 0x50, K::Texture },
			{ 0x58, K::Bytes, 0x18 },
		};
		// The lighting material's last run ends at 0x58 + 0x18 = 0x70, so the materials derived
		// from it start there.
		constexpr Field kEnvmapMaterialFields[] = { { 0x70, K::Bytes, 4 } };
		constexpr Field kEyeMaterialFields[] = { { 0x70, K::Bytes, 0x1C } };
		// Shared by the face tint and hair tint rows, which also use the same struct for their
		// size.
		constexpr Field kTintMaterialFields[] = { { 0x70, K::Bytes, 0xC } };
		constexpr Field kMultiLayerMaterialFields[] = { { 0x70, K::Bytes, 0x14 } };
		constexpr Field kParallaxOccMaterialFields[] = { { 0x70, K::Bytes, 8 } };
		constexpr Field kSparkleMaterialFields[] = { { 0x70, K::Bytes, 0x10 } };
		// Derives from the material root and not from the lighting material, so its fields start
		// at 0x30 and its textures lie at other offsets than the lighting ones.
		constexpr Field kEffectMaterialFields[] = {
			{ 0x30, K::Bytes, 0x20 },
			{ 0x50, K::Texture },
			{ 0x58, K::Texture },
			{ 0x60, K::Bytes, 8 },
			{ 0x68, K::String },
			{ 0x70, K::String },
			{ 0x78, K::Bytes, 1 },
		};
		// The flag and the byte object share one struct and one size; the two rows differ in which
		// bytes of it are listed, and in their tables.
		constexpr Field kFlagObjectFields[] = { { 0x18, K::Bytes, 4 } };
		constexpr Field kByteObjectFields[] = { { 0x32, K::Bytes, 1 } };

		// ---- slots -------------------------------------------------------

		const void* F(auto function) { return reinterpret_cast<const void*>(function); }

		// These two answer for a slot that asks an object whether it is of a certain class: the
		// object itself is the yes. Classes without the override keep whatever their base's table
		// holds.
		RE::BSFadeNode* IsAFadeNode(RE::NiObject* object) { return static_cast<RE::BSFadeNode*>(object); }
		RE::NiObject* IsARigidBody(RE::NiObject* object) { return object; }

		// A row's own slots are written after those from ClassSlots and NifSlots, so they win when
		// the same slot is named twice. Derived rows copy them along with the table.
		const Slot kFadeNodeSlots[] = { { RE::NiObject::kAsFadeNode, F(&IsAFadeNode) } };
		const Slot kRigidBodySlots[] = { { RE::NiObject::kAsRigidBody, F(&IsARigidBody) } };

		// The game keeps the new target; each call is counted.
		void SetModifierTarget(RE::NiPSysModifier* modifier, RE::NiParticleSystem* system)
		{
			// Noted for each call, even one that sets the same system again, so the length of the
			// list is the number of calls and its order is their order.
			TheWorld().modifierTargetCalls.emplace_back(modifier, system);
			modifier->target = system;
		}
		// Set on the abstract modifier row; the concrete modifiers receive it when RegisterClasses
		// copies their base's table.
		const Slot kPSysModifierSlots[] = { { RE::NiPSysModifier::kSetSystemPointer, F(&SetModifierTarget) } };

		// The controller takes only active modifiers; each question is counted.
		bool AcceptsModifier(RE::NiPSysModifierCtlr*, const RE::NiPSysModifier* modifier)
		{
			// The question is noted before it is answered, so a null or inactive modifier is
			// counted too.
			TheWorld().acceptModifierCalls.push_back(modifier);
			// The null test must come first: a null modifier is refused, not read.
			return modifier != nullptr && modifier->active;
		}
		const Slot kModifierCtlrSlots[] = { { RE::NiPSysModifierCtlr::kAcceptsModifier, F(&AcceptsModifier) } };

		// ---- rows ----------------------------------------------------------

		// Havok classes carry their record; the rest of their slots are Objects.cpp's.
		const ClassRow kRows[] = {
			{ C::Object, C::Object, 684825, "NiObject", sizeof(RE::NiObject), false, 0, 0, {}, {} },
			{ C::ObjectNET, C::Object, 684826, "NiObjectNET", sizeof(RE::NiObjectNET), false, 0, RE::ID::NiRTTI_NiObjectNET, {},
				kObjectNETFields },
			{ C::AVObject, C::ObjectNET, 684827, "NiAVObject", sizeof(RE::NiAVObject), false, 0, RE::ID::NiRTTI_NiAVObject, {},
				kAVObjectFields },
			{ C::Node, C::AVObject, 684841, "NiNode", sizeof(RE::NiNode), true, 0, RE::ID::NiRTTI_NiNode, {}, kNodeFields },
			{ C::FadeNode, C::Node, 690447, "BSFadeNode", sizeof(RE::BSFadeNode), true, 0, 0, kFadeNodeSlots, {} },
			// A node class the plug-in's list leaves out: its type descriptor has no id.
			{ C::GroupNode, C::Node, 0, "NiGroupNode", sizeof(RE::NiNode), true, 0, 0, {}, {} },
			{ C::Camera, C::AVObject, 690715, "NiCamera", sizeof(RE::NiCamera), true, 0, 0, {}, kCameraFields },
			{ C::Geometry, C::AVObject, 685043, "BSGeometry", sizeof(RE::BSGeometry), false, 0, 0, {}, kGeometryFields },
			{ C::TriShape, C::Geometry, 685042, "BSTriShape", sizeof(RE::BSTriShape), true, 0, RE::ID::NiRTTI_BSTriShape, {},
				kTriShapeFields },
			{ C::Particles, C::Geometry, 690440, "NiParticles", sizeof(RE::NiParticles), true, 0, 0, {}, kParticlesFields },
			{ C::ParticleSystem, C::Particles, 690582, "NiParticleSystem", sizeof(RE::NiParticleSystem), true, 0,
				RE::ID::NiRTTI_NiParticleSystem, {}, kParticleSystemFields },
			{ C::ExtraData, C::Object, 684976, "NiExtraData", sizeof(RE::NiExtraData), false, 0, RE::ID::NiRTTI_NiExtraData, {},
				kExtraDataFields },
			{ C::StringExtraData, C::ExtraData, 690431, "NiStringExtraData", sizeof(RE::NiStringExtraData), true, 0, 0, {},
				kStringExtraDataFields },
			{ C::CollisionObject, C::Object, 513966, "NiCollisionObject", sizeof(RE::NiCollisionObject), true, 0, 0, {},
				kCollisionObjectFields },
			{ C::WorldObject, C::Object, 513967, "bhkWorldObject", sizeof(WorldObject), false, 0, 0, {}, kWorldObjectFields },
			{ C::RigidBody, C::WorldObject, 685173, "bhkRigidBody", sizeof(RigidBodyObject), true, 0, 0, kRigidBodySlots,
				kRigidBodyFields },
			{ C::Shape, C::Object, 685162, "bhkShape", sizeof(HavokObject), false, 0, 0, {}, kHavokFields },
			{ C::ShapeZeroRecord, C::Shape, 690454, "bhkShapeZeroRecord", sizeof(HavokObject), true, 0, RE::ID::NiRTTI_ShapeZeroRecord, {}, {} },
			{ C::ShapeFourWords, C::Shape, 690455, "bhkShapeFourWords", sizeof(HavokObject), true, 0, RE::ID::NiRTTI_ShapeFourWords, {}, {} },
			{ C::ShapeTwoWords, C::Shape, 690456, "bhkShapeTwoWords", sizeof(HavokObject), true, 0, RE::ID::NiRTTI_ShapeTwoWords, {}, {} },
			{ C::ShapeTwoWordsAlt, C::Shape, 690458, "bhkShapeTwoWordsAlt", sizeof(HavokObject), true, 0, RE::ID::NiRTTI_ShapeTwoWordsAlt,
				{}, {} },
			{ C::ShapeOneWord, C::Shape, 690463, "bhkShapeOneWord", sizeof(HavokObject), true, 0, RE::ID::NiRTTI_ShapeOneWord, {}, {} },
			{ C::ShapeTwoWordsTail, C::Shape, 690462, "bhkShapeTwoWordsTail", sizeof(HavokObject), true, 0, RE::ID::NiRTTI_ShapeTwoWordsTail,
				{}, {} },
			{ C::ShapeOther, C::Shape, 690461, "bhkShapeOther", sizeof(HavokObject), true, 0, 0, {}, {} },
			{ C::SkinInstance, C::Object, 690424, "NiSkinInstance", sizeof(RE::NiSkinInstance), true, RE::ID::NiSkinInstance_VTable, 0,
				{}, kSkinInstanceFields },
			{ C::DismemberSkinInstance, C::SkinInstance, 690453, "BSDismemberSkinInstance", sizeof(RE::NiSkinInstance), true,
				RE::ID::BSDismemberSkinInstance_VTable, 0, {}, {} },
			{ C::SkinData, C::Object, 690435, "NiSkinData", sizeof(RE::NiSkinData), true, 0, 0, {}, kSkinDataFields },
			{ C::SkinPartition, C::Object, 690439, "NiSkinPartition", sizeof(RE::NiSkinPartition), true, 0, 0, {}, {} },
			{ C::FlagObject, C::ExtraData, 690433, "StreamLoadFlagObject", sizeof(StreamLoadObject), true, RE::ID::StreamLoad_FlagObject_VTable,
				0, {}, kFlagObjectFields },
			{ C::ByteObject, C::ExtraData, 690445, "StreamLoadByteObject", sizeof(StreamLoadObject), true, RE::ID::StreamLoad_ByteObject_VTable,
				0, {}, kByteObjectFields },
			{ C::Property, C::ObjectNET, 0, "NiProperty", sizeof(RE::NiObjectNET), false, 0, 0, {}, {} },
			{ C::TimeController, C::Object, 685207, "NiTimeController", sizeof(RE::NiTimeController), false, 0, 0, {},
				kTimeControllerFields },
			{ C::InterpController, C::TimeController, 690513, "NiInterpController", sizeof(RE::NiInterpController), true, 0, 0, {},
				kInterpControllerFields },
			// The interpolator: a value it keeps, its id not one the plug-in lists.
			{ C::Interpolator, C::Object, 0, "NiInterpolator", 0x18, true, 0, 0, {}, kInterpolatorFields },
			{ C::PSysModifier, C::Object, 690586, "NiPSysModifier", sizeof(RE::NiPSysModifier), false, 0, RE::ID::NiRTTI_NiPSysModifier,
				kPSysModifierSlots, kPSysModifierFields },
			{ C::PSysSpawnModifier, C::PSysModifier, 690644, "NiPSysSpawnModifier", sizeof(RE::NiPSysSpawnModifier), true, 0,
				RE::ID::NiRTTI_NiPSysSpawnModifier, {}, kPSysSpawnModifierFields },
			{ C::PSysGravityModifier, C::PSysModifier, 690585, "NiPSysGravityModifier", sizeof(RE::NiPSysGravityModifier), true, 0, 0,
				{}, kPSysGravityModifierFields },
			{ C::AlphaProperty, C::Property, 684913, "NiAlphaProperty", sizeof(RE::NiAlphaProperty), true, 0, 0, {}, kAlphaPropertyFields },
			{ C::BillboardNode, C::Node, 685540, "NiBillboardNode", sizeof(RE::NiBillboardNode), true, 0, 0, {}, kBillboardNodeFields },
			{ C::IntegerExtraData, C::ExtraData, 690457, "NiIntegerExtraData", sizeof(RE::NiIntegerExtraData), true, 0, 0, {},
				kIntegerExtraDataFields },
			{ C::ObjectFlagsExtraData, C::IntegerExtraData, 690676, "BSXFlags", sizeof(RE::BSXFlags), true, 0, 0, {}, {} },
			{ C::FurnitureMarker, C::ExtraData, 690723, "BSFurnitureMarkerNode", sizeof(RE::BSFurnitureMarkerNode), true, 0, 0, {},
				kFurnitureMarkerFields },
			{ C::ControllerManager, C::TimeController, 690501, "NiControllerManager", sizeof(RE::NiControllerManager), true, 0, 0, {},
				kControllerManagerFields },
			// What the manager holds: ids the plug-in does not list.
			{ C::ControllerSequence, C::Object, 0, "NiControllerSequence", 0x18, true, 0, 0, {}, kNamedFields },
			{ C::ObjectPalette, C::Object, 0, "NiDefaultAVObjectPalette", 0x18, true, 0, 0, {}, {} },
			// What particle geometry draws from: an id the plug-in does not list.
			{ C::ParticleData, C::Object, 0, "NiPSysData", 0x18, true, 0, 0, {}, kParticleDataFields },
			{ C::LinearMotion, C::PSysModifier, 690745, "BSPSysLinearMotion", sizeof(RE::BSPSysLinearMotion), true, 0, 0, {},
				kThreeFloats },
			{ C::LODModifier, C::PSysModifier, 692097, "BSPSysLODModifier", sizeof(RE::BSPSysLODModifier), true, 0, 0, {}, kFourFloats },
			{ C::PSysEmitter, C::PSysModifier, 690592, "NiPSysEmitter", 0x70, false, 0, 0, {}, kPSysEmitterFields },
			{ C::PSysVolumeEmitter, C::PSysEmitter, 690591, "NiPSysVolumeEmitter", 0x78, false, 0, 0, {}, kPSysVolumeEmitterFields },
			{ C::PSysCylinderEmitter, C::PSysVolumeEmitter, 690590, "NiPSysCylinderEmitter", 0x80, true, 0, 0, {}, kPSysCylinderEmitterFields },
			{ C::PSysBoxEmitter, C::PSysVolumeEmitter, 690608, "NiPSysBoxEmitter", 0x88, true, 0, 0, {}, kPSysBoxEmitterFields },
			{ C::PSysSphereEmitter, C::PSysVolumeEmitter, 690645, "NiPSysSphereEmitter", 0x80, true, 0, 0, {}, kPSysSphereEmitterFields },
			{ C::PSysMeshEmitter, C::PSysEmitter, 690631, "NiPSysMeshEmitter", 0xB8, true, 0, 0, {}, kPSysMeshEmitterFields },
			{ C::PSysSpawnOnDeath, C::PSysModifier, 690605, "BSPSysSpawnOnDeathModifier", 0x40, true, 0, 0, {}, kPSysSpawnOnDeathFields },
			{ C::PSysBombModifier, C::PSysModifier, 690606, "NiPSysBombModifier", 0x58, true, 0, 0, {}, kPSysBombModifierFields },
			{ C::PSysDragModifier, C::PSysModifier, 690612, "NiPSysDragModifier", 0x50, true, 0, 0, {}, kPSysDragModifierFields },
			{ C::PSysRotationModifier, C::PSysModifier, 690643, "NiPSysRotationModifier", 0x50, true, 0, 0, {}, kPSysRotationModifierFields },
			{ C::PSysUpdateSkip, C::PSysModifier, 690607, "BSPSysUpdateSkipModifier", 0x38, true, 0, 0, {}, kPSysUpdateSkipFields },
			{ C::PSysColorModifier, C::PSysModifier, 692096, "BSPSysSimpleColorModifier", 0x78, true, 0, 0, {}, kPSysColorModifierFields },
			{ C::PSysGrowFadeModifier, C::PSysModifier, 690626, "NiPSysGrowFadeModifier", 0x48, true, 0, 0, {}, kPSysGrowFadeModifierFields },
			{ C::PSysFrameAnimation, C::PSysModifier, 690743, "BSPSysFrameAnimationModifier", 0x50, true, 0, 0, {}, kPSysFrameAnimationFields },
			{ C::PSysUpdateDeltaTime, C::PSysModifier, 690742, "BSPSysUpdateDeltaTimeModifier", 0x38, true, 0, 0, {}, kPSysUpdateDeltaTimeFields },
			{ C::PSysFieldModifier, C::PSysModifier, 690603, "NiPSysFieldModifier", 0x50, true, 0, 0, {}, kPSysFieldModifierFields },
			{ C::PSysFrequency, C::PSysFieldModifier, 690647, "NiPSysTurbulenceFieldModifier", 0x58, true, 0, 0, {}, kPSysFrequencyFields },
			{ C::PSysDirection, C::PSysFieldModifier, 690648, "NiPSysGravityFieldModifier", 0x60, true, 0, 0, {}, kPSysDirectionFields },
			{ C::PSysRadialType, C::PSysFieldModifier, 690641, "NiPSysRadialFieldModifier", 0x58, true, 0, 0, {}, kPSysRadialTypeFields },
			{ C::PSysUseDirection, C::PSysFieldModifier, 690611, "NiPSysDragFieldModifier", 0x60, true, 0, 0, {}, kPSysUseDirectionFields },
			{ C::PSysAirFriction, C::PSysFieldModifier, 690602, "NiPSysAirFieldModifier", 0x88, true, 0, 0, {}, kPSysAirFrictionFields },
			{ C::PSysDirectionSetter, C::PSysFieldModifier, 690624, "BSWindModifier", 0x60, true, 0, 0, {}, kPSysDirectionSetterFields },
			{ C::PSysModifierCtlr, C::TimeController, 690584, "NiPSysModifierActiveCtlr", 0x60, true, 0, 0, kModifierCtlrSlots, kPSysModifierCtlrFields },
			{ C::PSysColliderManager, C::PSysModifier, 690609, "NiPSysColliderManager", 0x38, true, 0, 0, {}, kPSysColliderManagerFields },
			{ C::PSysCollider, C::Object, 690639, "NiPSysCollider", 0x48, false, 0, 0, {}, kPSysColliderFields },
			{ C::PSysSphereCollider, C::PSysCollider, 690646, "NiPSysSphericalCollider", 0x50, true, 0, 0, {}, kPSysSphereColliderFields },
			{ C::PSysPlaneCollider, C::PSysCollider, 690638, "NiPSysPlanarCollider", 0x68, true, 0, 0, {}, kPSysPlaneColliderFields },
			// A world object's constraint: the wrapper of one, an id the plug-in does not list.
			{ C::Constraint, C::Object, 0, "bhkConstraint", 0x18, true, 0, 0, {}, {} },
			{ C::ShaderProperty, C::Property, 691873, "BSShaderProperty", sizeof(RE::BSShaderProperty), false, 0, 0, {},
				kShaderPropertyFields },
			{ C::LightingShaderProperty, C::ShaderProperty, 692006, "BSLightingShaderProperty", sizeof(RE::BSLightingShaderProperty), true,
				0, 0, {}, kLightingPropertyFields },
			// A property class the plug-in's list leaves out.
			{ C::EffectShaderProperty, C::ShaderProperty, 0, "BSEffectShaderProperty", sizeof(RE::BSEffectShaderProperty), true, 0, 0, {},
				{} },
			{ C::TextureSet, C::Object, 685303, "BSShaderTextureSet", sizeof(RE::BSShaderTextureSet), true, 0, 0, {}, kTextureSetFields },
			{ C::SourceTexture, C::Object, 0, "NiSourceTexture", sizeof(RE::NiSourceTexture), false, 0, 0, {}, kSourceTextureFields },
			// The materials' own root: no scene object, never made by the factory map.
			{ C::ShaderMaterial, C::ShaderMaterial, 686056, "BSShaderMaterial", sizeof(RE::BSShaderMaterial), false, 0, 0, {},
				kShaderMaterialFields },
			{ C::LightingMaterial, C::ShaderMaterial, 686055, "BSLightingShaderMaterialBase", sizeof(RE::BSLightingShaderMaterialBase),
				false, 0, 0, {}, kLightingMaterialFields },
			{ C::EnvmapMaterial, C::LightingMaterial, 692012, "BSLightingShaderMaterialEnvmap", sizeof(RE::BSLightingShaderMaterialEnvmap),
				false, 0, 0, {}, kEnvmapMaterialFields },
			{ C::EyeMaterial, C::LightingMaterial, 692013, "BSLightingShaderMaterialEye", sizeof(RE::BSLightingShaderMaterialEye), false, 0,
				0, {}, kEyeMaterialFields },
			{ C::FaceTintMaterial, C::LightingMaterial, 692018, "BSLightingShaderMaterialFacegenTint",
				sizeof(RE::BSLightingShaderMaterialTint), false, 0, 0, {}, kTintMaterialFields },
			{ C::HairTintMaterial, C::LightingMaterial, 692019, "BSLightingShaderMaterialHairTint", sizeof(RE::BSLightingShaderMaterialTint),
				false, 0, 0, {}, kTintMaterialFields },
			{ C::MultiLayerParallaxMaterial, C::LightingMaterial, 692023, "BSLightingShaderMaterialMultiLayerParallax",
				sizeof(RE::BSLightingShaderMaterialMultiLayerParallax), false, 0, 0, {}, kMultiLayerMaterialFields },
			{ C::ParallaxOccMaterial, C::LightingMaterial, 692016, "BSLightingShaderMaterialParallaxOcc",
				sizeof(RE::BSLightingShaderMaterialParallaxOcc), false, 0, 0, {}, kParallaxOccMaterialFields },
			{ C::SparkleMaterial, C::LightingMaterial, 692022, "BSLightingShaderMaterialSparkle", sizeof(RE::BSLightingShaderMaterialSparkle),
				false, 0, 0, {}, kSparkleMaterialFields },
			// A glow-map material: its id is not one the plug-in lists.
			{ C::GlowmapMaterial, C::LightingMaterial, 0, "BSLightingShaderMaterialGlowmap", sizeof(RE::BSLightingShaderMaterialBase), false,
				0, 0, {}, {} },
			{ C::EffectMaterial, C::ShaderMaterial, 692055, "BSEffectShaderMaterial", sizeof(RE::BSEffectShaderMaterial), false, 0, 0, {},
				kEffectMaterialFields },
		};
		// A missing or surplus row stops the build. The order of the rows is a separate matter,
		// which RegisterClasses checks when it runs.
		static_assert(std::size(kRows) == kGameClassCount);


		// Every type-descriptor id of the game that the plug-in reaches: the
		// live rows' and inert ones, which the factory map does not know.
		constexpr std::uint64_t kInertIds[] = {
			690476, 690449, 690450, 690451, 690452, 690444, 690429, 690430, 690441, 690464, 690423, 690420,
			690465, 690468, 690477, 690466, 690471, 690470, 690475, 690472, 690442, 685045, 690482, 690522,
			690527, 690528, 690518, 690529, 690530, 690517, 690531, 690532, 690533, 690534, 690535, 690536,
			690538, 690539, 690541, 690543, 690540, 690542, 690544, 685126, 690545, 690512, 684939, 685125,
			690519, 690510, 690546, 690547, 690548, 690553, 690555, 690557, 690558, 690559, 690505, 690560,
			690516, 690561, 690515, 690562, 690564, 690565, 690566, 690569, 690570, 690571, 690521, 690526,
			690514, 690572, 690573, 690575, 690577, 690578, 690579, 690580, 690525, 690509, 690581, 690589,
			690595, 690599, 690601, 690604, 690610, 690596, 690583, 690613, 690614, 690615, 690616, 690617,
			690618, 690619, 690620, 690621, 690622, 690623, 690625, 690627, 690628, 690629, 690630, 690588,
			690636, 690640, 690642, 690594, 690593, 690649, 690587, 690650, 690651, 690674, 690675, 690724,
			690738, 690691, 690739, 690726, 690736, 690701, 690740, 690699, 690697, 690677, 690727, 690732,
			690670, 690672, 513957, 513959, 690741, 684926, 690698, 690744, 690737, 690714, 690734, 690746,
			690728, 690729, 685188, 690840, 690841, 690844, 690845, 690846, 690847, 690848, 690849, 690795,
			690796, 690792, 690851, 685184, 690852, 690854, 690855, 690794, 690773, 690823, 690859, 690860,
			687509, 690862, 690864, 690783, 685467, 690827, 690866, 690757, 690868, 690871, 690800, 690873,
			690874, 690875, 686895, 690876, 690877, 690878, 685167, 685178, 685183, 687498, 690782, 690879,
			690786, 685176, 690812, 690880, 690825, 690824, 690881, 692031, 692024, 692046, 692007,
			691872, 691875, 692090, 692091, 692092, 692093, 692094, 692095, 692072, 691874 };

		// Holds the non-zero ids of the rows first, then the inert ones. RegisterClasses fills it
		// afresh, and AllDescriptorIds hands out a view of it.
		std::vector<std::uint64_t> g_allIds;

		// What registration made for one class. Derived classes read their base's entry while they
		// are being registered, so it must be complete by then.
		struct ClassState
		{
			// Named as the base by the types derived from it, and used to build the locator of the
			// class's table.
			const rtti::Class* type{ nullptr };
			// Its address stands for the class: derived classes point to it through baseRTTI, and
			// GetRTTI returns it.
			RE::NiRTTI* niRTTI{ nullptr };
			// Its address is how ClassOf recognises an object, so no two classes may share a
			// table.
			const std::uintptr_t* table{ nullptr };
		};
		// Written by RegisterClasses alone and read by the functions below. Until a class is
		// registered its entry holds nulls, so NewObject would give out an object without a table.
		std::array<ClassState, kGameClassCount> g_classes{};

		// The table slot receives an object but no class, so there is one function per class with
		// the index built in. With the rows in order, GetRTTI<3> answers for NiNode. The entry is
		// read at the call, so the function may be put in a table before other classes are
		// registered.
		template <std::size_t I>
		const RE::NiRTTI* GetRTTI(RE::NiObject*)
		{
			return g_classes[I].niRTTI;
		}

		// Expands to one getter per index, in rising order, so the entry at Index(type) belongs to
		// that type.
		template <std::size_t... I>
		constexpr std::array<const void*, sizeof...(I)> RTTIGetters(std::index_sequence<I...>)
		{
			return { reinterpret_cast<const void*>(&GetRTTI<I>)... };
		}
		// Const and not constexpr, because the reinterpret_cast in RTTIGetters cannot be part of a
		// constant expression.
		const auto kRTTIGetters = RTTIGetters(std::make_index_sequence<kGameClassCount>{});

		// A factory function takes no arguments, so the class is fixed by the template index. It
		// goes through NewObject, and objects made by the factory match those made directly.
		template <std::size_t I>
		RE::NiObject* Create()
		{
			return NewObject(static_cast<GameClass>(I));
		}

		// The same expansion as RTTIGetters, for the functions that create objects.
		template <std::size_t... I>
		constexpr std::array<RE::NiObjectCreateFn, sizeof...(I)> Creators(std::index_sequence<I...>)
		{
			return { &Create<I>... };
		}
		// Has an entry for abstract classes and materials too. BuildFactoryMap and
		// CreateFunctionOf test creatable before they take one from here.
		const auto kCreators = Creators(std::make_index_sequence<kGameClassCount>{});

		// ---- the class-factory map -------------------------------------------

		constexpr std::uint32_t kFactoryBuckets = 37;

		// Used both to fill the map and, through its table, as the map's own hash, so stored and
		// looked-up names land in the same bucket. For "ab": 97 * 33 + 98 = 3299, and 3299 % 37 =
		// 6. An empty name gives bucket 0.
		std::uint32_t FactoryHash(RE::ClassFactoryMap* map, const char* key)
		{
			// Unsigned, so long names wrap around in a defined way instead of overflowing.
			std::uint32_t hash = 0;
			for (const char* c = key; *c != '\0'; ++c) {
				// Through unsigned char, or a byte above 127 would be negative where char is
				// signed and change the hash.
				hash = hash * 33 + static_cast<unsigned char>(*c);
			}
			// The capacity must not be zero here; BuildFactoryMap sets it before its first call.
			return hash % map->capacity;
		}

		// Names are compared by content and with their case: two equal names at different
		// addresses are the same key.
		bool FactoryKeysEqual(RE::ClassFactoryMap*, const char* a, const char* b) { return std::strcmp(a, b) == 0; }

		// Builds a chained hash map from class name to creating function, with one item per
		// creatable row, then publishes it through the game's global pointer once it is filled.
		void BuildFactoryMap(Image& image, World& world)
		{
			// All eight slots start as traps, and the two functions that this map supplies replace
			// theirs.
			auto slots = detail::Traps<8>();
			slots[RE::ClassFactoryMap::kKeyToHash] = F(&FactoryHash);
			slots[RE::ClassFactoryMap::kIsKeysEqual] = F(&FactoryKeysEqual);
			auto* map = world.Create<RE::ClassFactoryMap>();
			map->vtbl = image.AddVTable(0, slots);
			// Set before the loop, because FactoryHash divides by it.
			map->capacity = kFactoryBuckets;
			// The loop reads a bucket's head before it first stores one, so the block has to start
			// out as null pointers; that null also ends each chain.
			map->buckets = static_cast<RE::ClassFactoryItem**>(world.AllocatePermanent(sizeof(void*) * kFactoryBuckets));
			for (const ClassRow& row : kRows) {
				// Abstract classes and all the materials are left out, so a lookup by their names
				// finds nothing.
				if (!row.creatable) {
					continue;
				}
				auto* item = world.Create<RE::ClassFactoryItem>();
				// Points to the row's string literal, which lives as long as the program; nothing
				// is copied.
				item->name = row.name;
				item->create = kCreators[Index(row.type)];
				const std::uint32_t bucket = FactoryHash(map, row.name);
				// The new item goes to the front of its chain, so the next pointer must take the
				// old head before the bucket is overwritten. Of two names in one bucket, the later
				// row is found first.
				item->next = map->buckets[bucket];
				map->buckets[bucket] = item;
				// Counts items, not used buckets.
				++map->count;
			}
			*image.AddGlobal<RE::ClassFactoryMap*>(RE::ID::g_ClassFactoryMap) = map;
		}
	}

	// In the order of the enum, abstract classes and materials included.
	std::span<const ClassRow> ClassRows() { return kRows; }
	// No range check: GameClass::Count, which ClassOf returns for an unknown object, must not be
	// passed in.
	const ClassRow& RowOf(GameClass type) { return kRows[Index(type)]; }

	namespace
	{
		// Collects the fields of a class and its bases, the root's first. For FadeNode the chain
		// is Object, ObjectNET, AVObject, Node, FadeNode, with 0 + 3 + 4 + 1 + 0 = 8 fields.
		std::vector<Field> ChainFields(GameClass type)
		{
			std::vector<GameClass> chain;
			// The loop has no condition because a root is marked by being its own base; that is
			// tested after the push, so the root is in the chain as well.
			for (GameClass c = type;; c = RowOf(c).base) {
				chain.push_back(c);
				if (RowOf(c).base == c) {
					break;
				}
			}
			std::vector<Field> fields;
			// The chain was gathered from the class upwards, so it is walked backwards to put the
			// base's fields first.
			for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
				const auto own = RowOf(*it).fields;
				fields.insert(fields.end(), own.begin(), own.end());
			}
			return fields;
		}
	}

	// Made once: every registration and save walks them.
	const std::vector<Field>& FieldsOf(GameClass type)
	{
		// The initialiser of a function's static runs once, even if several threads arrive
		// together. It needs only kRows, so fields can be asked for before RegisterClasses has
		// run.
		static const auto all = [] {
			std::array<std::vector<Field>, kGameClassCount> fields;
			for (std::size_t i = 0; i < kGameClassCount; ++i) {
				fields[i] = ChainFields(static_cast<GameClass>(i));
			}
			return fields;
		}();
		// The returned reference stays valid, since the array is const and lives until the program
		// ends.
		return all[Index(type)];
	}

	// Null until RegisterClasses has reached the class; the same holds for the two functions
	// below.
	const std::uintptr_t* VTableOf(GameClass type) { return g_classes[Index(type)].table; }
	const RE::NiRTTI* RTTIOf(GameClass type) { return g_classes[Index(type)].niRTTI; }
	const rtti::Class* TypeOf(GameClass type) { return g_classes[Index(type)].type; }

	// Finds the exact class of an object by comparing its table pointer with the registered ones.
	// A derived object is reported as its own class, so a question about a base needs IsA on the
	// result.
	GameClass ClassOf(const RE::NiObject* object)
	{
		for (std::size_t i = 0; i < kGameClassCount; ++i) {
			if (g_classes[i].table == object->vtbl) {
				return static_cast<GameClass>(i);
			}
		}
		// The object's table is none of the registered ones. Callers must test for this value
		// before using it as an index.
		return GameClass::Count;
	}

	// Walks from the class up to its root. BillboardNode is an AVObject by way of Node. A material
	// is never an Object, because the materials have a root of their own.
	bool IsA(GameClass type, GameClass base)
	{
		for (GameClass c = type;; c = RowOf(c).base) {
			// Compared before the test for the root, so a class counts as its own base and a root
			// can match too.
			if (c == base) {
				return true;
			}
			if (RowOf(c).base == c) {
				return false;
			}
		}
	}

	// Null for a class the factory map does not offer, such as AVObject or any material.
	RE::NiObjectCreateFn CreateFunctionOf(GameClass type) { return RowOf(type).creatable ? kCreators[Index(type)] : nullptr; }

	// A view into g_allIds: a further RegisterClasses clears and refills that list, so the span
	// should not be kept across it.
	std::span<const std::uint64_t> AllDescriptorIds() { return g_allIds; }

	// Makes an object of any class with a row, without looking at creatable; that flag concerns
	// the factory. The classes must be registered first.
	RE::NiObject* NewObject(GameClass type)
	{
		const ClassRow& row = RowOf(type);
		// The size comes from the row, so the block also holds the derived class's fields, though
		// the pointer is typed as the root.
		auto* object = static_cast<RE::NiObject*>(HeapAllocateCounted(row.size));
		// Stored before ConstructObject, so code that runs from there on can already tell the
		// class by its table.
		object->vtbl = g_classes[Index(type)].table;
		// The count starts at 0 as the heap hands the block out: a store here
		// would race with the heap's check, which reads live counts.
		ConstructObject(object, type);
		return object;
	}

	// Builds the type information, the run-time type record and the virtual table of each class in
	// row order, then adds the inert ids and the factory map. Later rows build on the results of
	// earlier ones.
	void RegisterClasses(Image& image, World& world)
	{
		// A second registration would otherwise list the ids twice.
		g_allIds.clear();
		// RowOf looks rows up by their class's value.
		for (std::size_t i = 0; i < std::size(kRows); ++i) {
			// Checked for all rows before anything is built: a row out of place would make RowOf,
			// and with it IsA and FieldsOf, answer for another class.
			if (Index(kRows[i].type) != i) {
				throw std::logic_error(std::string("class row out of order: ") + kRows[i].name);
			}
		}
		// A base's row must stand before those derived from it, because its type, type record and
		// table are read here. The check above does not cover this.
		for (const ClassRow& row : kRows) {
			ClassState& state = g_classes[Index(row.type)];
			const bool root = row.base == row.type;
			const ClassState* base = root ? nullptr : &g_classes[Index(row.base)];
			// Only the direct base is named; the rest of the chain follows from it. Its offset is
			// 0, as the base lies at the start of the object.
			state.type = image.AddClass(row.descriptorId, rtti::Decorate(row.name),
				root ? std::vector<rtti::Base>{} : std::vector<rtti::Base>{ { base->type, 0 } });
			// An id of 0 marks a class outside the plug-in's list, and it is kept out of the ids
			// handed out.
			if (row.descriptorId != 0) {
				g_allIds.push_back(row.descriptorId);
			}

			// With an id the record is placed as a global that can be found by it; without one it
			// is plain read-only data, reached through GetRTTI and baseRTTI.
			state.niRTTI = row.rttiId != 0 ? image.AddGlobal<RE::NiRTTI>(row.rttiId)
			                               : reinterpret_cast<RE::NiRTTI*>(image.AddRData(sizeof(RE::NiRTTI)));
			state.niRTTI->name = row.name;
			// The null at the root ends a walk up the bases.
			state.niRTTI->baseRTTI = root ? nullptr : base->niRTTI;

			// The base's slots, then the class's own.
			std::array<const void*, kObjectVTableSlots> slots{};
			// The materials' root starts from no scene-object slot.
			const bool material = IsA(row.type, GameClass::ShaderMaterial);
			// The two roots, Object and ShaderMaterial, have no table to copy, so they start from
			// traps. Object then receives the shared object functions, while the material root
			// keeps the traps there.
			if (root) {
				slots = detail::Traps<kObjectVTableSlots>();
				for (const Slot& s : material ? std::span<const Slot>{} : ObjectSlots()) {
					slots[s.slot] = s.function;
				}
			} else {
				// Copies the base's finished table, overrides and all, which is how a derived
				// class inherits them. All tables have the same number of slots.
				std::copy_n(reinterpret_cast<const void* const*>(base->table), kObjectVTableSlots, slots.begin());
			}
			// From here on the order decides: each group overwrites the one before, so the row's
			// own slots have the last word over NifSlots, and those over ClassSlots.
			for (const Slot& s : ClassSlots(row.type)) {
				slots[s.slot] = s.function;
			}
			for (const Slot& s : NifSlots(row.type)) {
				slots[s.slot] = s.function;
			}
			for (const Slot& s : row.slots) {
				slots[s.slot] = s.function;
			}
			// Must follow the copy, since the copied slot would answer with the base's record.
			// Materials are no scene objects, so this slot is left alone for them.
			if (!material) {
				slots[RE::NiObject::kGetRTTI] = kRTTIGetters[Index(row.type)];
			}
			// The locator is made from the class's type, so that had to be added first. Storing
			// the table here makes it available to the derived rows that follow.
			state.table = image.AddVTable(row.vtableId, slots, image.Locator(state.type));
		}
		// These get a type descriptor and nothing else: no base, table or entry in g_classes. The
		// name is made from the id, so 690476 becomes ".?AVGameType690476@@" and names differ as
		// the ids do.
		for (const std::uint64_t id : kInertIds) {
			image.AddClass(id, ".?AVGameType" + std::to_string(id) + "@@");
			g_allIds.push_back(id);
		}
		// Run after the loop so that the tables are in place once the map is published: its
		// functions go through NewObject, which takes the table from g_classes.
		BuildFactoryMap(image, world);
		RegisterSceneFunctions(image);
		RegisterPhysics(image);
	}
}
