/*
 * Draws the weather panel and edits the live weather in place. WeatherEditor builds a Panel for
 * the frame and passes it to the section functions, which draw their controls and report changes
 * to it: Record stores the form, RecordAndReforce also raises a flag. After the last section that
 * flag makes the sky apply the edited weather again, once however many controls changed. Sections
 * split by time of day share PerTime. The lock checkbox stands apart: it works on its own system
 * and on the sky's current weather.
 */
#include "Gui/Panels/WeatherEditor.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "EngineSystems.h"
#include "Format.h"
#include "GameHelpers.h"
#include "Gui/Panels/DirectionalAmbientEditor.h"
#include "Gui/Panels/ImageSpaceEditor.h"
#include "Gui/Panels/RecordEditedForm.h"
#include "Gui/Panels/SPGDEditor.h"
#include "Gui/Panels/VOLIEditor.h"
#include "Gui/Panels/WeatherControls.h"
#include "Gui/Panels/WeatherWidgets.h"
#include "Gui/SceneGraph/NiObjectEditor.h"
#include "Gui/Widgets/FormPicker.h"
#include "Gui/Widgets/PanelControls.h"
#include "Gui/Widgets/TextFields.h"
#include "Serialization/Encodings.h"

namespace VTL
{
	// Apart from 0 the keys are single bits, so a value that combines bits has no entry here;
	// ClassificationName provides for that.
	const std::unordered_map<std::uint8_t, const char*> WeatherClassificationNames{ { 0, "None" }, { 1, "Pleasant" },
		{ 2, "Cloudy" }, { 4, "Rainy" }, { 8, "Snow" } };

	namespace
	{
		using Weather = RE::TESWeather;
		using namespace SWeatherControls;

		// Indexed by the color type, the first index of colorData, so the order must follow the
		// record's.
		constexpr const char* kColorTypeNames[Weather::kColorTypeCount] = { "Sky Upper", "Fog Near", "Cloud Layer", "Ambient",
			"Sunlight", "Sun", "Stars", "Sky Lower", "Horizon", "Effect Lighting", "Cloud LOD Diffuse", "Cloud LOD Ambient",
			"Fog Far", "Sky Statics", "Water Multiplier", "Sun Glare", "Moon Glare" };
		// The classification combo's order.
		constexpr std::uint8_t kClassificationOrder[] = { 8, 0, 1, 2, 4 };

		// One drawing of the panel: what it changed, and whether the weather
		// is forced again at the end.
		struct Panel
		{
			Weather* weather;
			RE::Sky* sky;
			bool reforce{ false };

			// A change that the sky shows as soon as the record holds it.
			void Record(bool changed) { RecordEditedForm(weather, changed); }
			// A change that the sky reads only when it applies the weather.
			void RecordAndReforce(bool changed)
			{
				RecordEditedForm(weather, changed);
				// ORed in, so a later control without a change cannot clear the request of an
				// earlier one.
				reforce |= changed;
			}
		};

		const char* TimeName(std::uint32_t time) { return SSerializer::kTimeOfDayKeys[time]; }

		// A node per time of day holding "Reset Time" and what `body` draws.
		template <class Body>
		void PerTime(Panel& panel, Body&& body)
		{
			// The body runs only while its node is open, and the node's ID keeps apart the labels
			// that repeat for each time.
			for (std::uint32_t time = 0; time < Weather::kTimeOfDayCount; ++time) {
				if (ImGui::TreeNode(TimeName(time))) {
					if (ImGui::Button("Reset Time")) {
						SetTimeOfDay(panel.sky, static_cast<std::int32_t>(time));
					}
					body(time);
					ImGui::TreePop();
				}
			}
		}

		void ImageSpaces(Panel& panel)
		{
			ShowTimeOfDay(panel.sky);
			for (std::uint32_t time = 0; time < Weather::kTimeOfDayCount; ++time) {
				RE::TESForm*& slot = panel.weather->imageSpaces[time];
				// The null test comes first, so an empty slot gets no node at all. A closed node
				// leaves through the same continue and so skips TreePop.
				if (slot == nullptr || !ImGui::TreeNode(TimeName(time))) {
					continue;
				}
				if (ImGui::Button("Reset Time")) {
					SetTimeOfDay(panel.sky, static_cast<std::int32_t>(time));
				}
				panel.Record(FormPicker<RE::FormType::ImageSpace, false>("Current imagespace", slot));
				// The slot is a reference into the weather, so the picker may just have replaced
				// it; null and type are therefore tested after it and before the cast.
				if (slot != nullptr && slot->GetFormType() == RE::FormType::ImageSpace) {
					ImageSpaceEditor(static_cast<RE::TESImageSpace*>(slot));
				}
				ImGui::TreePop();
			}
		}

		void VolumetricLighting(Panel& panel)
		{
			ShowTimeOfDay(panel.sky);
			// Unlike with the image spaces, an empty slot still gets its node, so a lighting can
			// be picked for it. VOLIEditor records the lighting itself; the weather is recorded
			// for a new pick alone.
			PerTime(panel, [&](std::uint32_t time) {
				RE::TESForm*& slot = panel.weather->volumetricLighting[time];
				panel.Record(FormPicker<RE::FormType::VolumetricLighting, true>("Current lighting", slot));
				if (slot != nullptr && slot->GetFormType() == RE::FormType::VolumetricLighting) {
					VOLIEditor(static_cast<RE::BGSVolumetricLighting*>(slot));
				}
			});
		}

		bool FogHalf(float& near, float& far, float& power, float& max)
		{
			// Equal bounds of 0 and 0 mean no limit to DragFloat, so these values can run freely,
			// below zero too.
			bool changed = ImGui::DragFloat("Near", &near, 50.0f, 0.0f, 0.0f, "%.3f");
			changed |= ImGui::DragFloat("Far", &far, 50.0f, 0.0f, 0.0f, "%.3f");
			changed |= ImGui::DragFloat("Power", &power, 0.1f, 0.0f, 0.0f, "%.3f");
			changed |= ImGui::DragFloat("Max", &max, 0.1f, 0.0f, 0.0f, "%.3f");
			return changed;
		}

		// Fog is stored for day and night rather than for each time of day, so PerTime does not
		// fit here.
		void Fog(Panel& panel)
		{
			ShowDayFraction(panel.sky);
			Weather::FogData& fog = panel.weather->fogData;
			if (ImGui::TreeNode("Day")) {
				ResetTimeButton(panel.sky, true);
				panel.Record(FogHalf(fog.dayNear, fog.dayFar, fog.dayPower, fog.dayMax));
				ImGui::TreePop();
			}
			if (ImGui::TreeNode("Night")) {
				ResetTimeButton(panel.sky, false);
				panel.Record(FogHalf(fog.nightNear, fog.nightFar, fog.nightPower, fog.nightMax));
				ImGui::TreePop();
			}
		}

		void Colors(Panel& panel)
		{
			ShowTimeOfDay(panel.sky);
			PerTime(panel, [&](std::uint32_t time) {
				bool changed = false;
				for (std::uint32_t type = 0; type < Weather::kColorTypeCount; ++type) {
					changed |= ColorEdit(kColorTypeNames[type], &panel.weather->colorData[type][time]);
				}
				panel.Record(changed);
			});
		}

		void CloudLayer(Panel& panel, std::uint32_t layer)
		{
			Weather* weather = panel.weather;
			// A set bit means disabled. For layer 3 the bit is 8: unticking ORs in 8, ticking
			// clears it, and the other layers' bits stay as they are.
			const std::uint32_t bit = 1u << layer;
			bool enabled = (weather->cloudLayerDisabledBits & bit) == 0;
			if (ImGui::Checkbox("Enabled", &enabled)) {
				weather->cloudLayerDisabledBits = enabled ? weather->cloudLayerDisabledBits & ~bit : weather->cloudLayerDisabledBits | bit;
				panel.RecordAndReforce(true);
			}
			// The checkbox has already updated the local flag, so unticking hides the rest in the
			// same frame.
			if (!enabled) {
				return;
			}
			panel.RecordAndReforce(InputFilePath("TexturePath", "Path", &weather->cloudTextures[layer], ".dds", "Data\\Textures"));
			panel.RecordAndReforce(CloudSpeed("Cloud Speed", weather->cloudLayerSpeedX[layer], weather->cloudLayerSpeedY[layer]));
			ShowTimeOfDay(panel.sky);
			// Color and alpha are recorded without forcing the weather, whereas the path and speed
			// above need it applied again.
			PerTime(panel, [&](std::uint32_t time) {
				bool changed = ColorEdit("Color", &weather->cloudColors[layer][time]);
				changed |= ImGui::DragFloat("Alpha", &weather->cloudAlphas[layer][time], 0.05f, 0.0f, 1.0f, "%.3f");
				panel.Record(changed);
			});
		}

		// A node per used slot of the clouds' root, labelled by the layer's
		// node name and kept apart by the layer number.
		void CloudTextures(Panel& panel)
		{
			// Any of the sky, its clouds, their root and its child array may be missing; then no
			// layer is drawn.
			const RE::Clouds* clouds = panel.sky != nullptr ? panel.sky->clouds : nullptr;
			const RE::NiNode* root = clouds != nullptr ? clouds->root : nullptr;
			if (root == nullptr || root->children.data == nullptr) {
				return;
			}
			// The child array may have more or fewer slots than the weather has layers. The
			// smaller count bounds both the children read here and the weather's arrays indexed in
			// CloudLayer.
			const std::uint32_t slots = std::min<std::uint32_t>(root->children.capacity, Weather::kCloudLayerCount);
			for (std::uint32_t layer = 0; layer < slots; ++layer) {
				const RE::NiAVObject* node = root->children.data[layer];
				if (node == nullptr) {
					continue;
				}
				// ImGui shows the text before ## but hashes the whole label, so "Clouds##0" and
				// "Clouds##1" both read "Clouds" yet open separately.
				const std::string label = Format("{}##{}", node->name.c_str(), layer);
				if (ImGui::TreeNode(label.c_str())) {
					CloudLayer(panel, layer);
					ImGui::TreePop();
				}
			}
		}

		void Wind(Panel& panel)
		{
			Weather::Data& data = panel.weather->data;
			bool changed = ByteAngle("Wind Direction", data.windDirection, 360.0f);
			changed |= ByteAngle("Wind Direction Range", data.windDirectionRange, 180.0f);
			changed |= ByteSlider("Wind Speed", data.windSpeed);
			changed |= ByteSlider("Trans Delta", data.transDelta, 0.25f);
			changed |= ByteSlider("Sun Glare", data.sunGlare);
			changed |= ByteSlider("Sun Damage", data.sunDamage);
			panel.Record(changed);
		}

		void General(Panel& panel)
		{
			// The order here is the order on screen. A new section needs a function taking Panel&
			// and an entry in this table.
			const std::pair<const char*, void (*)(Panel&)> nodes[] = { { "Imagespaces", &ImageSpaces },
				{ "Volumetric Lighting", &VolumetricLighting }, { "Fog", &Fog }, { "Colors", &Colors },
				{ "Cloud Textures", &CloudTextures }, { "Wind", &Wind } };
			for (const auto& [label, draw] : nodes) {
				if (ImGui::TreeNode(label)) {
					draw(panel);
					ImGui::TreePop();
				}
			}
		}

		void DirectionalAmbient(Panel& panel)
		{
			ShowTimeOfDay(panel.sky);
			PerTime(panel, [&](std::uint32_t time) { panel.Record(DALCEditor(&panel.weather->directionalAmbient[time])); });
		}

		std::string ClassificationName(std::uint8_t classification)
		{
			// A value of 3, for example, has no entry and reads "Custom (0x3)".
			const auto found = WeatherClassificationNames.find(classification);
			return found != WeatherClassificationNames.end() ? std::string(found->second) : Format("Custom (0x{:X})", classification);
		}

		bool Classification(std::uint8_t& flags)
		{
			bool changed = false;
			if (ImGui::BeginCombo("Weather Classification", ClassificationName(flags & Weather::kClassificationMask).c_str())) {
				for (const std::uint8_t key : kClassificationOrder) {
					// The lookup with at() throws for a key the map lacks, so a key added to the
					// order needs its name in the map too.
					if (ImGui::Selectable(WeatherClassificationNames.at(key), (flags & key) != 0)) {
						// Replaces the low four bits and keeps the high four: 0x12 with "Rainy"
						// chosen becomes 0x14.
						flags = static_cast<std::uint8_t>((flags & 0xF0) | key);
						changed = true;
					}
				}
				ImGui::EndCombo();
			}
			return changed;
		}

		void Precipitation(Panel& panel)
		{
			Weather* weather = panel.weather;
			Weather::Data& data = weather->data;
			if (ImGui::TreeNode("Precipitation")) {
				panel.RecordAndReforce(FormPicker<RE::FormType::ShaderParticleGeometryData, true>("Shader Particle", weather->precipitation));
				// Read after the picker, so a newly chosen geometry is edited in the same frame;
				// its type is tested before the cast.
				RE::TESForm* particles = weather->precipitation;
				if (particles != nullptr && particles->GetFormType() == RE::FormType::ShaderParticleGeometryData) {
					// The geometry records itself; the weather is only forced again.
					panel.reforce |= SPGDEditor(static_cast<RE::BGSShaderParticleGeometryData*>(particles));
				}
				bool changed = ByteSlider("Begin Fade In", data.precipitationBeginFadeIn);
				changed |= ByteSlider("End Fade Out", data.precipitationEndFadeOut);
				panel.RecordAndReforce(changed);
				ImGui::TreePop();
			}
			if (ImGui::TreeNode("Thunder/Lighting")) {
				bool changed = ByteSlider("Begin Fade In", data.thunderLightningBeginFadeIn);
				changed |= ByteSlider("End Fade Out", data.thunderLightningEndFadeOut);
				changed |= ByteInteger("Infrequency", data.thunderLightningFrequency, 15);
				changed |= ColorEdit("Lightning Color", data.lightningRed, data.lightningGreen, data.lightningBlue);
				panel.RecordAndReforce(changed);
				ImGui::TreePop();
			}
			panel.RecordAndReforce(Classification(data.flags));
		}

		void Effects(Panel& panel)
		{
			Weather* weather = panel.weather;
			Weather::Data& data = weather->data;
			if (ImGui::TreeNode("Visual Effect")) {
				bool changed = FormPicker<RE::FormType::ReferenceEffect, true>("Visual Effect", weather->visualEffect);
				changed |= ByteSlider("Begin Effect", data.visualEffectBegin);
				changed |= ByteSlider("End Effect", data.visualEffectEnd);
				panel.RecordAndReforce(changed);
				ImGui::TreePop();
			}
			if (ImGui::TreeNode("Sky Statics")) {
				panel.RecordAndReforce(SkyStaticsEditor(&weather->skyStatics));
				ImGui::TreePop();
			}
			if (ImGui::TreeNode("Aurora")) {
				bool changed = InputFilePath("AuroraPath", "Path", &weather->auroraModel, ".nif", "Data\\Meshes");
				// These bits share data.flags with the classification, so a checkbox must change
				// its own bit alone.
				changed |= BitCheckbox<std::uint8_t>("Always Visible", data.flags, Weather::kAlwaysVisible);
				changed |= BitCheckbox<std::uint8_t>("Follows Sun Position", data.flags, Weather::kFollowsSunPosition);
				panel.RecordAndReforce(changed);
				ImGui::TreePop();
			}
		}

		// The sky's objects through the scene-graph editor; an object without
		// a root shows an empty node. Nothing here records or forces.
		void Objects(const Panel& panel)
		{
			RE::Sky* sky = panel.sky;
			const std::pair<const char*, RE::SkyObject*> objects[] = { { "Atmosphere", sky != nullptr ? sky->atmosphere : nullptr },
				{ "Stars", sky != nullptr ? sky->stars : nullptr }, { "Sun", sky != nullptr ? sky->sun : nullptr },
				{ "Clouds", sky != nullptr ? sky->clouds : nullptr }, { "Masser", sky != nullptr ? sky->masser : nullptr },
				{ "Secunda", sky != nullptr ? sky->secunda : nullptr } };
			for (const auto& [label, object] : objects) {
				if (!ImGui::TreeNode(label)) {
					continue;
				}
				RE::NiNode* root = object != nullptr ? object->root : nullptr;
				if (root != nullptr && SNiObjectEditor::Edit(root)) {
					// An edit is followed by an update from the root, so that the change carries
					// to the nodes beneath it.
					RE::NiUpdateData update{ 0.0f, 1 };
					RE::NiAVObject_UpdateNode(root, &update);
				}
				ImGui::TreePop();
			}
		}

		// Holds the sky's current weather, not the one edited.
		void Lock()
		{
			// Comes before the lookup so that the system can be found; the null test covers a
			// lookup that still yields none.
			CreateEngineSystems();
			WeatherEditorSystem* system = GetSystem<WeatherEditorSystem>();
			if (system == nullptr) {
				return;
			}
			// The pointer is the whole lock state, with no separate flag. If there is no sky, or
			// it has no current weather, a tick leaves the pointer null and the box reads unticked
			// again next frame.
			bool locked = system->lockedWeather != nullptr;
			if (!ImGui::Checkbox("Lock", &locked)) {
				return;
			}
			if (!locked) {
				system->lockedWeather = nullptr;
			} else if (RE::Sky* sky = RE::GetSkyState()) {
				system->lockedWeather = sky->currentWeather;
			}
		}
	}

	void WeatherEditor(RE::TESWeather* weather)
	{
		ImGui::PushID("WeatherEditor");
		// Built anew for each drawing, so the reforce request starts false and does not carry over
		// to the next frame.
		Panel panel{ weather, RE::GetSkyState() };
		Lock();
		const std::pair<const char*, void (*)(Panel&)> groups[] = { { "General", &General },
			{ "Directional Ambient", &DirectionalAmbient }, { "Precipitation", &Precipitation } };
		for (const auto& [label, draw] : groups) {
			if (ImGui::TreeNode(label)) {
				draw(panel);
				ImGui::TreePop();
			}
		}
		if (ImGui::TreeNode("Sound")) {
			panel.RecordAndReforce(WeatherSoundsEditor(weather));
			ImGui::TreePop();
		}
		if (ImGui::TreeNode("Effects")) {
			Effects(panel);
			ImGui::TreePop();
		}
		if (ImGui::TreeNode("3D")) {
			Objects(panel);
			ImGui::TreePop();
		}
		// Comes after the sections so that the sky applies the record with this frame's edits in
		// it. The weather forced is the edited one, even if the sky was showing another.
		if (panel.reforce) {
			if (RE::Sky* sky = RE::GetSkyState()) {
				RE::SkyState_ForceWeather(sky, weather, true);
			}
		}
		ImGui::PopID();
	}
}
