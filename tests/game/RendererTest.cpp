// The game's frames: the scene drawn into the back buffer and presented.
#include <gtest/gtest.h>

#include <game/Cameras.h>
#include <game/Host.h>
#include <game/Renderer.h>
#include <game/World.h>

#include "TestGame.h"

namespace
{
	// Turns 0xRRGGBB into the pixel's order, with red in the lowest byte and full alpha on top:
	// 0x6EA0DC becomes 0xFFDCA06E.
	std::uint32_t Rgba(std::uint32_t rgb)
	{
		return 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
	}

	class Frames : public testing::Test
	{
	protected:
		void SetUp() override
		{
			host = std::make_unique<game::Host>(vtltest::Options(folders));
			host->Start();
		}

		// Rows follow each other from the top, kWidth pixels each. There is no range check, so x
		// and y must lie within the picture.
		std::uint32_t Pixel(int x, int y) { return host->renderer().ReadPixels()[static_cast<std::size_t>(y) * game::Renderer::kWidth + x]; }

		vtltest::TempFolders folders;
		std::unique_ptr<game::Host> host;
	};
}

TEST_F(Frames, EachFrameDrawsTheWeathersSkyOverTheGroundAndPresentsIt)
{
	host->RunFrames(1);
	EXPECT_EQ(Pixel(10, 10), Rgba(0x6EA0DC));  // the clear weather's sky
	EXPECT_EQ(Pixel(10, 700), Rgba(game::kGroundColour));
	auto* guard = static_cast<RE::TESObjectREFR*>(host->world().LookupForm(0x1A001));
	// Taken while the guard is drawn and used again after it is disabled, so both frames are
	// probed at the same pixels.
	const RECT box = host->renderer().ScreenRect(*guard);
	// A corner: the marks of the guard's scene nodes sit around its centre.
	EXPECT_EQ(Pixel(box.left + 1, box.bottom - 2), Rgba(0xC04030));

	// Another weather, another sky; a disabled reference is not drawn.
	host->world().sky->currentWeather = static_cast<RE::TESWeather*>(host->world().LookupForm(0xC821));
	// The weather and this flag are changed directly in the world; the next frame has to pick them
	// up.
	guard->formFlags |= RE::TESForm::kDisabled;
	host->RunFrames(1);
	EXPECT_EQ(Pixel(10, 10), Rgba(0x96A0AA));
	EXPECT_EQ(Pixel(box.left + 1, box.bottom - 2), Rgba(game::kGroundColour));
	EXPECT_EQ(Pixel((box.left + box.right) / 2, (box.top + box.bottom) / 2), Rgba(game::kGroundColour));  // no marks either

	UINT count = 0;
	host->renderer().swapChain()->GetLastPresentCount(&count);
	// The swap chain's own count must agree with the renderer's: one present for each of the two
	// frames.
	EXPECT_EQ(count, 2u);
	EXPECT_EQ(host->renderer().framesRendered(), 2u);
}

TEST_F(Frames, FramesOnTheGamesThreadsAreTheSameFrames)
{
	host->RunThreaded(30);
	EXPECT_EQ(host->renderer().framesRendered(), 30u);
	EXPECT_EQ(host->framesRun(), 30);
	// The frame count runs on from threaded to plain frames: 30 and 5 make 35.
	host->RunFrames(5);
	EXPECT_EQ(host->framesRun(), 35);
	EXPECT_EQ(Pixel(10, 10), Rgba(0x6EA0DC));
}

TEST_F(Frames, AnOrthographicCameraDrawsTheCellsFromAboveSpanningItsFrustum)
{
	game::World& world = host->world();
	RE::NiCamera* camera = game::PlayerCameraNode(world);
	ASSERT_NE(camera, nullptr);
	// 12.8 world units a pixel both ways, centred on the player at (0, 0).
	camera->viewFrustum = { -8192.0f, 8192.0f, 4608.0f, -4608.0f, 1.0f, 100000.0f, true, {} };
	const auto reference = [&](std::uint32_t id) { return static_cast<RE::TESObjectREFR*>(world.LookupForm(id)); };
	// Halves each colour channel. The mask drops the bit that slides in from the channel above:
	// 0x010000 shifted is 0x008000, and masked it is 0.
	const auto dark = [](std::uint32_t rgb) { return (rgb >> 1) & 0x7F7F7F; };
	struct Point
	{
		const char* name;
		int x;
		int y;
		std::uint32_t day;
	};
	// The player is at pixel (640, 360). Pixel 960 is 320 * 12.8 = 4096 units to the right, where
	// cell 1 begins, while 959 is still in cell 0. Pixel (100, 600) is at -6912 and -3072, which
	// is cell (-2, -1).
	const Point points[] = {
		{ "cell (1, 0)", 1120, 200, game::CellLandColour(1, 0) },
		{ "its left border", 960, 200, game::CellBorderColour(1, 0) },
		{ "cell (0, 0)'s right border", 959, 200, game::CellBorderColour(0, 0) },
		{ "cell (-2, -1)", 100, 600, game::CellLandColour(-2, -1) },
		{ "the guard", 680, 340, 0xC04030 },
		{ "the slab", 569, 266, 0x8C8478 },
	};
	// Night is expected to be the day's colour darkened, so one table serves both frames.
	const auto check = [&](bool night) {
		for (const Point& p : points) {
			EXPECT_EQ(Pixel(p.x, p.y), Rgba(night ? dark(p.day) : p.day)) << p.name;
		}
	};
	host->RunFrames(1);
	check(false);
	RE::TESDataHandler* store = world.dataHandler;
	RE::TESGlobal* hour = nullptr;
	// The hour is found by its editor ID, and writing its value is what turns the next frame to
	// night.
	for (RE::TESForm* form : store->GetFormArray(RE::FormType::Global)) {
		if (std::string_view(form->GetFormEditorID()) == "GameHour") {
			hour = static_cast<RE::TESGlobal*>(form);
		}
	}
	ASSERT_NE(hour, nullptr);
	hour->value = 22.0f;
	host->RunFrames(1);
	check(true);
	// Back to day, so the last frame is compared with undarkened colours.
	hour->value = 12.0f;

	// Hidden actors and disabled references show the ground; outside the
	// worldspace there is no ground.
	*reinterpret_cast<std::uint32_t*>(host->image().AddressOf(RE::ID::g_ObjectTypeHiddenMask)) |= 1u;
	reference(0x1A002)->formFlags |= RE::TESForm::kDisabled;
	// Leaves cell (0, 0) as the whole worldspace. The guard's pixel lies at (512, 256), inside it,
	// and shows land; the slab's, at about (-909, 1203), falls in cell (-1, 0) and turns black.
	world.cellBounds = { 0, 0, 0, 0 };
	host->RunFrames(1);
	EXPECT_EQ(Pixel(680, 340), Rgba(game::CellLandColour(0, 0)));
	EXPECT_EQ(Pixel(569, 266), Rgba(0));
	EXPECT_EQ(Pixel(100, 600), Rgba(0));
}
