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

#include "Gui/NiObjectEditor.h"

namespace VTL::SNiObjectEditor
{
	// The game's run-time type record of each class a chooser looks for.
	template <class T>
	struct TargetClass;
	template <>
	struct TargetClass<RE::NiParticleSystem>
	{
		static constexpr std::uint64_t kRTTI = RE::ID::NiRTTI_NiParticleSystem;
	};
	template <>
	struct TargetClass<RE::NiAVObject>
	{
		static constexpr std::uint64_t kRTTI = RE::ID::NiRTTI_NiAVObject;
	};
	template <>
	struct TargetClass<RE::NiNode>
	{
		static constexpr std::uint64_t kRTTI = RE::ID::NiRTTI_NiNode;
	};
	template <>
	struct TargetClass<RE::BSTriShape>
	{
		static constexpr std::uint64_t kRTTI = RE::ID::NiRTTI_BSTriShape;
	};
	template <>
	struct TargetClass<RE::NiPSysSpawnModifier>
	{
		static constexpr std::uint64_t kRTTI = RE::ID::NiRTTI_NiPSysSpawnModifier;
	};
	template <>
	struct TargetClass<RE::NiPSysModifier>
	{
		static constexpr std::uint64_t kRTTI = RE::ID::NiRTTI_NiPSysModifier;
	};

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
		const auto* wanted = reinterpret_cast<const RE::NiRTTI*>(REL::ID(TargetClass<T>::kRTTI).address());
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
