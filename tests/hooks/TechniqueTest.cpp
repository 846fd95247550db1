// The technique begin: the game's own body never runs; the hook binds the
// cache's shaders where it gives some, else the game's own.
#include <gmock/gmock.h>

#include <game/Shaders.h>

#include "Core/ShaderCache.h"
#include "GameHooks.h"
#include "HooksFixture.h"

using VTL::Hooks::BSShader_BeginTechnique;

namespace
{
	class TechniqueTest : public vtltest::HooksFixture
	{
	protected:
		RE::BSShader* lighting() const { return game::ShaderState().shaders[0]; }
		RE::BSGraphics::VertexShader* GameVS(std::uint32_t id) const { return game::GameVertexShader(lighting(), id); }
		RE::BSGraphics::PixelShader* GamePS(std::uint32_t id) const { return game::GamePixelShader(lighting(), id); }
		void Unbind()
		{
			game::ShaderState().vertexShader = nullptr;
			game::ShaderState().pixelShader = nullptr;
		}
	};

	struct Case
	{
		const char* name;
		std::int32_t vertex;
		std::int32_t pixel;
		bool skip;
		bool result;
	};
}

TEST_F(TechniqueTest, WithoutCustomShadersTheGamesOwnAreBound)
{
	const Case cases[] = {
		{ "both present", 0x5, 0x1, false, true },
		{ "vertex missing", 0x7, 0x1, false, false },
		{ "vertex only in a free entry", 0x9, 0x1, false, false },
		{ "pixel missing", 0x5, 0x7, false, false },
		{ "skip: pixel found, null bound", 0x81, 0x5, true, true },
		{ "skip: pixel only in a free entry", 0x5, 0x81, true, false },  // the game's own body would bind
	};
	for (const bool cacheOn : { false, true }) {
		// The cache gives no shader yet: on or off, the game's are bound.
		VTL::ShaderCache::Instance().isEnabled = cacheOn;
		for (const auto& c : cases) {
			SCOPED_TRACE(c.name);
			Unbind();
			const auto sets = game::ShaderState().vertexShaderSets;
			EXPECT_EQ(game::BeginTechnique(lighting(), c.vertex, c.pixel, c.skip), c.result);
			if (c.result) {
				EXPECT_EQ(game::ShaderState().vertexShader, GameVS(static_cast<std::uint32_t>(c.vertex)));
				EXPECT_EQ(game::ShaderState().pixelShader, c.skip ? nullptr : GamePS(static_cast<std::uint32_t>(c.pixel)));
			} else {
				EXPECT_EQ(game::ShaderState().vertexShaderSets, sets) << "nothing is bound";
				EXPECT_EQ(game::ShaderState().vertexShader, nullptr);
			}
		}
	}
	EXPECT_EQ(game::ShaderState().ownTechniqueBegins, 0u);
}

TEST_F(TechniqueTest, TheGamesFramesBeginTheirTechniquesThroughTheHook)
{
	host->RunFrames(3);
	const auto& renderer = game::ShaderState();
	EXPECT_EQ(renderer.vertexShaderSets, 3 * renderer.shaders.size());
	EXPECT_EQ(renderer.ownTechniqueBegins, 0u);
	RE::BSShader* sky = renderer.shaders.back();
	EXPECT_EQ(renderer.vertexShader, game::GameVertexShader(sky, 0x2));
	EXPECT_EQ(renderer.pixelShader, game::GamePixelShader(sky, 0x2));
}

TEST_F(TechniqueTest, TheCachesShadersAreBoundWhereItGivesThem)
{
	RE::BSGraphics::VertexShader customVS{};
	RE::BSGraphics::PixelShader customPS{};
	customVS.id = 0x5;
	customVS.vertexDescriptor = GameVS(0x5)->vertexDescriptor;

	// The vertex class switched off: the game's vertex shader with the cache's pixel shader.
	EXPECT_TRUE(BSShader_BeginTechnique::Bind(lighting(), 0x5, 0x1, false, nullptr, &customPS));
	EXPECT_EQ(game::ShaderState().vertexShader, GameVS(0x5));
	EXPECT_EQ(game::ShaderState().pixelShader, &customPS);

	EXPECT_TRUE(BSShader_BeginTechnique::Bind(lighting(), 0x5, 0x1, false, &customVS, nullptr));
	EXPECT_EQ(game::ShaderState().vertexShader, &customVS);
	EXPECT_EQ(game::ShaderState().pixelShader, GamePS(0x1));
	EXPECT_THAT(LogLines(), testing::IsEmpty()) << "equal vertex descriptors log nothing";

	// A custom shader serves a descriptor the game lacks, and its pixel shader
	// must still be there under the skip flag.
	EXPECT_TRUE(BSShader_BeginTechnique::Bind(lighting(), 0x7, 0x7, true, &customVS, &customPS));
	EXPECT_EQ(game::ShaderState().pixelShader, nullptr);
	EXPECT_FALSE(BSShader_BeginTechnique::Bind(lighting(), 0x7, 0x7, true, &customVS, nullptr));

	// Different vertex inputs are logged, custom first, and the custom shader used.
	customVS.vertexDescriptor = 0x08C230000F000FFFull;
	EXPECT_TRUE(BSShader_BeginTechnique::Bind(lighting(), 0x5, 0x1, false, &customVS, &customPS));
	EXPECT_EQ(game::ShaderState().vertexShader, &customVS);
	EXPECT_THAT(LogLines(), testing::ElementsAre("[info] " + std::to_string(customVS.vertexDescriptor) + " " +
	                                             std::to_string(GameVS(0x5)->vertexDescriptor)));
	EXPECT_EQ(game::ShaderState().ownTechniqueBegins, 0u);
}

TEST(ShaderCache, StartsWithCustomShadersOffEveryClassOnAndAsynchronousCompilation)
{
	auto& cache = VTL::ShaderCache::Instance();
	EXPECT_EQ(&cache, &VTL::ShaderCache::Instance());
	EXPECT_FALSE(cache.isEnabled);
	EXPECT_EQ(cache.disabledClasses, 0u);
	EXPECT_TRUE(cache.isAsync);
}
