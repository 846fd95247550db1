#pragma once
// The player camera: its root scene node, whose first child is the camera,
// and its two fields of view in degrees.

#include <cstddef>
#include <cstdint>

#include "RE/VCall.h"

namespace RE
{
	struct NiNode;

	struct PlayerCamera
	{
		VTable vtbl;                   // 000
		std::uint8_t pad008[0x18];     // 008
		NiNode* cameraRoot;            // 020
		std::uint8_t pad028[0x114];    // 028
		float worldFieldOfView;        // 13C  degrees
		float firstPersonFieldOfView;  // 140  degrees
		std::uint8_t pad144[0x1C];     // 144
		std::uint8_t unk160;           // 160
		std::uint8_t pad161[0x1F];     // 161

		static PlayerCamera* GetSingleton();
	};
	static_assert(offsetof(PlayerCamera, cameraRoot) == 0x20);
	static_assert(offsetof(PlayerCamera, worldFieldOfView) == 0x13C);
	static_assert(offsetof(PlayerCamera, firstPersonFieldOfView) == 0x140);
	static_assert(offsetof(PlayerCamera, unk160) == 0x160);
}
