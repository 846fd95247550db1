// The kit's branch trampolines: where their blocks come from, the 5-byte
// branches they write, and the fatal reports.
#include <gmock/gmock.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <SKSE/Trampoline.h>
#include <Windows.h>
#include <VtlWin32Sim.h>

#include <cstring>

#include "KitFixture.h"

namespace
{
	// Each test first calls Start, which boots a simulated game with or without the host's branch
	// pool and free memory near the image. Tests that write a branch then build a CodeRegion,
	// whose jump gives 1 until it is redirected to ReturnsTwo, so running the site shows whether
	// the patch took hold. The allocation tests compare stub addresses with the pool and the image
	// instead. Fatal paths run as death tests, matched by exit code and by what the logger prints
	// to stderr.
	constexpr std::size_t kPage = 0x1000;

	int ReturnsOne() { return 1; }
	int ReturnsTwo() { return 2; }

	// Reads the signed displacement that follows the one-byte opcode. It counts from the end of
	// the five-byte instruction, so the destination is site + 5 + Rel32(site).
	std::int32_t Rel32(const std::uint8_t* site)
	{
		std::int32_t value = 0;
		std::memcpy(&value, site + 1, sizeof(value));
		return value;
	}

	// A stub is FF 25 with a zero displacement, six bytes in all, so the jump takes its 64-bit
	// target from the bytes right behind it, at offset 6.
	std::uintptr_t Abs64(const std::uint8_t* stub)
	{
		std::uintptr_t value = 0;
		std::memcpy(&value, stub + 6, sizeof(value));
		return value;
	}

	// Finds the page's protection by changing it and putting it back. The second call needs its
	// own output variable, because VirtualProtect fails without one and reusing previous would
	// overwrite the answer.
	DWORD ProtectionOf(void* address)
	{
		DWORD previous = 0;
		DWORD ignored = 0;
		VirtualProtect(address, 1, PAGE_READONLY, &previous);
		VirtualProtect(address, 1, previous, &ignored);
		return previous;
	}

	// Three pages: code on the first two (a jump whose five bytes cross the
	// boundary between them, leading to a stub that jumps to ReturnsOne), and
	// a trampoline block on the third.
	struct CodeRegion
	{
		CodeRegion()
		{
			base = static_cast<std::uint8_t*>(VirtualAlloc(nullptr, 3 * kPage, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
			std::memset(base, 0xCC, 3 * kPage);
			// Offset 0xFFE leaves two bytes of the jump on the first page and three on the second,
			// so a patch has to make both pages writable.
			site = base + kPage - 2;
			auto* original = base + 16;
			original[0] = 0xFF;
			original[1] = 0x25;
			std::memset(original + 2, 0, 4);
			const auto target = reinterpret_cast<std::uintptr_t>(&ReturnsOne);
			std::memcpy(original + 6, &target, sizeof(target));
			site[0] = 0xE9;
			// Here 0x10 - (0xFFE + 5) = -0xFF3, a backward jump to the stub near the start of the
			// region.
			const auto rel = static_cast<std::int32_t>(original - (site + 5));
			std::memcpy(site + 1, &rel, sizeof(rel));
			DWORD old = 0;
			// This comes after the bytes are written, since the code pages are read-only from here
			// on. The block page stays writable for the stubs.
			VirtualProtect(base, 2 * kPage, PAGE_EXECUTE_READ, &old);
			VirtualProtect(base + 2 * kPage, kPage, PAGE_EXECUTE_READWRITE, &old);
		}

		// Both steps are jumps, not calls, so the function finally reached returns straight to
		// this caller.
		int Run() const { return reinterpret_cast<int (*)()>(site)(); }

		std::uint8_t* base{ nullptr };
		std::uint8_t* site{ nullptr };
		std::uint8_t* block() const { return base + 2 * kPage; }
	};

	class TrampolineTest : public vtltest::KitFixture
	{
	protected:
		// Replaces the base SetUp without calling it, so no game runs until a test picks its
		// faults through Start.
		void SetUp() override
		{
			// In this style the death-test child runs the test again from its beginning, so it
			// boots its own game before reaching the fatal call.
			GTEST_FLAG_SET(death_test_style, "threadsafe");
			// EXPECT_EXIT matches against the child's stderr, so the log must go there. The
			// pattern below supplies the "[critical]" that one test looks for.
			auto log = std::make_shared<spdlog::logger>("trampoline test", std::make_shared<spdlog::sinks::stderr_sink_mt>());
			log->set_pattern("[%l] %v");
			spdlog::set_default_logger(log);
		}

		void Start(bool trampolineInterface, bool freeMemory)
		{
			auto options = vtltest::Options(folders);
			options.faults.noTrampolineInterface = !trampolineInterface;
			options.faults.noFreeMemoryNearImage = !freeMemory;
			StartGame(std::move(options));
		}

		std::uintptr_t imageEnd() const { return host->image().base() + host->image().size(); }
	};
}

TEST_F(TrampolineTest, ABranchAcrossAPageBoundaryIsRedirectedThroughAStubAndTheProtectionRestored)
{
	Start(true, true);
	CodeRegion code;
	ASSERT_EQ(code.Run(), 1);

	SKSE::Trampoline trampoline("test");
	// Room for two stubs, so that after one branch exactly one stub's worth must be left.
	trampoline.set_trampoline(code.block(), 2 * SKSE::Trampoline::kStubSize);
	EXPECT_EQ(code.block()[20], 0xCC);  // the block starts filled with int3
	trampoline.write_5branch(reinterpret_cast<std::uintptr_t>(code.site), reinterpret_cast<std::uintptr_t>(&ReturnsTwo), 0xE9);

	EXPECT_EQ(code.site[0], 0xE9);
	EXPECT_EQ(code.site + 5 + Rel32(code.site), code.block());
	const std::uint8_t stubHead[] = { 0xFF, 0x25, 0, 0, 0, 0 };
	EXPECT_EQ(std::memcmp(code.block(), stubHead, sizeof(stubHead)), 0);
	EXPECT_EQ(Abs64(code.block()), reinterpret_cast<std::uintptr_t>(&ReturnsTwo));
	EXPECT_EQ(trampoline.free_size(), SKSE::Trampoline::kStubSize);
	EXPECT_EQ(code.Run(), 2);
	// The first byte and the last lie on different pages, so both pages are checked.
	EXPECT_EQ(ProtectionOf(code.site), static_cast<DWORD>(PAGE_EXECUTE_READ));
	EXPECT_EQ(ProtectionOf(code.site + 4), static_cast<DWORD>(PAGE_EXECUTE_READ));
}

TEST_F(TrampolineTest, BlocksComeFromTheHostsBranchPoolFirst)
{
	Start(true, true);
	SKSE::AllocateTrampoline(SKSE::Trampoline::kStubSize);
	auto& trampoline = SKSE::GetTrampoline();
	EXPECT_EQ(trampoline.name(), "Default Trampoline");
	EXPECT_EQ(trampoline.capacity(), SKSE::Trampoline::kStubSize);
	const auto stub = reinterpret_cast<std::uintptr_t>(trampoline.allocate(SKSE::Trampoline::kStubSize));
	const auto [pool, size] = host->branchPool();
	ASSERT_GT(size, 0u);
	EXPECT_GE(stub, pool);
	EXPECT_LT(stub, pool + size);
}

TEST_F(TrampolineTest, WithoutTheHostsInterfaceAPrivateBlockIsMadeNearTheEndOfTheModule)
{
	Start(false, true);
	SKSE::AllocateTrampoline(SKSE::Trampoline::kStubSize);
	const auto first = reinterpret_cast<std::uintptr_t>(SKSE::GetTrampoline().allocate(SKSE::Trampoline::kStubSize));
	SKSE::AllocateTrampoline(SKSE::Trampoline::kStubSize);
	const auto second = reinterpret_cast<std::uintptr_t>(SKSE::GetTrampoline().allocate(SKSE::Trampoline::kStubSize));
	const auto [pool, size] = host->branchPool();
	for (const auto stub : { first, second }) {
		// The pool is the half-open range from pool to pool + size. Outside it, the block must
		// still lie past the image and within signed 32-bit reach of the image base.
		EXPECT_FALSE(stub >= pool && stub < pool + size);
		EXPECT_GE(stub, imageEnd());
		EXPECT_LT(stub - host->image().base(), 0x7FFFFFFFu);
	}
	// Each block is its own; the earlier one stays usable.
	EXPECT_NE(first, second);
	// Reading through the first address after the second allocation shows that its memory is still
	// mapped.
	EXPECT_EQ(*reinterpret_cast<std::uint8_t*>(first), 0xCC);
}

TEST_F(TrampolineTest, NoInterfaceAndNoFreeMemoryIsFatal)
{
	Start(false, false);
	EXPECT_EXIT(SKSE::AllocateTrampoline(SKSE::Trampoline::kStubSize), testing::ExitedWithCode(1),
		R"(\[critical\] \S+Trampoline\.cpp\([0-9]+\): failed to create trampoline)");
}

TEST_F(TrampolineTest, AnExhaustedTrampolineIsFatal)
{
	Start(true, true);
	CodeRegion code;
	SKSE::Trampoline trampoline("test");
	// One byte too small for a stub, so the very first request must fail.
	trampoline.set_trampoline(code.block(), SKSE::Trampoline::kStubSize - 1);
	// The call ends the child before any branch is taken, so the target can be 0.
	EXPECT_EXIT(trampoline.write_5branch(reinterpret_cast<std::uintptr_t>(code.site), 0, 0xE8), testing::ExitedWithCode(1),
		"Failed to handle allocation request");
	EXPECT_EQ(code.Run(), 1);
}

TEST_F(TrampolineTest, AStubOutOfThirtyTwoBitReachIsFatal)
{
	Start(true, true);
	CodeRegion code;
	// A block 4 GiB and more past the code.
	void* far = nullptr;
	// VirtualAlloc returns null when the wanted range is taken, so the next GiB is tried, from 4
	// up to 63. A 32-bit displacement reaches only about 2 GiB either way.
	for (std::uintptr_t step = 4; far == nullptr && step < 64; ++step) {
		far = VirtualAlloc(reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(code.base) + (step << 30)), kPage,
			MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE);
	}
	ASSERT_NE(far, nullptr);
	SKSE::Trampoline trampoline("test");
	trampoline.set_trampoline(far, kPage);
	EXPECT_EXIT(trampoline.write_5branch(reinterpret_cast<std::uintptr_t>(code.site), 0, 0xE8), testing::ExitedWithCode(1),
		"displacement is out of range");
	EXPECT_EQ(code.Run(), 1);
}

TEST_F(TrampolineTest, ASiteThatCannotBeMadeWritableKeepsItsBranch)
{
	Start(true, true);
	CodeRegion code;
	SKSE::Trampoline trampoline("test");
	trampoline.set_trampoline(code.block(), SKSE::Trampoline::kStubSize);
	// The fault hits only requests that start exactly at the site. The lambda holds a reference to
	// code, so it is removed before code goes out of scope.
	vtlwin::sim::SetProtectRequestFault([&](void* address, std::size_t) { return address == code.site; });
	trampoline.write_5branch(reinterpret_cast<std::uintptr_t>(code.site), reinterpret_cast<std::uintptr_t>(&ReturnsTwo), 0xE9);
	vtlwin::sim::SetProtectRequestFault(nullptr);
	EXPECT_EQ(code.Run(), 1);
}
