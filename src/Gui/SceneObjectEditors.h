/*
 * Declares a family of editor functions that share one signature, so each takes its object and its
 * context as untyped pointers and answers with a bool.
 */
#pragma once
// The editors of named objects, scene objects, nodes, geometry, particle
// systems, extra data, collision and controllers.

namespace VTL::SNiObjectEditor
{
	// A void pointer carries no type, so the caller has to pair each function here with an object
	// of the class that function expects. Keep the signature the same across the list, so that the
	// functions stay interchangeable as pointers.
	bool NiObjectNETEditor(void* object, void* context);
	bool NiAVObjectEditor(void* object, void* context);
	bool NiNodeEditor(void* object, void* context);
	bool BillboardNodeEditor(void* object, void* context);
	bool GeometryEditor(void* object, void* context);
	bool BSTriShapeEditor(void* object, void* context);
	bool ParticlesGeometryEditor(void* object, void* context);
	bool NiParticleSystemEditor(void* object, void* context);
	bool ObjectFlagsExtraDataEditor(void* object, void* context);
	bool IntegerExtraDataEditor(void* object, void* context);
	bool StringExtraDataEditor(void* object, void* context);
	bool FurnitureMarkerEditor(void* object, void* context);
	bool CollisionObjectEditor(void* object, void* context);
	bool RigidBodyEditor(void* object, void* context);
	bool WorldObjectEditor(void* object, void* context);
	bool TimeControllerEditor(void* object, void* context);
	bool InterpolatorControllerEditor(void* object, void* context);
	bool ControllerManagerEditor(void* object, void* context);
	bool LinearMotionEditor(void* object, void* context);
	bool ParticleLODModifierEditor(void* object, void* context);
	bool AlphaPropertyEditor(void* object, void* context);
}
