/*
 * Draws the animation graphs of a reference as ImGui trees and edits their nodes in place. The
 * manager's graphs lead to their active nodes; each is looked up from its template to its live
 * clone, then drawn member by member from its Havok class description. Those controls write
 * straight into the running object and report nothing back. The foot-IK legs have a separate
 * editor, which does report changes and marks the block's state as out of date.
 */
#include "Gui/Panels/AnimationGraphEditor.h"

#include <imgui.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>

#include "Format.h"

namespace VTL
{
	namespace
	{
		// Members are bound by their offset inside the object.
		template <class T>
		T* Member(void* object, std::uint16_t offset)
		{
			return reinterpret_cast<T*>(static_cast<char*>(object) + offset);
		}

		void MemberControl(void* object, const RE::hkClassMember& member)
		{
			const char* label = member.name != nullptr ? member.name : "";
			// The type number picks a control of the member's width and sign; a wrong pairing
			// would touch neighbouring members. Types 5 and 6, for example, both take two bytes,
			// one signed and one unsigned. A type without a case draws nothing.
			switch (member.type) {
			case 1:
				{
					auto* field = Member<std::uint8_t>(object, member.offset);
					// The checkbox works on a copy, so a byte of 2 shows as checked and stays 2
					// until a click makes it 0.
					bool value = *field != 0;
					if (ImGui::Checkbox(label, &value)) {
						*field = value ? 1 : 0;
					}
					break;
				}
			case 2:
			case 3:
				ImGui::DragScalar(label, ImGuiDataType_S8, Member<void>(object, member.offset), 1.0f);
				break;
			case 4:
				ImGui::DragScalar(label, ImGuiDataType_U8, Member<void>(object, member.offset), 1.0f);
				break;
			case 5:
				ImGui::DragScalar(label, ImGuiDataType_S16, Member<void>(object, member.offset), 1.0f);
				break;
			case 6:
				ImGui::DragScalar(label, ImGuiDataType_U16, Member<void>(object, member.offset), 1.0f);
				break;
			case 7:
				ImGui::DragScalar(label, ImGuiDataType_S32, Member<void>(object, member.offset), 1.0f);
				break;
			case 8:
				ImGui::DragScalar(label, ImGuiDataType_U32, Member<void>(object, member.offset), 1.0f);
				break;
			case 9:
				ImGui::DragScalar(label, ImGuiDataType_S64, Member<void>(object, member.offset), 1.0f);
				break;
			case 10:
				ImGui::DragScalar(label, ImGuiDataType_U64, Member<void>(object, member.offset), 1.0f);
				break;
			case 11:
				ImGui::DragFloat(label, Member<float>(object, member.offset), 1.0f, 0.0f, 0.0f, "%.3f");
				break;
			case 12:
			case 13:
				ImGui::DragFloat4(label, Member<float>(object, member.offset), 1.0f, 0.0f, 0.0f, "%.3f");
				break;
			case 16:
				// Three groups of four floats, 16 bytes apart: for a member at offset 64 they
				// start at 64, 80 and 96.
				if (ImGui::TreeNode(label)) {
					ImGui::DragFloat4("Translation", Member<float>(object, member.offset), 1.0f, 0.0f, 0.0f, "%.3f");
					ImGui::DragFloat4("Rotation", Member<float>(object, member.offset + 16), 1.0f, 0.0f, 0.0f, "%.3f");
					ImGui::DragFloat4("Scale", Member<float>(object, member.offset + 32), 1.0f, 0.0f, 0.0f, "%.3f");
					ImGui::TreePop();
				}
				break;
			default:
				break;
			}
		}

		// The live node of a template in the node-clone table, probing at
		// most every slot once.
		RE::hkbNode* FindClone(const RE::hkNodeMap* clones, std::uint64_t key)
		{
			if (clones == nullptr || clones->entries == nullptr || clones->mask <= 0) {
				return nullptr;
			}
			const auto mask = static_cast<std::uint32_t>(clones->mask);
			// The starting slot has to be computed as it was when the table was filled: the search
			// ends at the first empty slot, so another start could miss a stored key. With mask 7,
			// a search that starts at slot 7 goes on at (7 + 1) & 7 = 0 and gives up after eight
			// probes.
			std::uint32_t slot = (static_cast<std::uint32_t>(key >> 4) * 0x9E3779B1u) & mask;
			for (std::uint32_t probes = 0; probes <= mask; ++probes) {
				const RE::hkNodeMapEntry& entry = clones->entries[slot];
				if (entry.key == key) {
					return reinterpret_cast<RE::hkbNode*>(entry.value);
				}
				if (entry.key == RE::kEmptyNodeKey) {
					return nullptr;
				}
				slot = (slot + 1) & mask;
			}
			return nullptr;
		}

		// Both tables are keyed by the template node: the active one gives its index, the other
		// its live clone. The ordered map sorts the nodes by index, whatever slots they were found
		// in. A template without a clone is left out, and of two entries with the same index the
		// later slot wins.
		void ActiveNodes(const RE::hkbBehaviorGraph& behavior)
		{
			std::map<std::int32_t, RE::hkbNode*> nodes;
			const RE::hkNodeMap* active = behavior.activeNodes;
			if (active != nullptr && active->entries != nullptr) {
				// The mask is itself a valid slot: 7 means slots 0 to 7, and a negative mask gives
				// no turn at all.
				for (std::int32_t slot = 0; slot <= active->mask; ++slot) {
					const RE::hkNodeMapEntry& entry = active->entries[slot];
					if (entry.key == RE::kEmptyNodeKey) {
						continue;
					}
					if (RE::hkbNode* node = FindClone(behavior.nodeClones, entry.key)) {
						nodes[static_cast<std::int32_t>(static_cast<std::uint32_t>(entry.value))] = node;
					}
				}
			}
			for (const auto& [index, node] : nodes) {
				const char* name = RE::FlaggedText(node->name);
				if (name == nullptr) {
					continue;
				}
				ImGui::PushID(index);
				if (const RE::hkClass* type = node->GetClassType()) {
					const std::string label = Format("[{}] {}", type->name != nullptr ? type->name : "", name);
					if (ImGui::TreeNode(label.c_str())) {
						HavokObjectEditor(node, type);
						ImGui::TreePop();
					}
				} else {
					ImGui::TextUnformatted(Format("[Unknown] {}", name).c_str());
				}
				ImGui::PopID();
			}
		}

		// Scales all four components to length 1, so dragging one moves the others too: (1, 1, 1,
		// 1) has length 2 and becomes 0.5 each. A zero vector is left alone, as it has no
		// direction to keep. The result is always true, for the caller to store as its changed
		// flag.
		bool Renormalised(float* v)
		{
			const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3]);
			if (length != 0.0f) {
				for (int i = 0; i < 4; ++i) {
					v[i] /= length;
				}
			}
			return true;
		}

		// Degrees as the game keeps them, through the angle slider's radians;
		// written back only on a change so an untouched angle stays exact.
		bool Angle(const char* label, float* degrees)
		{
			float radians = *degrees / 57.29578f;
			if (!ImGui::SliderAngle(label, &radians, -180.0f, 180.0f, "%.0f deg")) {
				return false;
			}
			*degrees = radians * 57.29578f;
			return true;
		}

		bool Leg(RE::FootIKLeg& leg)
		{
			bool changed = false;
			if (ImGui::SliderFloat4("Knee Axis", leg.kneeAxis, -1.0f, 1.0f, "%.3f")) {
				changed = Renormalised(leg.kneeAxis);
			}
			if (ImGui::SliderFloat4("Foot End", leg.footEnd, -1.0f, 1.0f, "%.3f")) {
				changed = Renormalised(leg.footEnd);
			}
			changed |= ImGui::SliderFloat("Planted Ankle Height", &leg.plantedAnkleHeight, -100.0f, 100.0f, "%.3f");
			changed |= ImGui::SliderFloat("Raised Ankle Height", &leg.raisedAnkleHeight, -100.0f, 100.0f, "%.3f");
			changed |= ImGui::SliderFloat("Max Ankle Height", &leg.maxAnkleHeight, -200.0f, 200.0f, "%.3f");
			changed |= ImGui::SliderFloat("Min Ankle Height", &leg.minAnkleHeight, -200.0f, 200.0f, "%.3f");
			changed |= Angle("Min Knee Angle", &leg.minKneeAngle);
			changed |= Angle("Max Knee Angle", &leg.maxKneeAngle);
			changed |= Angle("Max Ankle Angle", &leg.maxAnkleAngle);
			return changed;
		}
	}

	void AnimationGraphEditor(RE::BSAnimationGraphManager* manager)
	{
		RE::BShkbAnimationGraph* const* graphs = manager->graphs();
		if (graphs == nullptr) {
			return;
		}
		const std::uint32_t count = manager->GetGraphCount();
		for (std::uint32_t i = 0; i < count; ++i) {
			RE::BShkbAnimationGraph* graph = graphs[i];
			if (graph == nullptr || graph->behaviorGraph == nullptr) {
				continue;
			}
			const char* name = RE::FlaggedText(graph->behaviorGraph->name);
			if (name == nullptr) {
				continue;
			}
			// ImGui hides the text from ## on but uses all of it for the id, so two graphs of the
			// same name open and close separately.
			if (!ImGui::TreeNode(Format("{}##{}", name, i).c_str())) {
				continue;
			}
			// Both only show the game's state: a click changes a copy.
			bool active = static_cast<std::int32_t>(i) == manager->activeGraph;
			ImGui::Checkbox("Active", &active);
			bool ragdoll = graph->HasRagdoll();
			ImGui::Checkbox("Has Ragdoll", &ragdoll);
			if (ImGui::TreeNode("Active Nodes")) {
				ActiveNodes(*graph->behaviorGraph);
				ImGui::TreePop();
			}
			ImGui::TreePop();
		}
	}

	void HavokObjectEditor(void* object, const RE::hkClass* type)
	{
		// Offsets count from the start of the whole object, so the same pointer serves the parent
		// classes. As the recursion comes first, a class without members of its own still shows
		// the inherited ones.
		if (type->parent != nullptr) {
			HavokObjectEditor(object, type->parent);
		}
		if (type->members == nullptr) {
			return;
		}
		// Each member under its own id, its offset: a class and its parents
		// may name two members alike.
		for (std::int32_t i = 0; i < type->memberCount; ++i) {
			ImGui::PushID(type->members[i].offset);
			MemberControl(object, type->members[i]);
			ImGui::PopID();
		}
	}

	bool FootIKEditor(RE::FootIKBlock* block)
	{
		if (block->driver == nullptr || block->driver->solver == nullptr || block->driver->solver->setup == nullptr) {
			return false;
		}
		if (!ImGui::TreeNode("Foot IK")) {
			return false;
		}
		const RE::FootIKSetup& setup = *block->driver->solver->setup;
		bool changed = false;
		if (setup.legs != nullptr) {
			for (std::int32_t n = 0; n < setup.legCount; ++n) {
				if (ImGui::TreeNode(Format("Leg {}", n).c_str())) {
					changed |= Leg(setup.legs[n]);
					ImGui::TreePop();
				}
			}
		}
		ImGui::TreePop();
		// The legs were edited in place; clearing the flag marks the state as out of date with
		// them. A block without a state still reports the change.
		if (changed && block->state != nullptr) {
			block->state->upToDate = 0;
		}
		return changed;
	}
}
