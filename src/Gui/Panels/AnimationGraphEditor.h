#pragma once
// The editors of a reference's animation graphs: the graphs with their
// active nodes, one node's members by its class description, and the
// foot-IK legs of a graph.

#include <RE/Skyrim.h>

namespace VTL
{
	// Each graph as a node "{name}##{position}": "Active" and "Has Ragdoll"
	// (shown only) and its active nodes by active index.
	void AnimationGraphEditor(RE::BSAnimationGraphManager* manager);
	// The members of `object` by `type`, its parent class's first, each
	// under PushID(its offset).
	void HavokObjectEditor(void* object, const RE::hkClass* type);
	// Node "Foot IK" with a node per leg; true when a control changed.
	bool FootIKEditor(RE::FootIKBlock* block);
}
