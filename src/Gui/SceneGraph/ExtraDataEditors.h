/*
 * Functions of one shape, so that a registry can bind each to a class and call it through one
 * pointer type. The object is cast unchecked, so it must be of the class the editor expects; the
 * result tells whether it was changed.
 */
#pragma once
// The editors of extra data, collision objects and controllers.

namespace VTL::SNiObjectEditor
{
	bool StringExtraDataEditor(void* object, void* context);
	bool IntegerExtraDataEditor(void* object, void* context);
	bool ObjectFlagsExtraDataEditor(void* object, void* context);
	bool FurnitureMarkerEditor(void* object, void* context);
	bool CollisionObjectEditor(void* object, void* context);
	bool TimeControllerEditor(void* object, void* context);
	bool InterpolatorControllerEditor(void* object, void* context);
	bool ControllerManagerEditor(void* object, void* context);
}
