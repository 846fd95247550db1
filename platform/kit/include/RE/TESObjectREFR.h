#pragma once
// Placed references, the player, and cells.

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "RE/BSTArray.h"
#include "RE/ExtraDataList.h"
#include "RE/LightingData.h"
#include "RE/NiMath.h"
#include "RE/NiObject.h"
#include "RE/TESForm.h"

namespace RE
{
	struct NiAVObject;
	struct TESObjectCELL;

	struct TESObjectREFR : TESForm
	{
		enum VSlot : std::size_t
		{
			kGet3D = 112,
			kDisable = 137,
			kGetSaveParentCell = 151,
			kSetPosition = 169,  // (position, 0)
		};
		// The reference's count lives in the low 10 bits of the word at 0x28.
		static constexpr std::uint32_t kRefCountMask = 0x3FF;

		VTable handleVtbl;               // 20
		std::uint32_t handleRefCount;    // 28  changed atomically
		std::uint32_t pad2C;             // 2C
		VTable animationEventSinkVtbl;   // 30  BSTEventSink<BSAnimationGraphEvent>
		VTable graphHolderVtbl;          // 38  IAnimationGraphManagerHolder
		TESForm* baseObject;             // 40
		NiPoint3 angle;                  // 48
		NiPoint3 position;               // 54
		TESObjectCELL* parentCell;       // 60
		NiAVObject* loaded3D;            // 68  what slot 112 returns in the game's own implementation
		ExtraDataList extraList;         // 70
		std::uint64_t pad88;             // 88
		std::uint16_t refScale;          // 90  percent: 100 is 1.0
		std::uint16_t pad92;             // 92
		std::uint32_t pad94;             // 94

		NiAVObject* Get3D() const { return VCall<NiAVObject*>(const_cast<TESObjectREFR*>(this), kGet3D); }
		void Disable() { VCall<void>(this, kDisable); }
		void SetPosition(const NiPoint3& where) { VCall<void>(this, kSetPosition, &where, std::uint64_t{ 0 }); }
		void Enable();
		// The parent cell, or else the cell the game keeps the reference in.
		TESObjectCELL* GetSaveParentCell() const { return VCall<TESObjectCELL*>(const_cast<TESObjectREFR*>(this), kGetSaveParentCell); }

		std::uint32_t IncRefCount();
		// A release that leaves the count at 0 hands the reference to the game.
		std::uint32_t DecRefCount();
	};
	static_assert(offsetof(TESObjectREFR, handleRefCount) == 0x28);
	static_assert(offsetof(TESObjectREFR, animationEventSinkVtbl) == 0x30);
	static_assert(offsetof(TESObjectREFR, graphHolderVtbl) == 0x38);
	static_assert(offsetof(TESObjectREFR, baseObject) == 0x40);
	static_assert(offsetof(TESObjectREFR, parentCell) == 0x60);
	static_assert(offsetof(TESObjectREFR, extraList) == 0x70);
	static_assert(offsetof(TESObjectREFR, extraList) + offsetof(ExtraDataList, presence) == 0x78);
	static_assert(offsetof(TESObjectREFR, extraList) + offsetof(ExtraDataList, lock) == 0x80);
	static_assert(offsetof(TESObjectREFR, angle) == 0x48);
	static_assert(offsetof(TESObjectREFR, position) == 0x54);
	static_assert(offsetof(TESObjectREFR, refScale) == 0x90);
	static_assert(sizeof(TESObjectREFR) == 0x98);

	void TESObjectREFR_Enable(TESObjectREFR* reference);
	// The game's move of a reference: `target` is a handle (0 for none), the
	// cell null to stay where it is; position and angle (radians) are copied.
	void TESObjectREFR_MoveTo(TESObjectREFR* reference, const std::uint32_t* target, TESObjectCELL* cell, TESForm* worldSpace,
		const NiPoint3& position, const NiPoint3& angle);
	// The game's scale of a reference (1.0 for its own size).
	void TESObjectREFR_SetScale(TESObjectREFR* reference, float scale);

	struct PlayerCharacter : TESObjectREFR
	{
		std::uint8_t body[0x100];  // 88

		static PlayerCharacter* GetSingleton();
	};

	// The water of a loaded cell, as far as reloading water objects reaches
	// into it; the game's meaning of these fields is its own.
	struct WaterObject
	{
		std::uint8_t pad00[0x40];    // 00
		NiRefObject* shape;          // 40  counted
	};
	static_assert(offsetof(WaterObject, shape) == 0x40);

	struct WaterObjectHolder
	{
		std::uint8_t pad00[0x10];    // 00
		WaterObject* object;         // 10
	};
	static_assert(offsetof(WaterObjectHolder, object) == 0x10);

	struct CellWaterData
	{
		std::uint8_t pad000[0x118];   // 000
		WaterObjectHolder* objects;   // 118
		std::uint8_t pad120[0x4];     // 120
		std::uint16_t objectCount;    // 124
		std::uint16_t pad126;         // 126
	};
	static_assert(offsetof(CellWaterData, objects) == 0x118);
	static_assert(offsetof(CellWaterData, objectCount) == 0x124);

	struct LoadedCellData
	{
		std::uint64_t pad00;          // 00
		CellWaterData* water;         // 08
	};
	static_assert(offsetof(LoadedCellData, water) == 0x08);

	struct TESObjectCELL : TESForm
	{
		enum CellFlags : std::uint16_t
		{
			kInterior = 0x1,
			kHasWater = 0x2,
			kShowSky = 0x80,
			kUseSkyLighting = 0x100,
		};

		struct ExteriorData
		{
			std::int32_t gridX;       // 00
			std::int32_t gridY;       // 04
			std::uint8_t pad08[0x10]; // 08
			float worldX;             // 18
			float worldY;             // 1C
		};

		std::uint64_t pad20;                  // 20
		BSFixedString fullName;               // 28  the "Name" field
		std::uint8_t pad30[0x10];             // 30
		std::uint16_t cellFlags;              // 40
		std::uint16_t cellGameFlags;          // 42
		std::uint32_t cellState;              // 44
		ExtraDataList extraList;              // 48
		// An interior cell points to its lighting, an exterior cell to its
		// grid data, in the same field.
		union
		{
			LightingDataBlock* lighting;      // 60  interior
			ExteriorData* exteriorData;       // 60  exterior
		};
		std::uint8_t pad68[0x18];             // 68
		BSTArray<TESObjectREFR*> references;  // 80  loaded references of the cell
		std::uint8_t pad98[0xE0 - 0x98];      // 98
		std::uint32_t waterStateE0;           // E0
		std::uint8_t padE4[0xF8 - 0xE4];      // E4
		std::uint32_t waterStateF8;           // F8
		std::uint8_t padFC[0x110 - 0xFC];     // FC
		std::uint32_t waterState110;          // 110
		std::uint8_t pad114[0x120 - 0x114];   // 114
		TESForm* worldSpace;                  // 120  exterior cells
		LoadedCellData* loadedData;           // 128
		TESForm* lightingTemplate;            // 130

		bool IsInterior() const { return (cellFlags & kInterior) != 0; }
		bool HasWater() const { return (cellFlags & kHasWater) != 0; }
	};
	static_assert(offsetof(TESObjectCELL, fullName) == 0x28);
	static_assert(offsetof(TESObjectCELL, cellFlags) == 0x40);
	static_assert(offsetof(TESObjectCELL, lighting) == 0x60);
	static_assert(offsetof(TESObjectCELL, exteriorData) == 0x60);
	static_assert(offsetof(TESObjectCELL, extraList) == 0x48);
	static_assert(offsetof(TESObjectCELL, lightingTemplate) == 0x130);
	static_assert(offsetof(TESObjectCELL, waterStateE0) == 0xE0);
	static_assert(offsetof(TESObjectCELL, waterStateF8) == 0xF8);
	static_assert(offsetof(TESObjectCELL, waterState110) == 0x110);
	static_assert(offsetof(TESObjectCELL, worldSpace) == 0x120);
	static_assert(offsetof(TESObjectCELL, loadedData) == 0x128);
	static_assert(offsetof(TESObjectCELL::ExteriorData, worldX) == 0x18);
	static_assert(sizeof(TESObjectCELL) == 0x138);
}
