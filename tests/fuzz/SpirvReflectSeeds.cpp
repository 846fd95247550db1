// Writes the seeds of the spirv_reflect fuzz target into the folder given:
// the code the compiler gives for each shader of game/data/Shaders, as a
// vertex and as a pixel shader with macros the game gives it, and the
// malformed modules that reflection refuses. Run again after the shaders or
// the compiler change:
//   build/bin/vtl_spirv_reflect_seeds tests/fuzz/corpus/spirv_reflect
#include <d3dcompiler.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SpirvModules.h"

namespace
{
	struct Source
	{
		const char* file;
		std::vector<D3D_SHADER_MACRO> macros;  // besides the class macro
	};

	// One descriptor of each shader, with the macros the game's defines give
	// it (Grass 0x10008, Sky 4, Water 0x801, image-space ids 56 and 97, ...).
	const std::vector<Source>& Sources()
	{
		static const std::vector<Source> sources = {
			{ "BloodSplatter", { { "SPLATTER", nullptr } } },
			{ "DistantTree", { { "DO_ALPHA_TEST", nullptr } } },
			{ "Grass", { { "RENDER_DEPTH", nullptr }, { "DO_ALPHA_TEST", nullptr } } },
			{ "ISHDR", { { "TONEMAP", nullptr }, { "FADE", nullptr } } },
			{ "ISVolumetricLighting", {} },
			{ "Lighting", { { "LIGHTING_TECHNIQUE", "0" }, { "VC", nullptr } } },
			{ "Particle", { { "GRAYSCALE_TO_COLOR", nullptr } } },
			{ "Sky", { { "TEX", nullptr }, { "CLOUDS", nullptr } } },
			{ "Water", { { "WATER", nullptr }, { "FOG", nullptr }, { "VC", nullptr }, { "SPECULAR", nullptr }, { "NUM_SPECULAR_LIGHTS", "1" } } },
		};
		return sources;
	}

	bool Write(const std::filesystem::path& path, const void* data, std::size_t size)
	{
		std::ofstream out(path, std::ios::binary | std::ios::trunc);
		out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
		if (!out) {
			std::fprintf(stderr, "cannot write %s\n", path.c_str());
			return false;
		}
		return true;
	}

	bool WriteCompiled(const std::filesystem::path& folder, const Source& source, bool vertex)
	{
		std::vector<D3D_SHADER_MACRO> macros{ { vertex ? "VSHADER" : "PSHADER", nullptr } };
		macros.insert(macros.end(), source.macros.begin(), source.macros.end());
		macros.push_back({ nullptr, nullptr });
		const std::string path = std::string(VTL_SOURCE_DIR "/game/data/Shaders/") + source.file + ".hlsl";
		const std::wstring widePath(path.begin(), path.end());
		ID3DBlob* code = nullptr;
		ID3DBlob* messages = nullptr;
		const HRESULT result = D3DCompileFromFile(widePath.c_str(), macros.data(), D3D_COMPILE_STANDARD_FILE_INCLUDE, "main",
			vertex ? "vs_5_0" : "ps_5_0", D3DCOMPILE_OPTIMIZATION_LEVEL3, 0, &code, &messages);
		bool written = false;
		if (result == S_OK && code != nullptr) {
			written = Write(folder / (std::string(source.file) + (vertex ? ".vs.spv" : ".ps.spv")), code->GetBufferPointer(), code->GetBufferSize());
		} else {
			std::fprintf(stderr, "%s does not compile: %s\n", path.c_str(),
				messages != nullptr ? static_cast<const char*>(messages->GetBufferPointer()) : "no message");
		}
		for (ID3DBlob* blob : { code, messages }) {
			if (blob != nullptr) {
				blob->Release();
			}
		}
		return written;
	}
}

int main(int argc, char** argv)
{
	if (argc != 2 || !std::filesystem::is_directory(argv[1])) {
		std::fprintf(stderr, "usage: %s FOLDER (an existing folder)\n", argv[0]);
		return 2;
	}
	const std::filesystem::path folder = argv[1];
	for (const Source& source : Sources()) {
		for (const bool vertex : { true, false }) {
			if (!WriteCompiled(folder, source, vertex)) {
				return 1;
			}
		}
	}
	for (const vtltest::MalformedModule& module : vtltest::MalformedModules()) {
		const std::vector<std::uint32_t> words = vtltest::AssembleSpirv(module.assembly);
		if (!Write(folder / ("found-" + module.name + ".spv"), words.data(), words.size() * sizeof(std::uint32_t))) {
			return 1;
		}
	}
	return 0;
}
