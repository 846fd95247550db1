#pragma once
// The game's pooled, reference-counted string: one pointer, null when empty.
// Set and release go through the game's own functions.

#include <cstddef>
#include <string_view>

namespace RE
{
	namespace detail
	{
		template <class CharT>
		struct BSFixedString
		{
			const CharT* data{ nullptr };

			const CharT* c_str() const noexcept { return data ? data : empty(); }
			bool empty_text() const noexcept { return data == nullptr || *data == CharT{}; }
			std::basic_string_view<CharT> view() const noexcept { return c_str(); }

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
