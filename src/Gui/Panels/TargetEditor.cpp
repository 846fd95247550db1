/*
 * Draws the panel of the selected reference and applies edits to the live game objects.
 * TargetEditor holds the target for the frame and passes it to Draw, which shows the common
 * controls, then those for its kind, then its animation graphs. Lists of variables and events are
 * gathered anew in each frame, so no graph pointer outlives the frame. What does persist is the
 * filter texts and the GraphTracker state, whose event list is read under its mutex.
 */
#include "Gui/Panels/TargetEditor.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "Format.h"
#include "GameHelpers.h"
#include "Gui/Panels/AnimationGraphEditor.h"
#include "Gui/Panels/RecordEditedForm.h"
#include "Gui/Panels/TargetNames.h"
#include "Gui/Panels/WaterEditor.h"
#include "Gui/SceneGraph/NiObjectEditor.h"
#include "Gui/Widgets/FormPicker.h"
#include "Gui/Widgets/TransformEditors.h"
#include "Target.h"
#include "Utils/GraphTracker.h"

namespace VTL
{
	namespace
	{
		using STargetEditor::StateKind;

		// Text from the game is never a format string.
		void Line(const std::string& text) { ImGui::TextUnformatted(text.c_str(), text.c_str() + text.size()); }

		// The form must not be null. The id is printed without leading zeros, so 0x0001A2B3 ends
		// the label as [1A2B3].
		std::string TypeLabel(const RE::TESForm* form)
		{
			return Format("<{}> {} [{:X}]", STargetEditor::FormTypeName(static_cast<std::uint32_t>(form->formType)), GetEditorID(form),
				form->formID);
		}

		// Describes one bit field of an actor's two state words: second picks actorState2, shift
		// is the field's lowest bit, bits its width, and kind selects how StateName words the
		// value.
		struct StateLine
		{
			const char* name;
			bool second;
			std::uint32_t shift;
			std::uint32_t bits;
			StateKind kind;
		};
		// "recoil" spans two bits and is true when either is set.
		constexpr StateLine kStateLines[] = {
			{ "movingBack", false, 0, 1, StateKind::Bool },
			{ "movingForward", false, 1, 1, StateKind::Bool },
			{ "movingRight", false, 2, 1, StateKind::Bool },
			{ "movingLeft", false, 3, 1, StateKind::Bool },
			{ "walking", false, 6, 1, StateKind::Bool },
			{ "running", false, 7, 1, StateKind::Bool },
			{ "sprinting", false, 8, 1, StateKind::Bool },
			{ "sneaking", false, 9, 1, StateKind::Bool },
			{ "swimming", false, 10, 1, StateKind::Bool },
			{ "sitSleepState", false, 14, 4, StateKind::SitSleep },
			{ "flyState", false, 18, 3, StateKind::Flying },
			{ "lifeState", false, 21, 4, StateKind::Life },
			{ "knockState", false, 25, 3, StateKind::Knock },
			{ "meleeAttackState", false, 28, 4, StateKind::Attack },
			{ "talkingToPlayer", true, 0, 1, StateKind::Bool },
			{ "forceRun", true, 1, 1, StateKind::Bool },
			{ "forceSneak", true, 2, 1, StateKind::Bool },
			{ "headTracking", true, 3, 1, StateKind::Bool },
			{ "reanimating", true, 4, 1, StateKind::Bool },
			{ "weaponState", true, 5, 3, StateKind::Weapon },
			{ "wantBlocking", true, 8, 1, StateKind::Bool },
			{ "flightBlocked", true, 9, 1, StateKind::Bool },
			{ "recoil", true, 10, 2, StateKind::Bool },
			{ "allowFlying", true, 12, 1, StateKind::Bool },
			{ "staggered", true, 13, 1, StateKind::Bool },
		};

		void ActorState(const RE::Actor& actor)
		{
			for (const StateLine& line : kStateLines) {
				const std::uint32_t word = line.second ? actor.actorState2 : actor.actorState1;
				// For sitSleepState, shift 14 and width 4 give the mask 15, so a word of 0xC000
				// yields 3. The mask is built by shifting 1u, so a width must stay below 32.
				const std::uint32_t value = (word >> line.shift) & ((1u << line.bits) - 1);
				Line(Format("{} is {}", line.name, STargetEditor::StateName(line.kind, value)));
			}
		}

		void ActorValues(RE::Actor& actor)
		{
			const RE::ActorValueList* list = RE::ActorValueList::GetSingleton();
			if (list == nullptr) {
				return;
			}
			for (std::int32_t i = 0; i < static_cast<std::int32_t>(RE::ActorValueList::kCount); ++i) {
				const RE::ActorValueInfo* info = list->infos[i];
				if (info == nullptr) {
					continue;
				}
				// A value without a name is labelled with its index.
				const std::string label = info->name != nullptr ? info->name : std::to_string(i);
				float value = actor.actorValueOwner.GetActorValue(i);
				// The index scopes the id, so two values with the same name remain separate
				// controls.
				ImGui::PushID(i);
				// The value is read afresh in each frame and written back only on a change, so an
				// idle panel never sets an actor value.
				if (ImGui::DragFloat(label.c_str(), &value, 0.1f, 0.0f, 0.0f, "%.3f")) {
					actor.actorValueOwner.SetActorValue(i, value);
				}
				ImGui::PopID();
			}
		}

		void AI(RE::Actor& actor)
		{
			// Drawn ahead of the process test, so the button is there even for an actor without a
			// current process.
			if (ImGui::Button("Evaluate Package")) {
				RE::Actor_EvaluatePackage(&actor, false, false);
			}
			const RE::AIProcess* process = actor.currentProcess;
			if (process == nullptr) {
				return;
			}
			// The package in the process data takes precedence; the process's own one is used when
			// the data or its package is null.
			const RE::TESForm* package =
				process->data != nullptr && process->data->package != nullptr ? process->data->package : process->package;
			if (package != nullptr) {
				Line(Format("Package {} is running", GetFormLabel(package)));
				Line(Format("Current procedure index is {}", process->procedureIndex));
			}
			// A count of its own while it is read.
			const RE::BSTSmartPointer<RE::MovementControllerNPC> controller = actor.movementController;
			if (controller) {
				Line(Format("Current movement controller state is {}", STargetEditor::MovementStateName(controller->state)));
			}
		}

		void Water(RE::TESObjectACTI& activator)
		{
			// Choosing another water form changes the activator, so the activator is what gets
			// recorded here. It is the base object, so the choice reaches other references built
			// on it too.
			if (RecordEditedForm(&activator, FormPicker<RE::FormType::Water, "Water Type", false>(activator.waterForm))) {
				ReloadWaterObjects();
			}
			// The water panel records the water form itself.
			if (activator.waterForm != nullptr && WaterEditor(activator.waterForm)) {
				ReloadWaterObjects();
			}
		}

		// Update is called in each frame in which the node is open, whether or not a drag moved a
		// value.
		void Tree(RE::TESObjectTREE& tree)
		{
			ImGui::DragFloat("Trunk Flexibility", &tree.trunkFlexibility, 0.01f, 0.0f, 0.0f, "%.3f");
			ImGui::DragFloat("Branch Flexibility", &tree.branchFlexibility, 0.01f, 0.0f, 0.0f, "%.3f");
			ImGui::DragFloat("Leaf Amplitude", &tree.leafAmplitude, 0.01f, 0.0f, 0.0f, "%.3f");
			ImGui::DragFloat("Leaf Frequency", &tree.leafFrequency, 0.01f, 0.0f, 0.0f, "%.3f");
			// The game takes the values up only through this call.
			tree.Update();
		}

		// A missing table gives a count of 0, so callers can loop up to the count without testing
		// the returned pointer.
		RE::BShkbAnimationGraph* const* Graphs(const RE::BSAnimationGraphManager& manager, std::uint32_t* count)
		{
			RE::BShkbAnimationGraph* const* graphs = manager.graphs();
			*count = graphs != nullptr ? manager.GetGraphCount() : 0;
			return graphs;
		}

		// Locates one variable: the graph that holds it, and its index into that graph's type
		// descriptions and value words. It owns nothing and serves only the frame in which it was
		// gathered.
		struct VariableRef
		{
			RE::BShkbAnimationGraph* graph;
			std::uint32_t index;
		};

		// Call this only for a graph that passed HasVariables, because the behaviour graph, its
		// data and its values are followed here without null tests.
		void VariableControl(const std::string& variable, const VariableRef& ref)
		{
			// An empty label's id is the node's own: the control would take
			// the node's clicks. A variable without a name shows none.
			const std::string name = variable.empty() ? "##" : variable;
			const RE::hkbBehaviorGraph* behavior = ref.graph->behaviorGraph;
			const RE::hkbVariableValueSet* values = behavior->variableValues;
			// Each variable has one word here, taken by reference so that the controls edit it in
			// place. For types 7 and 8 the word is an index, not the value.
			std::uint32_t& word = values->words[ref.index];
			switch (behavior->data->variableInfos[ref.index].type) {
			case 0:
				{
					// Only the first byte of the word is read and written for this type; the other
					// three keep their contents.
					auto* byte = reinterpret_cast<std::uint8_t*>(&word);
					bool value = *byte != 0;
					if (ImGui::Checkbox(name.c_str(), &value)) {
						*byte = value ? 1 : 0;
					}
					break;
				}
			case 3:
				ImGui::DragInt(name.c_str(), reinterpret_cast<int*>(&word), 1.0f, 0, 0, "%d");
				break;
			case 4:
				ImGui::DragFloat(name.c_str(), reinterpret_cast<float*>(&word), 1.0f, 0.0f, 0.0f, "%.3f");
				break;
			case 7:
			case 8:
				// The word selects the entry: 2 means quads[2] is edited, and the word itself
				// stays 2. Without a quads array no control is drawn.
				if (values->quads != nullptr) {
					ImGui::DragFloat4(name.c_str(), values->quads[word].v, 1.0f, 0.0f, 0.0f, "%.3f");
				}
				break;
			// Variables of other types get no control, even when their name matches the filter.
			default:
				break;
			}
		}

		// A graph whose tables, behaviour graph, descriptions or values are
		// missing offers no variables.
		bool HasVariables(const RE::BShkbAnimationGraph* graph)
		{
			// The tests run from the outside in, so each pointer is known to be set before the
			// next one is read through it.
			if (graph == nullptr || graph->names == nullptr || graph->names->variables == nullptr) {
				return false;
			}
			const RE::hkbBehaviorGraph* behavior = graph->behaviorGraph;
			return behavior != nullptr && behavior->data != nullptr && behavior->data->variableInfos != nullptr &&
			       behavior->variableValues != nullptr && behavior->variableValues->words != nullptr;
		}

		void Variables(const RE::BSAnimationGraphManager& manager)
		{
			// Static, so the typed text survives from frame to frame and carries over to the next
			// target. The event list keeps a separate filter.
			static std::string filter;
			ImGui::InputText("Filter", &filter);
			// The map sorts the variables by name across all graphs and holds one entry for each
			// name.
			std::map<std::string, VariableRef> variables;
			std::uint32_t count = 0;
			RE::BShkbAnimationGraph* const* graphs = Graphs(manager, &count);
			for (std::uint32_t g = 0; g < count; ++g) {
				RE::BShkbAnimationGraph* graph = graphs[g];
				if (!HasVariables(graph)) {
					continue;
				}
				const RE::AnimationGraphNames& names = *graph->names;
				for (std::uint32_t i = 0; i < names.variableCapacity; ++i) {
					const RE::BSTNameEntry& entry = names.variables[i];
					// The loop covers the table's whole capacity, so slots without a next pointer
					// are passed over as unused.
					if (entry.next == nullptr) {
						continue;
					}
					std::string name(entry.name.view());
					if (STargetEditor::MatchesFilter(name, filter)) {
						// Assignment lets a later graph replace an earlier one: if two graphs both
						// have "Speed", a single control appears and edits the later graph's
						// variable.
						variables[std::move(name)] = { graph, entry.index };
					}
				}
			}
			for (const auto& [name, ref] : variables) {
				VariableControl(name, ref);
			}
		}

		void EventSimulator(const RE::BSAnimationGraphManager& manager, RE::IAnimationGraphManagerHolder& holder)
		{
			static std::string filter;
			ImGui::InputText("Filter", &filter);
			// A set, so an event known to several graphs gets one row, and the rows are in name
			// order.
			std::set<std::string> events;
			std::uint32_t count = 0;
			RE::BShkbAnimationGraph* const* graphs = Graphs(manager, &count);
			for (std::uint32_t g = 0; g < count; ++g) {
				const RE::BShkbAnimationGraph* graph = graphs[g];
				if (graph == nullptr || graph->names == nullptr || graph->names->events == nullptr) {
					continue;
				}
				const RE::AnimationGraphNames& names = *graph->names;
				for (std::uint32_t i = 0; i < names.eventCapacity; ++i) {
					const RE::BSTNameEntry& entry = names.events[i];
					if (entry.next != nullptr && STargetEditor::MatchesFilter(entry.name.view(), filter)) {
						events.emplace(entry.name.view());
					}
				}
			}
			// EndTable may be called only after BeginTable returned true, hence the early return.
			if (!ImGui::BeginTable("EventsTable", 2)) {
				return;
			}
			for (const std::string& name : events) {
				ImGui::TableNextRow();
				ImGui::TableNextColumn();
				Line(name);
				ImGui::TableNextColumn();
				// ImGui hides the text after "##" but uses it for the id, so each row's "Send" is
				// a button of its own.
				if (ImGui::Button(("Send##" + name).c_str())) {
					// The reference taken by Set is given back by hand, and only after the
					// notification, so the string is valid while the holder reads it.
					RE::BSFixedString event;
					RE::BSFixedString_Set(&event, name.c_str());
					// The event goes to the holder, not to the particular graph in which its name
					// was found.
					holder.NotifyAnimationGraph(event);
					RE::BSFixedString_Release(&event);
				}
			}
			ImGui::EndTable();
		}

		// The most lines the list offers: with 5000 events stored, the newest 1001 can be scrolled
		// through.
		constexpr std::size_t kRecordLines = 1001;

		void RecordedEvents()
		{
			if (!ImGui::BeginListBox("##RecordedEvents")) {
				return;
			}
			{
				// Held while the lines are drawn, because the event list is used by reference. The
				// inner block releases it before the list box is closed.
				std::lock_guard guard(GraphTracker::mutex);
				const auto& events = GraphTracker::events;
				const int lines = static_cast<int>(std::min(events.size(), kRecordLines));
				// Only the lines in view are formatted.
				ImGuiListClipper clipper;
				// The clipper reserves the height of all lines, so the scroll bar is right
				// although few are drawn.
				clipper.Begin(lines);
				while (clipper.Step()) {
					for (int n = clipper.DisplayStart; n < clipper.DisplayEnd; ++n) {
						const GraphTracker::Event& event = events[events.size() - 1 - static_cast<std::size_t>(n)];
						Line(Format("{} {} {}", STargetEditor::TimeOfDay(event.time.time_since_epoch().count()),
							GraphTracker::GetEventTypeName(event.type), event.text));
					}
				}
			}
			ImGui::EndListBox();
		}

		void GraphTracking()
		{
			GraphTracker::GetSingleton();
			bool tracking = GraphTracker::isTracking.load();
			if (ImGui::Checkbox("Tracking", &tracking)) {
				GraphTracker::SetEnableTracking(tracking);
			}
			// Tests the local copy that the checkbox has just updated, so ticking it brings up the
			// rest in the same frame and unticking hides it at once.
			if (!tracking) {
				return;
			}
			bool logging = true;
			if (ImGui::Checkbox("Logging", &logging)) {
				GraphTracker::SetEnableTracking(false);
			}
			// Shifting doubles the flag on each pass, giving one checkbox for each type bit below
			// eAll.
			for (std::int32_t type = GraphTracker::eEventSent; type < GraphTracker::eAll; type <<= 1) {
				const std::uint32_t bit = static_cast<std::uint32_t>(type);
				bool on = (GraphTracker::typeMask.load() & bit) != 0;
				if (ImGui::Checkbox(Format("Track {}", GraphTracker::GetEventTypeName(type)).c_str(), &on)) {
					if (on) {
						// Atomic bit operations touch this type's bit alone, so a change made to
						// another bit at the same moment is not lost.
						GraphTracker::typeMask.fetch_or(bit);
					} else {
						GraphTracker::typeMask.fetch_and(~bit);
					}
				}
			}
			RecordedEvents();
		}

		void Behavior(RE::BSAnimationGraphManager& manager, RE::IAnimationGraphManagerHolder& holder)
		{
			if (ImGui::TreeNode("Variables")) {
				Variables(manager);
				ImGui::TreePop();
			}
			if (ImGui::TreeNode("Event Simulator")) {
				EventSimulator(manager, holder);
				ImGui::TreePop();
			}
			if (ImGui::TreeNode("Graph Tracking")) {
				GraphTracking();
				ImGui::TreePop();
			}
			if (ImGui::TreeNode("Graph")) {
				AnimationGraphEditor(&manager);
				ImGui::TreePop();
			}
			std::uint32_t count = 0;
			RE::BShkbAnimationGraph* const* graphs = Graphs(manager, &count);
			const std::int32_t active = manager.activeGraph;
			// The negative case is ruled out before the cast, and the bound before the table is
			// indexed. With no table the count is 0, so the null pointer is not read.
			if (active >= 0 && static_cast<std::uint32_t>(active) < count && graphs[active] != nullptr) {
				FootIKEditor(&graphs[active]->footIK);
			}
		}

		// Actors are told by the reference's own form type, other kinds by that of their base
		// object. The static casts rely on these tests, so a new branch needs a matching check
		// before its cast.
		void ByKind(RE::TESObjectREFR& reference)
		{
			RE::TESForm* base = reference.baseObject;
			if (reference.formType == RE::FormType::ActorCharacter) {
				auto& actor = static_cast<RE::Actor&>(reference);
				if (ImGui::TreeNode("ActorState")) {
					ActorState(actor);
					ImGui::TreePop();
				}
				if (ImGui::TreeNode("Actor Values")) {
					ActorValues(actor);
					ImGui::TreePop();
				}
				if (ImGui::TreeNode("AI")) {
					AI(actor);
					ImGui::TreePop();
				}
			} else if (base != nullptr && base->formType == RE::FormType::Activator && reference.IsWater()) {
				if (ImGui::TreeNode("Water")) {
					Water(static_cast<RE::TESObjectACTI&>(*base));
					ImGui::TreePop();
				}
			} else if (base != nullptr && base->formType == RE::FormType::Tree) {
				if (ImGui::TreeNode("Tree")) {
					Tree(static_cast<RE::TESObjectTREE&>(*base));
					ImGui::TreePop();
				}
			}
		}

		void Draw(RE::TESObjectREFR& reference)
		{
			Line(Format("Target: {}", TypeLabel(&reference)));
			if (reference.baseObject != nullptr) {
				Line(Format("Base: {}", TypeLabel(reference.baseObject)));
			}
			bool enabled = !reference.IsDisabled();
			if (ImGui::Checkbox("Enabled", &enabled)) {
				// The checkbox has already flipped the local value, so it now holds the state the
				// user wants.
				if (enabled) {
					RE::TESObjectREFR_Enable(&reference);
				} else {
					reference.Disable();
				}
			}
			RecordEditedForm(&reference, ReferenceTransformEditor(&reference));
			// Without loaded 3D the && stops before TreeNode, so no node is drawn and no TreePop
			// is owed.
			if (RE::NiAVObject* root = reference.Get3D(); root != nullptr && ImGui::TreeNode("3D")) {
				if (SNiObjectEditor::Edit(root)) {
					// Called only after an edit, so that the node tree takes up the changed
					// values.
					RE::UpdateNode(root);
				}
				ImGui::TreePop();
			}
			ByKind(reference);

			// The holder is a base part of the reference that begins at its own vtable pointer, so
			// the address of that field is the holder's address. This holds only while the field's
			// place in the class matches the game's layout.
			auto& holder = reinterpret_cast<RE::IAnimationGraphManagerHolder&>(reference.graphHolderVtbl);
			// The smart pointer keeps its own count on the manager, so the manager and its graphs
			// stay alive until Draw returns.
			RE::BSTSmartPointer<RE::BSAnimationGraphManager> manager;
			holder.GetAnimationGraphManager(manager);
			if (manager && ImGui::TreeNode("Behavior")) {
				Behavior(*manager.get(), holder);
				ImGui::TreePop();
			}
		}
	}

	namespace STargetEditor
	{
		// Matches when the filter's characters occur in the name in the same order, not
		// necessarily side by side and ignoring case. "mvf" matches "MoveForward", but "fm" does
		// not, as no m follows the F. An empty filter matches every name.
		bool MatchesFilter(std::string_view name, std::string_view filter)
		{
			std::size_t at = 0;
			for (const char c : name) {
				if (at == filter.size()) {
					break;
				}
				// std::tolower is undefined for negative values, which a plain char can hold,
				// hence the casts.
				if (std::tolower(static_cast<unsigned char>(c)) == std::tolower(static_cast<unsigned char>(filter[at]))) {
					++at;
				}
			}
			return at == filter.size();
		}

		// Expects ticks of 100 nanoseconds and turns them into the time within one day, without
		// applying a time zone.
		std::string TimeOfDay(long long ticks)
		{
			constexpr long long kTicksPerMillisecond = 10'000;
			constexpr long long kMillisecondsPerDay = 86'400'000;
			// Division truncates towards zero, so a negative remainder takes one more off to round
			// down. Ticks of -1 become -1 ms, and adding a day below gives 86,399,999, shown as
			// 23:59:59.999.
			long long milliseconds = ticks / kTicksPerMillisecond - (ticks % kTicksPerMillisecond < 0 ? 1 : 0);
			milliseconds %= kMillisecondsPerDay;
			if (milliseconds < 0) {
				milliseconds += kMillisecondsPerDay;
			}
			// 3,723,004 ms gives 1 hour, 62 % 60 = 2 minutes, 3723 % 60 = 3 seconds and 4 ms:
			// "01:02:03.004".
			return Format("{:02}:{:02}:{:02}.{:03}", milliseconds / 3'600'000, milliseconds / 60'000 % 60, milliseconds / 1000 % 60,
				milliseconds % 1000);
		}
	}

	void TargetEditor()
	{
		ImGui::PushID("TargetEditor");
		// The local pointer holds a count on the target, so it outlives the drawing even if the
		// selection changes meanwhile.
		const RE::NiPointer<RE::TESObjectREFR> reference = Target::GetSingleton()->GetReference();
		if (reference) {
			Draw(*reference.get());
		} else {
			ImGui::TextUnformatted("Target is not selected");
		}
		ImGui::PopID();
	}
}
