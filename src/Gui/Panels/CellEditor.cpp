/*
 * Draws the controls for one cell and writes edits straight into the live cell or into entries of
 * its extra-data list, which hold its image space, sky region, water type and water map. Edits to
 * the cell itself are recorded for it; the nested image-space, lighting-template and water editors
 * work on other forms and do not record the cell. Sky edits also refresh the sky, and water edits
 * reload the water objects. Lighting, sky and the water map are offered for interior cells only.
 */
#include "Gui/Panels/CellEditor.h"

#include <imgui.h>

#include <array>

#include "CellExtraData.h"
#include "Format.h"
#include "GameHelpers.h"
#include "Gui/Panels/DirectionalAmbientEditor.h"
#include "Gui/Panels/ImageSpaceEditor.h"
#include "Gui/Panels/LightingControls.h"
#include "Gui/Panels/LightingTemplateEditor.h"
#include "Gui/Panels/RecordEditedForm.h"
#include "Gui/Panels/WaterEditor.h"
#include "Gui/Widgets/FormPicker.h"
#include "Gui/Widgets/PanelControls.h"
#include "Gui/Widgets/TextFields.h"

namespace VTL
{
	namespace
	{
		using Cell = RE::TESObjectCELL;

		void Record(Cell& cell) { RecordEditedForm(&cell, true); }

		void RefreshSky()
		{
			if (RE::Sky* sky = RE::GetSkyState()) {
				RE::SkyState_Refresh(sky);
			}
		}

		void ImageSpace(Cell& cell)
		{
			auto* entry = static_cast<RE::ExtraCellImageSpace*>(FindExtraData(cell.extraList, RE::ExtraDataType::kCellImageSpace));
			// The picker works on this local because a cell may have no entry to bind it to; the
			// choice is stored afterwards.
			RE::TESForm* current = entry != nullptr ? entry->imageSpace : nullptr;
			if (FormPicker<RE::FormType::ImageSpace, "Imagespace", true>(current)) {
				// The entry first, so that the record names the new choice.
				if (current == nullptr) {
					// The game's image space in effect stays as it is.
					RemoveExtraData(cell.extraList, entry);
				} else {
					if (entry != nullptr) {
						entry->imageSpace = current;
					} else {
						AddCellImageSpace(cell, current);
					}
					// Shown at once.
					auto* state = REL::Relocation<RE::ImageSpaceState*>(REL::ID(RE::ID::g_ImageSpaceState)).get();
					if (state != nullptr) {
						// Points at the form's own data, not at a copy, so the state and the form
						// edited below share one block.
						state->data = &static_cast<RE::TESImageSpace*>(current)->data;
					}
				}
				Record(cell);
			}
			if (current != nullptr) {
				ImageSpaceEditor(static_cast<RE::TESImageSpace*>(current));
			}
		}

		struct InheritBox
		{
			const char* label;
			std::int32_t bit;
		};

		// By rows of four, as the table shows them ("Direcitonal" is the
		// game's own spelling).
		constexpr std::array<InheritBox, 11> kInheritBoxes{ {
			{ "Ambient Color", kInheritAmbientColor },
			{ "Directional Color", kInheritDirectionalColor },
			{ "Direcitonal Rotation", kInheritDirectionalRotation },
			{ "Directional Fade", kInheritDirectionalFade },
			{ "Fog Color", kInheritFogColor },
			{ "Fog Near", kInheritFogNear },
			{ "Fog Far", kInheritFogFar },
			{ "Fog Power", kInheritFogPower },
			{ "Fog Max", kInheritFogMax },
			{ "Clip Distance", kInheritClipDistance },
			{ "Light Fade Distances", kInheritLightFadeDistances },
		} };

		void Inherit(Cell& cell, RE::LightingDataBlock& lighting)
		{
			if (!ImGui::BeginTable("InheritFlags", 4)) {
				return;
			}
			for (const InheritBox& box : kInheritBoxes) {
				ImGui::TableNextColumn();
				if (BitCheckbox(box.label, lighting.inherits, box.bit)) {
					Record(cell);
				}
			}
			ImGui::EndTable();
		}

		// A new sky-region entry has no region; a cell that has one keeps it.
		void ShowSky(Cell& cell)
		{
			if (!BitCheckbox<std::uint16_t>("Show Sky", cell.cellFlags, Cell::kShowSky)) {
				return;
			}
			RE::BSExtraData* entry = FindExtraData(cell.extraList, RE::ExtraDataType::kCellSkyRegion);
			// The checkbox has already flipped the bit, so this reads the new state. The entry has
			// to follow it, because the region picker in Sky appears only when there is one.
			if ((cell.cellFlags & Cell::kShowSky) != 0) {
				if (entry == nullptr) {
					AddCellSkyRegion(cell, nullptr);
				}
			} else if (entry != nullptr) {
				RemoveExtraData(cell.extraList, entry);
			}
			Record(cell);
			RefreshSky();
		}

		void Sky(Cell& cell)
		{
			// Runs first, since it can flip the bit and add or remove the entry; the controls
			// below then fit the new state in the same frame.
			ShowSky(cell);
			if ((cell.cellFlags & Cell::kShowSky) == 0) {
				return;
			}
			if (auto* entry = static_cast<RE::ExtraCellSkyRegion*>(FindExtraData(cell.extraList, RE::ExtraDataType::kCellSkyRegion))) {
				if (FormPicker<RE::FormType::Region, "Region", true>(entry->skyRegion)) {
					Record(cell);
					RefreshSky();
				}
			}
			if (BitCheckbox<std::uint16_t>("Use Sky Lighting", cell.cellFlags, Cell::kUseSkyLighting)) {
				Record(cell);
				RefreshSky();
			}
		}

		void Lighting(Cell& cell, RE::LightingDataBlock& lighting)
		{
			if (ImGui::TreeNode("Lighting Template")) {
				if (FormPicker<RE::FormType::LightingMaster, "Lighting Template", true>(cell.lightingTemplate)) {
					Record(cell);
				}
				if (cell.lightingTemplate != nullptr) {
					LightingTemplateEditor(static_cast<RE::BGSLightingTemplate*>(cell.lightingTemplate));
				}
				ImGui::TreePop();
			}
			if (ImGui::TreeNode("Inherit")) {
				Inherit(cell, lighting);
				ImGui::TreePop();
			}
			bool changed = false;
			// Read after the inherit boxes, so a box toggled in this frame already counts for the
			// tests below.
			const std::int32_t inherited = lighting.inherits;
			if ((inherited & kInheritAmbientColor) == 0 && ImGui::TreeNode("Ambient")) {
				changed |= ColorEdit("Ambient Color", &lighting.ambient);
				changed |= DALCEditor(&lighting.directionalAmbient);
				ImGui::TreePop();
			}
			// A group is hidden only when all of its flags are inherited. If the mask were 6
			// (binary 110) and the cell inherited just 2, 2 & 6 = 2 would differ from 6 and the
			// node would stay; the flags are passed on so that the controls inside can be told
			// apart.
			if ((inherited & kFogInherits) != kFogInherits && ImGui::TreeNode("Fog")) {
				changed |= FogControls(lighting, inherited);
				ImGui::TreePop();
			}
			if ((inherited & kDirectionalInherits) != kDirectionalInherits && ImGui::TreeNode("Directional")) {
				changed |= DirectionalControls(lighting, inherited);
				ImGui::TreePop();
			}
			if ((inherited & kInheritLightFadeDistances) == 0) {
				changed |= LightFadeControl(lighting);
			}
			RecordEditedForm(&cell, changed);
			Sky(cell);
		}

		void Water(Cell& cell)
		{
			auto* entry = static_cast<RE::ExtraCellWaterType*>(FindExtraData(cell.extraList, RE::ExtraDataType::kCellWaterType));
			// TreeNode comes last, so a cell without water draws no node, and the pop at the end
			// is reached only for an open one. Such a cell cannot be given water here.
			if (entry == nullptr || entry->water == nullptr || !ImGui::TreeNode("Water")) {
				return;
			}
			if (FormPicker<RE::FormType::Water, "Water Type", false>(entry->water)) {
				Record(cell);
				ReloadWaterObjects();
			}
			// Tested anew because the picker may have changed the pointer. The editor's changes
			// belong to the water form, so only the water objects are reloaded.
			if (entry->water != nullptr && WaterEditor(static_cast<RE::TESWaterForm*>(entry->water))) {
				ReloadWaterObjects();
			}
			ImGui::TreePop();
		}

		void WaterEnvironmentMap(Cell& cell)
		{
			auto* entry = static_cast<RE::ExtraCellWaterEnvMap*>(FindExtraData(cell.extraList, RE::ExtraDataType::kCellWaterEnvMap));
			// The text is edited in this copy, and the entry is touched only once the input
			// reports a change. Any return added before the end would skip the release of the
			// copy's string.
			RE::BSFixedString working{};
			if (entry != nullptr && !entry->waterEnvMap.textureName.empty_text()) {
				RE::BSFixedString_Set(&working, entry->waterEnvMap.textureName.c_str());
			}
			if (InputFilePath("Water Environment Map", "Water Environment Map", &working, ".dds", "Data\\Textures")) {
				if (!working.empty_text()) {
					if (entry == nullptr) {
						entry = AddCellWaterEnvMap(cell);
					}
					RE::BSFixedString& path = entry->waterEnvMap.textureName;
					RE::BSFixedString_Release(&path);
					RE::BSFixedString_Set(&path, working.c_str());
				} else {
					RemoveExtraData(cell.extraList, entry);
				}
				ReloadWaterObjects();
				Record(cell);
			}
			RE::BSFixedString_Release(&working);
		}
	}

	namespace SCellEditor
	{
		// An exterior cell gets its world space and grid position: grid 3, -2 in a world with the
		// editor ID World adds World:(3,-2) in angle brackets, and without a world space the part
		// before the colon is empty. Interior cells, and exterior ones without grid data, keep the
		// plain form label.
		std::string GetCellLabel(const RE::TESObjectCELL& cell)
		{
			std::string label = GetFormLabel(&cell);
			if (!cell.IsInterior() && cell.exteriorData != nullptr) {
				const std::string_view worldSpace = cell.worldSpace != nullptr ? GetEditorID(cell.worldSpace) : std::string_view();
				label += Format(" <{}:({},{})>", worldSpace, cell.exteriorData->gridX, cell.exteriorData->gridY);
			}
			return label;
		}
	}

	void CellEditor(RE::TESObjectCELL* cell)
	{
		ImGui::PushID("CellEditor");
		const std::string header = "Cell: " + SCellEditor::GetCellLabel(*cell);
		ImGui::TextUnformatted(header.c_str());
		if (InputBSFixedString("Name", &cell->fullName)) {
			Record(*cell);
		}
		if (ImGui::TreeNode("Imagespace")) {
			ImageSpace(*cell);
			ImGui::TreePop();
		}
		// An interior cell's lighting data may not be loaded yet.
		if (cell->IsInterior() && cell->lighting != nullptr && ImGui::TreeNode("Lighting")) {
			Lighting(*cell, *cell->lighting);
			ImGui::TreePop();
		}
		Water(*cell);
		if (cell->IsInterior()) {
			WaterEnvironmentMap(*cell);
		}
		ImGui::PopID();
	}
}
