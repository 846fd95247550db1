// The default world's records point at one another the way the game's data
// does: weathers at their image spaces, volumetric lighting, precipitation,
// sky statics and sounds; the interior cell at its image space, sky region,
// water and lighting template; water types at their image spaces, materials,
// sounds and spells. Some of those forms are changed by a later plug-in file.
#include "defaults/DefaultsParts.h"
#include "game/World.h"

namespace game
{
	namespace
	{
		template <class T>
		T* Get(World& world, std::uint32_t formID)
		{
			return static_cast<T*>(world.LookupForm(formID));
		}

		void AddSound(RE::TESWeather* weather, std::uint32_t soundFormID, std::uint32_t type)
		{
			auto* sound = static_cast<RE::TESWeather::WeatherSound*>(HeapAllocate(sizeof(RE::TESWeather::WeatherSound)));
			sound->soundFormID = soundFormID;
			sound->type = type;
			auto& head = weather->sounds.head;
			if (head.item == nullptr && head.next == nullptr) {
				head.item = sound;
				return;
			}
			auto* node = &head;
			while (node->next != nullptr) {
				node = node->next;
			}
			using Node = RE::BSSimpleList<RE::TESWeather::WeatherSound*>::Node;
			auto* added = static_cast<Node*>(HeapAllocate(sizeof(Node)));
			added->item = sound;
			added->next = nullptr;
			node->next = added;
		}

		void SetWeather(World& world, RE::TESWeather* weather, const std::uint32_t (&imageSpaces)[4],
			const std::uint32_t (&volumetricLighting)[4], std::uint32_t precipitation, std::initializer_list<std::uint32_t> skyStatics)
		{
			for (int time = 0; time < 4; ++time) {
				weather->imageSpaces[time] = world.LookupForm(imageSpaces[time]);
				weather->volumetricLighting[time] = world.LookupForm(volumetricLighting[time]);
			}
			weather->precipitation = world.LookupForm(precipitation);
			for (std::uint32_t id : skyStatics) {
				world.Append(weather->skyStatics, world.LookupForm(id));
			}
		}
	}

	void LinkDefaultRecords(World& world)
	{
		RE::TESFile* skyrim = world.file("Skyrim.esm");
		RE::TESFile* update = world.file("Update.esm");
		RE::TESFile* dawnguard = world.file("Dawnguard.esm");

		// Later files change a few records.
		world.SetFormFiles(world.LookupForm(0x0010A241), { skyrim, update });     // SkyrimOvercastRain
		world.SetFormFiles(world.LookupForm(0x0001A0E2), { skyrim, dawnguard });  // CaveImageSpace
		world.SetFormFiles(world.LookupForm(0x0001A7E6), { skyrim, update });     // LakeCalmWater
		world.CreateForm(RE::FormType::ImageSpace, 0x0200BD11, "DLC1SoulCairnImageSpace", { dawnguard });

		// Clear: one image space for every time of day.
		auto* clear = Get<RE::TESWeather>(world, 0x0000081A);
		SetWeather(world, clear, { 0xA4B9F, 0xA4B9F, 0xA4B9F, 0xA4B9F }, { 0x01001920, 0x01001920, 0x01001920, 0x01001920 }, 0,
			{ 0x1A340 });
		AddSound(clear, 0x0003C7B3, 2);  // AMBWindLP, wind

		// Overcast rain: rain, three sounds of which one id finds no form and one
		// finds a form that is no sound descriptor.
		auto* rain = Get<RE::TESWeather>(world, 0x0010A241);
		SetWeather(world, rain, { 0x164, 0xA4B9F, 0x0200BD11, 0x164 }, { 0x01001923, 0, 0, 0x01001923 }, 0x00108A45,
			{ 0x1A340, 0x1A341 });
		AddSound(rain, 0x0003C7B2, 1);  // AMBRainLP, precipitation
		AddSound(rain, 0x0003C7B3, 2);  // AMBWindLP, wind
		AddSound(rain, 0x00ABCDEF, 3);
		AddSound(rain, 0x0001A342, 0);  // a static

		// Storm snow: snow only.
		auto* snow = Get<RE::TESWeather>(world, 0x000C8220);
		SetWeather(world, snow, { 0xA4B9F, 0xA4B9F, 0xA4B9F, 0xA4B9F }, { 0, 0, 0, 0 }, 0x0010E3AA, {});

		// Water types.
		auto* defaultWater = Get<RE::TESWaterForm>(world, 0x00000018);
		defaultWater->imageSpace = world.LookupForm(0x164);
		defaultWater->materialType = world.LookupForm(0x12345);
		defaultWater->openSound = world.LookupForm(0x0003C7B3);
		defaultWater->contactSpell = world.LookupForm(0x0001B1C1);
		auto* lake = Get<RE::TESWaterForm>(world, 0x0001A7E6);
		lake->imageSpace = world.LookupForm(0x0200BD11);

		// The interior cell: image space, sky region and water in extra data,
		// and a lighting template.
		auto* room = Get<RE::TESObjectCELL>(world, 0x00016DF5);
		world.AddCellExtraForm(room, RE::ExtraDataType::kCellImageSpace, world.LookupForm(0x0001A0E2));
		world.AddCellExtraForm(room, RE::ExtraDataType::kCellSkyRegion, world.LookupForm(0x0001B0E3));
		world.AddCellExtraForm(room, RE::ExtraDataType::kCellWaterType, world.LookupForm(0x0001A7E6));
		room->lightingTemplate = world.LookupForm(0x0003B3D4);
	}
}
