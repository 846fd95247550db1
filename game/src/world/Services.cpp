// The game's heap, string pool, reader/writer locks and scene update.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <unordered_map>

#include "world/WorldParts.h"
#include "game/Heap.h"
#include "game/World.h"

#if defined(VTL_HEAP_POISONS)
#	include <sanitizer/asan_interface.h>
#endif

namespace game
{
	namespace
	{
		// The game's heap object; its insides are the game's own.
		struct GameHeap
		{
			std::atomic<std::size_t> allocations{ 0 };
		};
		GameHeap g_heap;

		RE::MemoryManager* GetGameHeap()
		{
			if (TheWorld().faults().noGameHeap) {
				return nullptr;
			}
			return reinterpret_cast<RE::MemoryManager*>(&g_heap);
		}

		void* GameHeap_Allocate(RE::MemoryManager* heap, std::size_t size, std::uint32_t alignment, bool aligned)
		{
			if (heap == nullptr) {
				return nullptr;
			}
			const auto made = reinterpret_cast<GameHeap*>(heap)->allocations.fetch_add(1);
			if (made >= TheWorld().faults().heapFailsAfter) {
				return nullptr;
			}
			(void)alignment;
			(void)aligned;
			return HeapAllocate(size);
		}

		void GameHeap_Free(RE::MemoryManager*, void* block, bool) { HeapFree(block); }

		// The pool: one entry per distinct text, counted; a string points at the
		// text that follows its entry's header. Entries whose count reaches 0 stay
		// (the game's pool is cleaned at its own times), so a stale pointer never
		// dangles.
		struct StringPool
		{
			std::mutex lock;
			std::unordered_map<std::string, RE::BSStringPoolEntry*> entries;
			RE::BSStringPoolEntry* chain{ nullptr };
			std::uint64_t overReleases{ 0 };
		};

		StringPool& Pool()
		{
			static StringPool pool;
			return pool;
		}

		std::uint64_t OverReleasedStrings()
		{
			auto& pool = Pool();
			std::lock_guard guard(pool.lock);
			return pool.overReleases;
		}

		RE::BSStringPoolEntry* EntryOf(const char* text) { return const_cast<RE::BSStringPoolEntry*>(reinterpret_cast<const RE::BSStringPoolEntry*>(text) - 1); }

		// Gives up the string's text: its pool entry loses one count.
		void ReleaseText(RE::BSFixedString* string)
		{
			if (string->data == nullptr) {
				return;
			}
			auto& pool = Pool();
			std::lock_guard guard(pool.lock);
			if (RE::BSStringPoolEntry* entry = EntryOf(string->data); entry->refCount > 0) {
				--entry->refCount;
			} else {
				++pool.overReleases;
			}
			string->data = nullptr;
		}

		void BSFixedString_Release(RE::BSFixedString* string)
		{
			if (string == nullptr) {
				return;
			}
			++TheWorld().fixedStringReleases;
			ReleaseText(string);
		}

		void BSFixedString_Set(RE::BSFixedString* string, const char* text)
		{
			if (string == nullptr) {
				return;
			}
			++TheWorld().fixedStringSets;
			ReleaseText(string);
			if (text == nullptr) {
				return;
			}
			auto& pool = Pool();
			std::lock_guard guard(pool.lock);
			auto [it, inserted] = pool.entries.try_emplace(text, nullptr);
			if (inserted) {
				const std::size_t length = it->first.size();
				auto* entry = static_cast<RE::BSStringPoolEntry*>(
					TheWorld().AllocatePermanent(sizeof(RE::BSStringPoolEntry) + length + 1, alignof(RE::BSStringPoolEntry)));
				entry->next = pool.chain;
				entry->lengthAndFlags = static_cast<std::uint32_t>(length) & RE::BSStringPoolEntry::kLengthMask;
				std::memcpy(entry + 1, it->first.c_str(), length + 1);
				pool.chain = entry;
				it->second = entry;
			}
			++it->second->refCount;
			string->data = it->second->text();
		}

		// Reader/writer lock: lockCount holds the readers, or kWriter plus the
		// writer's nesting depth; writerThread names the writing thread, which
		// may take the lock again (for reading or writing) while it holds it.
		constexpr std::uint32_t kWriter = 0x80000000u;

		std::uint32_t ThisThread()
		{
			static std::atomic<std::uint32_t> next{ 1 };
			thread_local const std::uint32_t id = next.fetch_add(1);
			return id;
		}

		void RecordReadLock(const RE::BSReadWriteLock* lock, bool taken)
		{
			World& world = TheWorld();
			if (world.recordReadLocks) {
				world.readLocks.push_back({ lock, taken });
			}
		}

		void RWLock_LockRead(RE::BSReadWriteLock* lock)
		{
			RecordReadLock(lock, true);
			std::atomic_ref count(lock->lockCount);
			if (std::atomic_ref(lock->writerThread).load() == ThisThread()) {
				count.fetch_add(1);
				return;
			}
			for (;;) {
				std::uint32_t seen = count.load();
				if ((seen & kWriter) == 0 && count.compare_exchange_weak(seen, seen + 1)) {
					return;
				}
				std::this_thread::yield();
			}
		}

		void RWLock_UnlockRead(RE::BSReadWriteLock* lock)
		{
			std::atomic_ref(lock->lockCount).fetch_sub(1);
			RecordReadLock(lock, false);
		}

		void RWLock_LockWrite(RE::BSReadWriteLock* lock)
		{
			std::atomic_ref count(lock->lockCount);
			std::atomic_ref writer(lock->writerThread);
			if (writer.load() == ThisThread()) {
				count.fetch_add(1);
				return;
			}
			for (;;) {
				std::uint32_t idle = 0;
				if (count.compare_exchange_weak(idle, kWriter | 1)) {
					writer.store(ThisThread());
					return;
				}
				std::this_thread::yield();
			}
		}

		void RWLock_UnlockWrite(RE::BSReadWriteLock* lock)
		{
			std::atomic_ref count(lock->lockCount);
			if (count.load() == (kWriter | 1)) {
				std::atomic_ref(lock->writerThread).store(0);
				count.store(0);
				return;
			}
			count.fetch_sub(1);
		}
	}

	namespace
	{
		// Every live block sits in one list behind a header, so the heap
		// can count them (and they stay reachable, as the game's own heap
		// keeps its blocks). Blocks taken back wait in a queue before their
		// memory goes, so that misuse of them is seen (game/Heap.h).
		struct BlockHeader
		{
			BlockHeader* previous;
			BlockHeader* next;
			std::size_t size;     // as asked for
			std::uint32_t state;  // kLive or kFreed
			std::uint32_t counted;  // an object with its count at +8
		};
		static_assert(sizeof(BlockHeader) == 32);  // keeps blocks 16-aligned

		constexpr std::uint32_t kLive = 0x4C495645;
		constexpr std::uint32_t kFreed = 0x46524545;
#if !defined(VTL_HEAP_POISONS)
		constexpr unsigned char kFreedByte = 0xDB;  // the pattern a kept block holds
#endif
		constexpr std::size_t kKeptBlocks = 4096;
		constexpr std::size_t kKeptBytes = std::size_t{ 64 } << 20;

		struct Blocks
		{
			std::mutex lock;
			BlockHeader head{ &head, &head, 0, kLive, 0 };
			std::size_t live{ 0 };
			std::deque<BlockHeader*> kept;
			std::size_t keptBytes{ 0 };
			HeapReport report;
		};

		// Never destroyed: the blocks stay reachable through it to the end.
		Blocks& TheBlocks()
		{
			static Blocks* const blocks = new Blocks;
			return *blocks;
		}

		unsigned char* Payload(BlockHeader* header) { return reinterpret_cast<unsigned char*>(header + 1); }

		void Note(Blocks& blocks, const std::string& what)
		{
			if (blocks.report.first.empty()) {
				blocks.report.first = what;
			}
		}

		// Under AddressSanitizer a kept block is poisoned, so any touch of it
		// is reported where it happens; else its pattern is checked.
		void Keep(BlockHeader* header)
		{
#if defined(VTL_HEAP_POISONS)
			ASAN_POISON_MEMORY_REGION(Payload(header), header->size);
#else
			std::memset(Payload(header), kFreedByte, header->size);
#endif
		}

		bool Intact(BlockHeader* header)
		{
#if defined(VTL_HEAP_POISONS)
			(void)header;
			return true;
#else
			const unsigned char* bytes = Payload(header);
			return std::all_of(bytes, bytes + header->size, [](unsigned char b) { return b == kFreedByte; });
#endif
		}

		void CheckKept(Blocks& blocks, BlockHeader* header)
		{
			if (!Intact(header)) {
				++blocks.report.writesAfterFree;
				Note(blocks, "a freed block of " + std::to_string(header->size) + " bytes was written after its free");
				Keep(header);  // counted once
			}
		}

		void Release(Blocks& blocks)
		{
			while (blocks.kept.size() > kKeptBlocks || blocks.keptBytes > kKeptBytes) {
				BlockHeader* oldest = blocks.kept.front();
				blocks.kept.pop_front();
				blocks.keptBytes -= oldest->size;
				CheckKept(blocks, oldest);
#if defined(VTL_HEAP_POISONS)
				ASAN_UNPOISON_MEMORY_REGION(Payload(oldest), oldest->size);
#endif
				std::free(oldest);
			}
		}

		void* Allocate(std::size_t size, bool counted)
		{
			const std::size_t bytes = size == 0 ? 1 : size;
			auto* header = static_cast<BlockHeader*>(std::calloc(1, sizeof(BlockHeader) + bytes));
			if (header == nullptr) {
				throw std::bad_alloc();
			}
			header->size = bytes;
			header->state = kLive;
			header->counted = counted ? 1 : 0;
			auto& blocks = TheBlocks();
			std::lock_guard guard(blocks.lock);
			header->previous = &blocks.head;
			header->next = blocks.head.next;
			blocks.head.next->previous = header;
			blocks.head.next = header;
			++blocks.live;
			return header + 1;
		}
	}

	void* HeapAllocate(std::size_t size) { return Allocate(size, false); }

	void* HeapAllocateCounted(std::size_t size) { return Allocate(size, true); }

	void HeapFree(void* block)
	{
		if (block == nullptr) {
			return;
		}
		auto* header = static_cast<BlockHeader*>(block) - 1;
		auto& blocks = TheBlocks();
		std::lock_guard guard(blocks.lock);
		if (header->state != kLive) {
			// Not the heap's to take back: its memory is left as it is.
			++blocks.report.badFrees;
			Note(blocks, header->state == kFreed ? "a block was freed twice" : "a block the heap did not hand out was freed");
			return;
		}
		header->previous->next = header->next;
		header->next->previous = header->previous;
		--blocks.live;
		header->state = kFreed;
		Keep(header);
		blocks.kept.push_back(header);
		blocks.keptBytes += header->size;
		Release(blocks);
	}

	std::size_t LiveHeapBlocks()
	{
		auto& blocks = TheBlocks();
		std::lock_guard guard(blocks.lock);
		return blocks.live;
	}

	HeapReport CheckHeap()
	{
		auto& blocks = TheBlocks();
		std::lock_guard guard(blocks.lock);
		for (BlockHeader* header : blocks.kept) {
			CheckKept(blocks, header);
		}
		HeapReport report = blocks.report;
		report.overReleasedStrings = OverReleasedStrings();
		for (BlockHeader* header = blocks.head.next; header != &blocks.head; header = header->next) {
			if (header->counted == 0) {
				continue;
			}
			// Counts change atomically on any thread.
			auto* count = reinterpret_cast<std::uint32_t*>(Payload(header) + 8);
			if (std::atomic_ref(*count).load() >= 0x80000000u) {
				++report.negativeCounts;
				if (report.first.empty()) {
					report.first = "an object's count is below zero";
				}
			}
		}
		if (report.first.empty() && report.overReleasedStrings != 0) {
			report.first = "a string was released with no count left";
		}
		return report;
	}

	void RegisterServices(Image& image)
	{
		image.AddFunction(RE::ID::GetGameHeap, reinterpret_cast<const void*>(&GetGameHeap));
		image.AddFunction(RE::ID::GameHeap_Allocate, reinterpret_cast<const void*>(&GameHeap_Allocate));
		image.AddFunction(RE::ID::GameHeap_Free, reinterpret_cast<const void*>(&GameHeap_Free));
		image.AddFunction(RE::ID::BSFixedString_Set, reinterpret_cast<const void*>(&BSFixedString_Set));
		image.AddFunction(RE::ID::BSFixedString_Release, reinterpret_cast<const void*>(&BSFixedString_Release));
		image.AddFunction(RE::ID::RWLock_LockRead, reinterpret_cast<const void*>(&RWLock_LockRead));
		image.AddFunction(RE::ID::RWLock_UnlockRead, reinterpret_cast<const void*>(&RWLock_UnlockRead));
		image.AddFunction(RE::ID::RWLock_LockWrite, reinterpret_cast<const void*>(&RWLock_LockWrite));
		image.AddFunction(RE::ID::RWLock_UnlockWrite, reinterpret_cast<const void*>(&RWLock_UnlockWrite));
	}

	// The game's own string set, for the data it loads.
	void SetGameString(RE::BSFixedString& string, const char* text) { (BSFixedString_Set)(&string, text); }
	void LockRead(RE::BSReadWriteLock* lock) { (RWLock_LockRead)(lock); }
	void UnlockRead(RE::BSReadWriteLock* lock) { (RWLock_UnlockRead)(lock); }
	void LockWrite(RE::BSReadWriteLock* lock) { (RWLock_LockWrite)(lock); }
	void UnlockWrite(RE::BSReadWriteLock* lock) { (RWLock_UnlockWrite)(lock); }
}
