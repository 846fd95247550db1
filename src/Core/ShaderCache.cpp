/*
 * Looks up compiled shader records by the game's shader type and a descriptor; a miss is either
 * compiled on the asking thread or queued for the workers. Both routes end in the same
 * make-and-add methods, which compile the byte code, build the record and let Store create the
 * Direct3D shader and file it. Each shader class has its own mutex, which is not held while HLSL
 * compiles. Clear moves records out of the maps into retiredShaders, where the reader inside a
 * running TechniqueBegin still protects them.
 */
#include "Core/ShaderCache.h"

#include "Core/SShaderCache.h"

#include <REL/Relocation.h>
#include <RE/IDs.h>
#include <SKSE/Logger.h>
#include <d3d11.h>

#include <algorithm>

namespace VTL
{
	namespace
	{
		// The technique begin running on this thread, if any.
		thread_local ShaderCache::TechniqueBegin* t_techniqueBegin = nullptr;

		// The game's device, the first member of its renderer state.
		ID3D11Device* GameDevice()
		{
			// The address is resolved once, but the device is read from the state at each call.
			static auto* const state = reinterpret_cast<RE::BSGraphics::RendererState*>(REL::ID(RE::ID::g_RendererState).address());
			return static_cast<ID3D11Device*>(state->device);
		}

		bool IsServed(std::int32_t type)
		{
			// Accepted types also index map arrays of kTypeCount entries, so every case must stay
			// below 11. The cast sends negative types to the default, and CacheDescriptor handles
			// type 5 before asking here.
			switch (static_cast<std::uint32_t>(type)) {
			case 1:
			case 2:
			case 3:
			case 4:
			case 6:
			case 9:
			case 10:
				return true;
			default:
				return false;
			}
		}

		// The cache key's descriptor, or none for a shader the cache does not serve.
		std::optional<std::uint32_t> CacheDescriptor(const RE::BSShader& shader, std::uint32_t descriptor)
		{
			// An image-space shader is keyed by the id of its name and the passed descriptor is
			// ignored, so requests with descriptors 0 and 7 share one record.
			if (shader.shaderType == SShaderCache::kImageSpaceType) {
				const std::uint32_t id = SShaderCache::GetImagespaceShaderDescriptor(shader);
				return id != SShaderCache::kNoImagespaceId ? std::optional(id) : std::nullopt;
			}
			return IsServed(shader.shaderType) ? std::optional(descriptor) : std::nullopt;
		}

		template <class Record, class Map>
		Record* Find(std::mutex& mutex, Map& map, std::uint32_t descriptor)
		{
			std::lock_guard guard(mutex);
			const auto it = map.find(descriptor);
			// The raw pointer stays good after the unlock: a rehash moves only the owning
			// pointers, and Clear retires records instead of destroying them.
			return it != map.end() ? it->second.get() : nullptr;
		}

		// Creates the record's Direct3D shader and stores the record unless
		// one is there already; the stored record, or null.
		template <class Record, class Map, class Create>
		Record* Store(std::mutex& mutex, Map& map, std::unique_ptr<Record, SShaderCache::RecordDeleter> record, ID3DBlob& code,
			const RE::BSShader& shader, std::uint32_t descriptor, const char* kind, Create create)
		{
			std::unique_lock guard(mutex);
			// A negative HRESULT is a failure. Nothing is stored then, so a later request for the
			// descriptor misses and tries again.
			if (create(GameDevice(), code, *record) < 0) {
				SKSE::log::error("Failed to create {} shader {}::{}", kind, SShaderCache::GetShaderTypeName(shader.shaderType), descriptor);
				guard.unlock();
				return nullptr;  // the record goes, releasing what the device may have set
			}
			// The first record stored wins. If two threads compile descriptor 12, the second
			// try_emplace leaves its `record` untouched and both callers get the first one's
			// pointer.
			const auto [it, inserted] = map.try_emplace(descriptor, std::move(record));
			Record* stored = it->second.get();
			guard.unlock();
			// A record that lost the race (still in `record`) goes at once: no one was given it.
			return stored;
		}
	}

	// 16 processors give 12 workers; 4 give 0, raised to 1. An unknown count, reported as 0, also
	// ends at 1.
	std::int32_t ShaderCache::WorkerCount(std::int32_t reportedProcessors) { return std::max(reportedProcessors - 4, 1); }

	ShaderCache& ShaderCache::Instance()
	{
		static const std::int32_t workers = WorkerCount(static_cast<std::int32_t>(std::thread::hardware_concurrency()));
		static ShaderCache cache(workers);
		return cache;
	}

	// Threads start in the body because they use the two mutexes, which are declared after the
	// thread vector and so are constructed last.
	ShaderCache::ShaderCache(std::int32_t workers) :
		compilationSet([this] { return FreeRetired(); })
	{
		// The tables the workers read are made first, so that at process exit
		// they outlive the cache, whose workers finish their compilations.
		SShaderCache::VariableIndexTables();
		SShaderCache::ImagespaceShaderIds();
		const std::int32_t count = std::max(workers, 1);
		// Reserved outside the try block: if this throws, no thread has started yet that would
		// need joining.
		compilationThreads.reserve(static_cast<std::size_t>(count));
		try {
			for (std::int32_t i = 0; i < count; ++i) {
				// A thread that cannot start throws std::system_error (resource unavailable).
				compilationThreads.emplace_back([this] { ProcessCompilationSet(); });
			}
		} catch (...) {
			// The workers already started end before the error leaves: a
			// joinable thread destroyed with the cache would end the process.
			compilationSet.Stop();
			// The destructor does not run when a constructor throws, so the joins have to happen
			// here.
			for (std::thread& thread : compilationThreads) {
				thread.join();
			}
			throw;
		}
	}

	ShaderCache::~ShaderCache()
	{
		// Queued tasks are dropped first, so that the joins wait only for compilations already
		// running. The threads must end before the members they use are destroyed.
		Clear();
		compilationSet.Stop();
		for (std::thread& thread : compilationThreads) {
			thread.join();
		}
	}

	template <class Record, class Maps, class MakeAndAdd>
	Record* ShaderCache::Get(ShaderClass shaderClass, std::mutex& mutex, Maps& maps, RE::BSShader& shader, std::uint32_t descriptor,
		MakeAndAdd makeAndAdd)
	{
		const std::optional<std::uint32_t> key = CacheDescriptor(shader, descriptor);
		if (!key) {
			return nullptr;
		}
		// The index is in range because CacheDescriptor has already turned away every type without
		// a map in use.
		if (auto* record = Find<Record>(mutex, maps[static_cast<std::size_t>(shader.shaderType)], *key)) {
			return record;
		}
		if (!isAsync.load(std::memory_order_relaxed)) {
			return (this->*makeAndAdd)(shader, *key);
		}
		TechniqueBegin* begin = t_techniqueBegin;
		// Only a begin on this same cache may defer the wake-up, since its destructor wakes its
		// own cache's set. Otherwise nobody would call WakeOne later, so Add wakes a worker
		// itself.
		if (begin != nullptr && &begin->_cache == this) {
			// Add must stay the left operand: with `_wakeOwed` first, the short circuit would skip
			// queuing every miss after the first that owes a wake-up.
			begin->_wakeOwed = compilationSet.Add({ shaderClass, &shader, *key }, CompilationSet::Wake::Later) || begin->_wakeOwed;
		} else {
			compilationSet.Add({ shaderClass, &shader, *key });
		}
		// Null even though a task is queued: a later request finds the record once a worker has
		// stored it.
		return nullptr;
	}

	ShaderCache::TechniqueBegin::TechniqueBegin(ShaderCache& cache) :
		_cache(cache), _reader(cache.retiredShaders), _outer(t_techniqueBegin)
	{
		t_techniqueBegin = this;
	}

	ShaderCache::TechniqueBegin::~TechniqueBegin()
	{
		// Restoring the outer begin lets it collect its remaining misses, so begins must end in
		// reverse order on their thread.
		t_techniqueBegin = _outer;
		if (_wakeOwed) {
			_cache.compilationSet.WakeOne();
		}
	}

	RE::BSGraphics::VertexShader* ShaderCache::GetVertexShader(RE::BSShader& shader, std::uint32_t descriptor)
	{
		return Get<RE::BSGraphics::VertexShader>(ShaderClass::Vertex, vertexShadersMutex, vertexShaders, shader, descriptor,
			&ShaderCache::MakeAndAddVertexShader);
	}

	RE::BSGraphics::PixelShader* ShaderCache::GetPixelShader(RE::BSShader& shader, std::uint32_t descriptor)
	{
		return Get<RE::BSGraphics::PixelShader>(ShaderClass::Pixel, pixelShadersMutex, pixelShaders, shader, descriptor,
			&ShaderCache::MakeAndAddPixelShader);
	}

	RE::BSGraphics::VertexShader* ShaderCache::MakeAndAddVertexShader(RE::BSShader& shader, std::uint32_t descriptor)
	{
		ID3DBlob* code = SShaderCache::CompileShader(ShaderClass::Vertex, shader, descriptor);
		if (code == nullptr) {
			return nullptr;
		}
		RE::BSGraphics::VertexShader* stored = nullptr;
		if (auto record = SShaderCache::CreateVertexShader(*code, shader, descriptor)) {
			stored = Store(vertexShadersMutex, vertexShaders[static_cast<std::size_t>(shader.shaderType)], std::move(record), *code, shader,
				descriptor, "vertex", [](ID3D11Device* device, ID3DBlob& byteCode, RE::BSGraphics::VertexShader& made) {
					return device->CreateVertexShader(byteCode.GetBufferPointer(), made.byteCodeSize, nullptr,
						reinterpret_cast<ID3D11VertexShader**>(&made.shaderObject));
				});
		}
		// Released only after Store, because the device reads the byte code from this blob, and on
		// failure as well as success.
		code->Release();
		return stored;
	}

	RE::BSGraphics::PixelShader* ShaderCache::MakeAndAddPixelShader(RE::BSShader& shader, std::uint32_t descriptor)
	{
		ID3DBlob* code = SShaderCache::CompileShader(ShaderClass::Pixel, shader, descriptor);
		if (code == nullptr) {
			return nullptr;
		}
		RE::BSGraphics::PixelShader* stored = nullptr;
		if (auto record = SShaderCache::CreatePixelShader(*code, shader, descriptor)) {
			stored = Store(pixelShadersMutex, pixelShaders[static_cast<std::size_t>(shader.shaderType)], std::move(record), *code, shader,
				descriptor, "pixel", [](ID3D11Device* device, ID3DBlob& byteCode, RE::BSGraphics::PixelShader& made) {
					return device->CreatePixelShader(byteCode.GetBufferPointer(), byteCode.GetBufferSize(), nullptr,
						reinterpret_cast<ID3D11PixelShader**>(&made.shaderObject));
				});
		}
		code->Release();
		return stored;
	}

	void ShaderCache::Clear()
	{
		std::vector<SShaderCache::VertexShaderRecord> vertex;
		std::vector<SShaderCache::PixelShaderRecord> pixel;
		{
			std::lock_guard guard(vertexShadersMutex);
			for (auto& map : vertexShaders) {
				for (auto& [descriptor, record] : map) {
					vertex.push_back(std::move(record));
				}
				// The moves leave null records behind. If they stayed, Find would report a miss
				// while try_emplace refused the new record, and the shader could never be stored
				// again.
				map.clear();
			}
		}
		{
			std::lock_guard guard(pixelShadersMutex);
			for (auto& map : pixelShaders) {
				for (auto& [descriptor, record] : map) {
					pixel.push_back(std::move(record));
				}
				map.clear();
			}
		}
		// Retired before the set is cleared, so the worker sent on look-out already finds the
		// records.
		retiredShaders.Retire(std::move(vertex), std::move(pixel));
		// The workers free them: the one that goes on look-out, or the next to take a task.
		compilationSet.Clear();
	}

	void ShaderCache::ProcessCompilationSet()
	{
		while (const std::optional<ShaderCompilationTask> task = compilationSet.WaitTake()) {
			if (task->shaderClass == ShaderClass::Vertex) {
				MakeAndAddVertexShader(*task->shader, task->descriptor);
			} else if (task->shaderClass == ShaderClass::Pixel) {
				MakeAndAddPixelShader(*task->shader, task->descriptor);
			}
			// Finish comes after the record is stored; earlier, a miss in between could queue the
			// same task again. It runs after a failed compilation too, or Add would keep refusing
			// the task as in progress.
			compilationSet.Finish(*task);
		}
	}
}
