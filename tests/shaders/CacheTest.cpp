// The shader cache against the game's device and the HLSL sources of its data
// folder, with the compiler's gate holding compilations where a test needs a
// task to stay queued or in progress.
#include <gmock/gmock.h>

#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "ShaderCacheFixture.h"

namespace
{
	using VTL::ShaderCache;
	using testing::ElementsAre;
	using testing::HasSubstr;
	namespace S = VTL::SShaderCache;
	namespace sim = vtldxc::sim;

	class Cache : public vtltest::ShaderCacheFixture
	{
	protected:
		RE::BSShader& Sky() { return *game::PassShaderOfType(2); }
		RE::BSShader& Lighting() { return *game::PassShaderOfType(6); }
		// The sky's files declare their geometry's buffer only.
		static std::string BufferWarning(const char* buffer, const char* shaderClass)
		{
			return std::string("[warning] Failed to get buffer ") + buffer + " descriptor for " + shaderClass + " shader Sky::" +
			       (shaderClass == std::string("Vertex") ? "3" : "4");
		}
	};
}

TEST_F(Cache, CompilingRealFilesLogsItsOutcome)
{
	// The sky's file with the sky part's macros and the shared include.
	ID3DBlob* code = S::CompileShader(VTL::ShaderClass::Vertex, Sky(), 3);
	ASSERT_NE(code, nullptr);
	code->Release();
	const auto compilations = sim::Compilations();
	ASSERT_EQ(compilations.size(), 1u);
	EXPECT_EQ(compilations[0].path, L"Data/SKSE/plugins/VTL/Shaders/Sky.hlsl");
	EXPECT_EQ(compilations[0].target, "vs_5_0");
	ASSERT_EQ(compilations[0].macros.size(), 2u);
	EXPECT_EQ(compilations[0].macros[0].first, "VSHADER");
	EXPECT_EQ(compilations[0].macros[1].first, "HORIZFADE");
	EXPECT_THAT(TakeLog(), ElementsAre("[info] Compiled Vertex shader Sky::3"));

	// The lighting file is compiled with the game's own lighting macros.
	code = S::CompileShader(VTL::ShaderClass::Pixel, Lighting(), game::Technique::kLand);
	ASSERT_NE(code, nullptr);
	code->Release();
	EXPECT_EQ(sim::Compilations().back().macros.at(1).first, "LIGHTING_TECHNIQUE");
	EXPECT_EQ(sim::Compilations().back().macros.at(1).second, "2");
	TakeLog();

	// An image-space shader's file is its source name's.
	code = S::CompileShader(VTL::ShaderClass::Pixel, *game::ImagespaceShaderOf(game::ImagespaceEffect::HDR), 55);
	ASSERT_NE(code, nullptr);
	code->Release();
	EXPECT_EQ(sim::Compilations().back().path, L"Data/SKSE/plugins/VTL/Shaders/ISHDR.hlsl");
	EXPECT_THAT(TakeLog(), ElementsAre("[info] Compiled Pixel shader ImageSpace::55"));

	// A descriptor without the macros the file requires meets its #error.
	EXPECT_EQ(S::CompileShader(VTL::ShaderClass::Pixel, Sky(), 12), nullptr);
	const std::string failed = LogText();
	EXPECT_THAT(failed, testing::StartsWith("[error] Failed to compile Pixel shader Sky::12: "));
	EXPECT_THAT(failed, HasSubstr("sky part"));

	// A syntax error, a missing include, a missing file.
	const auto shaders = folders.shaderFolder();
	vtltest::WriteFile(shaders / "Sky.hlsl", "#include \"Common.hlsli\"\nfloat4 main() : SV_TARGET { return 0 }\n");
	EXPECT_EQ(S::CompileShader(VTL::ShaderClass::Pixel, Sky(), 3), nullptr);
	std::string text = LogText();
	EXPECT_THAT(text, testing::StartsWith("[error] Failed to compile Pixel shader Sky::3: "));
	EXPECT_THAT(text, HasSubstr("Sky.hlsl"));
	vtltest::WriteFile(shaders / "Sky.hlsl", "#include \"Gone.hlsli\"\nfloat4 main() : SV_TARGET { return 0; }\n");
	EXPECT_EQ(S::CompileShader(VTL::ShaderClass::Pixel, Sky(), 3), nullptr);
	text = LogText();
	EXPECT_THAT(text, testing::StartsWith("[error] Failed to compile Pixel shader Sky::3: "));
	EXPECT_THAT(text, HasSubstr("Gone.hlsli"));
	std::filesystem::remove(shaders / "Sky.hlsl");
	EXPECT_EQ(S::CompileShader(VTL::ShaderClass::Pixel, Sky(), 3), nullptr);
	EXPECT_THAT(TakeLog(), testing::IsEmpty()) << "a missing file logs nothing";

	// A null file name reads as "".
	RE::BSShader unnamed = Sky();
	unnamed.fileName = nullptr;
	EXPECT_EQ(S::CompileShader(VTL::ShaderClass::Pixel, unnamed, 3), nullptr);
	EXPECT_EQ(sim::Compilations().back().path, L"Data/SKSE/plugins/VTL/Shaders/.hlsl");

	// Each class compiles at optimisation level 3, without effect flags.
	for (const auto& compilation : sim::Compilations()) {
		EXPECT_EQ(compilation.flags, 0x8000u) << compilation.target;
		EXPECT_EQ(compilation.effectFlags, 0u) << compilation.target;
	}
}

TEST_F(Cache, AnAsynchronousRequestQueuesOneCompilationAndServesItsRecordOnceStored)
{
	ShaderCache cache(1);
	sim::HoldCompilations();
	EXPECT_EQ(cache.GetVertexShader(Sky(), 3), nullptr);
	ASSERT_TRUE(sim::WaitForHeldCompilations(1, std::chrono::seconds(10)));
	// In progress: asking again queues nothing.
	for (int i = 0; i < 5; ++i) {
		EXPECT_EQ(cache.GetVertexShader(Sky(), 3), nullptr);
	}
	EXPECT_NE(sim::Compilations()[0].thread, std::this_thread::get_id()) << "a worker compiles";
	sim::ReleaseCompilations();
	RE::BSGraphics::VertexShader* record = nullptr;
	ASSERT_TRUE(WaitFor([&] { return (record = cache.GetVertexShader(Sky(), 3)) != nullptr; }));
	EXPECT_EQ(record->id, 3u);
	EXPECT_NE(record->shaderObject, nullptr);
	EXPECT_EQ(record->vertexDescriptor, game::GameVertexInputs()) << "the shared include's inputs are the game's";
	EXPECT_EQ(cache.GetVertexShader(Sky(), 3), record);
	EXPECT_EQ(CompilationCount(), 1u);
}

TEST_F(Cache, ASynchronousRequestCompilesOnTheCallingThread)
{
	ShaderCache cache(1);
	cache.isAsync = false;
	const long live = vtld3d::sim::LiveShaders();
	RE::BSGraphics::PixelShader* record = cache.GetPixelShader(Sky(), 4);
	ASSERT_NE(record, nullptr);
	EXPECT_EQ(record->id, 4u);
	EXPECT_EQ(vtld3d::sim::LiveShaders(), live + 1);
	ASSERT_EQ(CompilationCount(), 1u);
	EXPECT_EQ(sim::Compilations()[0].thread, std::this_thread::get_id());
	EXPECT_EQ(cache.GetPixelShader(Sky(), 4), record);
	EXPECT_EQ(CompilationCount(), 1u);
}

TEST_F(Cache, UnservedShadersGetNothingAndQueueNothing)
{
	ShaderCache cache(1);
	for (const bool async : { false, true }) {
		cache.isAsync = async;
		for (const std::int32_t type : { 0, 7, 8, 11, -1, 12 }) {
			RE::BSShader shader = Sky();
			shader.shaderType = type;
			EXPECT_EQ(cache.GetVertexShader(shader, 3), nullptr) << type;
			EXPECT_EQ(cache.GetPixelShader(shader, 3), nullptr) << type;
		}
		RE::BSShader& unknown = *game::ImagespaceShaderOf(game::ImagespaceEffect::EndOfFrame);
		EXPECT_EQ(cache.GetVertexShader(unknown, 0), nullptr);
		EXPECT_EQ(cache.GetPixelShader(unknown, 0), nullptr);
	}
	std::this_thread::sleep_for(std::chrono::milliseconds(50));
	EXPECT_EQ(CompilationCount(), 0u);
}

TEST_F(Cache, ImagespaceShadersOfOneNameShareTheirEntry)
{
	ShaderCache cache(1);
	cache.isAsync = false;
	RE::BSShader& hdr = *game::ImagespaceShaderOf(game::ImagespaceEffect::HDR);
	RE::BSImagespaceShader* twin =
		game::CreateImagespaceShader("BSImagespaceShaderHDRTonemapBlendCinematic", "ISHDR", { "GeometryOffset" }, { "Flags", "HDRParam" });
	RE::BSGraphics::PixelShader* record = cache.GetPixelShader(hdr, 0);
	ASSERT_NE(record, nullptr);
	EXPECT_EQ(record->id, 55u) << "the image-space id, not the technique";
	EXPECT_EQ(cache.GetPixelShader(*twin, 7), record);
	EXPECT_EQ(cache.GetPixelShader(hdr, 123), record);
	EXPECT_EQ(CompilationCount(), 1u);
	ASSERT_EQ(sim::Compilations()[0].macros.size(), 2u);
	EXPECT_EQ(sim::Compilations()[0].macros[1].first, "TONEMAP");
	// Its constants sit at the positions of the shader's own names.
	// (the names of the shader that asked first: HDRParam 0, Flags 1).
	EXPECT_EQ(record->constantOffsets[0], 4);  // HDRParam at byte 16
	EXPECT_EQ(record->constantOffsets[1], 0);  // Flags at byte 0
}

TEST_F(Cache, ClearDuringACompilationKeepsTheRecordStoredFirst)
{
	ShaderCache cache(2);
	const long live = vtld3d::sim::LiveShaders();
	sim::HoldCompilations();
	EXPECT_EQ(cache.GetVertexShader(Sky(), 3), nullptr);
	ASSERT_TRUE(sim::WaitForHeldCompilations(1, std::chrono::seconds(10)));
	cache.Clear();
	// The task left the in-progress set: the same key is queued again.
	EXPECT_EQ(cache.GetVertexShader(Sky(), 3), nullptr);
	ASSERT_TRUE(sim::WaitForHeldCompilations(2, std::chrono::seconds(10)));
	sim::ReleaseCompilations();
	ASSERT_TRUE(WaitFor([&] { return cache.GetVertexShader(Sky(), 3) != nullptr; }));
	RE::BSGraphics::VertexShader* first = cache.GetVertexShader(Sky(), 3);
	// The later of the two records went at once, with its Direct3D shader.
	ASSERT_TRUE(WaitFor([&] { return vtld3d::sim::LiveShaders() == live + 1; })) << vtld3d::sim::LiveShaders() - live;
	std::this_thread::sleep_for(std::chrono::milliseconds(50));
	EXPECT_EQ(vtld3d::sim::LiveShaders(), live + 1);
	EXPECT_EQ(cache.GetVertexShader(Sky(), 3), first);
	EXPECT_EQ(CompilationCount(), 2u);

	// A cleared record that no technique begin was given, and that the game
	// does not hold bound, goes with its Direct3D shader.
	cache.Clear();
	EXPECT_TRUE(WaitFor([&] { return vtld3d::sim::LiveShaders() == live; })) << vtld3d::sim::LiveShaders() - live;
}

TEST_F(Cache, AFailedKeyIsCompiledAgainOnItsNextRequest)
{
	ShaderCache cache(1);
	cache.isAsync = false;
	// The device refuses once: an error line, no record, then a record.
	vtld3d::sim::FailShaderCreations(1);
	const long live = vtld3d::sim::LiveShaders();
	EXPECT_EQ(cache.GetVertexShader(Sky(), 3), nullptr);
	EXPECT_THAT(TakeLog(), ElementsAre("[info] Compiled Vertex shader Sky::3", BufferWarning("PerTechnique", "Vertex"),
							   BufferWarning("PerMaterial", "Vertex"), "[error] Failed to create vertex shader Sky::3"));
	EXPECT_EQ(vtld3d::sim::LiveShaders(), live);
	EXPECT_NE(cache.GetVertexShader(Sky(), 3), nullptr);
	EXPECT_EQ(CompilationCount(), 2u);
	TakeLog();
	vtld3d::sim::FailShaderCreations(1);
	EXPECT_EQ(cache.GetPixelShader(Sky(), 4), nullptr);
	EXPECT_THAT(TakeLog(), ElementsAre("[info] Compiled Pixel shader Sky::4", BufferWarning("PerTechnique", "Pixel"),
							   BufferWarning("PerMaterial", "Pixel"), "[error] Failed to create pixel shader Sky::4"));

	// Asynchronously: a file that does not compile, then is mended.
	cache.isAsync = true;
	const auto file = folders.shaderFolder() / "Grass.hlsl";
	const std::string text = vtltest::ReadFile(file);
	vtltest::WriteFile(file, "float4 main() : SV_TARGET { return 0 }\n");
	RE::BSShader& grass = *game::PassShaderOfType(1);
	EXPECT_EQ(cache.GetPixelShader(grass, game::Technique::kGrass), nullptr);
	ASSERT_TRUE(WaitFor([&] { return CompilationCount() == 4; }));
	vtltest::WriteFile(file, text);
	// Once its task is done the key is queued again, and then served.
	ASSERT_TRUE(WaitFor([&] { return cache.GetPixelShader(grass, game::Technique::kGrass) != nullptr; }));
	EXPECT_GE(CompilationCount(), 5u);
}

TEST_F(Cache, WorkersAreFourFewerThanTheProcessorsAndStopPromptly)
{
	const std::pair<std::int32_t, std::int32_t> counts[] = { { 0, 1 }, { 1, 1 }, { 2, 1 }, { 5, 1 }, { 8, 4 }, { -3, 1 } };
	for (const auto& [processors, workers] : counts) {
		EXPECT_EQ(ShaderCache::WorkerCount(processors), workers) << processors;
	}
	const auto start = std::chrono::steady_clock::now();
	{
		ShaderCache cache(ShaderCache::WorkerCount(8));
		EXPECT_EQ(cache.workerCount(), 4u);
	}
	EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << "idle workers wake and end";

	// A worker in the middle of a compilation finishes it; queued tasks are dropped.
	auto cache = std::make_unique<ShaderCache>(1);
	sim::HoldCompilations();
	cache->GetVertexShader(Sky(), 3);
	ASSERT_TRUE(sim::WaitForHeldCompilations(1, std::chrono::seconds(10)));
	cache->GetVertexShader(Sky(), 4);
	std::thread release([] {
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
		sim::ReleaseCompilations();
	});
	cache.reset();
	release.join();
	EXPECT_EQ(CompilationCount(), 1u);
}


#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VTL_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VTL_TEST_SANITIZED 1
#endif
#endif

#ifndef VTL_TEST_SANITIZED
namespace
{
	// In a child of its own: caps the address space, then asks for far more
	// workers than fit; exits 0 when the system error comes out.
	[[noreturn]] void StartWorkersBeyondTheAddressSpace()
	{
		std::size_t pages = 0;
		std::ifstream("/proc/self/statm") >> pages;
		const rlim_t limit = static_cast<rlim_t>(pages) * 4096 + (rlim_t{ 256 } << 20);
		const rlimit cap{ limit, limit };
		if (setrlimit(RLIMIT_AS, &cap) != 0) {
			std::_Exit(2);
		}
		try {
			ShaderCache cache(4096);
		} catch (const std::system_error& error) {
			std::_Exit(error.code() == std::errc::resource_unavailable_try_again ? 0 : 3);
		}
		std::_Exit(4);
	}
}
#endif

TEST_F(Cache, ATechniqueBeginThatMissesBothShadersWakesOneWorkerAsItEnds)
{
	ShaderCache cache(3);
	const auto asleep = [&] {
		const auto census = cache.compilations();
		return !census.lookout && census.sleeping == 3;
	};
	// A fresh set has a worker look out for a while, then all sleep.
	ASSERT_TRUE(WaitFor(asleep));
	sim::HoldCompilations();
	{
		ShaderCache::TechniqueBegin begin(cache);
		EXPECT_EQ(cache.GetVertexShader(Sky(), 3), nullptr);
		EXPECT_EQ(cache.GetPixelShader(Sky(), 4), nullptr);
		EXPECT_EQ(cache.compilations().wakeUpsByCallers, 0u) << "none while it runs";
	}
	EXPECT_EQ(cache.compilations().wakeUpsByCallers, 1u);
	// The woken worker wakes another for the second task: both compile at once.
	ASSERT_TRUE(sim::WaitForHeldCompilations(2, std::chrono::seconds(10)));
	EXPECT_NE(sim::Compilations()[0].thread, sim::Compilations()[1].thread);
	sim::ReleaseCompilations();
	ASSERT_TRUE(WaitFor([&] { return cache.GetVertexShader(Sky(), 3) != nullptr && cache.GetPixelShader(Sky(), 4) != nullptr; }));

	// Asked outside a technique begin, with every worker asleep, each miss wakes one at once.
	ASSERT_TRUE(WaitFor(asleep));
	EXPECT_EQ(cache.GetPixelShader(Sky(), 3), nullptr);
	EXPECT_EQ(cache.compilations().wakeUpsByCallers, 2u);
	ASSERT_TRUE(WaitFor([&] { return cache.GetPixelShader(Sky(), 3) != nullptr; }));
}

TEST_F(Cache, ClearPutsAWorkerOnLookOutSoTheNextMissesWakeNoOne)
{
	ShaderCache cache(2);
	ASSERT_TRUE(WaitFor([&] {
		const auto census = cache.compilations();
		return !census.lookout && census.sleeping == 2;
	}));
	cache.Clear();
	// A sleeper is woken to look out, and is up.
	ASSERT_TRUE(WaitFor([&] {
		const auto census = cache.compilations();
		return census.lookout && census.sleeping == 1;
	}));
	// Neither a miss outside a technique begin nor those of one wake a worker.
	cache.GetPixelShader(Sky(), 3);
	{
		ShaderCache::TechniqueBegin begin(cache);
		cache.GetVertexShader(Sky(), 3);
		cache.GetPixelShader(Sky(), 4);
	}
	EXPECT_EQ(cache.compilations().wakeUpsByCallers, 0u);
	// The look-out hands them out.
	EXPECT_TRUE(WaitFor([&] {
		return cache.GetVertexShader(Sky(), 3) != nullptr && cache.GetPixelShader(Sky(), 4) != nullptr &&
		       cache.GetPixelShader(Sky(), 3) != nullptr;
	}));
}

TEST(ShaderCacheWorkers, AWorkerThatCannotStartEndsConstructionWithTheSystemError)
{
#ifdef VTL_TEST_SANITIZED
	GTEST_SKIP() << "the sanitizers' own allocations fail first under an address-space limit";
#else
	// Thread stacks run out long before a few thousand workers: the ones
	// started end, and the error comes out instead of ending the process.
	EXPECT_EXIT(StartWorkersBeyondTheAddressSpace(), testing::ExitedWithCode(0), "");
#endif
}

TEST(ShaderCompilationTask, ItsIdentityHoldsClassTypeAndDescriptor)
{
	RE::BSShader water{};
	water.shaderType = 3;
	const VTL::ShaderCompilationTask task{ VTL::ShaderClass::Pixel, &water, 0x1D };
	EXPECT_EQ(task.GetId(), ((1ull << 28) + 3) * (1ull << 32) + 0x1D);
	EXPECT_EQ(task, (VTL::ShaderCompilationTask{ VTL::ShaderClass::Pixel, &water, 0x1D }));
	EXPECT_NE(task.GetId(), (VTL::ShaderCompilationTask{ VTL::ShaderClass::Vertex, &water, 0x1D }).GetId());
}

TEST_F(Cache, AWorkerThatFindsATaskWaitingStillDoesTheLookOutsDuty)
{
	// Failing keys queued again on every frame can keep every worker busy,
	// none ever on look-out: each still frees what was retired as it comes.
	int looks = 0;
	ShaderCache::CompilationSet set([&] {
		++looks;
		return false;
	});
	set.Add({ VTL::ShaderClass::Vertex, &Sky(), 3 });
	const std::optional<VTL::ShaderCompilationTask> task = set.WaitTake();
	ASSERT_TRUE(task.has_value());
	EXPECT_EQ(task->descriptor, 3u);
	EXPECT_EQ(looks, 1);
}
