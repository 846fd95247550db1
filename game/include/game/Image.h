#pragma once
// The game's image: one mapped region laid out like the game executable.
//
//   headers   DOS and PE32+ headers and the section table (read-only)
//   .text     a real x86-64 entry for every game function the plug-in reaches
//             (an absolute jump to its C++ implementation), and game code that
//             holds the call sites the plug-in patches (execute-read)
//   .rdata    virtual tables (read-only)
//   .data     globals (read-write)
//
// Everything is registered under an address-library id while the game starts;
// Seal() then sets the sections' protections, tells the Windows stand-in that
// the image is the main module, and writes the address library.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "game/Rtti.h"

namespace game
{
	class Image
	{
	public:
		static constexpr std::size_t kHeadersSize = 0x1000;
		static constexpr std::size_t kTextSize = 0x400000;
		static constexpr std::size_t kRDataSize = 0x400000;
		static constexpr std::size_t kDataSize = 0x800000;
		static constexpr std::size_t kTextOffset = kHeadersSize;
		static constexpr std::size_t kRDataOffset = kTextOffset + kTextSize;
		static constexpr std::size_t kDataOffset = kRDataOffset + kRDataSize;
		static constexpr std::size_t kImageSize = kDataOffset + kDataSize;

		// Maps the image, at the game executable's preferred base when that is free.
		Image();
		~Image();
		Image(const Image&) = delete;
		Image& operator=(const Image&) = delete;

		std::uintptr_t base() const { return reinterpret_cast<std::uintptr_t>(_base); }
		std::size_t size() const { return kImageSize; }

		// A game function: its entry jumps to `implementation`. Returns the entry.
		void* AddFunction(std::uint64_t id, const void* implementation);
		// Game code given as bytes (for bodies that hold patchable call sites).
		// Returns the address of the first byte (with no bytes: where the next
		// code goes).
		std::uint8_t* AddCode(std::uint64_t id, std::span<const std::uint8_t> code, std::size_t alignment = 16);
		// A jump stub to `implementation` without an id, for game code to call.
		void* AddStub(const void* implementation);

		// A virtual table of function pointers, with the class's complete
		// object locator (or null) in the slot before entry 0. Id 0 registers none.
		const std::uintptr_t* AddVTable(std::uint64_t id, std::span<const void* const> slots,
			const RE::RTTI::CompleteObjectLocator* locator = nullptr);
		// A class's run-time type information, its type descriptor (in .data)
		// registered under `id` (0 for none).
		const rtti::Class* AddClass(std::uint64_t id, std::string_view decoratedName, std::vector<rtti::Base> directBases = {});
		// The locator of a class's tables (in .rdata).
		const RE::RTTI::CompleteObjectLocator* Locator(const rtti::Class* type, std::uint32_t offset = 0)
		{
			return _rtti->Locator(type, offset);
		}
		// Read-only data (for example the import directory).
		std::uint8_t* AddRData(std::size_t size, std::size_t alignment = 8);
		// A global of `size` zero bytes.
		void* AddGlobal(std::uint64_t id, std::size_t size, std::size_t alignment = 8);
		template <class T>
		T* AddGlobal(std::uint64_t id)
		{
			return static_cast<T*>(AddGlobal(id, sizeof(T), alignof(T)));
		}

		// Sets one of the optional header's data directories (import table, ...).
		void SetDirectory(std::size_t index, std::uint32_t rva, std::uint32_t size);

		// The address registered under an id, or 0.
		std::uintptr_t AddressOf(std::uint64_t id) const;
		const std::map<std::uint64_t, std::size_t>& ids() const { return _ids; }

		// Sets the protections, makes the image the main module (its file the
		// executable path given) and writes the address library, leaving out
		// the ids in `omitted` (a fault the tests inject).
		void Seal(const std::filesystem::path& executable, const std::filesystem::path& addressLibrary,
			std::uint32_t runtime, const std::set<std::uint64_t>& omitted);
		bool sealed() const { return _sealed; }

		// Writes the image's bytes to a file, for inspection.
		bool WriteTo(const std::filesystem::path& file) const;

		std::uint8_t* at(std::size_t offset) const { return static_cast<std::uint8_t*>(_base) + offset; }
		std::size_t OffsetOf(const void* address) const
		{
			return static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(address) - base());
		}

	private:
		std::uint8_t* Take(std::size_t& cursor, std::size_t limit, std::size_t size, std::size_t alignment);
		void Register(std::uint64_t id, const void* address);
		void WriteHeaders();

		void* _base{ nullptr };
		std::size_t _text{ kTextOffset };
		std::size_t _rdata{ kRDataOffset };
		std::size_t _data{ kDataOffset };
		std::map<std::uint64_t, std::size_t> _ids;
		bool _sealed{ false };
		std::optional<rtti::Builder> _rtti;
	};
}
