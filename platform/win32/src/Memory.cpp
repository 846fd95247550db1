// VirtualProtect, VirtualAlloc, VirtualFree and VirtualQuery over mmap and
// mprotect. Linux cannot tell a page's protection back, so every page whose
// protection passes through here (or that the loader registered) is tracked.
#include "Internal.h"
#include "VtlWin32Sim.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace
{
	// Guards the maps and the fault hooks below. The hooks are called while it is held, so a hook
	// must not call back into a function here that takes it.
	std::mutex g_lock;
	std::map<std::uintptr_t, DWORD> g_pages;                // page address -> protection
	// Base address -> length rounded up to whole pages, which VirtualFree needs for munmap because
	// it ignores the size its caller passes.
	std::map<std::uintptr_t, std::size_t> g_allocations;  // VirtualAlloc'd regions
	std::function<bool(void*)> g_protectFault;
	std::function<bool(void*, std::size_t)> g_protectRequestFault;
	std::function<bool(void*)> g_allocFault;

	std::uintptr_t PageSize()
	{
		static const auto size = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
		return size;
	}

	// The whole value is compared, so a protection combined with a modifier flag also gives -1.
	// PROT_NONE is a valid result, which is why callers test for less than zero.
	int ToPosix(DWORD protect)
	{
		switch (protect) {
		case PAGE_NOACCESS:
			return PROT_NONE;
		case PAGE_READONLY:
			return PROT_READ;
		case PAGE_READWRITE:
			return PROT_READ | PROT_WRITE;
		case PAGE_EXECUTE:
			return PROT_EXEC;
		case PAGE_EXECUTE_READ:
			return PROT_READ | PROT_EXEC;
		case PAGE_EXECUTE_READWRITE:
			return PROT_READ | PROT_WRITE | PROT_EXEC;
		default:
			return -1;
		}
	}

	// Untracked pages are ordinary data of the process.
	DWORD ProtectionOf(std::uintptr_t page)
	{
		const auto it = g_pages.find(page);
		return it != g_pages.end() ? it->second : PAGE_READWRITE;
	}

	struct Mapping
	{
		std::uintptr_t begin;
		std::uintptr_t end;
	};

	// Each line of the map starts with "begin-end" in hexadecimal, end exclusive; the char read
	// between the two numbers takes the hyphen. The kernel lists mappings by ascending address,
	// and VirtualQuery relies on that order.
	std::vector<Mapping> ReadMappings()
	{
		std::vector<Mapping> result;
		std::ifstream maps("/proc/self/maps");
		std::string line;
		while (std::getline(maps, line)) {
			std::istringstream in(line);
			std::uintptr_t begin = 0;
			std::uintptr_t end = 0;
			char dash = 0;
			in >> std::hex >> begin >> dash >> end;
			result.push_back({ begin, end });
		}
		return result;
	}
}

namespace vtlwin::sim
{
	void RegisterPages(void* base, std::size_t size, DWORD protect)
	{
		std::lock_guard guard(g_lock);
		// Rounds down to the page start: with 4096-byte pages 0x401234 becomes 0x401000. Only the
		// table changes here; the pages must already have the protection given.
		const auto first = reinterpret_cast<std::uintptr_t>(base) & ~(PageSize() - 1);
		const auto last = reinterpret_cast<std::uintptr_t>(base) + size;
		for (auto page = first; page < last; page += PageSize()) {
			g_pages[page] = protect;
		}
	}

	void SetProtectFault(std::function<bool(void*)> fault)
	{
		std::lock_guard guard(g_lock);
		g_protectFault = std::move(fault);
	}

	void SetProtectRequestFault(std::function<bool(void*, std::size_t)> fault)
	{
		std::lock_guard guard(g_lock);
		g_protectRequestFault = std::move(fault);
	}

	void SetAllocFault(std::function<bool(void*)> fault)
	{
		std::lock_guard guard(g_lock);
		g_allocFault = std::move(fault);
	}
}

BOOL VirtualProtect(LPVOID address, SIZE_T size, DWORD newProtect, PDWORD oldProtect)
{
	const int posix = ToPosix(newProtect);
	if (address == nullptr || size == 0 || oldProtect == nullptr || posix < 0) {
		vtlwin::detail::SetLastError(87);  // ERROR_INVALID_PARAMETER
		return FALSE;
	}
	std::lock_guard guard(g_lock);
	const auto first = reinterpret_cast<std::uintptr_t>(address) & ~(PageSize() - 1);
	// The end stays unrounded. With 4096-byte pages, 0x20 bytes at 0x401FF0 end at 0x402010, so
	// the loops visit 0x401000 and 0x402000.
	const auto last = reinterpret_cast<std::uintptr_t>(address) + size;
	// This hook sees the request once, as the caller made it; the next one sees each page's base.
	// Both run before mprotect, so a refusal leaves every page as it was.
	if (g_protectRequestFault && g_protectRequestFault(address, size)) {
		vtlwin::detail::SetLastError(5);  // ERROR_ACCESS_DENIED
		return FALSE;
	}
	// A range that crosses a page boundary changes every page it touches.
	for (auto page = first; page < last; page += PageSize()) {
		if (g_protectFault && g_protectFault(reinterpret_cast<void*>(page))) {
			vtlwin::detail::SetLastError(5);  // ERROR_ACCESS_DENIED
			return FALSE;
		}
	}
	if (::mprotect(reinterpret_cast<void*>(first), last - first, posix) != 0) {
		vtlwin::detail::SetLastError(487);  // ERROR_INVALID_ADDRESS
		return FALSE;
	}
	*oldProtect = ProtectionOf(first);
	// The old protection reported is that of the first page alone, and it has to be read before
	// this loop overwrites the entry.
	for (auto page = first; page < last; page += PageSize()) {
		g_pages[page] = newProtect;
	}
	return TRUE;
}

LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD allocationType, DWORD protect)
{
	const int posix = ToPosix(protect);
	if (size == 0 || posix < 0 || (allocationType & (MEM_COMMIT | MEM_RESERVE)) == 0) {
		vtlwin::detail::SetLastError(87);
		return nullptr;
	}
	// The hook is asked only about a requested address; an allocation placed by the system cannot
	// be made to fail this way.
	if (address != nullptr) {
		std::lock_guard guard(g_lock);
		if (g_allocFault && g_allocFault(address)) {
			vtlwin::detail::SetLastError(487);  // ERROR_INVALID_ADDRESS
			return nullptr;
		}
	}
	// Rounds up to whole pages: 5000 bytes become 8192 with 4096-byte pages.
	const std::size_t length = (size + PageSize() - 1) & ~(PageSize() - 1);
	int flags = MAP_PRIVATE | MAP_ANONYMOUS;
	if (address != nullptr) {
		// Makes mmap fail when the range is already in use, where plain MAP_FIXED would replace
		// the mapping there.
		flags |= MAP_FIXED_NOREPLACE;
	}
	void* block = ::mmap(address, length, posix, flags, -1, 0);
	// A kernel that does not know MAP_FIXED_NOREPLACE treats the address as a hint and may place
	// the block elsewhere; such a block is given back and the call fails.
	if (block == MAP_FAILED || (address != nullptr && block != address)) {
		if (block != MAP_FAILED) {
			::munmap(block, length);
		}
		vtlwin::detail::SetLastError(487);
		return nullptr;
	}
	std::lock_guard guard(g_lock);
	g_allocations[reinterpret_cast<std::uintptr_t>(block)] = length;
	const auto first = reinterpret_cast<std::uintptr_t>(block);
	for (auto page = first; page < first + length; page += PageSize()) {
		g_pages[page] = protect;
	}
	return block;
}

BOOL VirtualFree(LPVOID address, SIZE_T, DWORD freeType)
{
	std::lock_guard guard(g_lock);
	const auto it = g_allocations.find(reinterpret_cast<std::uintptr_t>(address));
	// Only the exact base returned by VirtualAlloc is accepted, and only to release the whole
	// region.
	if (it == g_allocations.end() || freeType != MEM_RELEASE) {
		vtlwin::detail::SetLastError(87);
		return FALSE;
	}
	::munmap(address, it->second);
	// Entries left behind would give their old protection to whatever is mapped at these addresses
	// later.
	for (auto page = it->first; page < it->first + it->second; page += PageSize()) {
		g_pages.erase(page);
	}
	// Comes last because the loop above still reads the base and length through the iterator.
	g_allocations.erase(it);
	return TRUE;
}

SIZE_T VirtualQuery(LPCVOID address, MEMORY_BASIC_INFORMATION* info, SIZE_T length)
{
	if (info == nullptr || length < sizeof(MEMORY_BASIC_INFORMATION)) {
		return 0;
	}
	const auto where = reinterpret_cast<std::uintptr_t>(address) & ~(PageSize() - 1);
	const auto mappings = ReadMappings();
	for (const auto& m : mappings) {
		// The region runs from the queried page to the mapping's end: for a mapping of 0x10000 to
		// 0x14000, address 0x11234 gives base 0x11000 and size 0x3000.
		if (where >= m.begin && where < m.end) {
			std::lock_guard guard(g_lock);
			*info = { reinterpret_cast<LPVOID>(where), reinterpret_cast<LPVOID>(m.begin), ProtectionOf(where),
				m.end - where, MEM_COMMIT, ProtectionOf(where), 0 };
			return sizeof(MEMORY_BASIC_INFORMATION);
		}
		// With ascending mappings, the first one that begins above the address shows that it lies
		// in a gap, which is reported free up to that mapping.
		if (m.begin > where) {
			*info = { reinterpret_cast<LPVOID>(where), nullptr, 0, m.begin - where, MEM_FREE, PAGE_NOACCESS, 0 };
			return sizeof(MEMORY_BASIC_INFORMATION);
		}
	}
	*info = { reinterpret_cast<LPVOID>(where), nullptr, 0, PageSize(), MEM_FREE, PAGE_NOACCESS, 0 };
	return sizeof(MEMORY_BASIC_INFORMATION);
}
