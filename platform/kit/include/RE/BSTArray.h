#pragma once
// The game's dynamic array: data pointer, 32-bit capacity, 32-bit size, with
// its storage on the game heap.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "RE/Memory.h"

namespace RE
{
	struct BSTArrayHeapAllocator
	{
		void* data{ nullptr };     // 00
		std::uint32_t capacity{};  // 08
		std::uint32_t pad0C{};     // 0C

		// Storage for `count` elements of `size` bytes from the game heap; fatal
		// when the heap has none.
		static void* allocate(std::size_t bytes) { return RE::malloc(bytes); }
		static void deallocate(void* block) { RE::free(block); }
	};
	static_assert(sizeof(BSTArrayHeapAllocator) == 0x10);

	template <class T>
	struct BSTArray
	{
		static_assert(std::is_trivially_copyable_v<T>, "game arrays hold plain data");

		T* data{ nullptr };        // 00
		std::uint32_t capacity{};  // 08
		std::uint32_t pad0C{};     // 0C
		std::uint32_t size{};      // 10
		std::uint32_t pad14{};     // 14

		T* begin() noexcept { return data; }
		T* end() noexcept { return data + size; }
		const T* begin() const noexcept { return data; }
		const T* end() const noexcept { return data + size; }
		bool empty() const noexcept { return size == 0; }
		T& operator[](std::uint32_t i) noexcept { return data[i]; }
		const T& operator[](std::uint32_t i) const noexcept { return data[i]; }

		// Grows the storage to at least `count` elements, keeping the elements.
		void reserve(std::uint32_t count)
		{
			if (count <= capacity) {
				return;
			}
			auto* grown = static_cast<T*>(BSTArrayHeapAllocator::allocate(sizeof(T) * count));
			if (data != nullptr) {
				std::memcpy(static_cast<void*>(grown), data, sizeof(T) * size);
				BSTArrayHeapAllocator::deallocate(data);
			}
			data = grown;
			capacity = count;
		}

		void push_back(const T& value)
		{
			const T copy = value;  // `value` may be an element of this array
			if (size == capacity) {
				reserve(capacity == 0 ? 4 : capacity * 2);
			}
			data[size++] = copy;
		}

		void clear() noexcept { size = 0; }

		// Returns the storage to the game heap.
		void release()
		{
			if (data != nullptr) {
				BSTArrayHeapAllocator::deallocate(data);
			}
			data = nullptr;
			capacity = 0;
			size = 0;
		}
	};
	static_assert(sizeof(BSTArray<void*>) == 0x18);
	static_assert(offsetof(BSTArray<void*>, capacity) == 0x08);
	static_assert(offsetof(BSTArray<void*>, size) == 0x10);
}
