/*
 * Maps one block of memory laid out as a PE executable and hands out room in its .text, .rdata and
 * .data sections. Each section has a cursor that Take moves forward; the adding methods fill the
 * room they get, and those given a non-zero id record its offset in a shared id table. AddressOf
 * answers from that table, and Seal writes it out as the address library. Seal also sets the final
 * page protections and ends the building: after it Take throws, so everything has to be added
 * before.
 */
#include "game/Image.h"

#include <Windows.h>
#include <VtlWin32Sim.h>
#include <sys/mman.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include <REL/IDDatabaseFormat.h>

#include "game/PeFormat.h"

namespace game
{
	namespace
	{
		// The game executable's preferred base; any free address will do.
		constexpr std::uintptr_t kPreferredBase = 0x140000000;

		constexpr std::uint8_t kInt3 = 0xCC;

		pe::NtHeaders64* NtHeaders(std::uint8_t* base)
		{
			const auto* dos = reinterpret_cast<pe::DosHeader*>(base);
			return reinterpret_cast<pe::NtHeaders64*>(base + dos->peOffset);
		}

		// FF 25 00000000 <abs64>: jump to an absolute address, 14 bytes.
		void WriteAbsoluteJump(std::uint8_t* at, const void* target)
		{
			at[0] = 0xFF;
			at[1] = 0x25;
			// With a displacement of 0 the jump reads its target from the eight bytes right behind
			// its own six. It reaches any 64-bit address and changes no register, so the arguments
			// arrive untouched.
			std::memset(at + 2, 0, 4);
			const auto address = reinterpret_cast<std::uint64_t>(target);
			std::memcpy(at + 6, &address, sizeof(address));
		}
	}

	Image::Image()
	{
		// MAP_FIXED_NOREPLACE makes the call fail rather than replace a mapping already in that
		// range; the second mmap then accepts any address. Anonymous pages start as zeros, which
		// the header fields not set below rely on.
		void* base = ::mmap(reinterpret_cast<void*>(kPreferredBase), kImageSize, PROT_READ | PROT_WRITE,
			MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
		if (base == MAP_FAILED) {
			base = ::mmap(nullptr, kImageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
		}
		if (base == MAP_FAILED) {
			throw std::runtime_error("cannot map the game image");
		}
		_base = base;
		// Needs _base, so it comes after the mapping. Writable type data goes to .data and the
		// rest to .rdata, through the same cursors as everything else. The callback captures this,
		// so it holds only while the Image stays at its address.
		_rtti.emplace(this->base(), [this](std::size_t size, bool writable) {
			return writable ? Take(_data, kDataOffset + kDataSize, size, 8) : Take(_rdata, kRDataOffset + kRDataSize, size, 8);
		});
		// A stray jump into unused code room or an alignment gap hits a breakpoint at once instead
		// of running zeros as instructions.
		std::memset(at(kTextOffset), kInt3, kTextSize);
		WriteHeaders();
	}

	Image::~Image()
	{
		::munmap(_base, kImageSize);
	}

	void Image::WriteHeaders()
	{
		auto* dos = reinterpret_cast<pe::DosHeader*>(at(0));
		dos->magic = pe::kDosMagic;
		// Has to be set before NtHeaders is called, which finds the headers through it.
		dos->peOffset = 0x80;

		auto* nt = NtHeaders(at(0));
		nt->signature = pe::kPeSignature;
		nt->file.machine = 0x8664;  // x86-64
		nt->file.sectionCount = 3;
		nt->file.optionalHeaderSize = sizeof(pe::OptionalHeader64);
		nt->file.characteristics = 0x0022;  // executable, large-address aware

		auto& opt = nt->optional;
		opt.magic = pe::kPe32PlusMagic;
		opt.codeSize = kTextSize;
		opt.initializedDataSize = kRDataSize + kDataSize;
		opt.codeBase = kTextOffset;
		// The address really mapped, which differs from the preferred one when that was taken.
		opt.imageBase = base();
		opt.sectionAlignment = 0x1000;
		// Same as the section alignment, and each section's raw pointer equals its virtual
		// address: an offset in the file is an offset in memory, so WriteTo can copy the block as
		// it is.
		opt.fileAlignment = 0x1000;
		opt.osMajor = 6;
		opt.subsystemMajor = 6;
		opt.imageSize = kImageSize;
		opt.headersSize = kHeadersSize;
		opt.subsystem = 2;  // GUI
		opt.directoryCount = pe::kDirectoryCount;

		struct Section
		{
			const char* name;
			std::size_t offset;
			std::size_t size;
			std::uint32_t characteristics;
		};
		const Section sections[] = {
			{ ".text", kTextOffset, kTextSize, 0x60000020 },    // code, execute, read
			{ ".rdata", kRDataOffset, kRDataSize, 0x40000040 }, // initialised data, read
			{ ".data", kDataOffset, kDataSize, 0xC0000040 },    // initialised data, read, write
		};
		auto* table = reinterpret_cast<pe::SectionHeader*>(reinterpret_cast<std::uint8_t*>(&nt->optional) + sizeof(pe::OptionalHeader64));
		for (const auto& s : sections) {
			std::memset(table, 0, sizeof(*table));
			std::strncpy(table->name, s.name, sizeof(table->name));
			table->virtualSize = static_cast<std::uint32_t>(s.size);
			table->virtualAddress = static_cast<std::uint32_t>(s.offset);
			table->rawSize = static_cast<std::uint32_t>(s.size);
			table->rawPointer = static_cast<std::uint32_t>(s.offset);
			table->characteristics = s.characteristics;
			++table;
		}
	}

	// Only before Seal, which makes the header page read-only.
	void Image::SetDirectory(std::size_t index, std::uint32_t rva, std::uint32_t size)
	{
		auto& directory = NtHeaders(at(0))->optional.directories[index];
		directory.rva = rva;
		directory.size = size;
	}

	std::uint8_t* Image::Take(std::size_t& cursor, std::size_t limit, std::size_t size, std::size_t alignment)
	{
		if (_sealed) {
			throw std::logic_error("the game image is sealed");
		}
		// Rounds up to the alignment, which must be a power of two: cursor 0x1009 with alignment
		// 16 gives 0x1018 & ~0xF = 0x1010. Cursor and limit are offsets from the image's start.
		// When the room does not suffice, the throw comes before the cursor moves.
		const std::size_t start = (cursor + alignment - 1) & ~(alignment - 1);
		if (start + size > limit) {
			throw std::length_error("the game image is full");
		}
		cursor = start + size;
		return at(start);
	}

	void Image::Register(std::uint64_t id, const void* address)
	{
		// Id 0 marks something without an address-library entry, and any number of these may be
		// added.
		if (id == 0) {
			return;
		}
		if (!_ids.emplace(id, OffsetOf(address)).second) {
			throw std::logic_error("address-library id registered twice: " + std::to_string(id));
		}
	}

	void* Image::AddFunction(std::uint64_t id, const void* implementation)
	{
		// The jump fills 14 of the 16 bytes; the last two stay int3.
		auto* entry = Take(_text, kTextOffset + kTextSize, 16, 16);
		WriteAbsoluteJump(entry, implementation);
		Register(id, entry);
		return entry;
	}

	void* Image::AddStub(const void* implementation) { return AddFunction(0, implementation); }

	std::uint8_t* Image::AddCode(std::uint64_t id, std::span<const std::uint8_t> code, std::size_t alignment)
	{
		auto* start = Take(_text, kTextOffset + kTextSize, code.size(), alignment);
		// Empty code is allowed: with alignment 1 it moves nothing and returns the place where the
		// next code would go, which AddCallingFunction uses to work out its padding.
		if (!code.empty()) {
			std::memcpy(start, code.data(), code.size());
		}
		Register(id, start);
		return start;
	}

	const std::uintptr_t* Image::AddVTable(std::uint64_t id, std::span<const void* const> slots,
		const RE::RTTI::CompleteObjectLocator* locator)
	{
		// The locator's slot, then the table.
		auto* block = reinterpret_cast<std::uintptr_t*>(
			Take(_rdata, kRDataOffset + kRDataSize, (slots.size() + 1) * sizeof(std::uintptr_t), 16));
		// The Microsoft C++ ABI looks for the locator in the slot just before the first function.
		// The id and the returned pointer therefore name the table and not the block; three
		// functions take 32 bytes, with the table starting at byte 8.
		block[0] = reinterpret_cast<std::uintptr_t>(locator);
		auto* table = block + 1;
		for (std::size_t i = 0; i < slots.size(); ++i) {
			table[i] = reinterpret_cast<std::uintptr_t>(slots[i]);
		}
		Register(id, table);
		return table;
	}

	const rtti::Class* Image::AddClass(std::uint64_t id, std::string_view decoratedName, std::vector<rtti::Base> directBases)
	{
		const rtti::Class* type = _rtti->AddClass(decoratedName, std::move(directBases));
		// The id stands for the class's type descriptor.
		Register(id, type->descriptor);
		return type;
	}

	std::uint8_t* Image::AddRData(std::size_t size, std::size_t alignment)
	{
		return Take(_rdata, kRDataOffset + kRDataSize, size, alignment);
	}

	void* Image::AddGlobal(std::uint64_t id, std::size_t size, std::size_t alignment)
	{
		auto* global = Take(_data, kDataOffset + kDataSize, size, alignment < 8 ? 8 : alignment);
		std::memset(global, 0, size);
		Register(id, global);
		return global;
	}

	std::uintptr_t Image::AddressOf(std::uint64_t id) const
	{
		const auto it = _ids.find(id);
		// An unknown id gives 0. The table holds offsets, so the base is added here.
		return it == _ids.end() ? 0 : base() + it->second;
	}

	void Image::Seal(const std::filesystem::path& executable, const std::filesystem::path& addressLibrary,
		std::uint32_t runtime, const std::set<std::uint64_t>& omitted)
	{
		::mprotect(at(0), kHeadersSize, PROT_READ);
		::mprotect(at(kTextOffset), kTextSize, PROT_READ | PROT_EXEC);
		::mprotect(at(kRDataOffset), kRDataSize, PROT_READ);
		// Tells the Windows simulation the protections just set. .data needs no mprotect, since it
		// stays read-write as mapped.
		vtlwin::sim::RegisterPages(at(0), kHeadersSize, PAGE_READONLY);
		vtlwin::sim::RegisterPages(at(kTextOffset), kTextSize, PAGE_EXECUTE_READ);
		vtlwin::sim::RegisterPages(at(kRDataOffset), kRDataSize, PAGE_READONLY);
		vtlwin::sim::RegisterPages(at(kDataOffset), kDataSize, PAGE_READWRITE);
		vtlwin::sim::SetMainModule(_base, kImageSize, executable.string());
		_sealed = true;

		std::filesystem::create_directories(addressLibrary.parent_path());
		std::vector<REL::format::Entry> entries;
		for (const auto& [id, offset] : _ids) {
			// An omitted id is missing from the file only; AddressOf still finds it.
			if (!omitted.contains(id)) {
				entries.push_back({ id, offset });
			}
		}
		std::ofstream out(addressLibrary, std::ios::binary | std::ios::trunc);
		const std::uint32_t reserved = 0;
		const std::uint64_t count = entries.size();
		out.write(REL::format::kMagic, sizeof(REL::format::kMagic));
		out.write(reinterpret_cast<const char*>(&runtime), sizeof(runtime));
		out.write(reinterpret_cast<const char*>(&reserved), sizeof(reserved));
		out.write(reinterpret_cast<const char*>(&count), sizeof(count));
		// Entries are written as they lie in memory, so the layout of Entry is the file's format:
		// magic, 4 bytes of runtime, 4 reserved, 8 of count, then the entries.
		out.write(reinterpret_cast<const char*>(entries.data()), static_cast<std::streamsize>(count * sizeof(REL::format::Entry)));
		if (!out) {
			throw std::runtime_error("cannot write the address library " + addressLibrary.string());
		}
	}

	bool Image::WriteTo(const std::filesystem::path& file) const
	{
		std::ofstream out(file, std::ios::binary | std::ios::trunc);
		// Works before and after Seal, as every section stays readable. A file that cannot be
		// opened makes the write do nothing and the result false.
		out.write(reinterpret_cast<const char*>(_base), static_cast<std::streamsize>(kImageSize));
		return static_cast<bool>(out);
	}
}
