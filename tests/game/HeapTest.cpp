// What the game heap and its string pool see go wrong (game/Heap.h): each
// misuse is counted, named in the report, and leaves the rest alone.
#include <gtest/gtest.h>

#include <RE/IDs.h>
#include <RE/Skyrim.h>

#include <atomic>
#include <cstring>

#include <game/Classes.h>
#include <game/Heap.h>
#include <game/Host.h>
#include <game/Image.h>
#include <game/World.h>

#include "TestGame.h"

namespace
{
	// Counts since the test began: other code of the process may have
	// counted before.
	game::HeapReport Since(const game::HeapReport& start)
	{
		game::HeapReport now = game::CheckHeap();
		now.badFrees -= start.badFrees;
		now.writesAfterFree -= start.writesAfterFree;
		now.overReleasedStrings -= start.overReleasedStrings;
		return now;
	}
}

TEST(GameHeap, ASoundUseOfBlocksAndCountsLeavesTheReportClean)
{
	const game::HeapReport start = game::CheckHeap();
	void* plain = game::HeapAllocate(40);
	void* counted = game::HeapAllocateCounted(32);
	std::atomic_ref(*reinterpret_cast<std::uint32_t*>(static_cast<char*>(counted) + 8)).store(2);
	game::HeapFree(plain);
	game::HeapFree(counted);
	game::HeapFree(nullptr);
	const game::HeapReport report = Since(start);
	EXPECT_EQ(report.badFrees, 0u);
	EXPECT_EQ(report.writesAfterFree, 0u);
	EXPECT_EQ(report.negativeCounts, 0u);
	EXPECT_EQ(report.overReleasedStrings, 0u);
}

TEST(GameHeap, AFreeOfABlockTakenBackAlreadyOrNeverHandedOutIsCountedAndChangesNothing)
{
	const game::HeapReport start = game::CheckHeap();
	const std::size_t live = game::LiveHeapBlocks();
	auto* block = static_cast<char*>(game::HeapAllocate(64));
	game::HeapFree(block);
	game::HeapFree(block);
	EXPECT_EQ(Since(start).badFrees, 1u);
	if (start.first.empty()) {
		EXPECT_EQ(game::CheckHeap().first, "a block was freed twice");
	}

	// The middle of a live block is no block of the heap's: it stays live.
	auto* other = static_cast<char*>(game::HeapAllocate(64));
	game::HeapFree(other + 32);
	EXPECT_EQ(Since(start).badFrees, 2u);
	EXPECT_EQ(game::LiveHeapBlocks(), live + 1);
	game::HeapFree(other);
	EXPECT_EQ(game::LiveHeapBlocks(), live);
	EXPECT_EQ(Since(start).badFrees, 2u);
}

TEST(GameHeap, ACountBelowZeroShowsWhileItLasts)
{
	auto* object = static_cast<char*>(game::HeapAllocateCounted(32));
	auto& count = *reinterpret_cast<std::uint32_t*>(object + 8);
	const std::uint64_t before = game::CheckHeap().negativeCounts;
	std::atomic_ref(count).fetch_sub(1);  // released with no count held
	const game::HeapReport report = game::CheckHeap();
	EXPECT_EQ(report.negativeCounts, before + 1);
	EXPECT_FALSE(report.clean());
	// A block of another kind is not read as a count.
	auto* plain = static_cast<char*>(game::HeapAllocate(32));
	std::memset(plain, 0xFF, 32);
	EXPECT_EQ(game::CheckHeap().negativeCounts, before + 1);
	std::atomic_ref(count).store(0);
	EXPECT_EQ(game::CheckHeap().negativeCounts, before);
	game::HeapFree(object);
	game::HeapFree(plain);
}

#if defined(VTL_HEAP_POISONS)
// Under AddressSanitizer a freed block is poisoned: its release is reported
// where it happens.
TEST(GameHeapDeathTest, ACountReleasedAfterItsObjectWentIsReportedWhereItIsReleased)
{
	auto* object = static_cast<char*>(game::HeapAllocateCounted(32));
	game::HeapFree(object);
	EXPECT_DEATH(std::atomic_ref(*reinterpret_cast<std::uint32_t*>(object + 8)).fetch_sub(1), "use-after-poison");
}
#else
TEST(GameHeap, ACountReleasedAfterItsObjectWentIsAWriteIntoTheFreedBlockCountedOnce)
{
	const game::HeapReport start = game::CheckHeap();
	auto* object = static_cast<char*>(game::HeapAllocateCounted(32));
	game::HeapFree(object);
	EXPECT_EQ(Since(start).writesAfterFree, 0u);
	std::atomic_ref(*reinterpret_cast<std::uint32_t*>(object + 8)).fetch_sub(1);
	const game::HeapReport report = Since(start);
	EXPECT_EQ(report.writesAfterFree, 1u);
	EXPECT_NE(report.first.find("written after its free"), std::string::npos) << report.first;
	EXPECT_EQ(Since(start).writesAfterFree, 1u);
}
#endif

TEST(GameHeap, AStringReleasedWithNoCountLeftIsCounted)
{
	vtltest::TempFolders folders;
	game::Host host(vtltest::Options(folders));
	host.Boot();
	using SetFn = void (*)(RE::BSFixedString*, const char*);
	using ReleaseFn = void (*)(RE::BSFixedString*);
	const auto set = reinterpret_cast<SetFn>(host.image().AddressOf(RE::ID::BSFixedString_Set));
	const auto release = reinterpret_cast<ReleaseFn>(host.image().AddressOf(RE::ID::BSFixedString_Release));
	const game::HeapReport start = game::CheckHeap();

	RE::BSFixedString held{};
	set(&held, "a text no other string holds");
	RE::BSFixedString copied = held;  // a copy that took no count
	release(&held);
	EXPECT_EQ(Since(start).overReleasedStrings, 0u);
	release(&copied);
	EXPECT_EQ(Since(start).overReleasedStrings, 1u);
	release(&copied);  // emptied by the release: nothing to give up
	EXPECT_EQ(Since(start).overReleasedStrings, 1u);
}
