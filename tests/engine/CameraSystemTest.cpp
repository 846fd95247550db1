// The camera system's replacements, run by the game's own free camera: its
// input handling calls the filter and the button processing through their
// table, its frame takes the rotation through the state's table.
#include <gmock/gmock.h>

#include <game/Cameras.h>
#include <game/FreeCamera.h>
#include <game/Input.h>

#include <cmath>

#include "CameraSystem.h"
#include "EngineSystems.h"
#include "Gui.h"
#include "KitFixture.h"

using VTL::CameraSystem;

namespace
{
	class FreeCameraTest : public vtltest::KitFixture
	{
	protected:
		void SetUp() override
		{
			KitFixture::SetUp();
			VTL::CreateEngineSystems();
			game::SetFreeCameraActive(true);
		}

		static game::FreeCamera& Camera() { return game::TheFreeCamera(); }

		// The game hands one button event to the free camera.
		static void Send(const char* userEvent, float value, float held = 0.0f)
		{
			game::GameButtonEvent button(userEvent, value, held);
			game::HandleFreeCameraEvent(&button.event);
		}

		static bool Filter(const char* userEvent)
		{
			game::GameButtonEvent button(userEvent, 1.0f);
			return RE::VCall<bool>(Camera().handler, RE::FreeCameraInputHandler::kCanProcess, &button.event);
		}

		static float Roll() { return CameraSystem::extraRollAngle.load(); }

		// Presses and releases a key of the game's keyboard.
		void Tap(std::uint32_t scanCode)
		{
			host->input().SetKey(scanCode, true);
			host->input().Poll(1.0 / 60.0);
			host->input().SetKey(scanCode, false);
			host->input().Poll(1.0 / 60.0);
		}

		RE::PlayerCamera& Player() { return *world().camera; }
	};

	struct FilterCase
	{
		const char* name;
		bool taken;
	};
}

TEST_F(FreeCameraTest, TheFilterTakesItsNamesWholeIgnoringCaseAndNothingElse)
{
	const FilterCase cases[] = {
		{ "Zoom In", true }, { "ZOOM IN", true }, { "zoom in", true }, { "Zoom", false }, { "Zoom In ", false },
		{ "Zoom Out", true }, { "Run", true }, { "WorldZUp", true }, { "worldzdown", true }, { "CameraZUp", true },
		{ "CAMERAZDOWN", true }, { "LockToZPlane", true }, { "Favorites", true }, { "activate", true },
		// The game's own filter takes these; the replacement does not.
		{ "Forward", false }, { "Strafe Left", false }, { "Look", false }, { "", false },
	};
	for (const FilterCase& c : cases) {
		EXPECT_EQ(Filter(c.name), c.taken) << '"' << c.name << '"';
	}
	EXPECT_EQ(Camera().ownFilterCalls, 0u);  // the previous filter is never called
}

TEST_F(FreeCameraTest, WithTheEditorShownTheCameraTakesNoEvent)
{
	VTL::Gui::isShown = true;
	for (const char* name : { "Favorites", "Zoom In", "Run", "CameraZUp" }) {
		EXPECT_FALSE(Filter(name)) << name;
	}
	Send("Favorites", 1.0f);
	Send("CameraZUp", 1.0f);
	EXPECT_EQ(Roll(), 0.0f);
	EXPECT_EQ(Player().worldFieldOfView, 80.0f);
	EXPECT_TRUE(Camera().ownButtons.empty());

	VTL::Gui::isShown = false;
	Send("Favorites", 1.0f);
	EXPECT_THAT(Camera().ownButtons, testing::ElementsAre("Favorites"));
}

TEST_F(FreeCameraTest, CameraZButtonsMoveBothAnglesEachWithinOneTo179)
{
	struct AngleCase
	{
		const char* name;
		float value;
		float world, firstPerson;
		float worldAfter, firstPersonAfter;
	};
	const AngleCase cases[] = {
		{ "CameraZUp", 1.0f, 178.5f, 10.0f, 179.0f, 11.0f },
		{ "CameraZDown", 1.0f, 1.5f, 90.0f, 1.0f, 89.0f },
		{ "cameraZup", 0.5f, 20.0f, 178.9f, 20.5f, 179.0f },
		{ "CameraZDown", 0.0f, 50.0f, 60.0f, 50.0f, 60.0f },  // a release
		{ "Forward", 1.0f, 50.0f, 60.0f, 50.0f, 60.0f },      // refused
	};
	for (const AngleCase& c : cases) {
		Player().worldFieldOfView = c.world;
		Player().firstPersonFieldOfView = c.firstPerson;
		Send(c.name, c.value);
		EXPECT_FLOAT_EQ(Player().worldFieldOfView, c.worldAfter) << c.name << " " << c.world;
		EXPECT_FLOAT_EQ(Player().firstPersonFieldOfView, c.firstPersonAfter) << c.name << " " << c.firstPerson;
	}
	// The game's own processing ran first for each event the filter took.
	EXPECT_EQ(Camera().ownButtons.size(), 4u);
}

TEST_F(FreeCameraTest, FavoritesAndActivateFromTheKeyboardRollTheCamera)
{
	// Twenty presses of Q ("Favorites") with their releases: 20 x 0.05.
	for (int i = 0; i < 20; ++i) {
		Tap(0x10);
	}
	EXPECT_NEAR(Roll(), 1.0f, 1e-5f);
	EXPECT_EQ(Camera().ownButtons.size(), 40u);
	// E ("Activate") takes back; held repeats count with their value.
	Tap(0x12);
	EXPECT_NEAR(Roll(), 0.95f, 1e-5f);
	Send("Activate", 0.5f, 0.2f);
	EXPECT_NEAR(Roll(), 0.925f, 1e-5f);
}

TEST_F(FreeCameraTest, TheRotationIsTheGamesOwnMathsWithTheRoll)
{
	Camera().state->yaw = 0.7f;
	Camera().state->pitch = -0.3f;
	CameraSystem::extraRollAngle = 0.4f;
	host->RunFrames(1);
	const RE::NiQuaternion expected = game::QuaternionFromMatrix(game::MatrixFromEulerAngles(0.7f, -0.3f, 0.4f));
	const RE::NiQuaternion& q = Camera().rotation;
	EXPECT_FLOAT_EQ(q.w, expected.w);
	EXPECT_FLOAT_EQ(q.x, expected.x);
	EXPECT_FLOAT_EQ(q.y, expected.y);
	EXPECT_FLOAT_EQ(q.z, expected.z);
	EXPECT_EQ(Camera().ownRotationCalls, 0u);  // the previous rotation is never called

	// Without roll it is the game's own rotation.
	CameraSystem::extraRollAngle = 0.0f;
	host->RunFrames(1);
	const RE::NiQuaternion own = game::QuaternionFromMatrix(game::MatrixFromEulerAngles(0.7f, -0.3f, 0.0f));
	EXPECT_FLOAT_EQ(Camera().rotation.w, own.w);
	EXPECT_FLOAT_EQ(Camera().rotation.z, own.z);
}

TEST_F(FreeCameraTest, TheReplacementsGoInOnceWhateverIsBuiltAgain)
{
	const auto* state = reinterpret_cast<const std::uintptr_t*>(host->image().AddressOf(RE::ID::FreeCameraState_VTable));
	const auto* handler = reinterpret_cast<const std::uintptr_t*>(host->image().AddressOf(RE::ID::FreeCameraInputHandler_VTable));
	const auto thunk = [](auto f) { return reinterpret_cast<std::uintptr_t>(f); };
	EXPECT_EQ(state[4], thunk(&CameraSystem::GetRotation::thunk));
	EXPECT_EQ(handler[1], thunk(&CameraSystem::CanProcess::thunk));
	EXPECT_EQ(handler[4], thunk(&CameraSystem::ProcessButton::thunk));
	const auto previous = thunk(CameraSystem::ProcessButton::func);

	VTL::CreateEngineSystems();
	CameraSystem another;
	EXPECT_EQ(thunk(CameraSystem::ProcessButton::func), previous);
	EXPECT_NE(previous, thunk(&CameraSystem::ProcessButton::thunk));
	// The game's own processing still runs once per event.
	Send("Run", 1.0f);
	EXPECT_THAT(Camera().ownButtons, testing::ElementsAre("Run"));
}

class OwnFreeCamera : public vtltest::KitFixture
{
};

TEST_F(OwnFreeCamera, BeforeTheRegistryTheFreeCameraIsTheGamesOwn)
{
	game::SetFreeCameraActive(true);
	game::GameButtonEvent forward("Forward", 1.0f);
	game::HandleFreeCameraEvent(&forward.event);
	EXPECT_EQ(game::TheFreeCamera().ownFilterCalls, 1u);
	EXPECT_THAT(game::TheFreeCamera().ownButtons, testing::ElementsAre("Forward"));

	VTL::CreateEngineSystems();
	game::HandleFreeCameraEvent(&forward.event);
	EXPECT_EQ(game::TheFreeCamera().ownFilterCalls, 1u);
	EXPECT_EQ(game::TheFreeCamera().ownButtons.size(), 1u);
}
