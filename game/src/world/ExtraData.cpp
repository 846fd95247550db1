// Extra data of cells: the entry classes the game attaches to a cell, each
// with its own virtual table whose slot 1 tells the entry's type, and the
// game's own addition of an entry to a list.
#include "world/WorldParts.h"
#include "image/Traps.h"
#include "game/World.h"

namespace game
{
	namespace
	{
		template <RE::ExtraDataType Type>
		std::uint32_t EntryType(const RE::BSExtraData*)
		{
			return static_cast<std::uint32_t>(Type);
		}

		template <RE::ExtraDataType Type>
		const std::uintptr_t* EntryTable(Image& image)
		{
			auto slots = detail::Traps<kObjectVTableSlots>();
			slots[RE::BSExtraData::kGetType] = reinterpret_cast<const void*>(&EntryType<Type>);
			return image.AddVTable(0, slots);
		}

		const std::uintptr_t* g_imageSpaceTable = nullptr;
		const std::uintptr_t* g_skyRegionTable = nullptr;
		const std::uintptr_t* g_waterTypeTable = nullptr;

		// Every entry class that holds one form keeps it just after the header.
		struct FormEntry : RE::BSExtraData
		{
			RE::TESForm* form;  // 10
		};
		static_assert(offsetof(FormEntry, form) == offsetof(RE::ExtraCellImageSpace, imageSpace));
		static_assert(offsetof(FormEntry, form) == offsetof(RE::ExtraCellSkyRegion, skyRegion));
		static_assert(offsetof(FormEntry, form) == offsetof(RE::ExtraCellWaterType, water));

		// Links the entry at the list's head and marks its type present, as
		// one change under the list's write lock.
		RE::BSExtraData* ExtraDataList_Add(RE::ExtraDataList* list, RE::BSExtraData* entry)
		{
			const std::uint32_t type = entry->GetType();
			LockWrite(&list->lock);
			if (list->presence == nullptr) {
				list->presence = TheWorld().Create<RE::PresenceBitfield>();
			}
			if (type / 8 < sizeof(list->presence->bits)) {
				list->presence->bits[type / 8] |= static_cast<std::uint8_t>(1u << (type % 8));
			}
			entry->next = list->data;
			list->data = entry;
			UnlockWrite(&list->lock);
			++TheWorld().extraDataAdds;
			return entry;
		}
	}

	void RegisterExtraData(Image& image, World&)
	{
		image.AddFunction(RE::ID::ExtraDataList_Add, reinterpret_cast<const void*>(&ExtraDataList_Add));
		g_imageSpaceTable = EntryTable<RE::ExtraDataType::kCellImageSpace>(image);
		g_skyRegionTable = EntryTable<RE::ExtraDataType::kCellSkyRegion>(image);
		g_waterTypeTable = EntryTable<RE::ExtraDataType::kCellWaterType>(image);
	}

	RE::BSExtraData* World::AddCellExtraForm(RE::TESObjectCELL* cell, RE::ExtraDataType type, RE::TESForm* form)
	{
		const std::uintptr_t* table = nullptr;
		switch (type) {
		case RE::ExtraDataType::kCellImageSpace:
			table = g_imageSpaceTable;
			break;
		case RE::ExtraDataType::kCellSkyRegion:
			table = g_skyRegionTable;
			break;
		case RE::ExtraDataType::kCellWaterType:
			table = g_waterTypeTable;
			break;
		default:
			return nullptr;
		}
		auto* entry = static_cast<FormEntry*>(HeapAllocate(sizeof(FormEntry)));
		entry->vtbl = table;
		entry->form = form;

		RE::ExtraDataList& list = cell->extraList;
		LockWrite(&list.lock);
		if (list.presence == nullptr) {
			list.presence = Create<RE::PresenceBitfield>();
		}
		const auto number = static_cast<std::uint32_t>(type);
		list.presence->bits[number / 8] |= static_cast<std::uint8_t>(1u << (number % 8));
		entry->next = list.data;
		list.data = entry;
		UnlockWrite(&list.lock);
		return entry;
	}
}
