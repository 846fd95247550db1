/*
 * Builds the registry on first use, whether by an update or a lookup, then passes each frame's
 * elapsed time to the systems in it.
 */
#include "EngineSystems.h"

#include "CameraSystem.h"

namespace VTL
{
	EngineSystemRegistry& CreateEngineSystems()
	{
		static EngineSystemRegistry registry = [] {
			EngineSystemRegistry systems;
			systems[std::type_index(typeid(CameraSystem))] = std::make_unique<CameraSystem>();
			systems[std::type_index(typeid(WeatherEditorSystem))] = std::make_unique<WeatherEditorSystem>();
			return systems;
		}();
		return registry;
	}

	void UpdateEngineSystems(std::int64_t elapsedMicroseconds)
	{
		for (auto& [type, system] : CreateEngineSystems()) {
			system->Update(elapsedMicroseconds);
		}
	}

	void WeatherEditorSystem::Update(std::int64_t)
	{
		if (lockedWeather == nullptr) {
			return;
		}
		RE::Sky* sky = RE::GetSkyState();
		if (sky == nullptr) {
			return;
		}
		// Comparing first limits the force call to frames where the sky's weather differs from the
		// locked one.
		if (sky->currentWeather != lockedWeather) {
			RE::SkyState_ForceWeather(sky, lockedWeather, true);
		}
	}
}
