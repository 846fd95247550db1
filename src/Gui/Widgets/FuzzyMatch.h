#pragma once
// Fuzzy matching of a typed pattern against an item label: the pattern's
// letters must occur in the label in order (ASCII letters compared without
// case); the score ranks the matches, higher is better.

#include <cstdint>

namespace VTL
{
	inline constexpr std::int32_t kFuzzyMaxMatches = 256;

	// True when `pattern` matches `text`; `score` then holds the match's score.
	bool FuzzyMatch(const char* pattern, const char* text, std::int32_t& score);
	// The same, also giving the text positions (from its start, as bytes) of the
	// matched letters, one per pattern letter.
	bool FuzzyMatch(const char* pattern, const char* text, std::int32_t& score,
		std::uint8_t (&matches)[kFuzzyMaxMatches]);
}
