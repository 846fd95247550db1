/*
 * Lays out Visual C++ run-time type records in memory from a caller-supplied allocator and links
 * them by 32-bit offsets from the image base instead of pointers. Classes are built from the bases
 * up: AddClass copies the flattened entries of each direct base, so a base must be added before
 * any class that derives from it. Locator then ties a finished class to one offset within its
 * objects. Records come zeroed from Take, and their links go through OffsetOf, which throws when
 * an address does not fit.
 */
#include "game/Rtti.h"

#include <cstring>
#include <stdexcept>

namespace game::rtti
{
	// "Actor" becomes ".?AVActor@@".
	std::string Decorate(std::string_view className) { return ".?AV" + std::string(className) + "@@"; }

	Builder::Builder(std::uintptr_t imageBase, Allocate allocate) : _base(imageBase), _allocate(std::move(allocate)) {}

	std::uint8_t* Builder::Take(std::size_t size, bool writable)
	{
		std::uint8_t* memory = _allocate(size, writable);
		std::memset(memory, 0, size);
		return memory;
	}

	std::int32_t Builder::OffsetOf(const void* address) const
	{
		// An address below the base turns negative here and is refused, as is one more than 2 GB
		// above it.
		const auto offset = static_cast<std::intptr_t>(reinterpret_cast<std::uintptr_t>(address) - _base);
		if (offset < 0 || offset > INT32_MAX) {
			throw std::out_of_range("run-time type information outside its image");
		}
		return static_cast<std::int32_t>(offset);
	}

	const Class* Builder::AddClass(std::string_view decoratedName, std::vector<Base> directBases)
	{
		Class& type = _classes.emplace_back();
		// The name is the descriptor's tail, so the size depends on it; the extra byte is its
		// terminator, already zeroed by Take.
		auto* descriptor = reinterpret_cast<RE::RTTI::TypeDescriptor*>(
			Take(offsetof(RE::RTTI::TypeDescriptor, name) + decoratedName.size() + 1, true));
		std::memcpy(descriptor->name, decoratedName.data(), decoratedName.size());
		type.descriptor = descriptor;

		// Itself, then each direct base followed by that base's own bases.
		type.entries.push_back({ &type, 0 });
		for (const Base& base : directBases) {
			for (const Class::Entry& entry : base.type->entries) {
				// Offsets add up: a base at 0x10 whose own base lies at 0x8 gives 0x18.
				type.entries.push_back({ entry.type, base.offset + entry.displacement });
			}
		}

		auto* hierarchy = reinterpret_cast<RE::RTTI::ClassHierarchyDescriptor*>(Take(sizeof(RE::RTTI::ClassHierarchyDescriptor), false));
		auto* array = reinterpret_cast<std::int32_t*>(Take(sizeof(std::int32_t) * type.entries.size(), false));
		type.hierarchy = hierarchy;
		for (std::size_t i = 0; i < type.entries.size(); ++i) {
			const Class::Entry& entry = type.entries[i];
			// The hierarchy of the entry's class; the class's own is being made.
			const auto* entryHierarchy = entry.type == &type ? hierarchy : entry.type->hierarchy;
			auto* base = reinterpret_cast<RE::RTTI::BaseClassDescriptor*>(Take(sizeof(RE::RTTI::BaseClassDescriptor), false));
			base->typeDescriptor = OffsetOf(entry.type->descriptor);
			// Counts the entries below this one, without itself: in a chain of three classes the
			// values are 2, 1 and 0.
			base->containedBases = static_cast<std::uint32_t>(entry.type == &type ? type.entries.size() - 1 : entry.type->entries.size() - 1);
			base->memberDisplacement = entry.displacement;
			// -1 marks a base that is not virtual.
			base->vbtableDisplacement = -1;
			base->vbDisplacement = 0;
			base->attributes = RE::RTTI::kHasHierarchyDescriptor;
			base->classHierarchy = OffsetOf(entryHierarchy);
			array[i] = OffsetOf(base);
		}
		hierarchy->signature = 0;
		hierarchy->attributes = directBases.size() > 1 ? 1 : 0;  // 1: multiple inheritance
		hierarchy->baseCount = static_cast<std::uint32_t>(type.entries.size());
		hierarchy->baseArray = OffsetOf(array);
		return &type;
	}

	const RE::RTTI::CompleteObjectLocator* Builder::Locator(const Class* type, std::uint32_t offset)
	{
		auto* locator = reinterpret_cast<RE::RTTI::CompleteObjectLocator*>(Take(sizeof(RE::RTTI::CompleteObjectLocator), false));
		locator->signature = RE::RTTI::kLocatorSignature;
		locator->offset = offset;
		locator->constructorOffset = 0;
		locator->typeDescriptor = OffsetOf(type->descriptor);
		locator->classHierarchy = OffsetOf(type->hierarchy);
		// Its own offset lets a reader recover the image base by subtracting it from the locator's
		// address.
		locator->self = OffsetOf(locator);
		return locator;
	}
}
