// The game's frames: the scene drawn into the back buffer and presented.
#include <gtest/gtest.h>

#include <game/Host.h>
#include <game/Renderer.h>
#include <game/World.h>

#include "TestGame.h"

namespace
{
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
	const RECT box = host->renderer().ScreenRect(*guard);
	// A corner: the marks of the guard's scene nodes sit around its centre.
	EXPECT_EQ(Pixel(box.left + 1, box.bottom - 2), Rgba(0xC04030));

	// Another weather, another sky; a disabled reference is not drawn.
	host->world().sky->currentWeather = static_cast<RE::TESWeather*>(host->world().LookupForm(0xC821));
	guard->formFlags |= RE::TESForm::kDisabled;
	host->RunFrames(1);
	EXPECT_EQ(Pixel(10, 10), Rgba(0x96A0AA));
	EXPECT_EQ(Pixel(box.left + 1, box.bottom - 2), Rgba(game::kGroundColour));
	EXPECT_EQ(Pixel((box.left + box.right) / 2, (box.top + box.bottom) / 2), Rgba(game::kGroundColour));  // no marks either

	UINT count = 0;
	host->renderer().swapChain()->GetLastPresentCount(&count);
	EXPECT_EQ(count, 2u);
	EXPECT_EQ(host->renderer().framesRendered(), 2u);
}

TEST_F(Frames, FramesOnTheGamesThreadsAreTheSameFrames)
{
	host->RunThreaded(30);
	EXPECT_EQ(host->renderer().framesRendered(), 30u);
	EXPECT_EQ(host->framesRun(), 30);
	host->RunFrames(5);
	EXPECT_EQ(host->framesRun(), 35);
	EXPECT_EQ(Pixel(10, 10), Rgba(0x6EA0DC));
}
