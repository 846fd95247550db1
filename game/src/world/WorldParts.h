#pragma once
// What the world's parts register in the image, and the services, sky and
// actors the later folders call.

#include <RE/Skyrim.h>

#include <string>

#include "game/Image.h"
#include "game/World.h"

namespace game
{
	// The world that the game's functions reach (one a process): its
	// constructor sets it, its destructor clears it.
	void SetTheWorld(World* world);

	void RegisterServices(Image& image);
	void RegisterForms(Image& image, World& world);
	void RegisterSky(Image& image, World& world);
	void RegisterReferences(Image& image, World& world);
	void RegisterExtraData(Image& image, World& world);
	void RegisterEngine(Image& image, World& world);
	void RegisterWater(Image& image, World& world);
	// The worldspace's cell lookup and the overhead shot's calls.
	void RegisterOverhead(Image& image);
	// The editor-id map, which the game fills while it loads.
	void RegisterEditorIDMap(Image& image, World& world);
	void RegisterActors(Image& image, World& world);
	void RegisterBehaviorGraphs(Image& image);
	void RegisterCombatTrees(Image& image, World& world);

	// The deletion slot of the movement controllers' table.
	const void* ControllerDeleteSlot();
	// The actions the AI asks for.
	void LoadActors(World& world);
	// A new reference's event sink and graph holder.
	void SetUpActorInterfaces(RE::TESObjectREFR* reference);
	void LoadCombatTrees(World& world);
	// Writes one entry of the overhead shot's call log.
	void LogOverheadCall(World& world, std::string name, std::string argument = {});
	// Loads the grid of cells around an exterior cell (the player moved there).
	void LoadGridAround(World& world, RE::TESObjectCELL* cell);
	// The game's editor-id map gains a form under its editor id.
	void AddEditorIDToMap(World& world, RE::TESForm* form, const char* editorID);
	void PublishWorldSingletons(World& world);

	void SetClimate(RE::Sky* sky, RE::TESClimate* climate);
	void PublishCalendar(World& world);
	// How far the hour lies in the climate's day: 1 by day, 0 by night, in
	// between while the sun rises or sets.
	float DayFraction(const RE::Sky* sky, float hour);
	// The sky takes the current weather's precipitation and shows the nodes
	// of its enabled cloud layers, hiding the others.
	void ApplyWeather(World& world);
	// Applies the current weather when the sky's weather is not the one it
	// applied last (the game noticing a change).
	void ApplyWeatherIfChanged(World& world);
	// The sky moves on to the next weather every kHoursPerWeather game hours:
	// the game's update finds the change due, and the render thread makes it
	// at the start of its frame, where the sky's weather is read and set.
	void AdvanceWeather(World& world, float hoursPassed);
	void ChangeDueWeather(World& world);
	void NextWeather(World& world);

	void SetGameString(RE::BSFixedString& string, const char* text);
	// A line of the game's own log: its error output, and the world's list.
	void GameLog(const std::string& line);
	void LockRead(RE::BSReadWriteLock* lock);
	void UnlockRead(RE::BSReadWriteLock* lock);
	void LockWrite(RE::BSReadWriteLock* lock);
	void UnlockWrite(RE::BSReadWriteLock* lock);

	// Every reference of the loaded cells: the interior cell's, or those of
	// every grid cell in row-major order.
	template <class F>
	void ForEachLoadedReference(const World& world, F&& visit)
	{
		const RE::TES* tes = world.tes;
		if (tes == nullptr) {
			return;
		}
		const auto visitCell = [&](const RE::TESObjectCELL* cell) {
			if (cell != nullptr) {
				for (RE::TESObjectREFR* reference : cell->references) {
					visit(*reference);
				}
			}
		};
		if (tes->interiorCell != nullptr) {
			visitCell(tes->interiorCell);
			return;
		}
		if (tes->gridCells == nullptr) {
			return;
		}
		const std::uint32_t side = tes->gridCells->length;
		for (std::uint32_t i = 0; i < side * side; ++i) {
			visitCell(tes->gridCells->cells[i]);
		}
	}
}
