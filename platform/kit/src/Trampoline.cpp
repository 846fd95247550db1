/*
 * Redirects five-byte branches in the game's code to targets that may lie anywhere in the address
 * space. AllocateTrampoline must run first: it takes a block from the host's branch pool, or else
 * a private one near the game's module, and hands it to the shared Trampoline. Each write_5branch
 * then carves a stub from that block and points the site at it, the stub making the long jump.
 * Space is handed out front to back and is not given back singly.
 */
#include "SKSE/Trampoline.h"

#include <Windows.h>

#include <cstring>
#include <limits>

#include "REL/Relocation.h"
#include "SKSE/API.h"
#include "SKSE/Fatal.h"
#include "SKSE/Logger.h"

namespace SKSE
{
	namespace
	{
		constexpr std::uint8_t kInt3 = 0xCC;

		// Windows' page size; regions are reserved and protected in whole pages.
		constexpr std::uintptr_t kPageSize = 0x1000;

		// A private block: the first free region past the end of the game's
		// module, so every site in the module reaches it with 32 bits.
		void* CreatePrivateBlock(std::size_t size)
		{
			const std::uintptr_t base = REL::Module::base();
			// A signed 32-bit displacement reaches just under 2 GiB forward, so the whole block
			// must end within that distance of the module's base.
			const std::uintptr_t limit = base + static_cast<std::uintptr_t>(std::numeric_limits<std::int32_t>::max());
			const std::uintptr_t length = (size + kPageSize - 1) & ~(kPageSize - 1);
			std::uintptr_t address = (base + REL::Module::size() + kPageSize - 1) & ~(kPageSize - 1);
			while (address + length <= limit) {
				MEMORY_BASIC_INFORMATION info{};
				if (VirtualQuery(reinterpret_cast<void*>(address), &info, sizeof(info)) == 0) {
					break;
				}
				if (info.State == MEM_FREE && info.RegionSize >= length) {
					// The region can be taken by another thread between the query and this call; a
					// failed allocation just moves the search on to the next region.
					if (void* block = VirtualAlloc(reinterpret_cast<void*>(address), length, MEM_COMMIT | MEM_RESERVE,
							PAGE_EXECUTE_READWRITE)) {
						return block;
					}
				}
				address += (info.RegionSize + kPageSize - 1) & ~(kPageSize - 1);
			}
			return nullptr;
		}
	}

	void Trampoline::set_trampoline(void* block, std::size_t size)
	{
		// Unused bytes hold breakpoint instructions, so execution that strays into them traps at
		// once.
		std::memset(block, kInt3, size);
		_block = static_cast<std::uint8_t*>(block);
		_size = size;
		_used = 0;
		log::debug("{} => {}B at {}", _name, size, block);
	}

	void* Trampoline::allocate(std::size_t size)
	{
		// Comparing with the space left, rather than adding size to _used, cannot overflow, since
		// _used stays at or below _size.
		if (_block == nullptr || size > _size - _used) {
			stl::report_and_fail("Failed to handle allocation request");
		}
		void* result = _block + _used;
		_used += size;
		return result;
	}

	void Trampoline::write_5branch(std::uintptr_t site, std::uintptr_t target, std::uint8_t opcode)
	{
		auto* stub = static_cast<std::uint8_t*>(allocate(kStubSize));
		// FF 25 with a zero displacement jumps to the address stored right after the instruction,
		// so the eight target bytes follow at offset 6.
		stub[0] = 0xFF;
		stub[1] = 0x25;
		std::memset(stub + 2, 0, 4);
		std::memcpy(stub + 6, &target, sizeof(target));

		// The processor counts from the end of the five-byte instruction: a site at 0x1000 and a
		// stub at 0x3000 give 0x1FFB.
		const auto displacement = static_cast<std::intptr_t>(reinterpret_cast<std::uintptr_t>(stub) - (site + 5));
		if (displacement < std::numeric_limits<std::int32_t>::min() || displacement > std::numeric_limits<std::int32_t>::max()) {
			stl::report_and_fail("displacement is out of range");
		}
		const auto rel32 = static_cast<std::int32_t>(displacement);

		// The five bytes may cross a page boundary; the protection calls cover
		// every page they touch.
		auto* bytes = reinterpret_cast<std::uint8_t*>(site);
		DWORD previous = 0;
		if (!VirtualProtect(bytes, 5, PAGE_EXECUTE_READWRITE, &previous)) {
			// Writing anyway would fault; the game keeps its own call.
			log::error("{}: cannot make the code at {:X} writable", _name, site);
			return;
		}
		bytes[0] = opcode;
		std::memcpy(bytes + 1, &rel32, sizeof(rel32));
		// VirtualProtect fails without a place to store the old protection, so one is supplied
		// even though its value is not needed.
		DWORD ignored = 0;
		VirtualProtect(bytes, 5, previous, &ignored);
	}

	Trampoline& GetTrampoline()
	{
		static Trampoline trampoline("Default Trampoline");
		return trampoline;
	}

	void AllocateTrampoline(std::size_t size)
	{
		void* block = nullptr;
		if (const auto* host = GetTrampolineInterface()) {
			block = host->AllocateFromBranchPool(GetPluginHandle(), size);
		}
		if (block == nullptr) {
			block = CreatePrivateBlock(size);
			if (block == nullptr) {
				stl::report_and_fail("failed to create trampoline");
			}
		}
		GetTrampoline().set_trampoline(block, size);
	}
}
