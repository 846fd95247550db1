// Extra data, collision objects and controllers.
#include <imgui.h>

#include "Format.h"
#include "Gui/EditorForms.h"
#include "Gui/SceneObjectEditors.h"
#include "Gui/TextFields.h"

namespace VTL::SNiObjectEditor
{
	namespace
	{
		// Rows are single-bit masks within one flags word, so several can be set at once. Bits
		// 0x2, 0x100 and 0x200 have no row here.
		constexpr NameRow kCollisionFlags[] = { { 0x1, "kActive" }, { 0x4, "kNotify" }, { 0x8, "kSetLocal" }, { 0x10, "kDebugDisplay" },
			{ 0x20, "kUseVelocity" }, { 0x40, "kReset" }, { 0x80, "kSyncOnUpdate" }, { 0x400, "kAnimTargeted" },
			{ 0x800, "kDismemberLimb" } };

		constexpr NameRow kAnimTypes[] = { { 0, "kAppTime" }, { 1, "kAppInit" } };
		// These are values of a two-bit field, not masks: with mask 0x6 and shift 1, kClamp (2) is
		// stored as 0x4.
		constexpr NameRow kCycleTypes[] = { { 0, "kLoop" }, { 1, "kReverse" }, { 2, "kClamp" } };
		constexpr NameRow kControllerFlags[] = { { 0x8, "kActive" }, { 0x10, "kPlayBackwards" }, { 0x20, "kManagerControlled" },
			{ 0x40, "kComputeScaledTime" }, { 0x80, "kForceUpdate" } };
	}

	bool StringExtraDataEditor(void* object, void*)
	{
		return InputBSFixedString("Value", &static_cast<RE::NiStringExtraData*>(object)->value);
	}

	bool CollisionObjectEditor(void* object, void* context)
	{
		auto* collision = static_cast<RE::NiCollisionObject*>(object);
		bool changed = FlagsTree(collision->flags, kCollisionFlags);
		// The nested editor's result is merged in, so an edit inside the body reports this object
		// as changed too. Without a body only the flags are shown.
		if (collision->body != nullptr) {
			changed |= NestedObject(Format("[Body] <{}>", ClassNameOf(collision->body)), collision->body, context);
		}
		return changed;
	}

	bool TimeControllerEditor(void* object, void*)
	{
		auto* controller = static_cast<RE::NiTimeController*>(object);
		// Three groups share the flags word: bit 0 is the anim type, bits 1 and 2 the cycle type,
		// bits 3 to 7 the switches below. 0x0C therefore reads as kClamp plus kActive.
		bool changed = EnumCombo<std::uint16_t>("Anim Type", controller->flags, kAnimTypes, 0x1, 0);
		changed |= EnumCombo<std::uint16_t>("Cycle Type", controller->flags, kCycleTypes, 0x6, 1);
		for (const NameRow& row : kControllerFlags) {
			const auto value = static_cast<std::uint16_t>(row.value);
			bool set = (controller->flags & value) != 0;
			if (ImGui::Checkbox(row.name, &set)) {
				// Only this row's bit moves: clearing kActive in 0x0C leaves 0x04, the cycle type
				// intact. The cast is needed because the bit operators widen to int.
				controller->flags = static_cast<std::uint16_t>(set ? controller->flags | value : controller->flags & ~value);
				changed = true;
			}
		}
		// Equal minimum and maximum tell ImGui not to clamp, here and in the three drags below.
		changed |= ImGui::DragFloat("Frequency", &controller->frequency, 0.1f, 0.0f, 0.0f, "%.3f");
		changed |= ImGui::DragFloat("Phase", &controller->phase, 0.1f, 0.0f, 0.0f, "%.3f");
		changed |= ImGui::DragFloat("Start Time", &controller->startTime, 0.1f, 0.0f, 0.0f, "%.3f");
		changed |= ImGui::DragFloat("End Time", &controller->endTime, 0.1f, 0.0f, 0.0f, "%.3f");
		return changed;
	}

	bool InterpolatorControllerEditor(void* object, void* context)
	{
		auto* controller = static_cast<RE::NiInterpController*>(object);
		if (controller->interpolator == nullptr) {
			return false;
		}
		return NestedObject(Format("[Interpolator] <{}>", ClassNameOf(controller->interpolator)), controller->interpolator, context);
	}
}
