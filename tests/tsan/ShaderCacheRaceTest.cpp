// Game threads begin techniques through the hook while the cache's workers
// compile and the render thread clears the cache again and again.
#include <VtlD3D11Sim.h>
#include <VtlD3DCompilerSim.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include <game/Shaders.h>

#include "Core/ShaderCache.h"
#include "Hooks.h"
#include "KitFixture.h"
#include "WaitFor.h"

namespace
{
	class ShaderCacheRace : public vtltest::KitFixture
	{
	protected:
		// Options takes the folders, so the shaders are installed into them before the host is
		// built. The hooks go in after SKSE::Init and before CreateDevice and LoadData, so the
		// device is created and the data loaded with them in place.
		void SetUp() override
		{
			folders.InstallShaders();
			host = std::make_unique<game::Host>(Options(folders));
			host->Boot();
			SKSE::Init(host->loadInterface());
			VTL::Hooks::Install();
			host->CreateDevice();
			host->LoadData();
		}
	};
}

TEST_F(ShaderCacheRace, TechniquesBeginWhileWorkersCompileAndTheRenderThreadClears)
{
	auto& cache = VTL::ShaderCache::Instance();
	// Taken before the cache is switched on, so that the last check can subtract the shaders that
	// were alive already.
	const long gameShaders = vtld3d::sim::LiveShaders();
	cache.isEnabled = true;
	struct Draw
	{
		RE::BSShader* shader;
		std::uint32_t technique;
	};
	const std::vector<Draw> draws = { { game::PassShaderOfType(2), game::Technique::kSkyDome },
		{ game::PassShaderOfType(3), game::Technique::kWater }, { game::PassShaderOfType(6), game::Technique::kObject },
		{ game::PassShaderOfType(1), game::Technique::kGrass }, { game::PassShaderOfType(9), game::Technique::kLODTrees },
		{ game::ImagespaceShaderOf(game::ImagespaceEffect::HDR), game::Technique::kImageSpace } };

	std::atomic<bool> stop{ false };
	std::atomic<int> failedBegins{ 0 };
	std::vector<std::thread> gameThreads;
	for (int t = 0; t < 3; ++t) {
		gameThreads.emplace_back([&, t] {
			// Thread t starts at draw t, so the three threads begin on different draws; i % 6 then
			// takes thread 2 through draws 2, 3, 4, 5, 0 and on.
			for (std::size_t i = static_cast<std::size_t>(t); !stop.load(); ++i) {
				const Draw& draw = draws[i % draws.size()];
				const auto technique = static_cast<std::int32_t>(draw.technique);
				if (!game::BeginTechnique(draw.shader, technique, technique, false)) {
					failedBegins.fetch_add(1);
				}
			}
		});
	}
	std::thread render([&] {
		for (int i = 0; i < 40; ++i) {
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
			cache.Clear();
			// Async goes off at i = 0, 4, 8 and on to 36: ten of the 40 rounds.
			cache.isAsync = i % 4 != 0;  // now and then the game threads compile themselves
		}
		cache.isAsync = true;
	});
	render.join();
	// Once the clearing stops, every draw is served.
	const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
	bool served = false;
	while (!served && std::chrono::steady_clock::now() < end) {
		// Each pass starts over, so all twelve shaders must be there within one pass; the && chain
		// stops asking after the first null. The deadline ends the wait for a shader that does not
		// come.
		served = true;
		for (const Draw& draw : draws) {
			served = served && cache.GetVertexShader(*draw.shader, draw.technique) != nullptr &&
			         cache.GetPixelShader(*draw.shader, draw.technique) != nullptr;
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	}
	stop = true;
	for (auto& thread : gameThreads) {
		thread.join();
	}
	EXPECT_TRUE(served);
	EXPECT_EQ(failedBegins.load(), 0) << "the game's own shaders stand in while the cache has none";

	// Of the 40 sets cleared nothing is left: the game threads bind the set in use.
	const long oneSet = static_cast<long>(2 * draws.size());
	// Six draws with a vertex and a pixel shader each make 12 above the baseline; a set kept alive
	// after a clear would push the count higher.
	EXPECT_TRUE(vtltest::WaitFor([&] { return vtld3d::sim::LiveShaders() - gameShaders == oneSet; }))
		<< vtld3d::sim::LiveShaders() - gameShaders << " live for a set of " << oneSet;
}
