/*
 * Photographs a range of cells from high above, one square block of cells per picture. StartBuild
 * sets the first block and the view, and each later call of Process applies the view and, once the
 * interval has passed, moves the work on by one step. A step saves the picture prepared by the
 * step before, then prepares the next and advances. The delay gives the game time to draw the new
 * place, and it means that a file's name is chosen one step before the file is written.
 */
#include "Utils/OverheadBuilder.h"

#include <RE/Skyrim.h>
#include <SKSE/Logger.h>
#include <Windows.h>

#include <fmt/format.h>

#include "GameHelpers.h"

namespace VTL
{
	namespace
	{
		constexpr float kCellSize = 4096.0f;
		constexpr float kShotHeight = 50000.0f;
		// The reference's base form type at +0x1A; 43 is NPC.
		constexpr RE::FormType kNPCType = RE::FormType::NPC;
		// Extra data of type 109: bit 0x20 of the presence bits' byte 13.
		constexpr std::size_t kObstacleByte = 13;
		// Type 109 lies in byte 109 / 8 = 13 with 5 left over, and 1 << 5 is 0x20.
		constexpr std::uint8_t kObstacleBit = 0x20;
		constexpr std::uint32_t kRenderTarget = 0;
		constexpr std::uint32_t kPngFormat = 3;

		// The steady clock in nanoseconds: the performance counter.
		std::int64_t SteadyNanoseconds()
		{
			LARGE_INTEGER count{};
			LARGE_INTEGER frequency{};
			QueryPerformanceCounter(&count);
			QueryPerformanceFrequency(&frequency);
			if (frequency.QuadPart <= 0) {
				return 0;
			}
			// Whole seconds and the rest are scaled apart, because count * 1,000,000,000 would
			// overflow 64 bits after about 922 seconds at 10 MHz. At that rate a count of
			// 25,000,000 gives 2 seconds and a rest of 5,000,000, together 2,500,000,000 ns.
			const std::int64_t seconds = count.QuadPart / frequency.QuadPart;
			const std::int64_t rest = count.QuadPart % frequency.QuadPart;
			return seconds * 1'000'000'000 + rest * 1'000'000'000 / frequency.QuadPart;
		}

		RE::TESObjectCELL* FindCell(CellCoordinates at)
		{
			RE::TES* tes = RE::TES::GetSingleton();
			auto* worldSpace = tes != nullptr ? static_cast<RE::TESWorldSpace*>(tes->worldSpace) : nullptr;
			if (worldSpace == nullptr) {
				return nullptr;
			}
			// The world space's own map is tried first, and the game's lookup only for a cell that
			// is not in it.
			if (RE::TESObjectCELL* cell = RE::CellCoordMap_find(&worldSpace->cellMap, RE::CellCoordKey(at.x, at.y))) {
				return cell;
			}
			return RE::WorldSpace_LookupCell(worldSpace, at.x, at.y);
		}

		// A clear sky for the shot: the weather "SkyrimClear" with its fog
		// pushed away and its image spaces' eye adaptation fast, forced on
		// the sky. The record is changed in place, not recorded.
		void ForceClearWeather()
		{
			RE::Sky* sky = RE::GetSkyState();
			RE::EditorIDFormMap* map = RE::GetEditorIDFormMap();
			if (map == nullptr) {
				return;
			}
			RE::BSFixedString key;
			RE::BSFixedString_Set(&key, "SkyrimClear");
			RE::TESForm* form = RE::EditorIDMap_find(map, key);
			// The key is released before the returns below, so none of them leaves its count
			// behind.
			RE::BSFixedString_Release(&key);
			// Another kind of form under that id has no weather's layout.
			if (form == nullptr || form->GetFormType() != RE::FormType::Weather) {
				return;
			}
			auto* weather = static_cast<RE::TESWeather*>(form);
			// A million units is twenty times the shot height, so the ground lies well in front of
			// the fog.
			weather->fogDayNear = 1000000.0f;
			weather->fogDayFar = 1000000.0f;
			for (RE::TESForm* imageSpace : weather->imageSpaces) {
				if (imageSpace != nullptr) {
					static_cast<RE::TESImageSpace*>(imageSpace)->data.hdr.eyeAdaptSpeed = 100.0f;
				}
			}
			if (sky != nullptr) {
				RE::SkyState_ForceWeather(sky, weather, false);
			}
		}
	}

	OverheadBuilder& OverheadBuilder::GetSingleton()
	{
		static OverheadBuilder builder;
		return builder;
	}

	void OverheadBuilder::StartBuild()
	{
		active = true;
		// Lets the first step run without waiting and without saving, as no picture is prepared
		// yet.
		firstShot = true;
		// The current cell is the centre of a block. With minCell.x at -10 and halfGrid 2 it
		// starts at -8, and the block covers -10 to -6.
		currentCell = { static_cast<std::int16_t>(minCell.x + halfGrid), static_cast<std::int16_t>(minCell.y + halfGrid) };
		// Half the width of a block: halfGrid 2 gives 4096 * 2 + 2048 = 10240, so the view spans
		// 20480 units, five cells of 4096.
		const float extent = static_cast<float>(4096 * halfGrid + 2048);
		frustumLeft = -extent;
		frustumBottom = -extent;
		frustumRight = extent;
		frustumTop = extent;
		orthographic = true;
	}

	void OverheadBuilder::LinkFrustum()
	{
		RE::PlayerCamera* camera = RE::PlayerCamera::GetSingleton();
		RE::NiCamera* node = camera != nullptr ? GetCameraNode(camera) : nullptr;
		if (node == nullptr) {
			return;
		}
		RE::NiFrustum& frustum = node->viewFrustum;
		// A requested capture copies the camera's view into the builder once; all other calls
		// write the builder's values to the camera. Process comes here before it tests active, so
		// the values apply outside a build too.
		if (captureFrustum) {
			frustumLeft = frustum.left;
			frustumRight = frustum.right;
			frustumTop = frustum.top;
			frustumBottom = frustum.bottom;
			frustumNear = frustum.nearPlane;
			frustumFar = frustum.farPlane;
			orthographic = frustum.orthographic;
			captureFrustum = false;
			return;
		}
		frustum.left = frustumLeft;
		frustum.right = frustumRight;
		frustum.top = frustumTop;
		frustum.bottom = frustumBottom;
		frustum.nearPlane = frustumNear;
		frustum.farPlane = frustumFar;
		frustum.orthographic = orthographic;
	}

	void OverheadBuilder::Process(std::int64_t)
	{
		LinkFrustum();
		if (!active) {
			return;
		}
		// The clock counts nanoseconds, so shotInterval is in microseconds: 500,000 waits half a
		// second.
		if (!firstShot && SteadyNanoseconds() - lastShotTime < shotInterval * 1000) {
			return;
		}
		SKSE::log::info("{} {}", currentCell.x, currentCell.y);
		// A place without a cell is passed over. The prepared picture keeps its name until a later
		// step saves it, and lastShotTime stays as it was, so the next call need not wait again.
		if (RE::TESObjectCELL* cell = FindCell(currentCell)) {
			if (firstShot) {
				firstShot = false;
			} else {
				// Must come before the new name and SetUpShot, which replace the name and the
				// scene of the picture being saved.
				RE::RenderTargetManager_SaveToFile(RE::BSGraphicsRenderTargetManager::GetSingleton(), kRenderTarget,
					pendingFileName.c_str(), kPngFormat);
			}
			// Advance sets finished on leaving the last block, and the build stops only here,
			// after the last picture has been saved.
			if (finished) {
				finished = false;
				active = false;
			}
			pendingFileName = fmt::format("overhead_{}_{}.png", currentCell.x, currentCell.y);
			SetUpShot(cell);
		}
		Advance();
	}

	void OverheadBuilder::SetUpShot(RE::TESObjectCELL* cell)
	{
		RE::PlayerCamera* camera = RE::PlayerCamera::GetSingleton();
		RE::PlayerCharacter* player = RE::PlayerCharacter::GetSingleton();
		// The input stays with the game, as while the editor is shown.
		if (RE::InputControlState* control = RE::InputControlState::GetSingleton()) {
			control->ignoreKeyboardMouse = 1;
		}
		RE::OverheadClearTarget::GetSingleton()->flag = 0;
		RE::OverheadShot_CameraCall(camera);
		RE::TES_SetObjectTypeVisible(RE::TES::GetSingleton(), static_cast<std::uint32_t>(RE::ObjectType::Actor), false, 0);
		if (camera != nullptr) {
			camera->unk160 = 0;
		}
		if (*RE::GetOverheadGateFlag() == 0) {
			RE::OverheadShot_GatedCall();
		}
		// The player enters the cell first and is placed above its centre further down.
		RE::MoveReferenceToCell(player, nullptr, cell);
		SOverheadBuilder::DisableObstacles();

		// Taken after the move, so time spent moving does not count towards the interval.
		lastShotTime = SteadyNanoseconds();

		if (player != nullptr) {
			const RE::TESObjectCELL::ExteriorData* data = cell->exteriorData;
			// Without exterior data the corner comes from the coordinates: cell -8 starts at
			// -32768, and its centre is at -30720.
			const float originX = data != nullptr ? data->worldX : static_cast<float>(currentCell.x) * kCellSize;
			const float originY = data != nullptr ? data->worldY : static_cast<float>(currentCell.y) * kCellSize;
			player->SetPosition({ originX + kCellSize / 2, originY + kCellSize / 2, kShotHeight });
			RE::OverheadShot_PlayerCall90(player, 90.0f);
			RE::OverheadShot_PlayerCall0(player, 0.0f);
		}
		// Set for each shot, since game time runs on between shots and would change the light.
		SetGameHour(shootingHour);
		ForceClearWeather();
	}

	void OverheadBuilder::Advance()
	{
		// The width of a block, so that neighbours meet without overlap. With halfGrid 2,
		// minCell.y -10 and maxCell.y 4, y takes -8, -3 and 2; the next value, 7, is past the
		// limit, so y returns to -8 and x moves on by 5.
		const auto step = static_cast<std::int16_t>(2 * halfGrid + 1);
		currentCell.y = static_cast<std::int16_t>(currentCell.y + step);
		if (currentCell.y > maxCell.y) {
			currentCell.y = static_cast<std::int16_t>(minCell.y + halfGrid);
			currentCell.x = static_cast<std::int16_t>(currentCell.x + step);
			if (currentCell.x > maxCell.x) {
				finished = true;
			}
		}
	}

	void SOverheadBuilder::DisableObstacles()
	{
		RE::TES* tes = RE::TES::GetSingleton();
		if (tes == nullptr) {
			return;
		}
		tes->ForEachReference([](RE::TESObjectREFR& reference) {
			// Nothing tells what a reference without a base is.
			if (reference.baseObject == nullptr) {
				return RE::BSContainer_ForEachResult::kContinue;
			}
			if (reference.baseObject->GetFormType() == kNPCType) {
				reference.Disable();
				return RE::BSContainer_ForEachResult::kContinue;
			}
			bool obstacle = false;
			{
				// The lock covers only the bit test and is released before Disable is called on
				// the reference. A null presence means that no bit is set.
				RE::BSReadLockGuard guard(reference.extraList.lock);
				const RE::PresenceBitfield* presence = reference.extraList.presence;
				obstacle = presence != nullptr && (presence->bits[kObstacleByte] & kObstacleBit) != 0;
			}
			if (obstacle) {
				reference.Disable();
			}
			return RE::BSContainer_ForEachResult::kContinue;
		});
	}
}
