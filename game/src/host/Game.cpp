// The game put together: the world made with its renderer and input, every
// part registered in the image in the order the game's layout takes, the
// default data loaded, and each frame's update. It stands above every other
// folder because it calls them all.
#include "game/World.h"

#include <atomic>

#include "defaults/DefaultsParts.h"
#include "game/ActorData.h"
#include "game/Actors.h"
#include "game/Display.h"
#include "game/Engine.h"
#include "game/Input.h"
#include "game/Renderer.h"
#include "image/ImageParts.h"
#include "input/InputParts.h"
#include "render/Atmosphere.h"
#include "render/RenderParts.h"
#include "scene/Objects.h"
#include "scene/SceneParts.h"
#include "world/WorldParts.h"

namespace game
{
	World::World(Image& image, Faults faults)
		: _image(image), _faults(std::move(faults)), _renderer(std::make_unique<Renderer>(*this)),
		  _input(std::make_unique<Input>(*this))
	{
		SetTheWorld(this);
	}

	World::~World() { SetTheWorld(nullptr); }

	void World::RegisterInImage()
	{
		RegisterServices(_image);
		RegisterTransformUpdate(_image);
		RegisterForms(_image, *this);
		RegisterSky(_image, *this);
		RegisterReferences(_image, *this);
		RegisterImports(_image);
		RegisterInput(_image, *this);
		RegisterPick(_image, *this);
		RegisterWater(_image, *this);
		// The stream's code first: the classes' tables point into it.
		RegisterNif(_image, *this);
		RegisterClasses(_image, *this);
		RegisterExtraData(_image, *this);
		RegisterShaders(_image, *this);
		RegisterEngine(_image, *this);
		RegisterDisplay(_image, *this);
		RegisterCameras(_image, *this);
		RegisterControls(_image, *this);
		RegisterFreeCamera(_image, *this);
		RegisterOverhead(_image);
		RegisterRenderTargets(_image);
		RegisterEditorIDMap(_image, *this);
		RegisterActors(_image, *this);
		RegisterActorData(_image, *this);
		RegisterBehaviorGraphs(_image);
		RegisterCombatTrees(_image, *this);
	}

	void World::LoadData()
	{
		LoadDefaultWorld(*this);
		UpdatePlayerCamera(*this);
		_dataLoaded = true;
	}

	void World::Update(double seconds)
	{
		// Game time runs TimeScale times faster than real time.
		RE::TESGlobal* hour = nullptr;
		RE::TESGlobal* scale = nullptr;
		for (RE::TESForm* form : dataHandler->GetFormArray(RE::FormType::Global)) {
			const char* text = form->GetFormEditorID();
			const std::string_view id = text != nullptr ? text : "";
			if (id == "GameHour") {
				hour = static_cast<RE::TESGlobal*>(form);
			} else if (id == "TimeScale") {
				scale = static_cast<RE::TESGlobal*>(form);
			}
		}
		// The overlay reads and edits the hour and the scale on the render
		// thread: each is taken and put back whole.
		if (hour != nullptr && scale != nullptr && !IsTimeFrozen()) {
			const auto passed = static_cast<float>(seconds * std::atomic_ref(scale->value).load(std::memory_order_relaxed) / 3600.0);
			float now = std::atomic_ref(hour->value).load(std::memory_order_relaxed) + passed;
			while (now >= 24.0f) {
				now -= 24.0f;
			}
			std::atomic_ref(hour->value).store(now, std::memory_order_relaxed);
			AdvanceWeather(*this, passed);
		}
		if (hour != nullptr) {
			const float now = std::atomic_ref(hour->value).load(std::memory_order_relaxed);
			NoteTimeOfDay(*this, now);
			NoteDayFraction(*this, now);
			NoteHour(now);
		}
		UpdateFreeCamera(*this);
		if (!_actorsOnOwnThread) {
			UpdateActors(LoadedActors(*this), _updates);
		}
		++_updates;
		RenderShaderPasses();
		// The game's own update of its flag-carrying object, with the call
		// that plug-ins patch.
		if (flagHolder != nullptr) {
			ApplyCallFlag(flagHolder, nullptr);
		}
	}
}
