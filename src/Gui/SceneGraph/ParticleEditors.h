/*
 * Declares the particle editors, which share one signature so that they can be bound to game
 * classes and called alike. An object runs the editors of its class and of its bases, so each
 * function draws only the fields of its own level. The object arrives untyped and is cast or read
 * at fixed offsets without a check, so a function must be bound only to the class it was written
 * for. The context is passed on to target selectors and nested editors; the result is true when a
 * control reports an edit.
 */
#pragma once
// The editors of particle modifiers, emitters, colliders and the modifier
// controller.

namespace VTL::SNiObjectEditor
{
	bool ParticleModifierEditor(void* object, void* context);
	bool GravityModifierEditor(void* object, void* context);
	bool EmitterEditor(void* object, void* context);
	bool VolumeEmitterEditor(void* object, void* context);
	bool CylinderEmitterEditor(void* object, void* context);
	bool BoxEmitterEditor(void* object, void* context);
	bool SphereEmitterEditor(void* object, void* context);
	bool MeshEmitterEditor(void* object, void* context);
	bool SpawnOnDeathModifierEditor(void* object, void* context);
	bool SpawnModifierEditor(void* object, void* context);
	bool BombModifierEditor(void* object, void* context);
	bool DragModifierEditor(void* object, void* context);
	bool RotationModifierEditor(void* object, void* context);
	bool UpdateSkipEditor(void* object, void* context);
	bool ColorModifierEditor(void* object, void* context);
	bool GrowFadeModifierEditor(void* object, void* context);
	bool FrameAnimationEditor(void* object, void* context);
	bool UpdateDeltaTimeEditor(void* object, void* context);
	bool FieldModifierEditor(void* object, void* context);
	bool FrequencyEditor(void* object, void* context);
	bool DirectionEditor(void* object, void* context);
	bool RadialTypeEditor(void* object, void* context);
	bool UseDirectionEditor(void* object, void* context);
	bool AirFrictionEditor(void* object, void* context);
	bool DirectionSetterEditor(void* object, void* context);
	bool LinearMotionEditor(void* object, void* context);
	bool ParticleLODModifierEditor(void* object, void* context);
	bool NiPSysModifierCtlrEditor(void* object, void* context);
	bool ColliderManagerEditor(void* object, void* context);
	bool ColliderEditor(void* object, void* context);
	bool SphereColliderEditor(void* object, void* context);
	bool PlaneColliderEditor(void* object, void* context);
}
