// D3DCompileFromFile on glslang's HLSL front end: the macros become a
// preamble of #defines, includes are read beside the including file, and the
// SPIR-V that glslang gives is checked by SPIRV-Tools' validator.
#include "Internal.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>
#include <spirv-tools/libspirv.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

namespace vtldxc
{
	namespace
	{
		// Returned for a source that cannot be opened, whatever the cause, since ReadFile gives no
		// reason.
		constexpr HRESULT kFileNotFound = static_cast<HRESULT>(0x80070002u);

		// None only when the file cannot be opened; an empty file gives an empty string. Binary
		// mode keeps line endings as they are on disk.
		std::optional<std::string> ReadFile(const std::filesystem::path& path)
		{
			std::ifstream file(path, std::ios::binary);
			if (!file) {
				return std::nullopt;
			}
			std::ostringstream text;
			text << file.rdbuf();
			return text.str();
		}

		// The standard file include: `#include "name"` is read beside the
		// file that includes it. System includes are not resolved.
		class FileIncluder : public glslang::TShader::Includer
		{
		public:
			// A name relative to the includer: "inc/b.hlsli" included from "shaders/a.hlsl" gives
			// "shaders/inc/b.hlsli". That full path is also the result's header name, so includes
			// nested in it are sought in "shaders/inc". Null tells glslang that nothing was found.
			IncludeResult* includeLocal(const char* headerName, const char* includerName, size_t) override
			{
				const std::filesystem::path path = std::filesystem::path(includerName).parent_path() / headerName;
				std::optional<std::string> text = ReadFile(path);
				if (!text) {
					return nullptr;
				}
				// IncludeResult only points at the text, so the string lives on the heap and
				// travels as the result's user data until releaseInclude deletes it.
				auto* kept = new std::string(std::move(*text));
				return new IncludeResult(path.generic_string(), kept->data(), kept->size(), kept);
			}

			void releaseInclude(IncludeResult* result) override
			{
				if (result != nullptr) {
					delete static_cast<std::string*>(result->userData);
					delete result;
				}
			}
		};

		// Matches the whole profile, case included: "vs_5_1" and "VS_5_0" give none. Only the
		// stage is kept, so "vs_4_0" and "vs_5_0" compile alike.
		std::optional<EShLanguage> StageOf(std::string_view target)
		{
			for (const std::string_view profile : { "vs_4_0", "vs_4_1", "vs_5_0" }) {
				if (target == profile) {
					return EShLangVertex;
				}
			}
			for (const std::string_view profile : { "ps_4_0", "ps_4_1", "ps_5_0" }) {
				if (target == profile) {
					return EShLangFragment;
				}
			}
			return std::nullopt;
		}

		// The extra byte copies the string's terminating zero, so the blob reads as a C string.
		// The result is E_FAIL whether or not the caller wants messages.
		HRESULT Fail(ID3DBlob** errorMessages, const std::string& text)
		{
			if (errorMessages != nullptr) {
				*errorMessages = MakeBlob(text.data(), text.size() + 1);
			}
			return E_FAIL;
		}

		// Callers on other threads wait here until the first one has finished initialising
		// glslang.
		void InitializeOnce()
		{
			static std::once_flag once;
			std::call_once(once, [] { glslang::InitializeProcess(); });
		}
	}
}

D3DCOMPILER_API HRESULT D3DCompileFromFile(const wchar_t* fileName, const D3D_SHADER_MACRO* defines, ID3DInclude* include,
	LPCSTR entryPoint, LPCSTR target, UINT flags1, UINT flags2, ID3DBlob** code, ID3DBlob** errorMessages)
{
	using namespace vtldxc;
	// Both outputs are cleared before any check, so every early return leaves them null.
	if (code != nullptr) {
		*code = nullptr;
	}
	if (errorMessages != nullptr) {
		*errorMessages = nullptr;
	}
	if (fileName == nullptr || entryPoint == nullptr || target == nullptr || code == nullptr) {
		return E_INVALIDARG;
	}
	// Only the standard file include exists here.
	if (include != nullptr && include != D3D_COMPILE_STANDARD_FILE_INCLUDE) {
		return E_INVALIDARG;
	}

	// Filled in before the file or the target is looked at, so a compilation that fails on either
	// is still recorded. Calls refused above as invalid arguments are not.
	sim::Compilation compilation;
	compilation.path = fileName;
	compilation.target = target;
	compilation.flags = flags1;
	compilation.effectFlags = flags2;
	compilation.thread = std::this_thread::get_id();
	std::string preamble;
	// The array ends at the entry whose Name is null, and a null array means no macros. { "N", "4"
	// } becomes "#define N 4"; a null Definition gives a bare "#define N" and is recorded as none
	// rather than as an empty string.
	for (const D3D_SHADER_MACRO* macro = defines; macro != nullptr && macro->Name != nullptr; ++macro) {
		compilation.macros.emplace_back(macro->Name,
			macro->Definition != nullptr ? std::optional<std::string>(macro->Definition) : std::nullopt);
		preamble += "#define ";
		preamble += macro->Name;
		if (macro->Definition != nullptr) {
			preamble += ' ';
			preamble += macro->Definition;
		}
		preamble += '\n';
	}
	// May block while a test holds the gate; the source is read only afterwards.
	const std::size_t record = EnterCompilation(compilation);

	std::string path;
	for (const wchar_t* c = fileName; *c != 0; ++c) {
		path += static_cast<char>(*c);
	}
	const std::optional<std::string> source = ReadFile(path);
	// The one failure past the argument checks that gives no message blob.
	if (!source) {
		return kFileNotFound;
	}
	const std::optional<EShLanguage> stage = StageOf(target);
	if (!stage) {
		return Fail(errorMessages, std::string("ERROR: unsupported target profile ") + target + "\n");
	}

	InitializeOnce();
	glslang::TShader shader(*stage);
	// TShader keeps these pointers instead of copying the strings, so source, path and preamble
	// must stay alive and unchanged until parse has run. The name passed here is what includeLocal
	// receives as the includer.
	const char* text = source->c_str();
	const int length = static_cast<int>(source->size());
	const char* name = path.c_str();
	shader.setStringsWithLengthsAndNames(&text, &length, &name, 1);
	shader.setPreamble(preamble.c_str());
	shader.setEntryPoint(entryPoint);
	shader.setSourceEntryPoint(entryPoint);
	shader.setEnvInput(glslang::EShSourceHlsl, *stage, glslang::EShClientVulkan, 100);
	shader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_0);
	shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
	// Keeps the semantics in the code, where reflection reads them.
	shader.setEnvTargetHlslFunctionality1();
	const auto messages = static_cast<EShMessages>(EShMsgReadHlsl | EShMsgSpvRules | EShMsgVulkanRules);
	FileIncluder includer;
	if (!shader.parse(GetDefaultResources(), 100, false, messages, includer)) {
		return Fail(errorMessages, std::string(shader.getInfoLog()) + shader.getInfoDebugLog());
	}
	// Declared after the shader so that it is destroyed first, as glslang requires of a linked
	// program. Linking is needed even for one stage: getIntermediate has nothing to give before
	// it.
	glslang::TProgram program;
	program.addShader(&shader);
	if (!program.link(messages)) {
		return Fail(errorMessages, std::string(program.getInfoLog()) + program.getInfoDebugLog());
	}
	std::vector<unsigned int> spirv;
	spv::SpvBuildLogger logger;
	glslang::SpvOptions options;
	// Validation is left to the Validate call below, which can skip the block layout check.
	options.validate = false;
	// glslang's legalisation of HLSL (SPIRV-Tools' optimiser), as its own
	// command line runs it; it also drops inputs the shader never reads.
	options.disableOptimizer = false;
	glslang::GlslangToSpv(*program.getIntermediate(*stage), spirv, &logger, &options);

	std::string invalid;
	spvtools::SpirvTools tools(SPV_ENV_VULKAN_1_0);
	// Must be set before Validate runs, as it gathers the text that the failure message quotes.
	tools.SetMessageConsumer([&](spv_message_level_t, const char*, const spv_position_t&, const char* message) {
		invalid += message;
		invalid += '\n';
	});
	// Direct3D's packing is no Vulkan block layout; offsets are checked by
	// the layout of reflection instead.
	spvtools::ValidatorOptions validation;
	validation.SetSkipBlockLayout(true);
	if (spirv.empty() || !tools.Validate(spirv.data(), spirv.size(), validation)) {
		return Fail(errorMessages, "ERROR: invalid SPIR-V: " + invalid + logger.getAllMessages());
	}
	*code = MakeBlob(spirv.data(), spirv.size() * sizeof(unsigned int));
	// Reached only on success, so a failed compilation never has code recorded here.
	RecordCode(record, spirv.data(), spirv.size() * sizeof(unsigned int));
	// Warnings come as message text beside the code.
	const std::string warnings = std::string(shader.getInfoLog()) + logger.getAllMessages();
	// A message blob can accompany S_OK, so callers must judge success by the result and not by
	// this pointer.
	if (errorMessages != nullptr && !warnings.empty()) {
		*errorMessages = MakeBlob(warnings.data(), warnings.size() + 1);
	}
	return S_OK;
}
