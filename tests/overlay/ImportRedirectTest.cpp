// The overlay host's walk of an image's import directory, on small images
// built here, one per case.
#include <gtest/gtest.h>

#include <VtlWin32Sim.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "Gui.h"

namespace
{
	// Describes one import descriptor for Image to write. With addressTable false, FirstThunk
	// stays zero; with bound 0, the table is there but its slots hold null.
	struct Import
	{
		std::string module;
		std::vector<std::string> functions;  // "#n" imports ordinal n
		bool addressTable{ true };
		std::uintptr_t bound{ 0x1234 };      // what the loader put in each slot
	};

	// DOS and PE32+ headers and an import directory, laid out from offset 0
	// of two pages; the address tables lie read-only in the second page.
	class Image
	{
	public:
		// Fills the image with two cursors: at runs through the first page for descriptors, name
		// tables and strings, while _tables runs through the second for address tables. Offsets
		// from _base serve directly as the RVAs the headers need, because the image is laid out as
		// if already loaded.
		explicit Image(const std::vector<Import>& imports)
		{
			const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
			_base = static_cast<std::uint8_t*>(VirtualAlloc(nullptr, 2 * page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
			_tables = page;
			auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(_base);
			dos->e_magic = IMAGE_DOS_SIGNATURE;
			dos->e_lfanew = 0x40;
			nt()->Signature = IMAGE_NT_SIGNATURE;
			nt()->OptionalHeader.Magic = IMAGE_NT_OPTIONAL_HDR64_MAGIC;

			std::size_t at = 0x200;
			// The extra descriptor is never written. VirtualAlloc commits zeroed pages, so it
			// stays all zero and ends the array; the spare entry in each thunk table below ends
			// that table in the same way.
			const auto descriptors = Take(at, sizeof(IMAGE_IMPORT_DESCRIPTOR) * (imports.size() + 1));
			nt()->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT] = {
				static_cast<DWORD>(descriptors), static_cast<DWORD>(sizeof(IMAGE_IMPORT_DESCRIPTOR) * (imports.size() + 1)) };
			for (std::size_t i = 0; i < imports.size(); ++i) {
				const Import& import = imports[i];
				auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(_base + descriptors) + i;
				d->Name = static_cast<DWORD>(String(at, import.module));
				const auto names = Take(at, 8 * (import.functions.size() + 1));
				d->OriginalFirstThunk = static_cast<DWORD>(names);
				std::size_t slots = 0;
				// An import without a table adds nothing to _slots, so the index that Slot() takes
				// counts address tables, not imports.
				if (import.addressTable) {
					slots = Take(_tables, 8 * (import.functions.size() + 1));
					d->FirstThunk = static_cast<DWORD>(slots);
					_slots.push_back(slots);
					_counts.push_back(import.functions.size());
				}
				for (std::size_t f = 0; f < import.functions.size(); ++f) {
					const std::string& name = import.functions[f];
					std::uint64_t entry = 0;
					if (name[0] == '#') {
						// The top bit marks an import by ordinal, so "#7" becomes
						// 0x8000000000000007 and has no name to look up.
						entry = IMAGE_ORDINAL_FLAG64 | std::stoull(name.substr(1));
					} else {
						entry = String(at, std::string(2, '\0') + name);  // hint, then the name
					}
					std::memcpy(_base + names + 8 * f, &entry, 8);
					// Address tables start at the second page, so a real offset is never 0 and 0
					// can stand for "no table".
					if (slots != 0) {
						std::memcpy(_base + slots + 8 * f, &import.bound, 8);
					}
				}
			}
			DWORD old = 0;
			// From here a plain write to a slot would fault, so the redirect has to change the
			// page's protection before it can store the hook.
			VirtualProtect(_base + page, page, PAGE_READONLY, &old);
		}

		~Image()
		{
			// A test may have installed a predicate that refuses changes to this image's page. It
			// is removed before the memory goes, so it can't match a later image placed at the
			// same address.
			vtlwin::sim::SetProtectFault(nullptr);
			VirtualFree(_base, 0, MEM_RELEASE);
		}

		std::uintptr_t base() const { return reinterpret_cast<std::uintptr_t>(_base); }
		IMAGE_NT_HEADERS64* nt() { return reinterpret_cast<IMAGE_NT_HEADERS64*>(_base + 0x40); }
		// The first slot of the n-th address table.
		std::uintptr_t Slot(std::size_t table, std::size_t entry = 0) const
		{
			// The table index is checked by at(), which throws when there is no such table; the
			// entry index is not checked.
			std::uintptr_t value = 0;
			std::memcpy(&value, _base + _slots.at(table) + 8 * entry, 8);
			return value;
		}
		void* TablePage() const { return _base + ::sysconf(_SC_PAGESIZE); }
		// Looks through every entry of every address table, so a hook written to the wrong slot is
		// found too.
		bool AnySlotHolds(std::uintptr_t value) const
		{
			for (std::size_t t = 0; t < _slots.size(); ++t) {
				for (std::size_t e = 0; e < _counts[t]; ++e) {
					if (Slot(t, e) == value) {
						return true;
					}
				}
			}
			return false;
		}

	private:
		std::size_t Take(std::size_t& at, std::size_t size)
		{
			// Rounds up to a multiple of 8, as the 64-bit thunks need: 0x205 becomes 0x208, and
			// 0x208 stays. The cursor then moves past the block. Page ends are not checked, so
			// imports have to stay small enough to fit.
			const std::size_t start = (at + 7) & ~std::size_t{ 7 };
			at = start + size;
			return start;
		}
		std::size_t String(std::size_t& at, const std::string& text)
		{
			const std::size_t start = Take(at, text.size() + 1);
			std::memcpy(_base + start, text.c_str(), text.size() + 1);
			return start;
		}

		std::uint8_t* _base{ nullptr };
		std::size_t _tables{ 0 };
		std::vector<std::size_t> _slots;
		std::vector<std::size_t> _counts;
	};

	const auto kHook = reinterpret_cast<std::uintptr_t>(&VTL::Gui::CreateDeviceAndSwapChainHook);
	const std::string kCreate = "D3D11CreateDeviceAndSwapChain";
}

TEST(ImportRedirect, TheSlotOfTheCreationImportedByNameIsRedirected)
{
	struct Case
	{
		const char* what;
		std::vector<Import> imports;
		std::size_t table;  // which address table holds the creation
		std::size_t entry;
	};
	// The last case has decoys: the creation's name under KERNEL32.dll, a function whose name is
	// only its beginning, and an ordinal. The right slot is the third entry of the second table,
	// hence 1 and 2.
	const Case cases[] = {
		{ "the only import", { { "d3d11.dll", { kCreate } } }, 0, 0 },
		{ "the module name in capitals", { { "D3D11.DLL", { kCreate } } }, 0, 0 },
		{ "after other modules and functions",
			{ { "KERNEL32.dll", { "VirtualProtect", kCreate } }, { "d3d11.dll", { "D3D11CreateDevice", "#7", kCreate } } }, 1, 2 },
	};
	for (const auto& c : cases) {
		Image image(c.imports);
		const auto previous = VTL::Gui::RedirectImport(image.base());
		// The redirect hands back what the loader had bound, which the hook's side needs to reach
		// the real function.
		EXPECT_EQ(reinterpret_cast<std::uintptr_t>(previous), 0x1234u) << c.what;
		EXPECT_EQ(image.Slot(c.table, c.entry), kHook) << c.what;
		// The table is read-only again.
		DWORD old = 0;
		// VirtualProtect reports the earlier protection through old, so setting PAGE_READONLY
		// again is a way to read what the redirect left behind.
		VirtualProtect(image.TablePage(), 8, PAGE_READONLY, &old);
		EXPECT_EQ(old, PAGE_READONLY) << c.what;
	}
}

TEST(ImportRedirect, ImagesWithoutAUsableImportAreLeftAlone)
{
	struct Case
	{
		const char* what;
		std::vector<Import> imports;
	};
	// In the fourth case only the second d3d11.dll descriptor has a table. AnySlotHolds covers
	// that table, so the case fails if the search goes on past the first d3d11.dll.
	const Case cases[] = {
		{ "no d3d11.dll import", { { "KERNEL32.dll", { kCreate } }, { "dxgi.dll", { kCreate } } } },
		{ "imported only by ordinal", { { "d3d11.dll", { "#1", "#2" } } } },
		{ "a name of other letter case", { { "d3d11.dll", { "d3d11createdeviceandswapchain" } } } },
		{ "no address table, even with a later good import",
			{ { "d3d11.dll", { kCreate }, false }, { "d3d11.dll", { kCreate } } } },
		{ "a slot the loader left null", { { "d3d11.dll", { kCreate }, true, 0 } } },
	};
	for (const auto& c : cases) {
		Image image(c.imports);
		EXPECT_EQ(VTL::Gui::RedirectImport(image.base()), nullptr) << c.what;
		EXPECT_FALSE(image.AnySlotHolds(kHook)) << c.what;
	}
}

TEST(ImportRedirect, ARefusedProtectionChangeLeavesTheSlotAsItWas)
{
	Image image({ { "d3d11.dll", { kCreate } } });
	void* page = image.TablePage();
	// The only table starts exactly at the second page, so its first slot and the page share one
	// address, and the predicate matches whichever of the two is passed.
	vtlwin::sim::SetProtectFault([page](void* p) { return p == page; });
	EXPECT_EQ(VTL::Gui::RedirectImport(image.base()), nullptr);
	EXPECT_EQ(image.Slot(0), 0x1234u);
}

TEST(ImportRedirect, HeadersThatAreNotAPe32PlusImageWithImportsAreRefused)
{
	struct Case
	{
		const char* what;
		void (*spoil)(IMAGE_NT_HEADERS64*, IMAGE_DOS_HEADER*);
	};
	// Each case damages one header field of an image that would otherwise be redirected, so a
	// refusal can only come from that field. 0x10B is the magic of a 32-bit PE32 header.
	const Case cases[] = {
		{ "DOS signature", [](IMAGE_NT_HEADERS64*, IMAGE_DOS_HEADER* dos) { dos->e_magic = 0x4D5A; } },
		{ "PE signature", [](IMAGE_NT_HEADERS64* nt, IMAGE_DOS_HEADER*) { nt->Signature = 0x4551; } },
		{ "32-bit optional header", [](IMAGE_NT_HEADERS64* nt, IMAGE_DOS_HEADER*) { nt->OptionalHeader.Magic = 0x10B; } },
		{ "no import directory address",
			[](IMAGE_NT_HEADERS64* nt, IMAGE_DOS_HEADER*) { nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress = 0; } },
		{ "an empty import directory",
			[](IMAGE_NT_HEADERS64* nt, IMAGE_DOS_HEADER*) { nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].Size = 0; } },
	};
	for (const auto& c : cases) {
		Image image({ { "d3d11.dll", { kCreate } } });
		// The headers lie in the first page, which the constructor leaves writable, so they can
		// still be changed here.
		c.spoil(image.nt(), reinterpret_cast<IMAGE_DOS_HEADER*>(image.base()));
		EXPECT_EQ(VTL::Gui::RedirectImport(image.base()), nullptr) << c.what;
		EXPECT_EQ(image.Slot(0), 0x1234u) << c.what;
	}
}
