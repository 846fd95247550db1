// The free camera on the game's threads: its input thread processes the roll
// buttons through the replacement while its own thread takes the camera's
// rotation, with the roll, every frame.
#include <gtest/gtest.h>

#include <game/Cameras.h>
#include <game/FreeCamera.h>
#include <game/Input.h>


#include "CameraSystem.h"
#include "EngineSystems.h"
#include "KitFixture.h"

class FreeCameraThreads : public vtltest::KitFixture
{
};

TEST_F(FreeCameraThreads, TheRollIsWrittenByButtonsAndReadByTheRotationOnOtherThreads)
{
	VTL::CreateEngineSystems();
	game::SetFreeCameraActive(true);
	game::Input& input = host->input();

	constexpr int kFrames = 240;
	game::Host::FrameHooks hooks;
	int presses = 0;
	hooks.beforeFrame = [&](int frame) {
		// Q ("Favorites") pressed on even frames, released on odd ones.
		input.SetKey(0x10, frame % 2 == 0);
		presses += frame % 2 == 0 ? 1 : 0;
	};
	host->SetFrameHooks(std::move(hooks));
	host->RunThreaded(kFrames);
	host->SetFrameHooks({});
	input.SetKey(0x10, false);
	input.Poll(1.0 / 60.0);
	host->RunFrames(1);

	// Each press adds 0.05, and so does each repeat while the key is held.
	const float roll = VTL::CameraSystem::extraRollAngle.load();
	EXPECT_GE(roll, 0.05f * static_cast<float>(presses) - 1e-3f);
	// The last frame's rotation carries it.
	const RE::NiQuaternion expected = game::QuaternionFromMatrix(game::MatrixFromEulerAngles(0.0f, 0.0f, roll));
	EXPECT_FLOAT_EQ(game::TheFreeCamera().rotation.w, expected.w);
	EXPECT_FLOAT_EQ(game::TheFreeCamera().rotation.y, expected.y);
}
