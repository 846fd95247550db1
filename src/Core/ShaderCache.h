#pragma once
// The cache of replacement shaders that the technique hook asks for a vertex
// and a pixel shader: compiled at run time from the HLSL files in the data
// folder, on worker threads or (with async loading off) on the asking
// thread, and kept until cleared.

#include <RE/BSShader.h>

#include "Core/OwnedShaderRecords.h"
#include "Core/RetiredShaders.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace VTL
{
	enum class ShaderClass : std::uint32_t
	{
		Vertex = 0,
		Pixel = 1,
		Compute = 2,
		Total = 3,
	};

	struct ShaderCompilationTask
	{
		ShaderClass shaderClass{ ShaderClass::Vertex };
		RE::BSShader* shader{ nullptr };  // the game's; it lives as long as the game
		std::uint32_t descriptor{ 0 };    // already the image-space id for ImageSpace

		std::uint64_t GetId() const
		{
			const auto type = static_cast<std::uint64_t>(static_cast<std::int64_t>(shader->shaderType));
			return ((static_cast<std::uint64_t>(shaderClass) << 28) + type) * (1ull << 32) + descriptor;
		}
		bool operator==(const ShaderCompilationTask& other) const { return GetId() == other.GetId(); }
	};

	class ShaderCache
	{
	public:
		static constexpr std::size_t kTypeCount = 11;

		// The process-wide cache, made on first use.
		static ShaderCache& Instance();
		// Workers for a reported number of logical processors: four fewer, at least one.
		static std::int32_t WorkerCount(std::int32_t reportedProcessors);

		// A cache of its own with that many workers (at least one).
		explicit ShaderCache(std::int32_t workers);
		~ShaderCache();
		ShaderCache(const ShaderCache&) = delete;
		ShaderCache& operator=(const ShaderCache&) = delete;

		// The replacement for the shader's technique descriptor, or null: the
		// caller then uses the game's own shader. Neither looks at the switches.
		RE::BSGraphics::VertexShader* GetVertexShader(RE::BSShader& shader, std::uint32_t descriptor);
		RE::BSGraphics::PixelShader* GetPixelShader(RE::BSShader& shader, std::uint32_t descriptor);

		// Compile, build the record, create its Direct3D shader and store it;
		// the stored record, or null. The descriptor is already replaced.
		RE::BSGraphics::VertexShader* MakeAndAddVertexShader(RE::BSShader& shader, std::uint32_t descriptor);
		RE::BSGraphics::PixelShader* MakeAndAddPixelShader(RE::BSShader& shader, std::uint32_t descriptor);

		// Drops every compiled shader and every queued task, so the next
		// requests compile again from the sources. The records go once no
		// technique begin and no bound shader of the game's can reach them.
		void Clear();
		// Frees the cleared records that nothing can reach any more; whether
		// some still wait. The worker on look-out calls it at every look, and
		// every worker as it comes for a task.
		bool FreeRetired() { return retiredShaders.Free(); }

		// One technique begin of the game's, for as long as it runs on its
		// thread: the records it is given stay alive, and the workers for what
		// it queues are woken once, as it ends, not once for each miss.
		class TechniqueBegin
		{
		public:
			explicit TechniqueBegin(ShaderCache& cache);
			~TechniqueBegin();
			TechniqueBegin(const TechniqueBegin&) = delete;
			TechniqueBegin& operator=(const TechniqueBegin&) = delete;

		private:
			friend class ShaderCache;
			ShaderCache& _cache;
			SShaderCache::RetiredShaders::Reader _reader;
			TechniqueBegin* _outer;
			bool _wakeOwed{ false };
		};

		// Runs the game's binding of a technique's shaders (a null pixel shader
		// when it binds none), so that the cache knows which records the game
		// holds: it keeps its last-bound shaders across frames.
		template <class BindFn>
		void Bind(const RE::BSGraphics::VertexShader* vertex, const RE::BSGraphics::PixelShader* pixel, BindFn&& bind)
		{
			retiredShaders.Bind(vertex, pixel, std::forward<BindFn>(bind));
		}

		// Idle workers sleep on the condition variable; while there is
		// something to watch for, one of them is on look-out instead and looks
		// at the set every quarter millisecond. The look-out wakes sleepers
		// for queued tasks (one per task) and takes a task itself only when
		// none is left to wake; a worker that takes a task wakes sleepers for
		// those still without one. So whoever queues a task wakes a worker
		// only when none is on look-out: the first frame after "Clear", whose
		// every technique misses, pays no wake-up at all. The look-out also
		// frees what "Clear" retired (so does every worker as it comes for a
		// task), and stays on look-out while some of it must wait.
		class CompilationSet
		{
		public:
			enum class Wake
			{
				Now,
				Later,  // the caller calls WakeOne once it has queued all it will
			};

			// `lookoutDuty` runs on the worker on look-out at each look, and on
			// every worker as it comes for a task, outside the set's lock; it
			// says whether it has more to do at a later look.
			explicit CompilationSet(std::function<bool()> lookoutDuty = {});

			// Queues the task unless it is queued or in progress. Whether a
			// worker must be woken for it (with Wake::Now, that is done).
			bool Add(const ShaderCompilationTask& task, Wake wake = Wake::Now);
			// Wakes a sleeping worker, unless one is on look-out.
			void WakeOne();
			// The next task, now in progress; none once stopped.
			std::optional<ShaderCompilationTask> WaitTake();
			// A worker is done with the task.
			void Finish(const ShaderCompilationTask& task);
			// Drops every task, and has a worker look out for a while.
			void Clear();
			void Stop();

			struct Census
			{
				int sleeping;                   // workers waiting on the condition variable
				bool lookout;                   // a worker is on look-out
				std::uint64_t wakeUpsByCallers;  // wake-ups paid by the threads that queue tasks
			};
			Census Count();

		private:
			struct Hash
			{
				std::size_t operator()(const ShaderCompilationTask& task) const { return std::hash<std::uint64_t>{}(task.GetId()); }
			};

			// Sleepers to wake for tasks that no woken worker will take yet.
			int Calls() const;
			void Notify(int calls);

			std::unordered_set<ShaderCompilationTask, Hash> availableTasks;
			std::unordered_set<ShaderCompilationTask, Hash> tasksInProgress;
			std::mutex mutex;
			std::condition_variable wake;
			bool stopping{ false };
			std::function<bool()> lookoutDuty;
			int sleepers{ 0 };
			int calledSleepers{ 0 };  // woken, not yet running: each takes one call
			bool lookout{ false };
			bool lookoutReserved{ false };  // for a sleeper woken to take it up
			bool lookoutRenewed{ false };
			std::uint64_t wakeUpsByCallers{ 0 };
		};

		// The body of every worker.
		void ProcessCompilationSet();

		std::size_t workerCount() const { return compilationThreads.size(); }
		CompilationSet::Census compilations() { return compilationSet.Count(); }

	private:
		// A lookup of either class: the record, or a compilation now or queued.
		template <class Record, class Maps, class MakeAndAdd>
		Record* Get(ShaderClass shaderClass, std::mutex& mutex, Maps& maps, RE::BSShader& shader, std::uint32_t descriptor,
			MakeAndAdd makeAndAdd);

		std::unordered_map<std::uint32_t, SShaderCache::VertexShaderRecord> vertexShaders[kTypeCount];
		std::unordered_map<std::uint32_t, SShaderCache::PixelShaderRecord> pixelShaders[kTypeCount];

	public:
		// Written by the main window, read by the hook without a lock: a stale
		// read only delays a switch by one technique.
		std::atomic<bool> isEnabled{ false };             // "Use Custom Shaders"
		std::atomic<std::uint32_t> disabledClasses{ 0 };  // bit n: custom shaders of ShaderClass n off
		std::atomic<bool> isAsync{ true };                // "Async Shaders Loading"

	private:
		// Cleared records, freed by the worker on look-out.
		SShaderCache::RetiredShaders retiredShaders;
		CompilationSet compilationSet;
		std::vector<std::thread> compilationThreads;
		std::mutex vertexShadersMutex;
		std::mutex pixelShadersMutex;
	};
}
