/*
 * Draws small widgets that run once a frame and act on the game's live data at once. The two
 * read-outs share ReadHours, which writes the hour into the sky before it asks the sky for the
 * climate's boundary hours. The two list editors take the same path: a picker with "Add", a list
 * box, then controls for the selected row. Their picked form and selected row are function
 * statics, so they last between frames and carry over from one weather to the next. The sounds
 * editor works on a vector of the entry pointers and relinks the game's list from it, while the
 * statics editor shifts the game's array directly.
 */
#include "Gui/Panels/WeatherWidgets.h"

#include <imgui.h>


#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include "Format.h"
#include "GameHelpers.h"
#include "Gui/Widgets/FormPicker.h"
#include "Serialization/Encodings.h"

namespace VTL
{
	namespace
	{
		using Sound = RE::TESWeather::WeatherSound;
		using SoundList = RE::BSSimpleList<Sound*>;

		// The read-outs unpack this by position as [h, d, e, s, k], so the order of the fields
		// matters: swapping two of these floats would still compile.
		struct Hours
		{
			float hour;
			float dawn;
			float sunriseEnd;
			float sunsetBegin;
			float dusk;
		};

		// The calendar's hour, kept in the sky first as the game keeps it. The
		// game's thread moves the hour on while this one reads it.
		Hours ReadHours(RE::Sky* sky)
		{
			const RE::Calendar* calendar = RE::Calendar::GetSingleton();
			// The atomic load keeps the read whole while the other thread writes. It is made once,
			// so every comparison in a read-out sees the same hour.
			const float hour = calendar != nullptr && calendar->gameHour != nullptr ?
			                       std::atomic_ref(calendar->gameHour->value).load(std::memory_order_relaxed) :
			                       12.0f;
			sky->currentGameHour = hour;
			return { sky->currentGameHour, RE::SkyState_GetDawnHour(sky), RE::SkyState_GetSunriseEndHour(sky),
				RE::SkyState_GetSunsetBeginHour(sky), RE::SkyState_GetDuskHour(sky) };
		}

		const char* TimeName(RE::TESWeather::TimeOfDay time) { return SSerializer::kTimeOfDayKeys[time]; }

		void Text(const std::string& text) { ImGui::TextUnformatted(text.c_str()); }

		void Interpolating(RE::TESWeather::TimeOfDay period, RE::TESWeather::TimeOfDay other, float fraction)
		{
			Text(Format("Interpolating between {} and {} with {} fraction {}", TimeName(period), TimeName(other), TimeName(period),
				fraction));
		}

		// An entry stores a form id, not a pointer, so the form is looked up at each draw. An id
		// that finds nothing, or a form of another type, is shown in hex: id 0x1A2B at index 0
		// gives "<unknown> [1A2B]##0". ImGui hides the part from "##" on, which keeps two entries
		// of the same sound apart.
		std::string SoundLabel(const Sound& sound, std::size_t index)
		{
			const RE::TESForm* form = RE::GameForm_LookupByFormID(sound.soundFormID);
			const std::string label = form != nullptr && form->GetFormType() == RE::FormType::SoundRecord ?
			                              GetFormLabel(form) :
			                              Format("<unknown> [{:X}]", sound.soundFormID);
			return Format("{}##{}", label, index);
		}

		// The list holds the entries in `entries`' order afterwards; its old
		// nodes go back to the game heap, new ones come from it.
		void Rebuild(SoundList& list, const std::vector<Sound*>& entries)
		{
			// The head node is part of the list itself, so freeing starts at the node after it.
			// The sounds the nodes point to are left alone.
			for (SoundList::Node* node = list.head.next; node != nullptr;) {
				SoundList::Node* next = node->next;
				RE::free(node);
				node = next;
			}
			list.head = { nullptr, nullptr };
			// Walks backwards and pushes each entry to the front, which needs no tail pointer. For
			// [A, B]: B goes into the head; then the head, still holding B, is copied to a new
			// node and A takes its place. A null item marks an empty head, so the entries must not
			// contain null.
			for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
				if (list.head.item != nullptr) {
					auto* node = static_cast<SoundList::Node*>(RE::malloc(sizeof(SoundList::Node)));
					*node = list.head;
					list.head.next = node;
				}
				list.head.item = *entry;
			}
		}

		// The selectables of a list, each "{label}##{index}"; a click selects.
		template <class Label>
		void ListBox(std::size_t count, std::int32_t& selected, Label&& label)
		{
			// EndListBox may be called only when BeginListBox returned true, hence the early
			// return.
			if (!ImGui::BeginListBox("##CurrentListBox")) {
				return;
			}
			for (std::size_t i = 0; i < count; ++i) {
				if (ImGui::Selectable(label(i).c_str(), static_cast<std::int32_t>(i) == selected)) {
					selected = static_cast<std::int32_t>(i);
				}
			}
			ImGui::EndListBox();
		}
	}

	// With a null sky a press is still reported, but the hour stays as it is.
	bool ResetTimeButton(RE::Sky* sky, bool day)
	{
		if (!ImGui::Button("Reset Time")) {
			return false;
		}
		if (sky == nullptr) {
			return true;
		}
		if (day) {
			const float sunriseEnd = RE::SkyState_GetSunriseEndHour(sky);
			float sunsetBegin = RE::SkyState_GetSunsetBeginHour(sky);
			// A day that crosses midnight ends at a smaller hour than it starts. With 20 and 4 the
			// end becomes 28 and the middle 24; without the step it would be 12, the wrong side of
			// the clock.
			if (sunriseEnd > sunsetBegin) {
				sunsetBegin += 24.0f;
			}
			SetGameHour((sunriseEnd + sunsetBegin) * 0.5f);
		} else {
			// The sum, not its half: the game's own choice, kept.
			const float dawn = RE::SkyState_GetDawnHour(sky);
			float dusk = RE::SkyState_GetDuskHour(sky);
			if (dawn > dusk) {
				dusk += 24.0f;
			}
			SetGameHour(dawn + dusk);
		}
		return true;
	}

	// Sunrise and sunset are each split at their middle, where their own fraction is 1 and from
	// where it falls to 0 at either end. With dawn 5 and sunrise end 7 the middle is 6: hour 6.5
	// gives sunrise 0.5 against day, and 5.5 gives sunrise 0.5 against night.
	void ShowTimeOfDay(RE::Sky* sky)
	{
		if (sky == nullptr) {
			return;
		}
		using Weather = RE::TESWeather;
		const auto [h, d, e, s, k] = ReadHours(sky);
		// The strict comparisons also guard the division: some hour lies between the two, so half
		// is above zero.
		if (d < h && h < e) {
			const float half = (e - d) * 0.5f;
			const float mid = d + half;
			if (h >= mid) {
				Interpolating(Weather::kSunrise, Weather::kDay, 1.0f - (h - mid) / half);
			} else {
				Interpolating(Weather::kSunrise, Weather::kNight, 1.0f - (mid - h) / half);
			}
		} else if (e <= h && h <= s) {
			Text(Format("Current time is {}", TimeName(Weather::kDay)));
		} else if (h >= k) {
			// Tested before the sunset branch, which therefore only sees hours before dusk and
			// needs no upper bound of its own.
			Text(Format("Current time is {}", TimeName(Weather::kNight)));
		} else if (h > s) {
			const float half = (k - s) * 0.5f;
			const float mid = s + half;
			if (h >= mid) {
				Interpolating(Weather::kSunset, Weather::kNight, 1.0f - (h - mid) / half);
			} else {
				Interpolating(Weather::kSunset, Weather::kDay, 1.0f - (mid - h) / half);
			}
		} else {
			Text(Format("Current time is {}", TimeName(Weather::kNight)));
		}
	}

	// The share of daylight: rising from 0 to 1 over sunrise, 1 through the day, falling back over
	// sunset and 0 at night. With sunset from 17 to 19, hour 18 gives (19 - 18) / (19 - 17) = 0.5.
	void ShowDayFraction(RE::Sky* sky)
	{
		if (sky == nullptr) {
			return;
		}
		const auto [h, d, e, s, k] = ReadHours(sky);
		float fraction = 0.0f;
		if (d < h && h < e) {
			fraction = (h - d) / (e - d);
		} else if (e <= h && h <= s) {
			fraction = 1.0f;
		} else if (s < h && h < k) {
			fraction = (k - h) / (k - s);
		}
		Text(Format("Day fraction is {}", fraction));
	}

	bool WeatherSoundsEditor(RE::TESWeather* weather)
	{
		static std::int32_t selected = -1;
		static RE::TESForm* chosen = nullptr;

		std::vector<Sound*> entries;
		weather->sounds.ForEach([&](Sound* sound) {
			// Null items are left out here, so the next rebuild drops them from the weather's list
			// as well.
			if (sound != nullptr) {
				entries.push_back(sound);
			}
		});
		std::vector<Sound*> removed;
		bool changed = false;

		// Both list editors use the same inner ids for picker, list box and buttons; the pushed id
		// keeps them apart within one panel.
		ImGui::PushID("##SoundsListBox");
		FormPicker<RE::FormType::SoundRecord, "##ChoiceComboBox", false>(chosen);
		if (chosen != nullptr) {
			ImGui::SameLine();
			if (ImGui::Button("Add")) {
				auto* sound = static_cast<Sound*>(RE::malloc(sizeof(Sound)));
				*sound = { chosen->formID, 0 };
				entries.push_back(sound);
				changed = true;
			}
		}
		ListBox(entries.size(), selected, [&](std::size_t i) { return SoundLabel(*entries[i], i); });
		// The index may come from a longer list, of another weather or before a removal, so it is
		// checked against this frame's entries before use.
		if (selected < 0 || static_cast<std::size_t>(selected) >= entries.size()) {
			selected = -1;
		} else {
			ImGui::SameLine();
			// The press is only noted here and handled after the combo, which still reads and
			// writes the entry.
			const bool remove = ImGui::Button("Remove");
			Sound* entry = entries[static_cast<std::size_t>(selected)];
			// A stored type of 4 or more has no name in the table and must not index it.
			const char* preview = entry->type < kWeatherSoundTypeNames.size() ? kWeatherSoundTypeNames[entry->type] : "";
			std::int32_t type = -1;
			if (ImGui::BeginCombo("Type", preview)) {
				for (std::uint32_t i = 0; i < kWeatherSoundTypeNames.size(); ++i) {
					if (ImGui::Selectable(kWeatherSoundTypeNames[i], entry->type == i)) {
						type = static_cast<std::int32_t>(i);
					}
				}
				ImGui::EndCombo();
			}
			if (type >= 0) {
				entry->type = static_cast<std::uint32_t>(type);
				changed = true;
			}
			if (remove) {
				removed.push_back(entry);
				entries.erase(entries.begin() + selected);
				changed = true;
			}
		}
		if (changed) {
			// Relinking comes before the frees below, so the list does not point to a freed sound.
			Rebuild(weather->sounds, entries);
			// No longer reachable from the weather: back to the game heap.
			for (Sound* sound : removed) {
				RE::free(sound);
			}
		}
		ImGui::PopID();
		return changed;
	}

	bool SkyStaticsEditor(RE::BSTArray<RE::TESForm*>* statics)
	{
		static std::int32_t selected = -1;
		static RE::TESForm* chosen = nullptr;
		bool changed = false;

		// An array that counts entries or room without storage (a corrupt
		// record) lists nothing and is left as it is.
		const bool stored = statics->data != nullptr || (statics->size == 0 && statics->capacity == 0);
		// Taken before "Add" can change the size, so a new entry is listed from the next frame on.
		const std::uint32_t listed = statics->data != nullptr ? statics->size : 0;

		ImGui::PushID("SkyStatics");
		FormPicker<RE::FormType::Static, "##ChoiceComboBox", false>(chosen);
		if (chosen != nullptr) {
			ImGui::SameLine();
			if (ImGui::Button("Add") && stored) {
				if (statics->size == statics->capacity) {
					// Makes room before the store below: an empty array starts with 4 places, a
					// full one of 4 grows to 8.
					statics->reserve(statics->capacity == 0 ? 4 : static_cast<std::uint32_t>(std::ceil(statics->capacity * 2.0)));
				}
				statics->data[statics->size++] = chosen;
				changed = true;
			}
		}
		ListBox(listed, selected, [&](std::size_t i) {
			const RE::TESForm* form = statics->data[i];
			return Format("{}##{}", form != nullptr ? GetFormLabel(form) : std::string("<none>"), i);
		});
		if (selected >= 0 && static_cast<std::uint32_t>(selected) < listed) {
			ImGui::SameLine();
			if (ImGui::Button("Remove")) {
				// Closes the gap and keeps the order: removing index 1 from [A, B, C] copies C to
				// index 1 and leaves a size of 2. The capacity stays.
				for (std::uint32_t i = static_cast<std::uint32_t>(selected); i + 1 < statics->size; ++i) {
					statics->data[i] = statics->data[i + 1];
				}
				--statics->size;
				changed = true;
			}
		}
		ImGui::PopID();
		return changed;
	}
}
