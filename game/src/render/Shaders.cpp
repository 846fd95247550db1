// The renderer's shaders: shader objects with their vertex and pixel sets, the
// set-shader functions, and the technique begin. The begin's entry is a jump
// to its body, so a plug-in can take the whole function over.
#include "image/Code.h"
#include "render/RenderParts.h"
#include "game/Shaders.h"
#include "game/World.h"

#include <mutex>

namespace game
{
	namespace
	{
		// The end-of-chain marker of an occupied entry; a free entry has none.
		RE::BSShaderEntry<void> g_chainEnd{ nullptr, nullptr };

		template <class Record>
		RE::BSShaderEntry<Record>* ChainEnd()
		{
			return reinterpret_cast<RE::BSShaderEntry<Record>*>(&g_chainEnd);
		}

		template <class Record>
		Record* Find(RE::BSShaderEntry<Record>* entries, std::uint32_t count, std::uint32_t descriptor)
		{
			for (std::uint32_t i = 0; i < count; ++i) {
				if (entries[i].next != nullptr && entries[i].record->id == descriptor) {
					return entries[i].record;
				}
			}
			return nullptr;
		}

		template <class Record>
		Record* FindAny(RE::BSShaderEntry<Record>* entries, std::uint32_t count, std::uint32_t descriptor)
		{
			for (std::uint32_t i = 0; i < count; ++i) {
				if (entries[i].record != nullptr && entries[i].record->id == descriptor) {
					return entries[i].record;
				}
			}
			return nullptr;
		}

		template <class Record>
		RE::BSShaderEntry<Record>* MakeSet(World& world, std::initializer_list<ShaderSetEntry> wanted)
		{
			auto* entries = static_cast<RE::BSShaderEntry<Record>*>(
				world.AllocatePermanent(sizeof(RE::BSShaderEntry<Record>) * (wanted.size() == 0 ? 1 : wanted.size())));
			std::size_t i = 0;
			for (const auto& entry : wanted) {
				auto* record = world.Create<Record>();
				record->id = entry.descriptor;
				if constexpr (requires { record->vertexDescriptor; }) {
					record->vertexDescriptor = GameVertexInputs();
				}
				entries[i].record = record;
				entries[i].next = entry.free ? nullptr : ChainEnd<Record>();
				++i;
			}
			return entries;
		}

		// Techniques begin on the render thread and on the game's threads; the
		// renderer's bound state and its context are the game's to serialise.
		std::mutex g_bindLock;

		void SetVertexShader(void*, RE::BSGraphics::VertexShader* shader)
		{
			std::lock_guard guard(g_bindLock);
			auto& renderer = ShaderState();
			renderer.vertexShader = shader;
			++renderer.vertexShaderSets;
			if (renderer.context != nullptr) {
				renderer.context->VSSetShader(shader != nullptr ? static_cast<ID3D11VertexShader*>(shader->shaderObject) : nullptr, nullptr, 0);
			}
		}

		void SetPixelShader(void*, RE::BSGraphics::PixelShader* shader)
		{
			std::lock_guard guard(g_bindLock);
			auto& renderer = ShaderState();
			renderer.pixelShader = shader;
			++renderer.pixelShaderSets;
			if (renderer.context != nullptr) {
				renderer.context->PSSetShader(shader != nullptr ? static_cast<ID3D11PixelShader*>(shader->shaderObject) : nullptr, nullptr, 0);
			}
		}

		// The game's own body: its own shaders; with the skip flag it binds
		// no pixel shader and does not need one.
		bool OwnBeginTechnique(RE::BSShader* shader, std::int32_t vertexDescriptor, std::int32_t pixelDescriptor, bool skipPixelShader)
		{
			++ShaderState().ownTechniqueBegins;
			auto* vertex = Find(shader->vertexShaders, shader->vertexShaderCount, static_cast<std::uint32_t>(vertexDescriptor));
			auto* pixel = Find(shader->pixelShaders, shader->pixelShaderCount, static_cast<std::uint32_t>(pixelDescriptor));
			if (vertex == nullptr || (pixel == nullptr && !skipPixelShader)) {
				return false;
			}
			SetVertexShader(nullptr, vertex);
			SetPixelShader(nullptr, skipPixelShader ? nullptr : pixel);
			return true;
		}
	}

	ShaderRendererState& ShaderState()
	{
		static ShaderRendererState state;
		return state;
	}

	bool BeginTechnique(RE::BSShader* shader, std::int32_t vertexDescriptor, std::int32_t pixelDescriptor, bool skipPixelShader)
	{
		using Fn = bool (*)(RE::BSShader*, std::int32_t, std::int32_t, bool);
		const auto begin = reinterpret_cast<Fn>(TheWorld().image().AddressOf(RE::ID::BSShader_BeginTechnique));
		return begin(shader, vertexDescriptor, pixelDescriptor, skipPixelShader);
	}

	RE::BSShader* CreateShader(std::int32_t type, const char* fileName, std::initializer_list<ShaderSetEntry> vertexShaders,
		std::initializer_list<ShaderSetEntry> pixelShaders)
	{
		auto& world = TheWorld();
		auto* shader = world.Create<RE::BSShader>();
		shader->shaderType = type;
		shader->fileName = fileName;
		shader->vertexShaderCount = static_cast<std::uint32_t>(vertexShaders.size());
		shader->vertexShaders = MakeSet<RE::BSGraphics::VertexShader>(world, vertexShaders);
		shader->pixelShaderCount = static_cast<std::uint32_t>(pixelShaders.size());
		shader->pixelShaders = MakeSet<RE::BSGraphics::PixelShader>(world, pixelShaders);
		return shader;
	}

	RE::BSGraphics::VertexShader* GameVertexShader(RE::BSShader* shader, std::uint32_t descriptor)
	{
		return FindAny(shader->vertexShaders, shader->vertexShaderCount, descriptor);
	}

	RE::BSGraphics::PixelShader* GamePixelShader(RE::BSShader* shader, std::uint32_t descriptor)
	{
		return FindAny(shader->pixelShaders, shader->pixelShaderCount, descriptor);
	}

	void RegisterShaders(Image& image, World& world)
	{
		image.AddFunction(RE::ID::Renderer_SetVertexShader, reinterpret_cast<const void*>(&SetVertexShader));
		image.AddFunction(RE::ID::Renderer_SetPixelShader, reinterpret_cast<const void*>(&SetPixelShader));
		code::AddJumpingFunction(image, RE::ID::BSShader_BeginTechnique, image.AddStub(reinterpret_cast<const void*>(&OwnBeginTechnique)));

		// Lighting and sky, with a free entry that still holds an old record.
		auto& shaders = ShaderState().shaders;
		shaders.push_back(CreateShader(6, "Lighting", { { 0x1 }, { 0x9, true }, { 0x5 }, { 0x81 } }, { { 0x1 }, { 0x5 }, { 0x81, true } }));
		shaders.push_back(CreateShader(2, "Sky", { { 0x2 } }, { { 0x2 } }));
		RegisterShaderObjects(image, world);
	}

	// Each frame draws once with every shader's first technique.
	void RenderShaderPasses()
	{
		for (RE::BSShader* shader : ShaderState().shaders) {
			BeginTechnique(shader, static_cast<std::int32_t>(shader->vertexShaders[0].record->id),
				static_cast<std::int32_t>(shader->pixelShaders[0].record->id), false);
		}
	}
}
