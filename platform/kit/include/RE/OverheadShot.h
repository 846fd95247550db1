#pragma once
// What the game does around an overhead picture: calls and switches whose
// meaning is the game's own (named here by where they are used), and its
// render-target manager, which saves what it rendered as an image file.

#include <cstddef>
#include <cstdint>

namespace RE
{
	struct PlayerCamera;
	struct PlayerCharacter;

	// The object whose byte at 0x1C0 is cleared before a shot.
	struct OverheadClearTarget
	{
		std::uint8_t pad000[0x1C0];  // 000
		std::uint8_t flag;           // 1C0
		std::uint8_t pad1C1[0x3F];   // 1C1

		static OverheadClearTarget* GetSingleton();
	};
	static_assert(offsetof(OverheadClearTarget, flag) == 0x1C0);

	// The byte that decides whether the gated call is made (made when 0).
	std::uint8_t* GetOverheadGateFlag();

	void OverheadShot_CameraCall(PlayerCamera* camera);
	void OverheadShot_GatedCall();
	void OverheadShot_PlayerCall90(PlayerCharacter* player, float value);
	void OverheadShot_PlayerCall0(PlayerCharacter* player, float value);

	struct BSGraphicsRenderTargetManager
	{
		std::uint8_t pad00[0x40];

		static BSGraphicsRenderTargetManager* GetSingleton();
	};

	// Saves render target `target` under `fileName` (relative to the working
	// folder) in `format` (3: PNG).
	void RenderTargetManager_SaveToFile(BSGraphicsRenderTargetManager* manager, std::uint32_t target, const char* fileName,
		std::uint32_t format);
}
