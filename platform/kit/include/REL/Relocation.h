#pragma once
// Address-library ids and relocations: every game function, global and
// virtual table is named by an id that resolves to an address in the running
// game's image. An id the game's database lacks is a fatal report.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <source_location>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "REL/IDDatabaseFormat.h"

namespace REL
{
	class Module
	{
	public:
		// The base of the game's image (the process's main module).
		static std::uintptr_t base();
		// The module's size in memory, from its PE headers (SizeOfImage).
		static std::size_t size();
	};

	class IDDatabase
	{
	public:
		static IDDatabase& get();

		// Reads the database of the given runtime from the game's folder; fatal
		// when the file is missing or malformed.
		void load(std::uint32_t runtimeVersion);
		bool loaded() const { return !_entries.empty(); }

		// Takes the bytes of a database file written for the runtime, whose
		// offsets must lie inside an image of `imageSize` bytes: "" when they
		// are one (the database then holds their entries), else why not (the
		// database is left as it was).
		std::string parse(std::span<const std::uint8_t> bytes, std::uint32_t runtimeVersion, std::size_t imageSize);

		// The offset the id names; none when the database lacks it.
		std::optional<std::size_t> find(std::uint64_t id) const;
		// The offset the id names; fatal when the database lacks it.
		std::size_t id2offset(std::uint64_t id, const std::source_location& where) const;

	private:
		std::vector<format::Entry> _entries;
	};

	class ID
	{
	public:
		constexpr explicit ID(std::uint64_t id, std::source_location where = std::source_location::current()) noexcept
			: _id(id), _where(where)
		{}

		std::uintptr_t address() const { return Module::base() + offset(); }
		std::size_t offset() const { return IDDatabase::get().id2offset(_id, _where); }
		constexpr std::uint64_t id() const noexcept { return _id; }

	private:
		std::uint64_t _id;
		std::source_location _where;
	};

	template <class T>
	class Relocation
	{
	public:
		Relocation() = default;
		explicit Relocation(std::uintptr_t address) noexcept : _address(address) {}
		explicit Relocation(ID id, std::ptrdiff_t offset = 0) : _address(id.address() + offset) {}

		std::uintptr_t address() const noexcept { return _address; }

		T get() const noexcept
		{
			if constexpr (std::is_pointer_v<T> || std::is_member_pointer_v<T>) {
				return reinterpret_cast<T>(_address);
			} else {
				return *reinterpret_cast<T*>(_address);
			}
		}

		template <class... Args>
		decltype(auto) operator()(Args&&... args) const
			requires std::is_pointer_v<T> && std::is_function_v<std::remove_pointer_t<T>>
		{
			return get()(std::forward<Args>(args)...);
		}

	private:
		std::uintptr_t _address{ 0 };
	};
}
