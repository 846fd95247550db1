// The editors of extra data, collision objects and controllers.
#include <imgui.h>

#include "Format.h"
#include "Gui/SceneGraph/EditorForms.h"
#include "Gui/SceneGraph/ExtraDataEditors.h"
#include "Gui/Widgets/PanelControls.h"
#include "Gui/Widgets/TextFields.h"

namespace VTL::SNiObjectEditor
{
	namespace
	{
		// Masks in place, one checkbox each; a bit without a row gets no checkbox.
		constexpr NameRow kCollisionFlags[] = { { 0x1, "kActive" }, { 0x4, "kNotify" }, { 0x8, "kSetLocal" }, { 0x10, "kDebugDisplay" },
			{ 0x20, "kUseVelocity" }, { 0x40, "kReset" }, { 0x80, "kSyncOnUpdate" }, { 0x400, "kAnimTargeted" },
			{ 0x800, "kDismemberLimb" } };

		// These two tables hold values already shifted down, for EnumCombo, whereas the controller
		// flags after them are masks in place.
		constexpr NameRow kAnimTypes[] = { { 0, "kAppTime" }, { 1, "kAppInit" } };
		constexpr NameRow kCycleTypes[] = { { 0, "kLoop" }, { 1, "kReverse" }, { 2, "kClamp" } };
		constexpr NameRow kControllerFlags[] = { { 0x8, "kActive" }, { 0x10, "kPlayBackwards" }, { 0x20, "kManagerControlled" },
			{ 0x40, "kComputeScaledTime" }, { 0x80, "kForceUpdate" } };
	}

	bool StringExtraDataEditor(void* object, void*)
	{
		return InputBSFixedString("Value", &static_cast<RE::NiStringExtraData*>(object)->value);
	}

	// The flags are edited in place; the body is drawn by its own class's editors, which receive
	// the same context.
	bool CollisionObjectEditor(void* object, void* context)
	{
		auto* collision = static_cast<RE::NiCollisionObject*>(object);
		bool changed = FlagsTree(collision->flags, kCollisionFlags);
		changed |= HeldObject("Body", collision->body, context);
		return changed;
	}

	// One 16-bit field holds all three groups: bit 0 the anim type, bits 1 and 2 the cycle type,
	// and the checkboxes from 0x8 up. Flags of 0xC read as kAppTime, (0xC & 0x6) >> 1 = 2 for
	// kClamp, and kActive.
	bool TimeControllerEditor(void* object, void*)
	{
		auto* controller = static_cast<RE::NiTimeController*>(object);
		bool changed = EnumCombo<std::uint16_t>("Anim Type", controller->flags, kAnimTypes, 0x1, 0);
		changed |= EnumCombo<std::uint16_t>("Cycle Type", controller->flags, kCycleTypes, 0x6, 1);
		for (const NameRow& row : kControllerFlags) {
			changed |= BitCheckbox(row.name, controller->flags, static_cast<std::uint16_t>(row.value));
		}
		// Equal limits of 0 tell ImGui not to clamp, so these four accept any value, negative ones
		// too.
		changed |= ImGui::DragFloat("Frequency", &controller->frequency, 0.1f, 0.0f, 0.0f, "%.3f");
		changed |= ImGui::DragFloat("Phase", &controller->phase, 0.1f, 0.0f, 0.0f, "%.3f");
		changed |= ImGui::DragFloat("Start Time", &controller->startTime, 0.1f, 0.0f, 0.0f, "%.3f");
		changed |= ImGui::DragFloat("End Time", &controller->endTime, 0.1f, 0.0f, 0.0f, "%.3f");
		return changed;
	}

	// The controller's own fields are not drawn here, only the interpolator it holds; a null one
	// draws nothing and reports no change.
	bool InterpolatorControllerEditor(void* object, void* context)
	{
		auto* controller = static_cast<RE::NiInterpController*>(object);
		return HeldObject("Interpolator", controller->interpolator, context);
	}
}

namespace VTL::SNiObjectEditor
{
	namespace
	{
		constexpr NameRow kObjectFlags[] = { { 0x1, "kAnimated" }, { 0x2, "kHavok" }, { 0x4, "kRagdoll" }, { 0x8, "kComplex" },
			{ 0x10, "kAddon" }, { 0x20, "kEditorMarker" }, { 0x40, "kDynamic" }, { 0x80, "kArticulated" },
			{ 0x100, "kNeedsTransformUpdate" }, { 0x200, "kExternalEmit" }, { 0x400, "kMagicShaderParticles" }, { 0x800, "kLights" },
			{ 0x1000, "kBreakable" }, { 0x2000, "kSearchedBreakable" } };
		// The values look like flags but are used as single choices over the whole field: a stored
		// 3 matches no row, shows no preview, and is replaced entirely by a pick.
		constexpr NameRow kFurnitureAnimationTypes[] = { { 1, "kSit" }, { 2, "kSleep" }, { 4, "kLean" } };
		constexpr NameRow kFurnitureEntryTypes[] = { { 1, "kFront" }, { 2, "kBehind" }, { 4, "kRight" }, { 8, "kLeft" }, { 16, "kUp" } };
	}

	// The integer is treated as a set of bits here, where the plain integer editor below would
	// show it as one number.
	bool ObjectFlagsExtraDataEditor(void* object, void*)
	{
		std::int32_t& value = static_cast<RE::BSXFlags*>(object)->value;
		bool changed = false;
		for (const NameRow& row : kObjectFlags) {
			changed |= BitCheckbox(row.name, value, static_cast<std::int32_t>(row.value));
		}
		return changed;
	}

	bool IntegerExtraDataEditor(void* object, void*)
	{
		return ImGui::DragInt("Value", &static_cast<RE::NiIntegerExtraData*>(object)->value, 1.0f, 0, 0, "%d");
	}

	bool FurnitureMarkerEditor(void* object, void*)
	{
		auto* node = static_cast<RE::BSFurnitureMarkerNode*>(object);
		bool changed = false;
		// The pointer is tested along with the count, so a node that counts markers without
		// storage draws nothing. The index in each label keeps the markers' widgets apart, since
		// they share one id scope.
		for (std::uint32_t i = 0; i < node->count && node->markers != nullptr; ++i) {
			RE::BSFurnitureMarker& marker = node->markers[i];
			changed |= ImGui::DragFloat3(Format("Offset##{}", i).c_str(), &marker.offset.x, 1.0f, 0.0f, 0.0f, "%.3f");
			// The range is one full turn in radians, from minus pi to pi.
			changed |= ImGui::SliderFloat(Format("Heading##{}", i).c_str(), &marker.heading, -3.14159274f, 3.14159274f, "%.3f");
			changed |= EnumCombo<std::uint16_t>(Format("Animation Type##{}", i).c_str(), marker.animationType, kFurnitureAnimationTypes);
			changed |= EnumCombo<std::uint16_t>(Format("Entry Type##{}", i).c_str(), marker.entryType, kFurnitureEntryTypes);
		}
		return changed;
	}

	// Draws the manager's flag, then each sequence as a nested object, then the palette; a change
	// in any nested object is reported as a change of the manager.
	bool ControllerManagerEditor(void* object, void* context)
	{
		auto* manager = static_cast<RE::NiControllerManager*>(object);
		// The field is viewed as a raw byte so that the shared checkbox can normalise it to 0 or
		// 1.
		bool changed = ByteCheckbox("Cumulative", reinterpret_cast<std::uint8_t&>(manager->cumulative));
		// Counts the sequences drawn, not the slots: with [A, null, B] the labels end in ##0 and
		// ##1.
		int shown = 0;
		for (std::uint16_t i = 0; i < manager->sequences.size && manager->sequences.data != nullptr; ++i) {
			if (RE::NiObject* sequence = manager->sequences.data[i]) {
				changed |= NestedObject(Format("[Contoller Sequence] <{}> {}##{}", ClassNameOf(sequence), ListNameOf(sequence), shown++),
					sequence, context);
			}
		}
		changed |= HeldObject("Object Palette", manager->objectPalette, context);
		return changed;
	}

}
