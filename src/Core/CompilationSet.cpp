// The shader cache's queue of compilations and the waking of its workers.
#include "Core/ShaderCache.h"

#include <algorithm>
#include <chrono>

namespace VTL
{
	namespace
	{
		// A look-out looks this often (a queued task waits no longer for it),
		// and goes to sleep after this many looks in a row with nothing to do,
		// some 100 ms: a burst of misses seldom pauses longer. Kept on only by
		// its duty (a retired shader the game still holds bound, say), it
		// looks less often.
		constexpr std::chrono::microseconds kLookoutNap{ 250 };
		constexpr int kLookoutLooks = 400;
		constexpr std::chrono::microseconds kDutyNap = std::chrono::milliseconds(10);
	}

	ShaderCache::CompilationSet::CompilationSet(std::function<bool()> duty) :
		lookoutDuty(std::move(duty))
	{}

	int ShaderCache::CompilationSet::Calls() const
	{
		const auto waiting = static_cast<std::ptrdiff_t>(availableTasks.size()) - calledSleepers;
		return static_cast<int>(std::clamp<std::ptrdiff_t>(waiting, 0, sleepers - calledSleepers));
	}

	void ShaderCache::CompilationSet::Notify(int calls)
	{
		for (int i = 0; i < calls; ++i) {
			wake.notify_one();
		}
	}

	bool ShaderCache::CompilationSet::Add(const ShaderCompilationTask& task, Wake when)
	{
		bool owed = false;
		{
			std::lock_guard guard(mutex);
			if (tasksInProgress.contains(task) || !availableTasks.insert(task).second) {
				return false;
			}
			owed = !lookout && Calls() > 0;
			if (owed && when == Wake::Now) {
				++calledSleepers;
				++wakeUpsByCallers;
			}
		}
		if (owed && when == Wake::Now) {
			wake.notify_one();
		}
		return owed;
	}

	void ShaderCache::CompilationSet::WakeOne()
	{
		{
			std::lock_guard guard(mutex);
			// A look-out may have come meanwhile, or the sleepers been woken.
			if (lookout || Calls() == 0) {
				return;
			}
			++calledSleepers;
			++wakeUpsByCallers;
		}
		wake.notify_one();
	}

	std::optional<ShaderCompilationTask> ShaderCache::CompilationSet::WaitTake()
	{
		// Every worker looks once as it comes for a task: one that always
		// finds a task waiting never goes on look-out, and what "Clear"
		// retired would pile up while failing keys keep the workers busy.
		bool dutyLeft = lookoutDuty && lookoutDuty();
		std::unique_lock guard(mutex);
		bool onLookout = false;
		int looksLeft = 0;
		for (;;) {
			if (stopping) {
				lookout = lookout && !onLookout;
				return std::nullopt;
			}
			// The look-out hands queued tasks to sleepers; it takes one itself
			// only for a task that no woken worker will take.
			int calls = onLookout ? Calls() : 0;
			calledSleepers += calls;
			const std::size_t covered = onLookout ? static_cast<std::size_t>(calledSleepers) : 0;
			if (availableTasks.size() > covered) {
				const ShaderCompilationTask task = *availableTasks.begin();
				availableTasks.erase(availableTasks.begin());
				tasksInProgress.insert(task);
				lookout = lookout && !onLookout;
				const int more = Calls();
				calledSleepers += more;
				guard.unlock();
				Notify(calls + more);
				return task;
			}
			if (!lookout) {
				lookout = onLookout = true;
				looksLeft = kLookoutLooks;
			}
			if (onLookout) {
				if (lookoutRenewed || !availableTasks.empty()) {
					lookoutRenewed = false;
					looksLeft = kLookoutLooks;
				}
				if (looksLeft > 0 || dutyLeft) {
					const auto nap = looksLeft > 0 ? kLookoutNap : kDutyNap;
					looksLeft = std::max(looksLeft - 1, 0);
					guard.unlock();
					Notify(calls);
					dutyLeft = lookoutDuty && lookoutDuty();
					std::this_thread::sleep_for(nap);
					guard.lock();
					continue;
				}
				// Nothing was queued, so nothing was handed out.
				lookout = onLookout = false;
			}
			++sleepers;
			wake.wait(guard, [this] { return stopping || calledSleepers > 0; });
			--sleepers;
			calledSleepers = std::max(calledSleepers - 1, 0);
			if (lookoutReserved) {
				lookoutReserved = false;
				onLookout = true;
				looksLeft = kLookoutLooks;
			}
		}
	}

	void ShaderCache::CompilationSet::Finish(const ShaderCompilationTask& task)
	{
		std::lock_guard guard(mutex);
		tasksInProgress.erase(task);
	}

	void ShaderCache::CompilationSet::Clear()
	{
		bool call = false;
		{
			std::lock_guard guard(mutex);
			availableTasks.clear();
			tasksInProgress.clear();
			// The first frame after a clear misses on every technique: a worker
			// on look-out takes its tasks without the render thread waking one.
			// The role is the woken sleeper's from now on, so that the frame
			// need not wait for it to run.
			lookoutRenewed = true;
			call = !lookout && sleepers - calledSleepers > 0;
			if (call) {
				lookout = lookoutReserved = true;
				++calledSleepers;
			}
		}
		if (call) {
			wake.notify_one();
		}
	}

	void ShaderCache::CompilationSet::Stop()
	{
		{
			std::lock_guard guard(mutex);
			stopping = true;
		}
		wake.notify_all();
	}

	ShaderCache::CompilationSet::Census ShaderCache::CompilationSet::Count()
	{
		std::lock_guard guard(mutex);
		return { sleepers, lookout, wakeUpsByCallers };
	}
}
