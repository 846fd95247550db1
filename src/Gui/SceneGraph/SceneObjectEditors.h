#pragma once
// The editors of named objects, scene objects, nodes, geometry, particle
// systems and physics bodies.

namespace VTL::SNiObjectEditor
{
	bool NiObjectNETEditor(void* object, void* context);
	bool NiAVObjectEditor(void* object, void* context);
	bool NiNodeEditor(void* object, void* context);
	bool BillboardNodeEditor(void* object, void* context);
	bool GeometryEditor(void* object, void* context);
	bool BSTriShapeEditor(void* object, void* context);
	bool ParticlesGeometryEditor(void* object, void* context);
	bool NiParticleSystemEditor(void* object, void* context);
	bool RigidBodyEditor(void* object, void* context);
	bool WorldObjectEditor(void* object, void* context);
}
