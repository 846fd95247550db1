#pragma once
// The run-time type information that the game's compiler emits for every
// polymorphic class (its published x64 layout). Every 32-bit offset is
// relative to the image base of the module that holds it.

#include <cstddef>
#include <cstdint>

#include "RE/VCall.h"

namespace RE::RTTI
{
	// In .data: the decorated name begins with "." (".?AVNiNode@@").
	struct TypeDescriptor
	{
		const void* vtable;  // 00  the type-information class's table
		void* spare;         // 08
		char name[1];        // 10  zero-ended, as long as the name
	};
	static_assert(offsetof(TypeDescriptor, name) == 0x10);

	struct CompleteObjectLocator
	{
		std::uint32_t signature;          // 00  1 in 64-bit images
		std::uint32_t offset;             // 04  of this table's subobject in the complete object
		std::uint32_t constructorOffset;  // 08
		std::int32_t typeDescriptor;      // 0C
		std::int32_t classHierarchy;      // 10
		std::int32_t self;                // 14  this locator's own offset: gives the image base
	};
	static_assert(sizeof(CompleteObjectLocator) == 0x18);

	struct ClassHierarchyDescriptor
	{
		std::uint32_t signature;   // 00
		std::uint32_t attributes;  // 04
		std::uint32_t baseCount;   // 08  the class itself counted
		std::int32_t baseArray;    // 0C  array of base-class-descriptor offsets
	};
	static_assert(sizeof(ClassHierarchyDescriptor) == 0x10);

	struct BaseClassDescriptor
	{
		std::int32_t typeDescriptor;      // 00
		std::uint32_t containedBases;     // 04
		std::int32_t memberDisplacement;  // 08  offset of the base subobject
		std::int32_t vbtableDisplacement; // 0C  unused: no virtual bases
		std::int32_t vbDisplacement;      // 10  unused
		std::uint32_t attributes;         // 14
		std::int32_t classHierarchy;      // 18  the base's own hierarchy descriptor
	};
	static_assert(sizeof(BaseClassDescriptor) == 0x1C);

	inline constexpr std::uint32_t kLocatorSignature = 1;
	inline constexpr std::uint32_t kHasHierarchyDescriptor = 0x40;

	// The locator sits in the pointer-sized slot before a table's entry 0.
	inline const CompleteObjectLocator* LocatorOf(const void* object)
	{
		return reinterpret_cast<const CompleteObjectLocator*>(GetVTable(object)[-1]);
	}

	inline std::uintptr_t ImageBaseOf(const CompleteObjectLocator* locator)
	{
		return reinterpret_cast<std::uintptr_t>(locator) - static_cast<std::intptr_t>(locator->self);
	}

	template <class T>
	const T* At(std::uintptr_t imageBase, std::int32_t offset)
	{
		return reinterpret_cast<const T*>(imageBase + static_cast<std::intptr_t>(offset));
	}
}
