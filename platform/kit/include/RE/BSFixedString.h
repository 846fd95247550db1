#pragma once
// The game's pooled, reference-counted string: one pointer to the text of a
// pool entry, null when empty. Set and release go through the game's own
// functions.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace RE
{
	// The header the game's string pool keeps in front of each pooled text.
	struct BSStringPoolEntry
	{
		BSStringPoolEntry* next;      // 00  the pool's own chain
		std::uint32_t refCount;       // 08
		std::uint32_t lengthAndFlags; // 0C  low 24 bits: the text's length

		static constexpr std::uint32_t kLengthMask = 0x00FFFFFF;

		std::uint32_t length() const noexcept { return lengthAndFlags & kLengthMask; }
		// The text follows the header.
		const char* text() const noexcept { return reinterpret_cast<const char*>(this + 1); }
	};
	static_assert(offsetof(BSStringPoolEntry, lengthAndFlags) == 0x0C);
	static_assert(sizeof(BSStringPoolEntry) == 0x10);

	namespace detail
	{
		template <class CharT>
		struct BSFixedString
		{
			const CharT* data{ nullptr };  // the text of a pool entry, or null

			const CharT* c_str() const noexcept { return data ? data : empty(); }
			bool empty_text() const noexcept { return data == nullptr || *data == CharT{}; }
			std::basic_string_view<CharT> view() const noexcept { return c_str(); }

			// The pool entry that holds the text, or null when the string is empty.
			const BSStringPoolEntry* entry() const noexcept
			{
				return data ? reinterpret_cast<const BSStringPoolEntry*>(data) - 1 : nullptr;
			}
			// The text with the length its pool entry records; "" when empty.
			std::basic_string_view<CharT> pooled_view() const noexcept
			{
				const BSStringPoolEntry* header = entry();
				return header ? std::basic_string_view<CharT>(data, header->length()) : std::basic_string_view<CharT>();
			}

		private:
			static const CharT* empty() noexcept
			{
				static constexpr CharT nothing[1]{};
				return nothing;
			}
		};
		static_assert(sizeof(BSFixedString<char>) == 0x8);
	}
	using BSFixedString = detail::BSFixedString<char>;

	void BSFixedString_Set(BSFixedString* string, const char* text);
	void BSFixedString_Release(BSFixedString* string);
}
