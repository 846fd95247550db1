#pragma once
// Choosers of another object of the tree being edited: a combo of "None" and
// every object of the editor stream's registered array whose class is T or
// derives from it, writing the pick into a plain pointer.

#include <RE/Skyrim.h>
#include <imgui.h>

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "Gui/SceneGraph/NiObjectEditor.h"

namespace VTL::SNiObjectEditor
{
	// The id of the game's run-time type record of each class a chooser looks for.
	template <class T>
	inline constexpr std::uint64_t kTargetRTTI = 0;
	template <>
	inline constexpr std::uint64_t kTargetRTTI<RE::NiParticleSystem> = RE::ID::NiRTTI_NiParticleSystem;
	template <>
	inline constexpr std::uint64_t kTargetRTTI<RE::NiAVObject> = RE::ID::NiRTTI_NiAVObject;
	template <>
	inline constexpr std::uint64_t kTargetRTTI<RE::NiNode> = RE::ID::NiRTTI_NiNode;
	template <>
	inline constexpr std::uint64_t kTargetRTTI<RE::BSTriShape> = RE::ID::NiRTTI_BSTriShape;
	template <>
	inline constexpr std::uint64_t kTargetRTTI<RE::NiPSysSpawnModifier> = RE::ID::NiRTTI_NiPSysSpawnModifier;
	template <>
	inline constexpr std::uint64_t kTargetRTTI<RE::NiPSysModifier> = RE::ID::NiRTTI_NiPSysModifier;

	template <class T>
	using TargetName = std::function<std::string_view(const T*)>;
	template <class T>
	using TargetFilter = std::function<bool(T*)>;

	// The object's name, "" when it has none.
	template <class T>
	std::string_view ObjectName(const T* object)
	{
		const char* text = object->name.c_str();
		return text != nullptr ? std::string_view(text) : std::string_view();
	}

	// Whether the class's record occurs on the object's record chain.
	inline bool HasRTTI(RE::NiObject* object, const RE::NiRTTI* wanted)
	{
		for (const RE::NiRTTI* rtti = object->GetRTTI(); rtti != nullptr; rtti = rtti->baseRTTI) {
			if (rtti == wanted) {
				return true;
			}
		}
		return false;
	}

	// True when the user picked an entry this frame (`target` then holds it).
	template <class T>
	bool TargetCombo(const char* label, void* context, T*& target, const TargetName<T>& name, const TargetFilter<T>& filter)
	{
		// Text from the game is shown as it stands, never as a format.
		const std::string preview = target != nullptr ? std::string(name(target)) : std::string("None");
		if (!ImGui::BeginCombo(label, preview.c_str(), ImGuiComboFlags_None)) {
			return false;
		}
		static_assert(kTargetRTTI<T> != 0, "a class the choosers know");
		const auto* wanted = reinterpret_cast<const RE::NiRTTI*>(REL::ID(kTargetRTTI<T>).address());
		std::vector<T*> candidates{ nullptr };
		if (RE::NiStream* stream = static_cast<NiObjectContext*>(context)->stream) {
			for (std::uint32_t i = 0; i < stream->registeredCount; ++i) {
				RE::NiObject* object = stream->registered[i];
				if (object == nullptr) {
					continue;
				}
				const RE::NiPointer<RE::NiObject> held(object);
				if (HasRTTI(object, wanted) && (!filter || filter(static_cast<T*>(object)))) {
					candidates.push_back(static_cast<T*>(object));
				}
			}
		}
		bool picked = false;
		for (std::size_t i = 0; i < candidates.size(); ++i) {
			T* candidate = candidates[i];
			const std::string text = candidate != nullptr ? std::string(name(candidate)) : std::string("None");
			ImGui::PushID(static_cast<int>(i));
			if (ImGui::Selectable(text.c_str(), candidate == target)) {
				target = candidate;
				picked = true;
			}
			ImGui::PopID();
		}
		ImGui::EndCombo();
		return picked;
	}

	template <class T>
	bool NiObjectNETTargetSelector(const char* label, void* context, T*& target)
	{
		return TargetCombo<T>(label, context, target, &ObjectName<T>, {});
	}

	template <class T>
	bool NiPSysModifierTargetSelector(const char* label, void* context, T*& target, const TargetFilter<T>& filter)
	{
		return TargetCombo<T>(label, context, target, &ObjectName<T>, filter);
	}
}
