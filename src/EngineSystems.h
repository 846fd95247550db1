#pragma once
// Engine systems: small services the frame loop updates every presented
// frame, whether or not the editor is shown, kept in one registry keyed by
// their type. The camera system adds controls to the game's free camera; the
// weather system forces a locked weather back onto the sky.

#include <RE/Skyrim.h>

#include <cstdint>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

namespace VTL
{
	class EngineSystem
	{
	public:
		virtual ~EngineSystem() = default;
		// Elapsed time since the previous frame.
		virtual void Update(std::int64_t elapsedMicroseconds) = 0;
		// A third operation that no system uses and nothing calls.
		virtual void Reserved() {}
	};

	class WeatherEditorSystem : public EngineSystem
	{
	public:
		// While a weather is locked, puts it back whenever the sky has another.
		void Update(std::int64_t elapsedMicroseconds) override;

		// Set and cleared by the weather panel's lock; forms live as long as the game.
		RE::TESWeather* lockedWeather{ nullptr };
	};

	using EngineSystemRegistry = std::unordered_map<std::type_index, std::unique_ptr<EngineSystem>>;

	// The registry, built at its first use (normally the first presented
	// frame) and never again: its camera system installs the free-camera
	// replacements, which must go in once. Render thread only.
	EngineSystemRegistry& CreateEngineSystems();

	// The system of type T, or null.
	template <class T>
	T* GetSystem()
	{
		auto& registry = CreateEngineSystems();
		const auto found = registry.find(std::type_index(typeid(T)));
		return found != registry.end() ? static_cast<T*>(found->second.get()) : nullptr;
	}

	// Every system's Update, in the registry's order.
	void UpdateEngineSystems(std::int64_t elapsedMicroseconds);
}
