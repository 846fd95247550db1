#pragma once
// The simulated game's state: its heap, string pool, forms, form store, sky,
// world, player and camera. One game runs per process, as on the real
// platform; the functions registered in the image reach it through World().

#include <RE/Skyrim.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/Faults.h"
#include "game/Image.h"

namespace game
{
	class World;
	class Input;
	class Renderer;
	World& TheWorld();
	struct FlagHolder;

	// Game hours between two weather changes the game makes by itself.
	inline constexpr float kHoursPerWeather = 2.0f;

	// The form id of the default world's cell with this editor id (the
	// interiors carry one: "VantorelTestRoom"), as the console finds a cell.
	std::optional<std::uint32_t> DefaultCellID(std::string_view editorID);

	// Scene-object classes the game makes objects of.
	enum class SceneClass
	{
		Node,              // NiNode: a named object
		StringExtraData,   // NiStringExtraData: a named extra data
		CollisionObject,   // NiCollisionObject: no name
	};

	// Slot counts of the game's virtual tables; unused slots trap.
	inline constexpr std::size_t kFormVTableSlots = 200;
	inline constexpr std::size_t kObjectVTableSlots = 64;

	// One call the game made around an overhead shot, with the shot's three
	// switch bytes as they stood when it was made (the call log keeps the
	// plug-in's writes in order with its calls).
	struct OverheadCall
	{
		std::string name;
		std::string argument;
		std::uint8_t clearTargetFlag{ 0 };  // g_OverheadClearTarget + 0x1C0
		std::uint8_t cameraFlag{ 0 };       // the player camera + 0x160
		std::uint8_t inputFlag{ 0 };        // the input-control object + 0x121
	};

	// The worldspace's cells: every coordinate in the rectangle has a cell,
	// loaded when it is first looked up.
	struct CellBounds
	{
		std::int16_t minX{ -80 };
		std::int16_t minY{ -80 };
		std::int16_t maxX{ 80 };
		std::int16_t maxY{ 80 };

		bool Contains(int x, int y) const { return x >= minX && x <= maxX && y >= minY && y <= maxY; }
	};

	class World
	{
	public:
		World(Image& image, Faults faults);
		~World();
		World(const World&) = delete;
		World& operator=(const World&) = delete;

		Image& image() { return _image; }
		Faults& faults() { return _faults; }

		// Registers every game function, virtual table and global in the image.
		void RegisterInImage();
		// Loads the game's data: plug-in files, forms (editor ids set through
		// each form's slot 51, as the game does), the sky, the world and player.
		void LoadData();
		bool dataLoaded() const { return _dataLoaded; }
		// One game update of `seconds` of real time.
		void Update(double seconds);

		// Game memory that lives as long as the game; zero-filled.
		void* AllocatePermanent(std::size_t size, std::size_t alignment = 16);
		template <class T>
		T* Create()
		{
			return static_cast<T*>(AllocatePermanent(sizeof(T), alignof(T) < 16 ? 16 : alignof(T)));
		}

		// Game-side helpers that the plug-in never calls directly.
		RE::TESForm* CreateForm(RE::FormType type, std::uint32_t formID, const char* editorID,
			std::initializer_list<RE::TESFile*> files = {});
		RE::TESObjectREFR* CreateReference(RE::TESForm* base, RE::TESObjectCELL* cell, std::uint32_t formID,
			RE::NiPoint3 position, std::initializer_list<RE::TESFile*> files = {});
		// Fills a form type with `count` forms (ids from `firstFormID` up, from
		// Skyrim.esm), each with the editor id `editorID(i)` set through its own
		// setter; for tests and benchmarks that need many forms of one type.
		void FillForms(RE::FormType type, std::uint32_t count, std::uint32_t firstFormID,
			const std::function<std::string(std::uint32_t)>& editorID);
		RE::TESFile* AddPluginFile(const char* name, std::uint8_t loadIndex);
		RE::TESFile* file(std::string_view name) const;
		void AppendForm(RE::FormType type, RE::TESForm* form);
		// Attaches a cell extra-data entry that holds a form (image space, sky
		// region or water type) at the front of the cell's list, under its lock.
		RE::BSExtraData* AddCellExtraForm(RE::TESObjectCELL* cell, RE::ExtraDataType type, RE::TESForm* form);
		// Moves the player into a cell: an interior becomes the loaded cell,
		// an exterior cell brings the loaded grid back.
		void MovePlayerTo(RE::TESObjectCELL* cell);
		// Replaces a form's list of defining files.
		void SetFormFiles(RE::TESForm* form, std::initializer_list<RE::TESFile*> files);
		// The form's load from one data file: its virtual slot 6.
		bool LoadFormFromFile(RE::TESForm* form, RE::TESFile* file);
		RE::TESForm* LookupForm(std::uint32_t formID) const;
		template <class T>
		void Append(RE::BSTArray<T>& array, const T& value);
		const std::uintptr_t* FormVTable(RE::FormType type) const { return _formVTables[static_cast<std::size_t>(type)]; }
		void SetFormVTable(RE::FormType type, const std::uintptr_t* table) { _formVTables[static_cast<std::size_t>(type)] = table; }
		const std::uintptr_t* ReferenceVTable() const { return _referenceVTable; }
		void SetReferenceVTable(const std::uintptr_t* table) { _referenceVTable = table; }

		// Singletons behind the image's pointer cells.
		RE::TESDataHandler* dataHandler{ nullptr };
		RE::Sky* sky{ nullptr };
		RE::TES* tes{ nullptr };
		RE::PlayerCharacter* player{ nullptr };
		RE::PlayerCamera* camera{ nullptr };
		RE::CombatBehaviorTrees* combatTrees{ nullptr };
		RE::BSReadWriteLock* formMapLock{ nullptr };

		// The game's renderer and input devices.
		Renderer& renderer() { return *_renderer; }
		Input& input() { return *_input; }

		// Reference handles: every reference gets one when it is created.
		RE::RefHandle HandleOf(const RE::TESObjectREFR* reference) const;
		RE::TESObjectREFR* LookupHandle(RE::RefHandle handle) const;
		// The reference's handle no longer names it (as when it is unloaded).
		void InvalidateHandle(const RE::TESObjectREFR* reference);

		// A counted scene object of the class, with the given name (null for none).
		RE::NiObject* CreateSceneObject(SceneClass type, const char* name);

		RE::Calendar* calendar{ nullptr };
		// What the sky took from the weather it applied last (when a weather is
		// forced, or the sky's weather changes): the precipitation it shows.
		const RE::TESWeather* appliedWeather{ nullptr };
		RE::TESForm* appliedPrecipitation{ nullptr };
		std::uint32_t weatherApplications{ 0 };

		// Counters the tests read.
		std::vector<std::pair<RE::TESObjectCELL*, bool>> waterRefreshes;
		// Each reference disabled (false) or enabled (true), in order.
		std::vector<std::pair<const RE::TESObjectREFR*, bool>> enableChanges;
		std::vector<const RE::NiRefObject*> destroyedSceneObjects;
		// Each call of a particle modifier's target setter (slot 41).
		std::vector<std::pair<RE::NiPSysModifier*, RE::NiParticleSystem*>> modifierTargetCalls;
		// Each call of the game's add-modifier function.
		std::vector<std::pair<RE::NiParticleSystem*, RE::NiPSysModifier*>> addModifierCalls;
		// Each call of the game's update-skip and direction setters.
		std::vector<std::pair<void*, std::uint16_t>> updateSkipCalls;
		std::vector<RE::NiPoint3> airFrictionDirectionCalls;
		std::vector<RE::NiPoint3> fieldDirectionCalls;
		// Each question a modifier controller's slot 60 was asked.
		std::vector<const RE::NiPSysModifier*> acceptModifierCalls;
		// Each call of a physics motion's set-mass (slot 3): the motion, the mass.
		std::vector<std::pair<const RE::hkpMotion*, float>> setMassCalls;
		// The material of each question for a material's feature number (slot 6).
		std::vector<const RE::BSShaderMaterial*> featureCalls;
		// Each call of a material's texture-set load (slot 8), and each path
		// the game's texture loader was given.
		struct LoadTextureSetCall
		{
			RE::BSShaderMaterial* material;
			RE::BSShaderTextureSet* set;
			const RE::NiSourceTexture* diffuse;  // what the lighting material held at 0x48 then
		};
		std::vector<LoadTextureSetCall> loadTextureSetCalls;
		std::vector<std::string> textureLoads;
		std::uint32_t forceWeatherCalls{ 0 };
		// The game's own weather changes (every kHoursPerWeather game hours).
		std::uint32_t weatherChanges{ 0 };
		std::uint32_t skyRefreshCalls{ 0 };
		// Entries the game's ExtraDataList_Add linked.
		std::uint32_t extraDataAdds{ 0 };
		std::uint32_t updateNodeCalls{ 0 };
		std::uint32_t streamsConstructed{ 0 };
		RE::NiUpdateData lastUpdateData{};
		// The object whose update the game runs every frame with a flag call.
		FlagHolder* flagHolder{ nullptr };
		// Calls of the game's string set and release (from any thread).
		std::atomic<std::uint32_t> fixedStringSets{ 0 };
		std::atomic<std::uint32_t> fixedStringReleases{ 0 };
		std::uint32_t quitSaveCalls{ 0 };
		// The editor id each form's data gives it, whether or not its type keeps it.
		std::unordered_map<std::uint32_t, std::string> dataEditorIDs;
		std::vector<RE::TESObjectREFR*> deletedReferences;
		// The game's own log lines, in order.
		std::vector<std::string> log;
		// Each call of the game's reference move, with whether it saw the
		// reference disabled, and of its scale.
		struct MoveToCall
		{
			RE::TESObjectREFR* reference;
			std::uint32_t target;
			RE::TESObjectCELL* cell;
			RE::TESForm* worldSpace;
			RE::NiPoint3 position;
			RE::NiPoint3 angle;
			bool sawDisabled;
			std::uint16_t scaleBefore;  // the reference's scale at the move
		};
		std::vector<MoveToCall> moveToCalls;
		std::vector<std::pair<RE::TESObjectREFR*, float>> setScaleCalls;
		// The cell the game keeps a reference in when it has no parent cell
		// (what the reference's slot 151 falls back on).
		std::unordered_map<const RE::TESObjectREFR*, RE::TESObjectCELL*> keptCells;

		// The overhead shot's side of the game: the call log, the pictures
		// the render-target manager saved (their names), whether it writes
		// them at all (long walks keep names only), and the worldspace's extent.
		std::vector<OverheadCall> overheadCalls;
		std::vector<std::string> savedPictures;
		bool savePictureFiles{ true };
		CellBounds cellBounds;
		// Locks taken for reading, while recordReadLocks is set: (lock, taken).
		std::vector<std::pair<const RE::BSReadWriteLock*, bool>> readLocks;
		bool recordReadLocks{ false };

		// While set, Update leaves the actors to a thread of their own.
		void SetActorsOnOwnThread(bool own) { _actorsOnOwnThread = own; }

		// Puts a cell into the current worldspace's map of loaded cells.
		void AddLoadedCell(RE::TESObjectCELL* cell);
		// The worldspace's cell at (x, y), loaded on first use; null outside.
		RE::TESObjectCELL* LookupCell(std::int16_t x, std::int16_t y);

	private:
		Image& _image;
		Faults _faults;
		bool _dataLoaded{ false };
		std::uint64_t _updates{ 0 };
		bool _actorsOnOwnThread{ false };
		std::mutex _permanentLock;
		std::vector<std::unique_ptr<std::uint8_t[]>> _permanent;
		std::unordered_map<std::uint32_t, RE::TESForm*> _forms;
		std::vector<RE::TESFile*> _files;
		const std::uintptr_t* _formVTables[RE::kFormTypeCount]{};
		const std::uintptr_t* _referenceVTable{ nullptr };
		std::unique_ptr<Renderer> _renderer;
		std::unique_ptr<Input> _input;
		mutable std::mutex _handleLock;
		std::unordered_map<RE::RefHandle, RE::TESObjectREFR*> _handles;
		std::unordered_map<const RE::TESObjectREFR*, RE::RefHandle> _handleOf;
		RE::RefHandle _nextHandle{ 0x00100001 };
	};

	// Game-heap functions, used by the game's own arrays too.
	void* HeapAllocate(std::size_t size);
	void HeapFree(void* block);

	template <class T>
	void World::Append(RE::BSTArray<T>& array, const T& given)
	{
		const T value = given;  // `given` may be an element of this array
		if (array.size == array.capacity) {
			const std::uint32_t grown = array.capacity == 0 ? 8 : array.capacity * 2;
			auto* data = static_cast<T*>(HeapAllocate(sizeof(T) * grown));
			for (std::uint32_t i = 0; i < array.size; ++i) {
				data[i] = array.data[i];
			}
			HeapFree(array.data);
			array.data = data;
			array.capacity = grown;
		}
		array.data[array.size++] = value;
	}
}
