// What "Clear" retires goes once nothing can reach it: not while a technique
// begin on another thread may still bind it, nor while the game holds it as
// its bound shader, and then at once. A record's life is watched through its
// Direct3D shader's references: the record's own, the game's context's while
// bound there, and the test's.
#include <d3d11.h>

#include "Core/ShaderCache.h"
#include "Hooks.h"
#include "ShaderCacheFixture.h"

namespace
{
	using VTL::ShaderCache;
	namespace sim = vtldxc::sim;

	class RetiredShaders : public vtltest::ShaderCacheFixture
	{
	protected:
		void SetUp() override
		{
			ShaderCacheFixture::SetUp();
			VTL::Hooks::Install();
		}

		void TearDown() override
		{
			for (IUnknown* object : watched) {
				object->Release();
			}
			ShaderCacheFixture::TearDown();
		}

		// Holds a reference of the test's own on the record's Direct3D shader.
		template <class Record>
		IUnknown* Watch(Record* record)
		{
			auto* object = static_cast<IUnknown*>(record->shaderObject);
			object->AddRef();
			watched.push_back(object);
			return object;
		}

		static ULONG References(IUnknown* object)
		{
			object->AddRef();
			return object->Release();
		}

		// The game binds its own shaders of a draw the cache does not serve.
		static void BindOthers() { ASSERT_TRUE(game::BeginTechnique(game::PassShaderOfType(7), 0, 0, false)); }

		static RE::BSShader& Sky() { return *game::PassShaderOfType(2); }

		std::vector<IUnknown*> watched;
	};

	constexpr auto kDome = static_cast<std::int32_t>(game::Technique::kSkyDome);
	constexpr auto kClouds = static_cast<std::int32_t>(game::Technique::kSkyClouds);
}

TEST_F(RetiredShaders, ARecordStaysWhileABeginMayBindItOrTheGameHoldsItAndGoesThen)
{
	auto& cache = ShaderCache::Instance();
	cache.isEnabled = true;
	cache.isAsync = false;
	ASSERT_TRUE(game::BeginTechnique(&Sky(), kDome, kDome, false));
	RE::BSGraphics::VertexShader* vertex = cache.GetVertexShader(Sky(), game::Technique::kSkyDome);
	RE::BSGraphics::PixelShader* pixel = cache.GetPixelShader(Sky(), game::Technique::kSkyDome);
	ASSERT_NE(vertex, nullptr);
	ASSERT_NE(pixel, nullptr);
	IUnknown* vertexObject = Watch(vertex);
	IUnknown* pixelObject = Watch(pixel);
	BindOthers();
	EXPECT_EQ(References(vertexObject), 2u) << "the record's and the test's";

	// A game thread's begin is given the cached vertex shader, then compiles
	// its pixel shader, held at the compiler's gate.
	sim::HoldCompilations();
	bool began = false;
	std::thread gameThread([&] { began = game::BeginTechnique(&Sky(), kDome, kClouds, false); });
	ASSERT_TRUE(sim::WaitForHeldCompilations(1, std::chrono::seconds(10)));
	cache.Clear();
	// While a begin that ran before the clear runs on, nothing it may have been given goes.
	EXPECT_TRUE(cache.FreeRetired());
	EXPECT_EQ(References(vertexObject), 2u);
	EXPECT_EQ(References(pixelObject), 2u);
	sim::ReleaseCompilations();
	gameThread.join();
	ASSERT_TRUE(began);
	EXPECT_EQ(game::ShaderState().vertexShader, vertex) << "the retired record, bound";
	EXPECT_EQ(References(vertexObject), 3u) << "the context's too";

	// It has ended: the pixel record goes; the vertex record stays, the game holds it.
	EXPECT_TRUE(cache.FreeRetired());
	EXPECT_EQ(References(pixelObject), 1u);
	EXPECT_EQ(References(vertexObject), 3u);
	EXPECT_EQ(game::ShaderState().vertexShader->id, game::Technique::kSkyDome);

	// The game binds others in its place: it goes, and so does the pixel
	// shader that the begin compiled, once cleared.
	RE::BSGraphics::PixelShader* compiled = cache.GetPixelShader(Sky(), game::Technique::kSkyClouds);
	ASSERT_NE(compiled, nullptr);
	IUnknown* compiledObject = Watch(compiled);
	cache.Clear();
	BindOthers();
	EXPECT_FALSE(cache.FreeRetired());
	EXPECT_EQ(References(vertexObject), 1u);
	EXPECT_EQ(References(compiledObject), 1u);
}

TEST_F(RetiredShaders, ACacheDestroyedWhileTheGameHoldsARetiredRecordFreesItAndStops)
{
	const long live = vtld3d::sim::LiveShaders();
	auto cache = std::make_unique<ShaderCache>(2);
	cache->isAsync = false;
	RE::BSGraphics::VertexShader* vertex = cache->GetVertexShader(Sky(), game::Technique::kSkyDome);
	RE::BSGraphics::PixelShader* pixel = cache->GetPixelShader(Sky(), game::Technique::kSkyDome);
	ASSERT_NE(vertex, nullptr);
	ASSERT_NE(pixel, nullptr);
	cache->Bind(vertex, pixel, [] {});
	cache->Clear();
	// A look-out keeps watching for the game to bind others in their place.
	ASSERT_TRUE(WaitFor([&] { return cache->compilations().lookout; }));
	EXPECT_TRUE(cache->FreeRetired());
	EXPECT_EQ(vtld3d::sim::LiveShaders(), live + 2);
	// At exit the look-out stops with the others, and what it kept goes too.
	cache.reset();
	EXPECT_EQ(vtld3d::sim::LiveShaders(), live);
}
