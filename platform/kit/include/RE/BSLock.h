/*
 * Two scope guards take a shared or an exclusive hold on a lock in their constructors and release
 * the same kind in their destructors, so an early return or a thrown exception also unlocks.
 */
#pragma once
// The game's reader/writer lock (extra-data lists), taken through the game's
// own lock functions.

#include <cstdint>

namespace RE
{
	struct BSReadWriteLock
	{
		std::uint32_t writerThread{};  // 00  owner of the write lock, 0 when none
		std::uint32_t lockCount{};     // 04
	};
	static_assert(sizeof(BSReadWriteLock) == 0x8);

	void RWLock_LockRead(BSReadWriteLock* lock);
	void RWLock_UnlockRead(BSReadWriteLock* lock);
	void RWLock_LockWrite(BSReadWriteLock* lock);
	void RWLock_UnlockWrite(BSReadWriteLock* lock);

	class BSReadLockGuard
	{
	public:
		explicit BSReadLockGuard(BSReadWriteLock& lock) : _lock(lock) { RWLock_LockRead(&_lock); }
		~BSReadLockGuard() { RWLock_UnlockRead(&_lock); }
		// A copy would unlock a second time for a single lock taken.
		BSReadLockGuard(const BSReadLockGuard&) = delete;
		BSReadLockGuard& operator=(const BSReadLockGuard&) = delete;

	private:
		BSReadWriteLock& _lock;
	};

	class BSWriteLockGuard
	{
	public:
		explicit BSWriteLockGuard(BSReadWriteLock& lock) : _lock(lock) { RWLock_LockWrite(&_lock); }
		~BSWriteLockGuard() { RWLock_UnlockWrite(&_lock); }
		BSWriteLockGuard(const BSWriteLockGuard&) = delete;
		BSWriteLockGuard& operator=(const BSWriteLockGuard&) = delete;

	private:
		// Held by reference, so the object containing the lock must outlive the guard.
		BSReadWriteLock& _lock;
	};
}
