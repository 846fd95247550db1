#pragma once
// Run-time type information as the game's compiler lays it out (RE/RTTI.h):
// type descriptors, class hierarchy descriptors, base class arrays (the class,
// then its bases in depth-first pre-order), base class descriptors and the
// complete object locators that sit before each virtual table. The game's
// image lays out its classes with it; tests lay out classes of their own in
// memory of their own, at another image base.

#include <RE/RTTI.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace game::rtti
{
	struct Class;

	// A direct base and the offset of its subobject.
	struct Base
	{
		const Class* type;
		std::int32_t offset;
	};

	struct Class
	{
		struct Entry
		{
			const Class* type;
			std::int32_t displacement;
		};

		RE::RTTI::TypeDescriptor* descriptor{ nullptr };
		RE::RTTI::ClassHierarchyDescriptor* hierarchy{ nullptr };
		// The class's base class array: itself, then every base in pre-order.
		std::vector<Entry> entries;
	};

	// ".?AV" + name + "@@": the decorated name of a class without scopes.
	std::string Decorate(std::string_view className);

	class Builder
	{
	public:
		// Memory for the records, within 2 GiB above the image base: type
		// descriptors ask for writable memory, the rest for read-only.
		using Allocate = std::function<std::uint8_t*(std::size_t size, bool writable)>;

		Builder(std::uintptr_t imageBase, Allocate allocate);

		// A class with its decorated name (".?AV...@@") and direct bases.
		const Class* AddClass(std::string_view decoratedName, std::vector<Base> directBases = {});
		// The locator for a table of the class's subobject at `offset`.
		const RE::RTTI::CompleteObjectLocator* Locator(const Class* type, std::uint32_t offset = 0);

		std::uintptr_t imageBase() const { return _base; }

	private:
		std::int32_t OffsetOf(const void* address) const;
		std::uint8_t* Take(std::size_t size, bool writable);

		std::uintptr_t _base;
		Allocate _allocate;
		std::deque<Class> _classes;
	};
}
