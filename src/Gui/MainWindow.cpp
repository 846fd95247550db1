// The main window, node by node in the order it draws them. Every control
// reads its game value again on every draw, so changes made by the game or by
// other panels show on the next frame; every game object it follows is
// checked, and a missing one hides only the controls that need it.
#include "Gui/MainWindow.h"

#include <RE/Skyrim.h>
#include <imgui.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <string>

#include "Core/SShaderCache.h"
#include "EngineSystems.h"
#include "Format.h"
#include "Gui/SceneGraph/NifEditor.h"
#include "GameHelpers.h"
#include "Gui.h"
#include "Gui/Panels/CellEditor.h"
#include "Gui/Widgets/FormPicker.h"
#include "Gui/Panels/TargetEditor.h"
#include "Gui/Widgets/TextFields.h"
#include "Gui/Panels/WeatherEditor.h"
#include "Serialization/Serializer.h"
#include "Target.h"
#include "Utils/OverheadBuilder.h"

namespace VTL
{
	namespace
	{
		constexpr const char* kDefaultOutputName = "VerudavEzudivArozev.esp";

		// The output plug-in's name: made on the first draw, released when the
		// library unloads.
		class OutputName
		{
		public:
			// One Set here is paired with one Release in the destructor. Copying is disabled so
			// that this pairing cannot be upset.
			OutputName() { RE::BSFixedString_Set(&_name, kDefaultOutputName); }
			~OutputName() { RE::BSFixedString_Release(&_name); }
			OutputName(const OutputName&) = delete;
			OutputName& operator=(const OutputName&) = delete;

			RE::BSFixedString* get() { return &_name; }

		private:
			RE::BSFixedString _name;
		};

		RE::BSFixedString* GetOutputName()
		{
			// A function-local static is built once, on the first call, so the name typed by the
			// user lasts from frame to frame and every caller gets the same pointer.
			static OutputName name;
			return name.get();
		}

		// A scene node's box: checked while its hidden bit is clear.
		bool NodeVisibilityCheckbox(const char* label, RE::NiAVObject* node)
		{
			// The game stores the opposite of what the box shows, so the bit is inverted on
			// reading and again on writing. Other flag bits are left as they are.
			bool shown = !node->IsHidden();
			if (!ImGui::Checkbox(label, &shown)) {
				return false;
			}
			if (shown) {
				node->flags &= ~RE::NiAVObject::kHidden;
			} else {
				node->flags |= RE::NiAVObject::kHidden;
			}
			return true;
		}

		// A checkbox on an atomic switch.
		bool AtomicCheckbox(const char* label, std::atomic<bool>& value)
		{
			// ImGui edits a plain bool, so the switch is loaded into a copy and stored back only
			// on a click; an untouched box never writes.
			bool current = value.load();
			if (!ImGui::Checkbox(label, &current)) {
				return false;
			}
			value.store(current);
			return true;
		}

		void DrawOutputPlugin()
		{
			RE::BSFixedString* name = GetOutputName();
			InputFilePath("SavePath", "", name, ".esp", "Data");
			ImGui::SameLine();
			if (ImGui::Button("Save")) {
				Serializer& serializer = Serializer::GetSingleton();
				// The path is relative to the process's working directory: the default name gives
				// Data\VerudavEzudivArozev.esp. The export is called from inside the frame being
				// drawn.
				serializer.Export(std::string("Data\\") + name->c_str());
			}
		}

		void DrawGrass(RE::TES* tes)
		{
			RE::GrassState* grass = RE::GrassState::GetSingleton();
			// All three are needed: the enable and disable calls take the world manager, and the
			// box reads its state from the grass node. The fade distance control goes away with
			// them.
			if (tes == nullptr || grass == nullptr || grass->node == nullptr) {
				return;
			}
			bool planted = !grass->node->IsHidden();
			if (ImGui::Checkbox("Grass", &planted)) {
				// Three things must agree after a click: the grass state's own switch, the node's
				// hidden bit and the world manager. The box reads back only the hidden bit, so
				// changing one alone would leave the display out of step.
				grass->enabled = planted;
				if (planted) {
					grass->node->flags &= ~RE::NiAVObject::kHidden;
					RE::TES_EnableGrass(tes);
				} else {
					grass->node->flags |= RE::NiAVObject::kHidden;
					RE::TES_DisableGrass(tes);
				}
			}
			ImGui::SameLine();
			float* distance = RE::GetGrassFadeDistance();
			if (ImGui::DragFloat("Fade Distance", distance, 100.0f, 0.0f, 0.0f, "%.3f")) {
				// The drag has already written the distance in place; the end of the fade is
				// derived from it. With a distance of 7000 and an offset of 1000, fadeEnd becomes
				// 8000 and the call receives 0, 0, 7000 and 8000.
				const float offset = *RE::GetGrassFadeOffset();
				grass->fadeEnd = offset + *distance;
				RE::Grass_ApplyFadeDistances(0.0f, 0.0f, *distance, *distance + offset);
			}
		}

		void DrawObjects()
		{
			struct ObjectType
			{
				const char* label;
				std::uint32_t type;
			};
			// The numbers are bit positions in the game's hidden mask, which
			// ObjectVisibilityCheckbox tests: Water, 6, is bit 0x40.
			static constexpr ObjectType kTypes[] = { { "Actor", 0 }, { "Marker", 1 }, { "Land", 2 }, { "Static", 3 },
				{ "Dynamic", 4 }, { "MultiBound", 5 }, { "Water", 6 } };
			// Indexed by the LODNode value in the loop below, so the order of the labels must
			// follow that enumeration.
			static constexpr const char* kLODLabels[RE::kLODNodeCount] = { "Tree LOD", "Water LOD", "Land LOD",
				"Objects LOD", "Clouds LOD" };

			RE::TES* tes = RE::TES::GetSingleton();
			for (const ObjectType& type : kTypes) {
				// The box acts through the world manager, and for water through
				// the water system too.
				const bool water = type.type == static_cast<std::uint32_t>(RE::ObjectType::Water);
				if (tes != nullptr && (!water || RE::TESWaterSystem::GetSingleton() != nullptr)) {
					ObjectVisibilityCheckbox(type.label, type.type);
				}
			}
			DrawGrass(tes);
			for (std::size_t i = 0; i < RE::kLODNodeCount; ++i) {
				if (RE::NiNode* node = RE::GetLODNode(static_cast<RE::LODNode>(i))) {
					NodeVisibilityCheckbox(kLODLabels[i], node);
				}
			}
		}

		void DrawEffects()
		{
			// These four hand ImGui the game's own bools, so a click takes effect with no copy to
			// write back.
			ImGui::Checkbox("HDR", RE::GetHDREnabled());
			ImGui::Checkbox("Fog", RE::GetFogEnabled());
			ImGui::Checkbox("Volumetric Lighting", RE::GetVolumetricLightingEnabled());
			ImGui::Checkbox("End of Frame ImageSpaceEffect", RE::GetEndOfFrameImageSpaceEnabled());
		}

		void DrawEditorSwitches()
		{
			ShaderCache& cache = ShaderCache::Instance();
			AtomicCheckbox("Async Shaders Loading", cache.isAsync);
			AtomicCheckbox("Use Custom Shaders", cache.isEnabled);
			// Read again after its box was drawn, so the per-class boxes appear or vanish in the
			// same frame as the click.
			if (cache.isEnabled.load()) {
				for (std::uint32_t shaderClass = 0; shaderClass < static_cast<std::uint32_t>(ShaderClass::Total); ++shaderClass) {
					// A set bit means the class is disabled, so the box shows the inverse: for
					// class 2 the bit is 0x4, and unchecking it sets that bit. The shift requires
					// the number of classes to stay within 32.
					const std::uint32_t bit = 1u << shaderClass;
					bool on = (cache.disabledClasses.load() & bit) == 0;
					const std::string label = Format("Use Custom {} Shaders", SShaderCache::GetShaderClassName(static_cast<std::int32_t>(shaderClass)));
					if (ImGui::Checkbox(label.c_str(), &on)) {
						if (on) {
							// Atomic bit operations change this class alone; a separate load and
							// store could lose a change made to another class in between.
							cache.disabledClasses.fetch_and(~bit);
						} else {
							cache.disabledClasses.fetch_or(bit);
						}
					}
				}
			}
			ImGui::Checkbox("Target Highlight", &Target::GetSingleton()->highlight);
		}

		void DrawVisibility()
		{
			if (ImGui::TreeNode("Objects")) {
				DrawObjects();
				ImGui::TreePop();
			}
			if (ImGui::TreeNode("Effects")) {
				DrawEffects();
				ImGui::TreePop();
			}
			if (ImGui::TreeNode("Editor")) {
				DrawEditorSwitches();
				ImGui::TreePop();
			}
		}

		void DrawTime()
		{
			// The game's thread reads these and moves the hour on as they are
			// edited here: each is taken and put back whole.
			if (RE::Main* main = RE::Main::GetSingleton()) {
				// Relaxed order is enough because no other data is published through this flag;
				// the atomic access only keeps the read and write whole.
				bool frozen = std::atomic_ref(main->freezeTime).load(std::memory_order_relaxed);
				if (ImGui::Checkbox("Freeze", &frozen)) {
					std::atomic_ref(main->freezeTime).store(frozen, std::memory_order_relaxed);
				}
			}
			RE::TESDataHandler* store = RE::TESDataHandler::GetSingleton();
			if (store == nullptr) {
				return;
			}
			if (RE::TESGlobal* hour = store->LookupGlobal("GameHour")) {
				float value = std::atomic_ref(hour->value).load(std::memory_order_relaxed);
				if (ImGui::SliderFloat("GameHour", &value, 0.0f, 24.0f, "%.3f")) {
					// The hour goes through SetGameHour instead of being stored straight into the
					// global, as the time scale below is.
					SetGameHour(value);
				}
			}
			if (RE::TESGlobal* scale = store->LookupGlobal("TimeScale")) {
				float value = std::atomic_ref(scale->value).load(std::memory_order_relaxed);
				if (ImGui::DragFloat("TimeScale", &value, 0.1f, 0.0f, 100.0f, "%.3f")) {
					std::atomic_ref(scale->value).store(value, std::memory_order_relaxed);
				}
			}
		}

		void DrawWeather()
		{
			RE::Sky* sky = RE::GetSkyState();
			if (sky == nullptr || sky->currentWeather == nullptr) {
				return;
			}
			if (!ImGui::TreeNode("Weather Editor")) {
				return;
			}
			RE::TESWeather* weather = sky->currentWeather;
			if (FormPicker<RE::FormType::Weather, "Current weather", false>(weather)) {
				// The sky may be gone by now; then nothing is forced and the
				// lock stays as it is.
				WeatherEditorSystem* lock = GetSystem<WeatherEditorSystem>();
				RE::Sky* current = RE::GetSkyState();
				if (lock != nullptr && current != nullptr) {
					// A pick moves an existing lock to the new weather but never starts one: a
					// null lockedWeather stays null.
					if (lock->lockedWeather != nullptr) {
						lock->lockedWeather = weather;
					}
					RE::SkyState_ForceWeather(current, weather, true);
				}
			}
			WeatherEditor(weather);
			ImGui::TreePop();
		}

		void DrawOverheadBuilder()
		{
			OverheadBuilder& builder = OverheadBuilder::GetSingleton();
			// SliderScalar takes its limits by untyped pointer, so they must have the same 16-bit
			// type as halfGrid.
			const std::int16_t halfGridMin = 0;
			const std::int16_t halfGridMax = 10;
			// Typed-in values stay in range: a negative half grid would walk for
			// ever, a large one overflows the 16-bit step.
			ImGui::SliderScalar("Half Grid", ImGuiDataType_S16, &builder.halfGrid, &halfGridMin, &halfGridMax, nullptr,
				ImGuiSliderFlags_AlwaysClamp);
			ImGui::SliderFloat("Shooting Time", &builder.shootingHour, 0.0f, 24.0f, "%.3f", ImGuiSliderFlags_AlwaysClamp);
			// The count of 2 makes ImGui edit two adjacent 16-bit values starting at this address,
			// likewise for Max.
			ImGui::DragScalarN("Min", ImGuiDataType_S16, &builder.minCell, 2, 1.0f);
			ImGui::DragScalarN("Max", ImGuiDataType_S16, &builder.maxCell, 2, 1.0f);
			if (ImGui::Button("Build")) {
				builder.StartBuild();
				// The editor hides for the shots.
				Gui::GetSingleton();
				Gui::Hide();
			}
			ImGui::SameLine();
			if (ImGui::Button("Stop")) {
				builder.active = false;
			}
		}

		void DrawCellNodes(RE::PlayerCharacter* player)
		{
			RE::TESObjectCELL* cell = player != nullptr ? player->parentCell : nullptr;
			if (cell == nullptr) {
				return;
			}
			if (ImGui::TreeNode("Cell Editor")) {
				CellEditor(cell);
				ImGui::TreePop();
			}
			// The interior test comes first, so in an interior the node is not even drawn.
			if (!cell->IsInterior() && ImGui::TreeNode("Overhead Builder")) {
				DrawOverheadBuilder();
				ImGui::TreePop();
			}
		}

		void DrawCamera()
		{
			RE::PlayerCamera* camera = RE::PlayerCamera::GetSingleton();
			if (camera == nullptr || !ImGui::TreeNode("Camera")) {
				return;
			}
			// The camera node only decides whether these controls appear. The edits go to the
			// OverheadBuilder's fields, whose Process call follows this window's drawing in the
			// same Present.
			if (GetCameraNode(camera) != nullptr && ImGui::TreeNode("Frustum")) {
				OverheadBuilder& builder = OverheadBuilder::GetSingleton();
				ImGui::Checkbox("Orthographic", &builder.orthographic);
				ImGui::DragFloat("Left", &builder.frustumLeft, 1.0f, 0.0f, 0.0f, "%.3f");
				ImGui::DragFloat("Right", &builder.frustumRight, 1.0f, 0.0f, 0.0f, "%.3f");
				ImGui::DragFloat("Top", &builder.frustumTop, 1.0f, 0.0f, 0.0f, "%.3f");
				ImGui::DragFloat("Bottom", &builder.frustumBottom, 1.0f, 0.0f, 0.0f, "%.3f");
				ImGui::DragFloat("Near", &builder.frustumNear, 1.0f, 0.0f, 0.0f, "%.3f");
				ImGui::DragFloat("Far", &builder.frustumFar, 1.0f, 0.0f, 0.0f, "%.3f");
				ImGui::TreePop();
			}
			ImGui::TreePop();
		}

		void DrawRenderPasses()
		{
			for (std::size_t pool = 0; pool < RE::kRenderPassPoolCount; ++pool) {
				// The pool is walked afresh on every draw, but only while both enclosing tree
				// nodes are open.
				const SMainWindow::PoolCounts counts = SMainWindow::CountRenderPasses(pool);
				ImGui::Text("%d/%d passes used in pool %d including:", static_cast<int>(counts.inUse),
					static_cast<int>(RE::BSRenderPassPool::kPassCount), static_cast<int>(pool));
				for (std::int32_t type = 0; type < RE::kShaderTypeCount; ++type) {
					if (counts.byType[type] != 0) {
						ImGui::Text("%d %s passes", static_cast<int>(counts.byType[type]), RE::kShaderTypeNames[type]);
					}
				}
			}
		}

		void DrawMisc()
		{
			if (ImGui::Button("Clear custom shader cache")) {
				ShaderCache::Instance().Clear();
			}
			RE::TES* tes = RE::TES::GetSingleton();
			if (tes != nullptr && ImGui::Button("Enable all")) {
				tes->ForEachReference([](RE::TESObjectREFR& reference) {
					if (reference.IsDisabled()) {
						RE::TESObjectREFR_Enable(&reference);
					}
					// Returning kContinue keeps the walk going past each reference, whether or not
					// it was disabled.
					return RE::BSContainer_ForEachResult::kContinue;
				});
			}
		}
	}

	bool ObjectVisibilityCheckbox(const char* label, std::uint32_t type)
	{
		const std::uint32_t mask = *RE::GetObjectTypeHiddenMask();
		// A set bit means hidden: with mask 0x40, Water (6) is unchecked and Static (3) checked.
		// The range test comes first because shifting a 32-bit value by 32 or more is undefined;
		// such a type shows as unchecked.
		bool shown = type < 32 && (mask & (1u << type)) == 0;
		if (!ImGui::Checkbox(label, &shown)) {
			return false;
		}
		// Neither singleton is tested here. The caller must know that the world manager exists
		// and, for water, the water system too, as DrawObjects does.
		RE::TES_SetObjectTypeVisible(RE::TES::GetSingleton(), type, shown, 0);
		if (type == static_cast<std::uint32_t>(RE::ObjectType::Water)) {
			RE::Water_SetVisible(RE::TESWaterSystem::GetSingleton(), shown, false, false);
		}
		return true;
	}

	SMainWindow::PoolCounts SMainWindow::CountRenderPasses(std::size_t pool)
	{
		PoolCounts counts;
		const RE::BSRenderPass* passes = RE::GetRenderPassPools()[pool].passes;
		if (passes == nullptr) {
			return counts;
		}
		// Counted in locals: the walk over 65535 passes is the window's
		// costliest part, and stores into the result could alias the passes.
		std::uint32_t inUse = 0;
		std::uint32_t byType[RE::kShaderTypeCount]{};
		for (std::uint32_t i = 0; i < RE::BSRenderPassPool::kPassCount; ++i) {
			const RE::BSRenderPass& pass = passes[i];
			if (pass.inUse == 0) {
				continue;
			}
			++inUse;
			// A pass in use without a property or shader, or with a type out of range, counts in
			// the total only, so the per-type counts may add up to less than inUse.
			if (pass.shaderProperty != nullptr && pass.shader != nullptr) {
				const std::int32_t type = pass.shader->shaderType;
				// The type is signed and becomes an array index, so both ends are checked.
				if (type >= 0 && type < RE::kShaderTypeCount) {
					++byType[type];
				}
			}
		}
		counts.inUse = inUse;
		std::copy(std::begin(byType), std::end(byType), std::begin(counts.byType));
		return counts;
	}

	void MainWindow()
	{
		// The size applies only when ImGui has no saved one for this window, so a user's resize is
		// kept.
		ImGui::SetNextWindowSize(ImVec2(512.0f, 1024.0f), ImGuiCond_FirstUseEver);
		ImGui::Begin("Vantorel", nullptr, 0);

		DrawOutputPlugin();
		if (ImGui::TreeNode("Visibility")) {
			DrawVisibility();
			ImGui::TreePop();
		}
		if (ImGui::TreeNode("Time")) {
			DrawTime();
			ImGui::TreePop();
		}
		// This comes before DrawWeather, which looks up the WeatherEditorSystem when a weather is
		// picked.
		CreateEngineSystems();
		DrawWeather();
		if (ImGui::TreeNode("Target Editor")) {
			TargetEditor();
			ImGui::TreePop();
		}
		RE::PlayerCharacter* player = RE::PlayerCharacter::GetSingleton();
		DrawCellNodes(player);
		// The pointer tests precede TreeNode, so without a loaded player model the node is not
		// drawn. TreePop runs only when TreeNode returned true, as ImGui requires.
		if (player != nullptr && player->Get3D() != nullptr && ImGui::TreeNode("Nif Editor")) {
			NifEditor(static_cast<RE::NiNode*>(player->Get3D()));
			ImGui::TreePop();
		}
		DrawCamera();
		if (ImGui::TreeNode("Statistics")) {
			if (ImGui::TreeNode("Render passes")) {
				DrawRenderPasses();
				ImGui::TreePop();
			}
			ImGui::TreePop();
		}
		if (ImGui::TreeNode("Misc")) {
			DrawMisc();
			ImGui::TreePop();
		}
		if (ImGui::TreeNode("Combat Behavior Trees Viewer")) {
			SMainWindow::DrawCombatBehaviorTrees();
			ImGui::TreePop();
		}

		// End must match Begin even when the window is collapsed, which is why Begin's result is
		// not used to return early.
		ImGui::End();
	}
}
