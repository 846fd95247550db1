#pragma once
// Game events: a source keeps its sinks in an array under its own spin lock
// and calls each sink's ProcessEvent (slot 1) in order. A sink added while
// the source is notifying waits in the pending list until it has finished.

#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>

#include "RE/BSTArray.h"
#include "RE/VCall.h"

namespace RE
{
	enum class BSEventNotifyControl : std::uint32_t
	{
		kContinue = 0,
		kStop = 1,
	};

	template <class Event>
	struct BSTEventSource;

	// Slot 0 is the deleting destructor, slot 1
	// ProcessEvent(const Event* event, BSTEventSource<Event>* source).
	template <class Event>
	struct BSTEventSink
	{
		enum VSlot : std::size_t
		{
			kDestructor = 0,
			kProcessEvent = 1,
		};

		VTable vtbl;  // 00

		BSEventNotifyControl ProcessEvent(const Event* event, BSTEventSource<Event>* source)
		{
			return VCall<BSEventNotifyControl>(this, kProcessEvent, event, source);
		}
	};
	static_assert(sizeof(BSTEventSink<void*>) == 0x8);

	// The game's recursive spin lock: the owning thread's id and a count.
	// Both sides of the image use these inline operations on the same words.
	struct BSSpinLock
	{
		volatile std::uint32_t owningThread;  // 00
		volatile std::uint32_t lockCount;     // 04

		void Lock()
		{
			const auto self = static_cast<std::uint32_t>(::gettid());
			std::atomic_ref owner(const_cast<std::uint32_t&>(owningThread));
			std::atomic_ref count(const_cast<std::uint32_t&>(lockCount));
			if (owner.load() == self) {
				count.fetch_add(1);
				return;
			}
			for (;;) {
				std::uint32_t idle = 0;
				if (count.compare_exchange_weak(idle, 1)) {
					owner.store(self);
					return;
				}
				std::this_thread::yield();
			}
		}

		void Unlock()
		{
			std::atomic_ref owner(const_cast<std::uint32_t&>(owningThread));
			std::atomic_ref count(const_cast<std::uint32_t&>(lockCount));
			if (count.load() == 1) {
				owner.store(0);
			}
			count.fetch_sub(1);
		}
	};
	static_assert(sizeof(BSSpinLock) == 0x8);

	class BSSpinLockGuard
	{
	public:
		explicit BSSpinLockGuard(BSSpinLock& lock) : _lock(lock) { _lock.Lock(); }
		~BSSpinLockGuard() { _lock.Unlock(); }
		BSSpinLockGuard(const BSSpinLockGuard&) = delete;
		BSSpinLockGuard& operator=(const BSSpinLockGuard&) = delete;

	private:
		BSSpinLock& _lock;
	};

	template <class Event>
	struct BSTEventSource
	{
		using Sink = BSTEventSink<Event>;

		BSTArray<Sink*> sinks;               // 00
		BSTArray<Sink*> pendingRegisters;    // 18
		BSTArray<Sink*> pendingUnregisters;  // 30
		BSSpinLock lock;                     // 48
		bool notifying;                      // 50
		std::uint8_t pad51[7];               // 51

		// Under the source's lock; a sink already there is not added again.
		void AddSink(Sink* sink)
		{
			if (sink == nullptr) {
				return;
			}
			BSSpinLockGuard guard(lock);
			auto& target = notifying ? pendingRegisters : sinks;
			if (Contains(sinks, sink) || Contains(pendingRegisters, sink)) {
				return;
			}
			target.push_back(sink);
		}

	private:
		static bool Contains(const BSTArray<Sink*>& array, const Sink* sink)
		{
			for (const Sink* s : array) {
				if (s == sink) {
					return true;
				}
			}
			return false;
		}
	};
	static_assert(offsetof(BSTEventSource<void*>, pendingRegisters) == 0x18);
	static_assert(offsetof(BSTEventSource<void*>, lock) == 0x48);
	static_assert(offsetof(BSTEventSource<void*>, notifying) == 0x50);
	static_assert(sizeof(BSTEventSource<void*>) == 0x58);
}
