// The renderer's shader data: its state with the device, the constant-buffer
// pools and scratch areas that shader records point into, the lighting
// shader's define builder, and the shader objects the frame's passes draw
// with (every type, three image-space effects among them).
#include "image/Code.h"
#include "world/WorldParts.h"
#include "render/RenderParts.h"
#include "game/Shaders.h"
#include "game/World.h"

#include <array>
#include <string>

namespace game
{
	namespace
	{
		// A compiler macro as the plug-in passes the list: name, definition.
		struct Macro
		{
			// Null here, as in the entry LightingGetDefines writes last, ends the list.
			const char* name;
			// Null for a flag macro, which has a name but no value.
			const char* definition;
		};

		// Set by RegisterShaderObjects and written through by SetRendererDevice, so registration
		// has to come first.
		RE::BSGraphics::RendererState* g_rendererState = nullptr;
		// Indexed by shader type. Slot 5 is filled last, with the first image-space effect.
		RE::BSShader* g_passShaders[RE::kShaderTypeCount] = {};
		RE::BSImagespaceShader* g_imagespace[static_cast<std::size_t>(ImagespaceEffect::Count)] = {};
		// Every shader object whose records get a Direct3D shader once the device exists.
		std::vector<RE::BSShader*> g_allShaders;

		// The texts are built once and live as long as the process, so the pointers that
		// LightingGetDefines hands out stay valid. The 64 entries cover every value of its six-bit
		// technique number.
		const std::array<std::string, 64>& Numbers()
		{
			static const std::array<std::string, 64> numbers = [] {
				std::array<std::string, 64> texts;
				for (std::size_t i = 0; i < texts.size(); ++i) {
					texts[i] = std::to_string(i);
				}
				return texts;
			}();
			return numbers;
		}

		// The lighting technique's macros: its number, then a macro per flag,
		// then the end of the list.
		void LightingGetDefines(std::uint32_t descriptor, Macro* next)
		{
			*next++ = { "LIGHTING_TECHNIQUE", Numbers()[(descriptor >> 24) & 0x3F].c_str() };
			// The position in this list is the flag's bit. Descriptor 0x04000005 gives technique
			// 4, then VC and MODELSPACENORMALS. The caller's array needs room for five entries:
			// the number, three flags and the end.
			constexpr const char* kFlags[] = { "VC", "SKINNED", "MODELSPACENORMALS" };
			for (std::uint32_t bit = 0; bit < std::size(kFlags); ++bit) {
				if ((descriptor & (1u << bit)) != 0) {
					*next++ = { kFlags[bit], nullptr };
				}
			}
			*next = { nullptr, nullptr };
		}

		// Sets three things for index k: the four bits from 4k, bit 43 + k and bit 53 + k. For k =
		// 1 these are 0xF0, bit 44 and bit 54.
		constexpr std::uint64_t Attribute(unsigned k) { return (0xFull << (4 * k)) | (1ull << (43 + k)) | (1ull << (53 + k)); }

		template <class Record>
		void ForEachRecord(RE::BSShaderEntry<Record>* entries, std::uint32_t count, auto&& visit)
		{
			for (std::uint32_t i = 0; i < count; ++i) {
				// Tests the record and not the chain link, so an entry marked free that still
				// holds a record is visited too.
				if (entries[i].record != nullptr) {
					visit(*entries[i].record);
				}
			}
		}

		RE::BSShader* PassShader(std::int32_t type, const char* fileName, std::initializer_list<ShaderSetEntry> techniques)
		{
			// The same technique list makes both the vertex and the pixel set, so each descriptor
			// exists in both.
			RE::BSShader* shader = CreateShader(type, fileName, techniques, techniques);
			// Being in this list is what gets the shader's records their Direct3D objects in
			// SetRendererDevice.
			g_allShaders.push_back(shader);
			return shader;
		}

		void SetNames(World& world, RE::BSTArray<RE::BSFixedString>& names, const std::vector<std::string>& texts)
		{
			for (const std::string& text : texts) {
				world.Append(names, RE::BSFixedString{});
				// The new element is looked up after Append, so the address is right even if the
				// array moved while growing.
				SetGameString(names.data[names.size - 1], text.c_str());
			}
		}

		void CreateShaderObject(ID3D11Device* device, const RE::BSShader& shader, const char* kind, std::uint32_t id, void** object,
			bool vertex)
		{
			// A record that already has an object keeps it, so going over the same record again
			// creates nothing new.
			if (*object != nullptr) {
				return;
			}
			// The code passed to the device is a text that tells shader, stage and id apart, such
			// as "game:Lighting:vs:5" for the Lighting vertex record with id 5.
			const std::string code = std::string("game:") + (shader.fileName != nullptr ? shader.fileName : "") + ":" + kind + ":" +
			                         std::to_string(id);
			if (vertex) {
				device->CreateVertexShader(code.data(), code.size(), nullptr, reinterpret_cast<ID3D11VertexShader**>(object));
			} else {
				device->CreatePixelShader(code.data(), code.size(), nullptr, reinterpret_cast<ID3D11PixelShader**>(object));
			}
		}
	}

	// The 15 fills the lowest four bits, and each Attribute adds its own bits; the low 32 bits
	// come to 0x0F0F0FFF.
	std::uint64_t GameVertexInputs() { return 15 | Attribute(1) | Attribute(2) | Attribute(4) | Attribute(6); }

	RE::BSShader* PassShaderOfType(std::int32_t type)
	{
		// A type outside the table gives null, and so does a type whose slot is not filled yet.
		return type >= 0 && type < RE::kShaderTypeCount ? g_passShaders[type] : nullptr;
	}

	RE::BSImagespaceShader* ImagespaceShaderOf(ImagespaceEffect effect) { return g_imagespace[static_cast<std::size_t>(effect)]; }

	RE::BSImagespaceShader* CreateImagespaceShader(const char* name, const char* sourceName,
		const std::vector<std::string>& vertexConstants, const std::vector<std::string>& pixelConstants)
	{
		World& world = TheWorld();
		auto* shader = world.Create<RE::BSImagespaceShader>();
		// The common part with its sets, made as for any shader.
		static_cast<RE::BSShader&>(*shader) = *PassShader(5, sourceName, { { Technique::kImageSpace } });
		// PassShader has just listed the plain shader that the common part was copied from. Its
		// place goes to the image-space object, which shares the same records, so the list names
		// the object that is really in use. This must directly follow the PassShader call, as it
		// replaces the last entry.
		g_allShaders.back() = shader;
		SetGameString(shader->name, name);
		SetGameString(shader->originalShaderName, sourceName);
		SetNames(world, shader->vsConstantNames, vertexConstants);
		SetNames(world, shader->psConstantNames, pixelConstants);
		return shader;
	}

	// Makes a Direct3D object for each vertex and pixel record that has none, in the shaders
	// listed here and in those of ShaderState. Shaders registered after this call get no objects
	// from it.
	void SetRendererDevice(ID3D11Device* device, ID3D11DeviceContext* context)
	{
		g_rendererState->device = device;
		ShaderState().context = context;
		// A copy, so that adding the second list leaves g_allShaders as it was.
		std::vector<RE::BSShader*> shaders = g_allShaders;
		shaders.insert(shaders.end(), ShaderState().shaders.begin(), ShaderState().shaders.end());
		for (RE::BSShader* shader : shaders) {
			ForEachRecord(shader->vertexShaders, shader->vertexShaderCount, [&](RE::BSGraphics::VertexShader& record) {
				CreateShaderObject(device, *shader, "vs", record.id, &record.shaderObject, true);
			});
			ForEachRecord(shader->pixelShaders, shader->pixelShaderCount, [&](RE::BSGraphics::PixelShader& record) {
				CreateShaderObject(device, *shader, "ps", record.id, &record.shaderObject, false);
			});
		}
	}

	void RegisterShaderObjects(Image& image, World& world)
	{
		g_rendererState = image.AddGlobal<RE::BSGraphics::RendererState>(RE::ID::g_RendererState);
		// Each pool's handles are distinct game addresses.
		for (const std::uint64_t id : { RE::ID::g_VSPerTechniqueBuffers, RE::ID::g_VSPerMaterialBuffers, RE::ID::g_VSPerGeometryBuffers,
				 RE::ID::g_PSPerTechniqueBuffers, RE::ID::g_PSPerMaterialBuffers, RE::ID::g_PSPerGeometryBuffers }) {
			auto* pool = static_cast<RE::BSGraphics::ConstantBufferPool*>(image.AddGlobal(id, sizeof(RE::BSGraphics::ConstantBufferPool)));
			// One block serves a whole pool, 16 bytes per handle: the handle for size 3 is 48
			// bytes into the block. Nothing here writes to that memory; only the addresses matter.
			auto* buffers = static_cast<std::uint8_t*>(world.AllocatePermanent(RE::BSGraphics::kConstantBufferPoolSize * 16));
			for (std::size_t size = 0; size < RE::BSGraphics::kConstantBufferPoolSize; ++size) {
				(*pool)[size] = buffers + size * 16;
			}
		}
		image.AddGlobal(RE::ID::g_VSConstantScratch, 4096, 16);
		image.AddGlobal(RE::ID::g_PSConstantScratch, 4096, 16);
		image.AddFunction(RE::ID::LightingShader_GetDefines, reinterpret_cast<const void*>(&LightingGetDefines));

		using namespace Technique;
		// An empty technique list gives a shader with counts of 0, so loops over its records do
		// nothing.
		g_passShaders[0] = PassShader(0, "None", {});
		g_passShaders[1] = PassShader(1, "Grass", { { kGrass } });
		g_passShaders[2] = PassShader(2, "Sky", { { kSkyDome }, { kSkyClouds } });
		g_passShaders[3] = PassShader(3, "Water", { { kWater }, { kLODWater } });
		g_passShaders[4] = PassShader(4, "BloodSplatter", { { 0 }, { 1 } });
		g_passShaders[6] = PassShader(6, "Lighting", { { kLand }, { kObject }, { kLODLand } });
		g_passShaders[7] = PassShader(7, "Effect", { { kEffect } });
		g_passShaders[8] = PassShader(8, "Utility", { { kUtility } });
		g_passShaders[9] = PassShader(9, "DistantTree", { { kLODTrees } });
		g_passShaders[10] = PassShader(10, "Particle", { { 1 } });
		// The index is the value of ImagespaceEffect, so these three assignments must keep to that
		// enumeration's order.
		g_imagespace[0] = CreateImagespaceShader("BSImagespaceShaderHDRTonemapBlendCinematic", "ISHDR", { "GeometryOffset" },
			{ "HDRParam", "Flags" });
		g_imagespace[1] = CreateImagespaceShader("BSImageSpaceShaderVolumetricLighting", "ISVolumetricLighting", { "GeometryOffset" },
			{ "Density", "Offsets", "Offsets[1]", "Offsets[2]" });
		// An effect whose name the shader cache's table lacks.
		g_imagespace[2] = CreateImagespaceShader("BSImagespaceShaderISUnderwaterMask", "ISUnderwaterMask", { "GeometryOffset" }, { "Mask" });
		// PassShaderOfType(5) thus returns the same object as the first image-space effect, and
		// not a separate shader. It has to come after g_imagespace[0] is made, or the slot would
		// hold null.
		g_passShaders[5] = g_imagespace[0];
	}
}
