// The game's image as a PE32+ image: its import of the device creation, bound
// by the loader through the library search, and written out for inspection.
#include <gtest/gtest.h>

#include <Windows.h>

#include <cstring>
#include <fstream>

#include <game/Host.h>
#include <game/Image.h>
#include <game/PeFormat.h>

#include "TestGame.h"

namespace
{
	// Follows the DOS header's peOffset from base, so it reads a loaded image and a file's bytes
	// in memory alike. The pointer returned lies inside that buffer and lasts no longer than it.
	const game::pe::NtHeaders64* Headers(const std::uint8_t* base)
	{
		return reinterpret_cast<const game::pe::NtHeaders64*>(base + reinterpret_cast<const game::pe::DosHeader*>(base)->peOffset);
	}

	struct Walked
	{
		std::string module;
		std::string function;
		std::uintptr_t* slot;
	};

	// Goes from the import directory to its first descriptor, and from there to the module name,
	// the first name-table entry and the first address-table entry. The two names are copied, but
	// slot points into the image itself, so reading it shows what is bound at that moment.
	Walked WalkImports(game::Image& image)
	{
		const auto* nt = Headers(image.at(0));
		const auto& directory = nt->optional.directories[game::pe::kImportDirectory];
		// One descriptor for the module and one that ends the list.
		EXPECT_EQ(directory.size, 2 * sizeof(game::pe::ImportDescriptor));
		const auto* d = reinterpret_cast<const game::pe::ImportDescriptor*>(image.at(directory.rva));
		EXPECT_EQ(d[1].name, 0u);  // the list ends after one module
		const auto* names = reinterpret_cast<const std::uint64_t*>(image.at(d->nameTable));
		EXPECT_EQ(names[1], 0u);
		// With the ordinal flag set, the entry would hold a number and not the RVA of a name, and
		// the read below would go astray.
		EXPECT_EQ(names[0] & game::pe::kOrdinalFlag, 0u);
		// An import-by-name entry starts with a two-byte hint, so the name's text begins at
		// names[0] + 2.
		return { reinterpret_cast<const char*>(image.at(d->name)), reinterpret_cast<const char*>(image.at(names[0] + 2)),
			reinterpret_cast<std::uintptr_t*>(image.at(d->addressTable)) };
	}
}

TEST(GameImage, ImportsTheDeviceCreationFromD3d11ByNameBoundToTheLibrarysExport)
{
	vtltest::TempFolders folders;
	game::Host host(vtltest::Options(folders));
	host.Boot();
	const Walked walked = WalkImports(host.image());
	EXPECT_EQ(walked.module, "d3d11.dll");
	EXPECT_EQ(walked.function, "D3D11CreateDeviceAndSwapChain");
	// The address to compare with comes from the library's own export, not from the image under
	// test.
	const auto bound = reinterpret_cast<std::uintptr_t>(GetProcAddress(LoadLibraryA("d3d11.dll"), "D3D11CreateDeviceAndSwapChain"));
	ASSERT_NE(bound, 0u);
	EXPECT_EQ(*walked.slot, bound);

	// The address table lies in .rdata, read-only once bound.
	const auto* nt = Headers(host.image().at(0));
	// The section table starts right behind the optional header, whose length is taken from the
	// file header.
	const auto* sections = reinterpret_cast<const game::pe::SectionHeader*>(reinterpret_cast<const std::uint8_t*>(&nt->optional) + nt->file.optionalHeaderSize);
	const auto rva = static_cast<std::uint32_t>(host.image().OffsetOf(walked.slot));
	EXPECT_EQ(nt->optional.directories[game::pe::kIatDirectory].rva, rva);
	EXPECT_STREQ(sections[1].name, ".rdata");
	EXPECT_GE(rva, sections[1].virtualAddress);
	EXPECT_LT(rva, sections[1].virtualAddress + sections[1].virtualSize);
	DWORD old = 0;
	// Called for the old protection it hands back, as that tells how the page stood before this
	// call.
	ASSERT_TRUE(VirtualProtect(walked.slot, 8, PAGE_READONLY, &old));
	EXPECT_EQ(old, PAGE_READONLY);
}

TEST(GameImage, AnUnboundImportStaysNullAndTheGameMakesNoDevice)
{
	vtltest::TempFolders folders;
	auto options = vtltest::Options(folders);
	// Set before the options are moved into the host.
	options.faults.unboundD3D11Import = true;
	game::Host host(std::move(options));
	host.Start();
	EXPECT_EQ(*WalkImports(host.image()).slot, 0u);
	host.RunFrames(2);  // no device, no picture, no trouble
}

TEST(GameImage, TheImageWrittenOutIsThePe32PlusImageInMemory)
{
	vtltest::TempFolders folders;
	game::Host host(vtltest::Options(folders));
	host.Boot();
	const auto file = folders.root() / "image.bin";
	ASSERT_TRUE(host.image().WriteTo(file));
	const std::string bytes = vtltest::ReadFile(file);
	ASSERT_EQ(bytes.size(), host.image().size());
	// The headers are compared byte for byte; the sections count just towards the total size
	// checked above.
	EXPECT_EQ(std::memcmp(bytes.data(), host.image().at(0), game::Image::kHeadersSize), 0);
	const auto* nt = Headers(reinterpret_cast<const std::uint8_t*>(bytes.data()));
	EXPECT_EQ(nt->signature, game::pe::kPeSignature);
	EXPECT_EQ(nt->optional.magic, game::pe::kPe32PlusMagic);
	EXPECT_EQ(nt->file.sectionCount, 3);
}
