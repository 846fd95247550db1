// The custom shaders end to end: the main window's switches ticked with real
// input, the game's frames beginning their passes' techniques through the
// hook, and the shaders bound on the game's Direct3D context.
#include <VtlD3D11Sim.h>
#include <VtlD3DCompilerSim.h>

#include <gmock/gmock.h>

#include <RE/RenderPass.h>

#include <game/Shaders.h>

#include "Core/ShaderCache.h"
#include "MainWindowFixture.h"
#include "WaitFor.h"

namespace
{
	using VTL::ShaderCache;

	// The test's own list of what the cache serves, kept apart from the cache so that the two can
	// disagree. Type 5, the image-space shaders, is served except for the end-of-frame one, which
	// is recognised by its address. RunUntilServed skips whatever is not served, since waiting for
	// it would use up all the frames.
	bool IsServed(const RE::BSShader& shader)
	{
		switch (shader.shaderType) {
		case 1:
		case 2:
		case 3:
		case 4:
		case 6:
		case 9:
		case 10:
			return true;
		case 5:
			return &shader != game::ImagespaceShaderOf(game::ImagespaceEffect::EndOfFrame);
		default:
			return false;
		}
	}

	// Shader and technique together are the key under which the cache is asked. The shader belongs
	// to the game.
	struct Pass
	{
		RE::BSShader* shader;
		std::uint32_t technique;
	};

	class CustomShaders : public vtltest::MainWindowFixture
	{
	protected:
		// The cache compiles from these files; without them no record would ever appear and
		// RunUntilServed would run out of frames.
		void BeforeData() override { folders.InstallShaders(); }

		// The passes the last frame queued, each shader and technique once.
		static std::vector<Pass> QueuedPasses()
		{
			std::vector<Pass> passes;
			for (std::size_t pool = 0; pool < RE::kRenderPassPoolCount; ++pool) {
				// Only the first passesQueued entries of a pool belong to the frame, so the loop
				// stops there.
				for (std::uint32_t i = 0; i < game::Display().passesQueued[pool]; ++i) {
					const RE::BSRenderPass& pass = RE::GetRenderPassPools()[pool].passes[i];
					// Many objects can queue the same shader and technique, and one check of each
					// pair is enough.
					const bool seen = std::any_of(passes.begin(), passes.end(),
						[&](const Pass& p) { return p.shader == pass.shader && p.technique == pass.passEnum; });
					if (!seen && pass.shader != nullptr && pass.shaderProperty != nullptr) {
						passes.push_back({ pass.shader, pass.passEnum });
					}
				}
			}
			return passes;
		}

		// Reads the code back from the Direct3D context, not from the game's record, so it shows
		// what a draw would really use. VSGetShader adds a reference, which must be released or
		// the shader would outlive its owner and upset the live count; the bytes are copied before
		// that.
		static std::vector<std::uint8_t> BoundVertexCode()
		{
			ID3D11VertexShader* shader = nullptr;
			game::ShaderState().context->VSGetShader(&shader, nullptr, nullptr);
			auto code = vtld3d::sim::ShaderBytecode(shader);
			if (shader != nullptr) {
				shader->Release();
			}
			return code;
		}

		// The pixel counterpart of BoundVertexCode, with the same reference to give back.
		static std::vector<std::uint8_t> BoundPixelCode()
		{
			ID3D11PixelShader* shader = nullptr;
			game::ShaderState().context->PSGetShader(&shader, nullptr, nullptr);
			auto code = vtld3d::sim::ShaderBytecode(shader);
			if (shader != nullptr) {
				shader->Release();
			}
			return code;
		}

		// The file a compilation that gave this code read, or "".
		static std::string FileOf(const std::vector<std::uint8_t>& code, const char* classMacro)
		{
			for (const auto& compilation : vtldxc::sim::Compilations()) {
				// The first macro of a compilation is VSHADER or PSHADER, so it tells the two
				// classes of one file apart. Empty code is refused, as it could match a
				// compilation that gave none. The game's own shaders match nothing and yield "".
				if (!code.empty() && compilation.code == code && compilation.macros.at(0).first == classMacro) {
					const std::wstring& path = compilation.path;
					// Keeps what follows the last slash: "Data/SKSE/plugins/VTL/Shaders/Sky.hlsl"
					// becomes "Sky.hlsl". Without a slash, npos + 1 wraps to 0 and the whole path
					// is kept.
					return std::string(path.begin() + static_cast<std::ptrdiff_t>(path.rfind(L'/') + 1), path.end());
				}
			}
			return "";
		}

		static std::string FileOf(const RE::BSShader& shader)
		{
			// Image-space shaders are found by their source name, such as ISHDR, and the others by
			// fileName. The cast relies on type 5 being used for image-space shaders alone.
			const char* name = shader.shaderType == 5 ? static_cast<const RE::BSImagespaceShader&>(shader).originalShaderName.c_str()
			                                          : shader.fileName;
			return std::string(name) + ".hlsl";
		}

		// Frames until every served pass's shaders are cached.
		bool RunUntilServed(int frames = 400)
		{
			auto& cache = ShaderCache::Instance();
			for (int i = 0; i < frames; ++i) {
				host->RunFrames(1);
				const auto passes = QueuedPasses();
				// Asking is also what queues a missing compilation, so this check drives the work
				// as well as watching it. While the vertex shader is missing, the pixel shader is
				// not asked for in that round.
				const bool all = std::all_of(passes.begin(), passes.end(), [&](const Pass& pass) {
					return !IsServed(*pass.shader) || (cache.GetVertexShader(*pass.shader, pass.technique) != nullptr &&
														  cache.GetPixelShader(*pass.shader, pass.technique) != nullptr);
				});
				if (all) {
					return true;
				}
				// Gives the workers time between frames; the default of 400 frames waits at least
				// 400 * 5 ms = 2 seconds before giving up.
				std::this_thread::sleep_for(std::chrono::milliseconds(5));
			}
			return false;
		}

		// A click toggles the switch, so a second call with the same label undoes the first. The
		// Editor page has to be open already.
		testing::AssertionResult Tick(const char* label) { return Click({ "Visibility", "Editor", label }); }
	};
}

TEST_F(CustomShaders, UseCustomShadersBindsTheCachesRecordsOnEveryServedPass)
{
	auto& cache = ShaderCache::Instance();
	ASSERT_TRUE(Open({ "Visibility", "Editor" }));
	// Taken before the switch is ticked, so any growth afterwards comes from the cache's shaders.
	const long gameShaders = vtld3d::sim::LiveShaders();
	ASSERT_TRUE(Tick("Use Custom Shaders"));
	EXPECT_TRUE(cache.isEnabled);
	ASSERT_TRUE(RunUntilServed());
	EXPECT_GT(vtld3d::sim::LiveShaders(), gameShaders);

	// The game's own frame begins each pass; the context holds the right file's SPIR-V.
	const auto passes = QueuedPasses();
	std::set<std::int32_t> types;
	for (const Pass& pass : passes) {
		SCOPED_TRACE(testing::Message() << RE::kShaderTypeNames[pass.shader->shaderType] << " " << pass.technique);
		types.insert(pass.shader->shaderType);
		ASSERT_TRUE(game::BeginTechnique(pass.shader, static_cast<std::int32_t>(pass.technique), static_cast<std::int32_t>(pass.technique), false));
		const auto& bound = game::ShaderState();
		if (IsServed(*pass.shader)) {
			EXPECT_EQ(bound.vertexShader, cache.GetVertexShader(*pass.shader, pass.technique));
			EXPECT_EQ(bound.pixelShader, cache.GetPixelShader(*pass.shader, pass.technique));
			EXPECT_EQ(FileOf(BoundVertexCode(), "VSHADER"), FileOf(*pass.shader));
			EXPECT_EQ(FileOf(BoundPixelCode(), "PSHADER"), FileOf(*pass.shader));
			// A vertex record's bytecode lies directly behind the struct in memory, byteCodeSize
			// bytes long. It must equal the code of the shader bound on the context.
			const auto* code = reinterpret_cast<const std::uint8_t*>(bound.vertexShader) + sizeof(RE::BSGraphics::VertexShader);
			EXPECT_EQ(BoundVertexCode(), std::vector<std::uint8_t>(code, code + bound.vertexShader->byteCodeSize));
		} else {
			// For a shader the cache does not serve, the hook has to leave the game's own pair
			// bound.
			EXPECT_EQ(bound.vertexShader, game::GameVertexShader(pass.shader, pass.technique));
			EXPECT_EQ(bound.pixelShader, game::GamePixelShader(pass.shader, pass.technique));
		}
	}
	// Guards the loop above against passing because the frame queued too little: these types must
	// have been among its passes.
	EXPECT_THAT(types, testing::IsSupersetOf({ 1, 2, 3, 5, 6, 9 }));

	// Effect and utility draws keep the game's shaders.
	for (const std::int32_t type : { 7, 8 }) {
		// These are begun directly, so the check does not depend on the frame having queued any
		// such pass.
		RE::BSShader* shader = game::PassShaderOfType(type);
		ASSERT_TRUE(game::BeginTechnique(shader, 0, 0, false));
		EXPECT_EQ(game::ShaderState().vertexShader, game::GameVertexShader(shader, 0));
		EXPECT_EQ(game::ShaderState().pixelShader, game::GamePixelShader(shader, 0));
		EXPECT_EQ(FileOf(BoundVertexCode(), "VSHADER"), "");
	}
	// The game's own and the custom shaders take the same inputs: nothing to log.
	for (const auto& line : log->lines()) {
		// Two numbers and a space are the form in which differing vertex inputs are logged, custom
		// first, as the next test expects. The pattern has to match the whole line, so other lines
		// containing numbers pass.
		EXPECT_THAT(line.text, testing::Not(testing::MatchesRegex("[0-9]+ [0-9]+"))) << line.text;
	}

	// Custom vertex shaders off: the game's vertex shader with the cache's pixel shader.
	ASSERT_TRUE(Tick("Use Custom Vertex Shaders"));
	// Bit 0 stands for the vertex class. Ticking the switch again below must clear it.
	EXPECT_EQ(cache.disabledClasses, 1u);
	host->RunFrames(1);
	RE::BSShader* lighting = game::PassShaderOfType(6);
	ASSERT_TRUE(game::BeginTechnique(lighting, game::Technique::kLand, game::Technique::kLand, false));
	EXPECT_EQ(game::ShaderState().vertexShader, game::GameVertexShader(lighting, game::Technique::kLand));
	EXPECT_EQ(game::ShaderState().pixelShader, cache.GetPixelShader(*lighting, game::Technique::kLand));
	EXPECT_EQ(FileOf(BoundPixelCode(), "PSHADER"), "Lighting.hlsl");
	ASSERT_TRUE(Tick("Use Custom Vertex Shaders"));
	EXPECT_EQ(cache.disabledClasses, 0u);
}

TEST_F(CustomShaders, AnEditedFileTakesEffectAfterClearingTheCache)
{
	auto& cache = ShaderCache::Instance();
	ASSERT_TRUE(Open({ "Visibility", "Editor" }));
	ASSERT_TRUE(Tick("Use Custom Shaders"));
	ASSERT_TRUE(RunUntilServed());
	RE::BSShader* water = game::PassShaderOfType(3);
	const auto before = cache.GetPixelShader(*water, game::Technique::kWater);
	ASSERT_TRUE(game::BeginTechnique(water, game::Technique::kWater, game::Technique::kWater, false));
	const auto oldCode = BoundPixelCode();

	// Water's vertex shader now reads only the position and its pixel shader changes.
	const auto file = folders.shaderFolder() / "Water.hlsl";
	std::string text = vtltest::ReadFile(file);
	text.replace(text.find("return lerp(colour"), std::string("return lerp(colour").size(), "return 0.5 * lerp(colour");
	text.replace(text.find("VS_OUTPUT main(VS_INPUT input)"), std::string("VS_OUTPUT main(VS_INPUT input)").size(),
		"VS_OUTPUT main(float4 position : POSITION0)");
	text.replace(text.find("MakeOutput(input, mul(WorldViewProj, input.Position + QPosAdjust))"),
		std::string("MakeOutput(input, mul(WorldViewProj, input.Position + QPosAdjust))").size(),
		"(VS_OUTPUT)0; output.Position = mul(WorldViewProj, position + QPosAdjust)");
	vtltest::WriteFile(file, text);
	host->RunFrames(3);
	EXPECT_EQ(cache.GetPixelShader(*water, game::Technique::kWater), before) << "cached until cleared";

	ASSERT_TRUE(Open({ "Misc" }));
	ASSERT_TRUE(Click({ "Misc", "Clear custom shader cache" }));
	ASSERT_TRUE(RunUntilServed());
	ASSERT_TRUE(game::BeginTechnique(water, game::Technique::kWater, game::Technique::kWater, false));
	EXPECT_NE(BoundPixelCode(), oldCode);
	EXPECT_EQ(FileOf(BoundPixelCode(), "PSHADER"), "Water.hlsl");

	// Its vertex inputs now differ from the game's: custom, then game's, each technique.
	const std::uint64_t custom = cache.GetVertexShader(*water, game::Technique::kWater)->vertexDescriptor;
	EXPECT_EQ(custom, 15u | 0x00401000000000F0ull);
	const std::string expected = std::to_string(custom) + " " + std::to_string(game::GameVertexInputs());
	const auto lines = log->lines();
	EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const auto& line) { return line.level == "info" && line.text == expected; }))
		<< expected;

	// Compiled on the spot: the vertex shader is settled, and its difference
	// logged, before the pixel shader is compiled.
	cache.isAsync = false;
	cache.Clear();
	const std::size_t seen = log->lines().size();
	ASSERT_TRUE(game::BeginTechnique(water, game::Technique::kWater, game::Technique::kWater, false));
	const std::string technique = std::to_string(game::Technique::kWater);
	std::vector<std::string> order;
	const auto after = log->lines();
	// The game's own frames go on meanwhile and may compile other passes' shaders.
	for (std::size_t i = seen; i < after.size(); ++i) {
		const std::string& text = after[i].text;
		if (after[i].level == "info" && (text.find("Water::") != std::string::npos || text == expected)) {
			order.push_back(text);
		}
	}
	EXPECT_THAT(order, testing::ElementsAre("Compiled Vertex shader Water::" + technique, expected, "Compiled Pixel shader Water::" + technique));
}

TEST_F(CustomShaders, EveryClearFreesTheSetItRetiredOnceTheGameHasBoundOthers)
{
	ASSERT_TRUE(Open({ "Visibility", "Editor" }));
	const long gameShaders = vtld3d::sim::LiveShaders();
	ASSERT_TRUE(Tick("Use Custom Shaders"));
	ASSERT_TRUE(RunUntilServed());
	host->RunFrames(1);
	const long oneSet = vtld3d::sim::LiveShaders() - gameShaders;
	ASSERT_GT(oneSet, 0);
	ASSERT_TRUE(Open({ "Misc" }));
	for (int press = 1; press <= 25; ++press) {
		SCOPED_TRACE(press);
		ASSERT_TRUE(Click({ "Misc", "Clear custom shader cache" }));
		ASSERT_TRUE(RunUntilServed());
		host->RunFrames(1);
		// The set in use, with nothing of the cleared ones left: the game now binds the new set.
		ASSERT_TRUE(vtltest::WaitFor([&] { return vtld3d::sim::LiveShaders() - gameShaders == oneSet; }))
			<< vtld3d::sim::LiveShaders() - gameShaders << " live for a set of " << oneSet;
	}
}

TEST_F(CustomShaders, TheFirstFrameAfterAClearWakesNoWorker)
{
	auto& cache = ShaderCache::Instance();
	ASSERT_TRUE(Open({ "Visibility", "Editor" }));
	ASSERT_TRUE(Tick("Use Custom Shaders"));
	ASSERT_TRUE(RunUntilServed());
	ASSERT_TRUE(Open({ "Misc" }));
	// A while after the last compilation, every worker sleeps.
	ASSERT_TRUE(vtltest::WaitFor([&] { return !cache.compilations().lookout; }));
	const std::uint64_t wakeUps = cache.compilations().wakeUpsByCallers;
	const std::size_t compilations = vtldxc::sim::Compilations().size();
	// The press clears the cache; the frames after it miss on every served pass.
	ASSERT_TRUE(Click({ "Misc", "Clear custom shader cache" }));
	host->RunFrames(1);
	EXPECT_EQ(cache.compilations().wakeUpsByCallers, wakeUps);
	ASSERT_TRUE(RunUntilServed());
	EXPECT_GT(vtldxc::sim::Compilations().size(), compilations) << "the misses were compiled again";
}
