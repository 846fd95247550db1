#include "GameHooks.h"

#include "Serialization/Serializer.h"

#include <SKSE/Logger.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

#include "Core/ShaderCache.h"

namespace VTL::Hooks
{
	namespace
	{
		// A field of a game object that the kit gives no name, by byte offset.
		template <class T>
		T& FieldAt(void* object, std::size_t offset)
		{
			return *reinterpret_cast<T*>(static_cast<std::uint8_t*>(object) + offset);
		}

		// Form id -> editor id. Read on any thread (the game's, the render
		// thread's pickers and labels), written while the game loads its data.
		class EditorIDStore
		{
		public:
			const char* Get(std::uint32_t formID) const
			{
				std::shared_lock guard(_lock);
				const auto it = _texts.find(formID);
				return it != _texts.end() ? it->second->c_str() : kNone;
			}

			void Set(std::uint32_t formID, const char* text)
			{
				const char* value = text != nullptr ? text : "";
				std::unique_lock guard(_lock);
				auto& slot = _texts[formID];
				if (slot != nullptr) {
					if (*slot == value) {
						return;  // each file that changes a form sets its id again
					}
					// A reader may still hold the old text: it is kept, not freed.
					_replaced.push_back(std::move(slot));
				}
				slot = std::make_unique<std::string>(value);
			}

		private:
			static constexpr const char* kNone = "";

			mutable std::shared_mutex _lock;
			std::unordered_map<std::uint32_t, std::unique_ptr<std::string>> _texts;
			std::vector<std::unique_ptr<std::string>> _replaced;
		};

		EditorIDStore FormEditorIDMap;

		struct RendererFunctions
		{
			void (*setVertexShader)(void*, RE::BSGraphics::VertexShader*);
			void (*setPixelShader)(void*, RE::BSGraphics::PixelShader*);
		};

		const RendererFunctions& Renderer()
		{
			static const RendererFunctions functions{
				REL::Relocation<void (*)(void*, RE::BSGraphics::VertexShader*)>(REL::ID(RE::ID::Renderer_SetVertexShader)).get(),
				REL::Relocation<void (*)(void*, RE::BSGraphics::PixelShader*)>(REL::ID(RE::ID::Renderer_SetPixelShader)).get()
			};
			return functions;
		}

		// The first occupied entry of a shader's set whose record has the id.
		template <class Record>
		Record* FindInSet(const RE::BSShaderEntry<Record>* entries, std::uint32_t count, std::uint32_t descriptor)
		{
			if (entries == nullptr) {
				return nullptr;
			}
			for (std::uint32_t i = 0; i < count; ++i) {
				if (entries[i].next != nullptr && entries[i].record != nullptr && entries[i].record->id == descriptor) {
					return entries[i].record;
				}
			}
			return nullptr;
		}

		bool CustomShadersOn(const ShaderCache& cache, ShaderClass shaderClass)
		{
			return cache.isEnabled.load(std::memory_order_relaxed) &&
			       (cache.disabledClasses.load(std::memory_order_relaxed) & (1u << static_cast<std::uint32_t>(shaderClass))) == 0;
		}
	}

	namespace
	{
		// The cache's vertex shader where it gave one, else the game's own.
		// A custom shader whose vertex inputs differ from the game's is still
		// used; the difference is worth a line.
		RE::BSGraphics::VertexShader* ChooseVertexShader(RE::BSShader* shader, std::uint32_t descriptor,
			RE::BSGraphics::VertexShader* customVertexShader)
		{
			RE::BSGraphics::VertexShader* gameVertex = FindInSet(shader->vertexShaders, shader->vertexShaderCount, descriptor);
			if (customVertexShader == nullptr) {
				return gameVertex;
			}
			if (gameVertex != nullptr && gameVertex->vertexDescriptor != customVertexShader->vertexDescriptor) {
				SKSE::log::info("{} {}", customVertexShader->vertexDescriptor, gameVertex->vertexDescriptor);
			}
			return customVertexShader;
		}

		bool BindShaders(RE::BSShader* shader, RE::BSGraphics::VertexShader* vertex, std::uint32_t pixelDescriptor, bool skipPixelShader,
			RE::BSGraphics::PixelShader* customPixelShader)
		{
			RE::BSGraphics::PixelShader* pixel =
				customPixelShader != nullptr ? customPixelShader : FindInSet(shader->pixelShaders, shader->pixelShaderCount, pixelDescriptor);
			if (vertex == nullptr || pixel == nullptr) {
				return false;
			}
			RE::BSGraphics::PixelShader* bound = skipPixelShader ? nullptr : pixel;
			// Through the cache, which then knows which of its records the game holds.
			ShaderCache::Instance().Bind(vertex, bound, [&] {
				const auto& renderer = Renderer();
				renderer.setVertexShader(nullptr, vertex);
				renderer.setPixelShader(nullptr, bound);
			});
			return true;
		}
	}

	bool BSShader_BeginTechnique::thunk(RE::BSShader* shader, std::int32_t vertexDescriptor, std::int32_t pixelDescriptor,
		bool skipPixelShader)
	{
		Renderer();
		auto& cache = ShaderCache::Instance();
		// The records the cache gives stay alive until this ends, and the
		// workers for the misses are woken once, as it ends.
		const ShaderCache::TechniqueBegin begin(cache);
		const auto vertexId = static_cast<std::uint32_t>(vertexDescriptor);
		// The vertex shader is settled (and a difference logged) before the
		// pixel shader is asked for, which may compile it here.
		RE::BSGraphics::VertexShader* customVertex = nullptr;
		if (CustomShadersOn(cache, ShaderClass::Vertex)) {
			customVertex = cache.GetVertexShader(*shader, vertexId);
		}
		RE::BSGraphics::VertexShader* vertex = ChooseVertexShader(shader, vertexId, customVertex);
		RE::BSGraphics::PixelShader* customPixel = nullptr;
		if (CustomShadersOn(cache, ShaderClass::Pixel)) {
			customPixel = cache.GetPixelShader(*shader, static_cast<std::uint32_t>(pixelDescriptor));
		}
		return BindShaders(shader, vertex, static_cast<std::uint32_t>(pixelDescriptor), skipPixelShader, customPixel);
	}

	bool BSShader_BeginTechnique::Bind(RE::BSShader* shader, std::int32_t vertexDescriptor, std::int32_t pixelDescriptor,
		bool skipPixelShader, RE::BSGraphics::VertexShader* customVertexShader, RE::BSGraphics::PixelShader* customPixelShader)
	{
		RE::BSGraphics::VertexShader* vertex = ChooseVertexShader(shader, static_cast<std::uint32_t>(vertexDescriptor), customVertexShader);
		return BindShaders(shader, vertex, static_cast<std::uint32_t>(pixelDescriptor), skipPixelShader, customPixelShader);
	}

	bool OnQuitAutoSave::thunk()
	{
		// Made here if no edit or save made it before (which loads the writer);
		// it exports, to the dated name, only when it holds anything.
		VTL::Serializer::GetSingleton().ExportOnQuit();
		return func();
	}

	const char* TESForm_GetFormEditorID::thunk(RE::TESForm* form) { return FormEditorIDMap.Get(form->formID); }

	bool TESForm_SetFormEditorID::thunk(RE::TESForm* form, const char* text)
	{
		FormEditorIDMap.Set(form->formID, text);
		return true;
	}

	bool WaterForm_Load::thunk(RE::TESWaterForm* water, RE::TESFile* file)
	{
		const bool result = func(water, file);
		for (auto& texture : water->noiseTextures) {
			RE::BSFixedString_Release(&texture.path);
		}
		RE::BSFixedString_Release(&water->flowNormalsTexture);
		water->sunSpecularPower = 1000000.0f;
		water->reflectivityAmount = 0.0f;
		water->sunSpecularMagnitude = 0.0f;
		return result;
	}

	void FadeNodeField_Reset::thunk(void*, RE::TESObjectREFR* reference)
	{
		if (reference == nullptr) {
			return;
		}
		if (RE::NiAVObject* root = reference->Get3D()) {
			if (RE::BSFadeNode* fade = root->AsFadeNode()) {
				fade->field144 = 0;
			}
		}
	}

	void StreamLoad_ClearFlag::thunk(RE::NiObject* object, RE::NiStream* stream)
	{
		func(object, stream);
		FieldAt<std::uint32_t>(object, 0x18) &= ~0x2u;
	}

	void StreamLoad_ClampByte::thunk(RE::NiObject* object, RE::NiStream* stream)
	{
		func(object, stream);
		auto& value = FieldAt<std::uint8_t>(object, 0x32);
		if (value > 64) {
			value = 64;
		}
	}

	bool CellMove_SetFloat::thunk(RE::TESObjectREFR* reference, RE::TESObjectCELL* cell)
	{
		FieldAt<float>(reference, 0x658) = 50000.0f;
		return func(reference, cell);
	}

	bool CallFlag_FromFloats::thunk(void* object, void* second, bool)
	{
		bool flag = false;
		if (auto* values = FieldAt<std::uint8_t*>(object, 0x78)) {
			for (const std::size_t offset : { 0x118, 0x11C, 0x120, 0x124, 0x128, 0x12C }) {
				float value = 0.0f;
				std::memcpy(&value, values + offset, sizeof(value));
				// A NaN is not equal to 0.0 either.
				flag = flag || value != 0.0f;
			}
		}
		return func(object, second, flag);
	}
}
