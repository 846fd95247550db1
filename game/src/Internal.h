#pragma once
// What the game's own source files share.

#include <RE/Skyrim.h>

#include "game/Faults.h"
#include "game/World.h"
#include "game/Image.h"

namespace game
{
	class World;

	void RegisterServices(Image& image);
	void RegisterForms(Image& image, World& world);
	void RegisterSky(Image& image, World& world);
	void RegisterReferences(Image& image, World& world);
	void RegisterExtraData(Image& image, World& world);
	void RegisterShaders(Image& image, World& world);
	// The renderer state, the constant-buffer pools, the lighting define
	// builder and the shader objects the frame's passes draw with.
	void RegisterShaderObjects(Image& image, World& world);
	void RegisterNif(Image& image, World& world);
	void RegisterEngine(Image& image, World& world);
	void RegisterDisplay(Image& image, World& world);
	void RegisterRenderPasses(Image& image, World& world);
	void RegisterCameras(Image& image, World& world);
	void RegisterControls(Image& image, World& world);
	void RegisterFreeCamera(Image& image, World& world);
	// The free camera's frame, while it is on: its state's update and rotation.
	void UpdateFreeCamera(World& world);
	// Gives the player camera its scene graph and fields of view.
	void SetUpPlayerCamera(World& world);
	// The camera object's transform and world-to-clip, after the player and the frustum.
	void UpdatePlayerCamera(World& world);

	// Each frame's draws: one technique begin per game shader.
	void RenderShaderPasses();
	void RegisterImports(Image& image);
	void RegisterInput(Image& image, World& world);
	void RegisterPick(Image& image, World& world);
	void RegisterWater(Image& image, World& world);
	void RegisterScene(Image& image, World& world);
	void RegisterOverhead(Image& image, World& world);
	void RegisterActors(Image& image, World& world);
	void RegisterBehaviorGraphs(Image& image);
	// The deletion slot of the movement controllers' table.
	const void* ControllerDeleteSlot();
	// The actions the AI asks for.
	void LoadActors(World& world);
	// A new reference's event sink and graph holder.
	void SetUpActorInterfaces(RE::TESObjectREFR* reference);
	// Writes one entry of the overhead shot's call log.
	void LogOverheadCall(World& world, std::string name, std::string argument = {});
	// Loads the grid of cells around an exterior cell (the player moved there).
	void LoadGridAround(World& world, RE::TESObjectCELL* cell);
	// The game's editor-id map gains a form under its editor id.
	void AddEditorIDToMap(World& world, RE::TESForm* form, const char* editorID);

	// Binds the image's imports once it is sealed, as the loader does.
	void BindImports(Image& image, const Faults& faults);
	// The import address table's slot of D3D11CreateDeviceAndSwapChain.
	void* const* D3D11CreateImportSlot();

	void LoadDefaultWorld(World& world);
	void LoadDefaultScenes(World& world);
	// The shrine's shapes with shader properties, materials and texture sets.
	RE::NiNode* ShaderShapes();
	void RegisterCombatTrees(Image& image, World& world);
	void LoadCombatTrees(World& world);
	void LinkDefaultRecords(World& world);
	// The shrine's effects node: every kind of extra data, a controller
	// manager, and a particle system with every kind of modifier.
	RE::NiNode* EffectNodes();
	// The values of the image spaces, lighting templates, volumetric lighting
	// and particle geometry.
	void FillDefaultVisualRecords(World& world);
	// Every field of the water types.
	void FillDefaultWater(World& world);
	// The cells' names, worldspace, water, the test room's lighting and pool.
	void FillDefaultCells(World& world);
	void PublishWorldSingletons(World& world);
	void SetClimate(RE::Sky* sky, RE::TESClimate* climate);
	// The weathers' records in full, and the sky's objects and calendar.
	void FillDefaultWeathers(World& world);
	void LoadDefaultSky(World& world);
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

	// Makes room for one more pointer in a game array of game-heap storage:
	// full, it doubles (from `first`).
	template <class T, class N>
	void GrowForOne(T**& data, N size, N& capacity, N first)
	{
		if (size < capacity) {
			return;
		}
		const N grown = capacity == 0 ? first : static_cast<N>(capacity * 2);
		auto* bigger = static_cast<T**>(HeapAllocate(sizeof(T*) * grown));
		for (N i = 0; i < size; ++i) {
			bigger[i] = data[i];
		}
		HeapFree(data);
		data = bigger;
		capacity = grown;
	}

	void SetGameString(RE::BSFixedString& string, const char* text);
	// A line of the game's own log: its error output, and the world's list.
	void GameLog(const std::string& line);
	void LockRead(RE::BSReadWriteLock* lock);
	void UnlockRead(RE::BSReadWriteLock* lock);
	void LockWrite(RE::BSReadWriteLock* lock);
	void UnlockWrite(RE::BSReadWriteLock* lock);
}
